// RawStatement: a prepared SQLite statement on the physical tables of the demo
// database, for the seed's bulk inserts and the server routines' look-ups, which run
// inside other statements and must not go back through the Oracle front end.
//
// The front end keeps a table SCHEMA.NAME as one SQLite table named "SCHEMA.NAME";
// PhysicalTable gives that quoted name.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/variant.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vorna::hostdb {

// "VORNA_MAT.NOTA_SAIDA" -> "\"VORNA_MAT.NOTA_SAIDA\"" (upper case, quoted).
std::string PhysicalTable(const std::string& oracle_name);

// Whether the database holds a table of that Oracle name.
bool TableExists(sqlite3* db, const std::string& oracle_name);

class RawStatement {
 public:
  // Prepares sql; throws sql::OracleError (ORA-00900 with SQLite's text) on failure.
  RawStatement(sqlite3* db, const std::string& sql);
  ~RawStatement();
  RawStatement(const RawStatement&) = delete;
  RawStatement& operator=(const RawStatement&) = delete;

  // Parameters are numbered from 1. A date binds as "YYYY-MM-DD HH:MM:SS".
  RawStatement& Bind(int index, std::int64_t value);
  RawStatement& Bind(int index, double value);
  RawStatement& Bind(int index, const std::string& value);
  RawStatement& Bind(int index, const char* value) { return Bind(index, std::string(value)); }
  RawStatement& Bind(int index, const core::Variant& value);
  RawStatement& BindNull(int index);
  RawStatement& BindBlob(int index, const core::Bytes& value);

  // Steps once; true when a row is available. Throws sql::OracleError on failure.
  bool Step();
  // Runs to completion (for DML) and resets; throws on failure.
  void Run();
  void Reset();

  bool IsNull(int column) const;
  std::int64_t Int(int column) const;
  double Double(int column) const;
  std::string Text(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs one statement without results; throws sql::OracleError on failure.
void RawExec(sqlite3* db, const std::string& sql);

}  // namespace vorna::hostdb
