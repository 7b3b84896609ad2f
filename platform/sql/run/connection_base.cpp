// The connection behaviour shared by the engines (see connection_base.h).
#include "platform/sql/run/connection_base.h"

#include "platform/sql/parse/lexer.h"
#include "platform/sql/parse/parser.h"
#include "platform/sql/run/values.h"

namespace vorna::sql {

// Keeps Oracle's transaction rules on top of the engine's transactions and splits SET ROLE off
// from ordinary statements. Two states are tracked apart: explicit_, which lasts from Begin() to
// Commit() or Rollback(), and the engine's own transaction, which a COMMIT statement can end
// earlier. Prepare, Start and EndTransaction call Quiesce() before they go on to the engine.
std::unique_ptr<Statement> ConnectionBase::Prepare(const std::string& oracle_sql) {
  auto guard = Guard();
  if (!IsSetRoleText(oracle_sql)) {
    Quiesce();
    return PrepareTranslated(oracle_sql);
  }
  // Never cached and never shown: the text carries a password.
  ast::StatementPtr parsed;
  try {
    parsed = Parse(oracle_sql);
  } catch (const OracleError& e) {
    // Rebuilt from code and message alone, so nothing else the parse error holds travels on.
    throw OracleError(e.code(), e.what());
  }
  auto t = std::make_shared<Translation>();
  t->kind = ast::StmtKind::SetRole;
  auto& role = parsed->As<ast::SetRoleStmt>();
  t->role = role.role;
  std::string shown = "SET ROLE " + role.role + " IDENTIFIED BY ********";
  std::string pw = std::move(role.password);
  std::fill(role.password.begin(), role.password.end(), '\0');
  return MakeStatement(std::move(t), std::move(shown), std::move(pw));
}

void ConnectionBase::SetSysdateOffsetSeconds(double seconds) { sysdate_offset_ = seconds; }

core::DateTime ConnectionBase::Sysdate() const { return SysdateWithOffset(sysdate_offset_); }

void ConnectionBase::RunRole(const std::string& role, const std::string& password) {
  if (!role_handler_)
    throw OracleError::Make(1924, "role '" + role + "' not granted or does not exist");
  role_handler_(role, password);
}

void ConnectionBase::Begin() { Start(false); }

void ConnectionBase::BeginWrite() { Start(true); }

void ConnectionBase::Start(bool write) {
  auto guard = Guard();
  Quiesce();
  // An engine transaction that is already open is adopted, not nested.
  if (!EngineTransactionOpen()) {
    OnIdle();
    Exec(BeginSql(write));
  }
  explicit_ = true;
}

void ConnectionBase::Commit() {
  auto guard = Guard();
  EndTransaction(true);
  // Cleared only after success: if COMMIT throws, explicit_ stays set and the caller can still
  // call Rollback().
  explicit_ = false;
}

void ConnectionBase::Rollback() {
  auto guard = Guard();
  // Cleared first, so a failing ROLLBACK still ends Begin()'s mode.
  explicit_ = false;
  EndTransaction(false);
}

void ConnectionBase::EndTransaction(bool commit) {
  Quiesce();
  if (!EngineTransactionOpen()) return;
  if (commit) {
    BeforeCommit();
    Exec("COMMIT");
  } else {
    Exec("ROLLBACK");
  }
}

// After Begin(), a COMMIT statement and then an INSERT, explicit_ is still set, so a new BEGIN is
// sent; without Begin() the result is false.
bool ConnectionBase::JoinTransaction(bool write) {
  if (EngineTransactionOpen()) return true;
  OnIdle();  // the last statement's work was committed on its own
  if (!explicit_) return false;
  Exec(BeginSql(write));
  return true;
}

}  // namespace vorna::sql
