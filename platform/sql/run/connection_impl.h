// The SQLite-backed Connection and Statement of the Oracle front end.
#pragma once

#include <sqlite3.h>

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/translate/catalog.h"
#include "platform/sql/translate/translation.h"

namespace vorna::sql {

class ConnectionImpl;

// A registered routine and the connection it runs on (SQLite user data).
struct RoutineSlot {
  ConnectionImpl* connection = nullptr;
  Routine routine;
  RoutineInfo info;
};

class ConnectionImpl : public Connection, public std::enable_shared_from_this<ConnectionImpl> {
 public:
  ConnectionImpl(sqlite3* db, std::string path);
  ~ConnectionImpl() override;

  std::unique_ptr<Statement> Prepare(const std::string& oracle_sql) override;
  void RegisterRoutine(Routine routine) override;
  void SetRoleHandler(std::function<void(const std::string&, const std::string&)> h) override {
    role_handler_ = std::move(h);
  }
  void SetSysdateOffsetSeconds(double seconds) override { sysdate_offset_ = seconds; }
  core::DateTime Sysdate() const override;
  std::map<std::string, core::Variant>& SessionState() override { return session_; }
  const std::string& Owner() const override { return owner_; }
  void SetOwner(std::string owner) override { owner_ = std::move(owner); }
  void Begin() override;
  void Commit() override;
  void Rollback() override;
  // Open from Begin() until Commit()/Rollback(), whatever COMMIT or ROLLBACK statements run
  // in between (the next statement then starts a new engine transaction).
  bool InTransaction() const override { return explicit_ || sqlite3_get_autocommit(db_) == 0; }
  bool ExplicitTransaction() const override { return explicit_; }
  sqlite3* Raw() override { return db_; }
  const std::string& Path() const override { return path_; }

  // ---- used by statements ----
  Catalog& catalog() { return catalog_; }
  // Runs plain SQLite SQL (no parameters); throws the mapped OracleError.
  void Exec(const std::string& sql, const Translation* t = nullptr);
  [[noreturn]] void ThrowSqlite(const Translation* t);
  void RunRole(const std::string& role, const std::string& password);
  // Called before a statement runs: inside Begin() ... Commit() a new engine transaction
  // starts when the previous one ended; outside, ON COMMIT DELETE ROWS tables are emptied
  // once the previous statement's work was committed.
  void JoinTransaction();
  // COMMIT or ROLLBACK as a statement: ends the engine transaction, keeps Begin()'s mode.
  void EndTransaction(bool commit);
  // Creates this connection's copies of the global temporary tables declared in the file
  // (replay = true) and rereads which of them are ON COMMIT DELETE ROWS.
  void LoadTemporaryTables(bool replay);
  // A routine failure waiting to be rethrown in its Oracle form.
  std::optional<OracleError> pending_error;
  std::size_t cache_hits() const { return cache_hits_; }
  std::size_t cache_misses() const { return cache_misses_; }
  // A finished statement's compiled form, reset and unbound, kept for the next Prepare of the
  // same text while its translation stays cached (finalized otherwise).
  void GiveBack(const std::string& text, const Translation* t, sqlite3_stmt* compiled);
  std::size_t reused_statements() const { return reused_; }

 private:
  // The cached translation of text and, when one is idle, its compiled statement (else null).
  TranslationPtr TranslateCached(const std::string& text, sqlite3_stmt** compiled);
  void EnsureDual();
  void ClearDeleteRowsTables();

  sqlite3* db_;
  std::string path_;
  Catalog catalog_;
  double sysdate_offset_ = 0;
  std::map<std::string, core::Variant> session_;
  std::string owner_;
  std::function<void(const std::string&, const std::string&)> role_handler_;
  std::map<std::string, std::unique_ptr<RoutineSlot>> routines_;
  int routine_generation_ = 0;
  bool explicit_ = false;                        // between Begin() and Commit()/Rollback()
  std::vector<std::string> delete_rows_tables_;  // ON COMMIT DELETE ROWS

  // LRU of translations by statement text.
  struct CacheEntry {
    TranslationPtr translation;
    int schema_version;
    int routine_generation;
    std::list<std::string>::iterator lru;
    std::vector<sqlite3_stmt*> idle;  // compiled statements given back, finalized with the entry
  };
  void Drop(std::unordered_map<std::string, CacheEntry>::iterator it);
  static constexpr std::size_t kCacheCapacity = 512;
  std::unordered_map<std::string, CacheEntry> cache_;
  std::list<std::string> lru_;
  std::size_t cache_hits_ = 0, cache_misses_ = 0, reused_ = 0;
};

}  // namespace vorna::sql
