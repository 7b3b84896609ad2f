// RawStatement and the physical naming of the demo tables.
#include "host/db/raw_statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "platform/sql/connection.h"
#include "platform/core/text.h"

namespace vorna::hostdb {

namespace {

// The engine's failure in its Oracle form; a read-only file answers as a read-only server
// session does.
sql::OracleError Mapped(int rc, const std::string& msg) {
  // The low byte is the primary result code; extended codes add detail above it. For example 517 &
  // 0xff is 5, SQLITE_BUSY.
  if ((rc & 0xff) == SQLITE_READONLY)
    return sql::OracleError::Make(16000, "database open for read-only access");
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
    return sql::OracleError::Make(
        54, "resource busy and acquire with NOWAIT specified or timeout expired");
  return sql::OracleError::Make(900, msg);
}

// Turns a failed prepare into an Oracle error. SQLite reports a missing table with its generic
// error code, so that case is recognised by the message text and becomes ORA-00942.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
  const std::string msg = sqlite3_errmsg(db);
  if (const int rc = sqlite3_errcode(db); (rc & 0xff) == SQLITE_READONLY) throw Mapped(rc, msg);
  if (msg.rfind("no such table", 0) == 0) {
    throw sql::OracleError::Make(942, "table or view does not exist (" + msg + ")");
  }
  throw sql::OracleError::Make(900, what + ": " + msg);
}

}  // namespace

std::string PhysicalTable(const std::string& oracle_name) {
  return "\"" + core::AsciiUpperCase(oracle_name) + "\"";
}

// Compares the bare name, without the quotes PhysicalTable adds, because sqlite_master stores it
// unquoted. Both sides are upper-cased, so the case of either does not matter. An empty name binds
// as NULL and matches nothing.
bool TableExists(sqlite3* db, const std::string& oracle_name) {
  RawStatement st(db,
                  "SELECT 1 FROM sqlite_master WHERE type IN ('table','view') "
                  "AND upper(name) = ?1");
  st.Bind(1, core::AsciiUpperCase(oracle_name));
  return st.Step();
}

RawStatement::RawStatement(sqlite3* db, const std::string& sql) : db_(db) {
  // On failure SQLite leaves stmt_ null, so there is nothing to finalize when Fail throws out of
  // the constructor.
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    Fail(db, "prepare");
  }
}

RawStatement::~RawStatement() { sqlite3_finalize(stmt_); }

// The Bind overloads return the statement so calls can be chained. SQLite refuses a binding on a
// statement that has been stepped and not reset, so call Reset before binding the next row.
RawStatement& RawStatement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

RawStatement& RawStatement::Bind(int index, double value) {
  sqlite3_bind_double(stmt_, index, value);
  return *this;
}

RawStatement& RawStatement::Bind(int index, const std::string& value) {
  if (value.empty()) {
    sqlite3_bind_null(stmt_, index);  // '' is NULL in this database
  } else {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller's string may be a
    // temporary.
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  }
  return *this;
}

// Picks the overload by the variant's type. Booleans are stored as 1 or 0 and dates as ISO text;
// an empty string ends up as NULL through the string overload.
RawStatement& RawStatement::Bind(int index, const core::Variant& value) {
  switch (value.Type()) {
    case core::VarType::Unassigned:
    case core::VarType::Null:
      return BindNull(index);
    case core::VarType::Boolean:
      return Bind(index, static_cast<std::int64_t>(value.AsBoolean() ? 1 : 0));
    case core::VarType::Int32:
    case core::VarType::Int64:
      return Bind(index, value.AsInt64());
    case core::VarType::Double:
      return Bind(index, value.AsFloat());
    case core::VarType::Date:
      return Bind(index, value.AsDateTime().ToIso());
    case core::VarType::Bytes:
      return BindBlob(index, value.AsBytes());
    case core::VarType::String:
      return Bind(index, value.AsString());
  }
  return *this;
}

RawStatement& RawStatement::BindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

RawStatement& RawStatement::BindBlob(int index, const core::Bytes& value) {
  sqlite3_bind_blob(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

// Column values may be read after true and until the next Step or Reset.
bool RawStatement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The message is copied before the reset, since later calls on the connection can replace it.
  // The reset ends the failed execution but keeps the bindings.
  std::string msg = sqlite3_errmsg(db_);
  sqlite3_reset(stmt_);
  throw Mapped(rc, msg);
}

// Any rows are discarded. Afterwards the statement is ready for the next set of values; if Step
// throws, the final Reset is not reached and the old bindings remain.
void RawStatement::Run() {
  while (Step()) {
  }
  Reset();
}

// sqlite3_reset alone keeps the old values. Clearing them means a parameter not bound again is
// NULL instead of repeating the previous row's value.
void RawStatement::Reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

// Ask this before reading the value: Int and Double give 0 for NULL and Text gives an empty
// string. SQLite also leaves the type undefined once a read has converted the value.
bool RawStatement::IsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t RawStatement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

double RawStatement::Double(int column) const { return sqlite3_column_double(stmt_, column); }

std::string RawStatement::Text(int column) const {
  const unsigned char* p = sqlite3_column_text(stmt_, column);
  return p ? std::string(reinterpret_cast<const char*>(p)) : std::string();
}

void RawExec(sqlite3* db, const std::string& sql) {
  char* err = nullptr;
  if (const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err); rc != SQLITE_OK) {
    std::string msg = err ? err : "error";
    // SQLite allocated the message, so it is freed here, after the copy and before the throw.
    sqlite3_free(err);
    throw Mapped(rc, msg);
  }
}

}  // namespace vorna::hostdb
