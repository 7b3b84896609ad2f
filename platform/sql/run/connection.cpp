// The connection contract's engine-free parts (see connection.h): storage type names, Oracle
// errors, scripts, and Open, which picks the engine by the path's form.
#include <cstdio>

#include "platform/sql/connection.h"
#include "platform/sql/parse/script_splitter.h"
#include "platform/sql/run/connection_base.h"
#include "platform/sql/run/postgres/pg_connection.h"
#include "platform/sql/run/sqlite/sqlite_connection.h"

namespace vorna::sql {

const char* StorageTypeName(StorageType t) {
  switch (t) {
    case StorageType::String:
      return "string";
    case StorageType::Integer:
      return "integer";
    case StorageType::Float:
      return "float";
    case StorageType::DateTime:
      return "datetime";
    case StorageType::Blob:
      return "blob";
    case StorageType::Unknown:
      break;
  }
  return "unknown";
}

StorageType StorageTypeFromName(const std::string& name) {
  for (StorageType t : {StorageType::String, StorageType::Integer, StorageType::Float,
                        StorageType::DateTime, StorageType::Blob, StorageType::Unknown})
    if (name == StorageTypeName(t)) return t;
  throw core::Exception("Unknown field type: " + name);
}

OracleError OracleError::Make(int code, const std::string& text) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
  return OracleError(code, prefix + text);
}

std::shared_ptr<Connection> Connection::Open(const std::string& path, bool read_only) {
  if (path.rfind("postgresql://", 0) == 0 || path.rfind("postgres://", 0) == 0)
    return OpenPostgres(path, read_only);
  return OpenSqlite(path, read_only);
}

std::int64_t Connection::Execute(const std::string& oracle_sql,
                                 const std::map<std::string, core::Variant>& params) {
  auto st = Prepare(oracle_sql);
  for (const auto& [name, value] : params) st->Bind(name, value);
  return st->Execute();
}

// A script's statements join one transaction, which its end commits (SQL*Plus's default).
// On a failure the script stops; the work it left uncommitted is rolled back unless the
// caller had a transaction open, which then stays open with the failing statement undone.
// A failing rollback leaves the transaction ended and the statement's error reported.
void Connection::ExecuteScript(const std::string& script) {
  std::vector<std::string> texts = SplitScript(script);
  if (ExplicitTransaction()) {
    for (const auto& text : texts) Prepare(text)->Execute();
    return;
  }
  // Every connection is a ConnectionBase; a script is work that writes.
  if (auto* base = dynamic_cast<ConnectionBase*>(this))
    base->BeginWrite();
  else
    Begin();
  try {
    for (const auto& text : texts) Prepare(text)->Execute();
  } catch (...) {
    try {
      Rollback();
    } catch (...) {
    }
    throw;
  }
  Commit();
}

}  // namespace vorna::sql
