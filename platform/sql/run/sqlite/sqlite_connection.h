// The Oracle front end's connection on an SQLite file: the Oracle built-ins and the
// registered routines as SQLite functions, the translations cached by text with their idle
// compiled statements, and Oracle's global temporary tables in the connection's temp schema.
#pragma once

#include <sqlite3.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sql/run/connection_base.h"
#include "platform/sql/run/translation_cache.h"
#include "platform/sql/translate/catalog.h"

namespace vorna::sql {

class SqliteConnection;

// Opens (creating when missing) an SQLite file, or ":memory:" (see Connection::Open).
std::shared_ptr<Connection> OpenSqlite(const std::string& path, bool read_only);

// A registered routine and the connection it runs on (SQLite user data).
struct RoutineSlot {
  SqliteConnection* connection = nullptr;
  Routine routine;
  RoutineInfo info;
};

// Compiled statements given back for a cached text, finalized with the cache entry.
class IdleStatements {
 public:
  IdleStatements() = default;
  IdleStatements(IdleStatements&& o) noexcept : list_(std::move(o.list_)) { o.list_.clear(); }
  IdleStatements& operator=(IdleStatements&& o) noexcept;
  ~IdleStatements();
  // One idle statement, or null.
  sqlite3_stmt* Take();
  // Keeps s when fewer than `limit` wait; else finalizes it.
  void Keep(sqlite3_stmt* s, std::size_t limit);

 private:
  std::vector<sqlite3_stmt*> list_;
};

class SqliteConnection : public ConnectionBase,
                         public std::enable_shared_from_this<SqliteConnection> {
 public:
  SqliteConnection(sqlite3* db, std::string path);
  ~SqliteConnection() override;

  void RegisterRoutine(Routine routine) override;
  const std::string& Path() const override { return path_; }
  void Exec(const std::string& sql) override;
  void SetProgressHandler(std::function<bool()> handler) override;

  // ---- used by statements and the SQLite door ----
  sqlite3* db() { return db_; }
  Catalog& catalog() { return catalog_; }
  [[noreturn]] void ThrowSqlite(const Translation* t);
  // Creates this connection's copies of the global temporary tables declared in the file
  // (replay = true) and rereads which of them are ON COMMIT DELETE ROWS.
  void LoadTemporaryTables(bool replay);
  // A routine failure waiting to be rethrown in its Oracle form.
  std::optional<OracleError> pending_error;
  std::size_t cache_hits() const { return cache_.hits(); }
  std::size_t cache_misses() const { return cache_.misses(); }
  // A finished statement's compiled form, reset and unbound, kept for the next Prepare of the
  // same text while its translation stays cached (finalized otherwise).
  void GiveBack(const std::string& text, const Translation* t, sqlite3_stmt* compiled);
  std::size_t reused_statements() const { return reused_; }

 protected:
  std::unique_ptr<Statement> PrepareTranslated(const std::string& oracle_sql) override;
  std::unique_ptr<Statement> MakeStatement(TranslationPtr t, std::string shown,
                                           std::string password) override;
  bool EngineTransactionOpen() const override { return sqlite3_get_autocommit(db_) == 0; }
  // ON COMMIT DELETE ROWS tables are emptied at every commit.
  void OnIdle() override { ClearDeleteRowsTables(); }
  void BeforeCommit() override { ClearDeleteRowsTables(); }
  // A transaction that will write takes the file's write lock at once, so that it waits for
  // other writers (busy timeout) instead of failing when it first writes after reading.
  const char* BeginSql(bool write) const override {
    return write && sqlite3_db_readonly(db_, "main") == 0 ? "BEGIN IMMEDIATE" : "BEGIN";
  }

 private:
  void EnsureDual();
  void ClearDeleteRowsTables();

  sqlite3* db_;
  std::string path_;
  Catalog catalog_;
  std::map<std::string, std::unique_ptr<RoutineSlot>> routines_;
  int routine_generation_ = 0;
  std::vector<std::string> delete_rows_tables_;  // ON COMMIT DELETE ROWS
  TranslationCache<IdleStatements> cache_;
  std::size_t reused_ = 0;
  std::function<bool()> progress_;
};

}  // namespace vorna::sql
