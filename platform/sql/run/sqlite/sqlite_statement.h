// A statement of the SQLite engine: one compiled statement for a query, DML or a call
// (compiled at prepare time, so errors surface there as in Oracle), or the translation's
// statements run in order inside a savepoint for blocks and DDL.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/sql/run/sqlite/sqlite_connection.h"
#include "platform/sql/run/statement_base.h"

namespace vorna::sql {

class SqliteStatement : public StatementBase {
 public:
  // compiled: a compiled form of the same text given back earlier, reused when not null.
  SqliteStatement(std::shared_ptr<SqliteConnection> conn, TranslationPtr t, std::string oracle_text,
                  std::string password, sqlite3_stmt* compiled);
  ~SqliteStatement() override;

  core::Variant Value(int i) const override;

 protected:
  void StartQuery() override;
  bool FetchRow() override;
  void ResetEngine() override;
  bool RunsAsSingle() const override { return stmt_ != nullptr; }
  std::int64_t RunSingle() override;
  std::int64_t RunSequence() override;

 private:
  sqlite3_stmt* Compile(const std::string& sql);
  void ApplyBinds(sqlite3_stmt* s);
  std::int64_t RunToEnd(sqlite3_stmt* s);

  std::shared_ptr<SqliteConnection> conn_;
  sqlite3_mutex* mutex_;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace vorna::sql
