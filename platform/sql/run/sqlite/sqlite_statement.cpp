// Statements of the SQLite engine (see sqlite_statement.h).
#include "platform/sql/run/sqlite/sqlite_statement.h"

#include <cstdlib>

#include "platform/sql/run/sqlite/sqlite_values.h"

namespace vorna::sql {
namespace {

// Holds a connection's mutex (a no-op for a connection opened without one).
class MutexLock {
 public:
  // Holds the mutex until the end of the enclosing scope, so it is released on an exception too.
  explicit MutexLock(sqlite3_mutex* m) : m_(m) { sqlite3_mutex_enter(m_); }
  ~MutexLock() { sqlite3_mutex_leave(m_); }
  // A copy would leave the mutex a second time, so copying is ruled out.
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  sqlite3_mutex* m_;
};

}  // namespace

// The base class takes *conn before conn is moved into conn_. From then on the parameter is empty,
// which is why mutex_ is read through conn_; conn_ must stay declared before mutex_.
SqliteStatement::SqliteStatement(std::shared_ptr<SqliteConnection> conn, TranslationPtr t,
                                 std::string oracle_text, std::string password,
                                 sqlite3_stmt* compiled)
    : StatementBase(*conn, std::move(t), std::move(oracle_text), std::move(password)),
      conn_(std::move(conn)),
      mutex_(sqlite3_db_mutex(conn_->db())) {
  const Translation& tr = translation();
  // Only a lone statement that is neither DDL nor a block is compiled now. For the rest stmt_
  // stays null, which sends them to RunSequence, where each statement is compiled when its turn
  // comes.
  if (tr.sql.size() == 1 && !tr.ddl && tr.kind != ast::StmtKind::Block)
    stmt_ = compiled ? compiled : Compile(tr.sql[0]);
  else
    sqlite3_finalize(compiled);
}

SqliteStatement::~SqliteStatement() {
  // The base class still exists at this point, so the text and the translation that GiveBack needs
  // are valid.
  if (stmt_) conn_->GiveBack(OracleText(), &translation(), stmt_);
}

core::Variant SqliteStatement::Value(int i) const {
  if (!stmt_ || !started() || done() || i < 0 || i >= static_cast<int>(Columns().size()))
    throw OracleError::Make(1002, "fetch out of sequence");
  // sqlite3_column_value returns an unprotected value, which another thread's use of the
  // connection could change while it is being read.
  MutexLock lock(mutex_);
  return ColumnValue(stmt_, i, Columns()[static_cast<std::size_t>(i)].type);
}

void SqliteStatement::StartQuery() {
  conn_->JoinTransaction();
  // SQLite refuses to bind to a statement that has been stepped and not reset, so the reset comes
  // first.
  sqlite3_reset(stmt_);
  ApplyBinds(stmt_);
}

bool SqliteStatement::FetchRow() {
  // Clears a routine error left from earlier work, so that a failure of this step is not reported
  // with it.
  conn_->pending_error.reset();
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  // Set on failure as well as at the end, so later Steps return false until Reset.
  set_done();
  if (rc == SQLITE_DONE) return false;
  sqlite3_reset(stmt_);
  conn_->ThrowSqlite(&translation());
}

void SqliteStatement::ResetEngine() {
  if (stmt_) sqlite3_reset(stmt_);
}

std::int64_t SqliteStatement::RunSingle() {
  conn_->JoinTransaction(!IsQuery());
  sqlite3_reset(stmt_);
  ApplyBinds(stmt_);
  return RunToEnd(stmt_);
}

sqlite3_stmt* SqliteStatement::Compile(const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  conn_->pending_error.reset();
  if (sqlite3_prepare_v2(conn_->db(), sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) !=
      SQLITE_OK) {
    sqlite3_finalize(s);
    conn_->ThrowSqlite(&translation());
  }
  return s;
}

void SqliteStatement::ApplyBinds(sqlite3_stmt* s) {
  // sqlite3_reset keeps old bindings, so they are cleared here; parameters skipped below are then
  // NULL.
  sqlite3_clear_bindings(s);
  const int n = sqlite3_bind_parameter_count(s);
  for (int i = 1; i <= n; ++i) {
    const char* name = sqlite3_bind_parameter_name(s, i);
    if (!name || name[0] != '?') continue;
    // The number in the name is the one-based place in the bind list: "?3" takes binds()[2]. One
    // statement of a sequence may therefore use just some of the binds.
    const std::size_t idx = static_cast<std::size_t>(std::atoi(name + 1) - 1);
    if (idx < binds().size()) BindValue(s, i, binds()[idx].value, binds()[idx].type);
  }
}

// Rows are stepped over and dropped; only the change count is returned.
std::int64_t SqliteStatement::RunToEnd(sqlite3_stmt* s) {
  conn_->pending_error.reset();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) {
    sqlite3_reset(s);
    conn_->ThrowSqlite(&translation());
  }
  const std::int64_t changes = sqlite3_changes(conn_->db());
  sqlite3_reset(s);
  return changes;
}

// Inside a savepoint, so that a failure undoes the whole sequence (Oracle's statement-level
// rollback).
std::int64_t SqliteStatement::RunSequence() {
  const Translation& t = translation();
  const bool is_block = t.kind == ast::StmtKind::Block;
  conn_->JoinTransaction(true);
  conn_->Exec("SAVEPOINT vorna_stmt");
  std::int64_t total = 0;
  try {
    for (const auto& sql : t.sql) {
      if (sql == "COMMIT" || sql == "ROLLBACK") {
        conn_->EndTransaction(sql == "COMMIT");  // the savepoint goes with the transaction
        // Work before the COMMIT or ROLLBACK is settled now. The new savepoint covers only what
        // follows, so a later failure undoes no more than that.
        conn_->JoinTransaction(true);
        conn_->Exec("SAVEPOINT vorna_stmt");
        continue;
      }
      sqlite3_stmt* s = Compile(sql);
      ApplyBinds(s);
      try {
        const std::int64_t changes = RunToEnd(s);
        // A SELECT leaves sqlite3_changes at the count of the DML before it. After an insert of 3
        // rows, adding the SELECT's count would make 6.
        if (is_block && sql.compare(0, 7, "SELECT ") != 0) total += changes;
      } catch (...) {
        // The statement is finalized before the outer handler rolls back, so none is left open or
        // leaked.
        sqlite3_finalize(s);
        throw;
      }
      sqlite3_finalize(s);
    }
  } catch (...) {
    // ROLLBACK TO undoes the work but leaves the savepoint in place, so RELEASE has to follow. The
    // result code is ignored, and the first failure is the one rethrown.
    sqlite3_exec(conn_->db(), "ROLLBACK TO vorna_stmt; RELEASE vorna_stmt", nullptr, nullptr,
                 nullptr);
    if (t.ddl) conn_->catalog().Invalidate();
    throw;
  }
  conn_->Exec("RELEASE vorna_stmt");
  if (t.ddl) {
    // The DDL may have changed what the catalog read before, and also which temporary tables are
    // ON COMMIT DELETE ROWS.
    conn_->catalog().Invalidate();
    conn_->LoadTemporaryTables(false);
  }
  return is_block ? (total > 0 ? total : 1) : 0;
}

}  // namespace vorna::sql
