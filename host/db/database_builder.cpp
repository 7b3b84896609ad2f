// Orchestration of the demo database's creation.
#include "host/db/database_builder.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "host/db/packages.h"
#include "host/db/raw_statement.h"
#include "host/db/role_password.h"
#include "host/db/schema.h"
#include "platform/sql/connection.h"
#include "platform/sql/sqlite_handle.h"

namespace vorna::hostdb {

namespace fs = std::filesystem;

namespace {

// Whether the front end answers from DUAL (a server may provide it).
bool HasDual(sql::Connection& conn) {
  if (sql::SqliteHandle(conn)) return TableExists(sql::SqliteHandle(conn), "DUAL");
  try {
    auto st = conn.Prepare("SELECT 1 FROM DUAL");
    return st->Step();
  } catch (const sql::OracleError&) {
    return false;
  }
}

}  // namespace

void CreateSchema(sql::Connection& conn) {
  if (!HasDual(conn)) conn.ExecuteScript(SchemaScriptText("00_dual.sql"));
  for (const auto& s : SchemaScripts()) {
    if (s.name == "00_dual.sql" || s.name == "packages.sql" || s.name == "09_indexes.sql") {
      continue;
    }
    conn.ExecuteScript(s.text);
  }
}

void CreateIndexes(sql::Connection& conn) {
  conn.ExecuteScript(SchemaScriptText("09_indexes.sql"));
}

void StoreRolePassword(sql::Connection& conn, const std::string& role,
                       const std::string& password) {
  const RolePasswordHash h = RolePassword::Hash(password);
  RawStatement st(sql::SqliteHandle(conn),
                  "INSERT OR REPLACE INTO " + PhysicalTable("VORNA.SENHA_ROLE") +
                      " (ROLE, SALT, ITERACOES, HASH) VALUES (upper(?1), ?2, ?3, ?4)");
  st.Bind(1, role).Bind(2, h.salt_hex).Bind(3, static_cast<std::int64_t>(h.iterations));
  st.Bind(4, h.hash_hex);
  st.Run();
}

std::string RolePasswordFor(const std::string& password_file, CreateReport& report) {
  report.password_file = password_file;
  if (!fs::exists(password_file)) {
    report.password_generated = true;
    return RolePassword::Generate();
  }
  std::string password = RolePassword::ReadFile(password_file);
  if (!RolePassword::Acceptable(password))
    throw std::runtime_error("the password in " + password_file +
                             " cannot be a role password (a letter, then letters, digits, "
                             "_, $ or #)");
  return password;
}

CreateReport CreateDatabase(const std::string& path, const CreateOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  if (options.seed.invoices < 1)
    throw std::runtime_error("the number of invoices must be at least 1");
  if (fs::exists(path) && !options.replace) {
    throw std::runtime_error(path + " already exists (use --replace to build it again)");
  }
  CreateReport report;
  const std::string password = RolePasswordFor(
      options.password_file.empty() ? path + ".rolepw" : options.password_file, report);

  const std::string tmp = path + ".building";
  fs::remove(tmp);
  try {
    {
      auto conn = sql::Connection::Open(tmp);
      RawExec(sql::SqliteHandle(*conn), "PRAGMA journal_mode = OFF");
      RawExec(sql::SqliteHandle(*conn), "PRAGMA synchronous = OFF");
      RawExec(sql::SqliteHandle(*conn), "PRAGMA cache_size = -200000");
      RegisterPackages(*conn);
      CreateSchema(*conn);
      conn->Begin();
      report.stats = SeedGenerator(sql::SqliteHandle(*conn), options.seed).Run();
      StoreRolePassword(*conn, kRoleName, password);
      conn->Commit();
      CreateIndexes(*conn);
      RawExec(sql::SqliteHandle(*conn), "ANALYZE");
      RawExec(sql::SqliteHandle(*conn), "PRAGMA journal_mode = DELETE");
    }
    if (report.password_generated) RolePassword::WriteFile(report.password_file, password);
    fs::rename(tmp, path);
  } catch (...) {
    std::error_code ec;
    fs::remove(tmp, ec);
    throw;
  }
  report.file_bytes = static_cast<std::int64_t>(fs::file_size(path));
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

}  // namespace vorna::hostdb
