// Creation of a demo database file: schema, seed, role password and indexes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/db/seed_generator.h"

namespace vorna::sql {
class Connection;
}

namespace vorna::hostdb {

struct CreateOptions {
  SeedOptions seed;
  // File holding the password of the role VORNA_USER (first line). When it does not exist
  // a random 29-character password is generated and written there, readable by the owner
  // only. Empty: "<database file>.rolepw".
  std::string password_file;
  bool replace = false;  // replace an existing database file
};

// The most invoices a demo database is built with.
inline constexpr std::int64_t kMaxInvoices = 1000000;
// The end dates a seed can have: its year before and the due dates after stay valid dates.
inline constexpr const char* kFirstEndDate = "1901-01-01";
inline constexpr const char* kLastEndDate = "9899-12-31";

struct CreateReport {
  SeedStats stats;
  double seconds = 0;
  std::int64_t file_bytes = 0;
  std::string password_file;
  bool password_generated = false;
};

// The name of the role whose password the database keeps.
inline constexpr const char* kRoleName = "VORNA_USER";

// A table of the schema scripts, by its upper-case Oracle name ("VORNA_MAT.NOTA_SAIDA").
struct DemoTable {
  std::string name;
  bool temporary = false;  // a global temporary table
};
// Every table the schema scripts create, in script order.
const std::vector<DemoTable>& DemoTables();

// Runs the schema scripts (and DUAL when the front end has none) on an open connection
// whose packages are registered. Throws sql::OracleError on a failing statement.
void CreateSchema(sql::Connection& conn);
// Creates the indexes (run after the seed).
void CreateIndexes(sql::Connection& conn);
// Stores the salted hash of password for role in VORNA.SENHA_ROLE (replacing any).
void StoreRolePassword(sql::Connection& conn, const std::string& role, const std::string& password);

// Builds the database file at path: writes a temporary file beside it (PATH.<pid>.building)
// and renames it into place at the end, so a failure leaves no half-built database. While it
// runs PATH.lock is locked: a second create of the same target is refused, and temporaries
// that killed runs left are removed. Throws std::runtime_error when path exists and replace
// is false, when another create holds the lock, and sql::OracleError / std::runtime_error on
// other failures. The password is never printed.
CreateReport CreateDatabase(const std::string& path, const CreateOptions& options);

// Builds the same database on a PostgreSQL server (url "postgresql://..."): the seed made
// away from the server, then in one transaction the schema through the front end, the same
// seed rows, the server routines, the role's hash and the indexes; statistics after. options.
// password_file is required. A server database that already holds tables is refused unless
// options.replace, which drops the demo schemas in that same transaction: a failure or a
// killed run leaves the database as it was.
CreateReport CreateServerDatabase(const std::string& url, const CreateOptions& options);

// The role password of a new database: read from password_file when it exists (and
// acceptable), else generated (report.password_generated; the caller writes the file once
// the database is built). Sets report.password_file.
std::string RolePasswordFor(const std::string& password_file, CreateReport& report);

}  // namespace vorna::hostdb
