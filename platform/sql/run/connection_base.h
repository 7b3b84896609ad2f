// What every engine's connection shares: the session (company, role handler, SYSDATE
// offset, owner), Oracle's transaction rules over the engine's own transactions, and SET ROLE
// prepared apart so that its password is never cached or shown. An engine supplies the
// translation and the statements, and a few hooks for its transactions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/sql/connection.h"
#include "platform/sql/translate/translation.h"

namespace vorna::sql {

class ConnectionBase : public Connection {
 public:
  std::unique_ptr<Statement> Prepare(const std::string& oracle_sql) final;
  void SetRoleHandler(std::function<void(const std::string&, const std::string&)> h) final {
    role_handler_ = std::move(h);
  }
  void SetSysdateOffsetSeconds(double seconds) override;
  core::DateTime Sysdate() const final;
  std::map<std::string, core::Variant>& SessionState() final { return session_; }
  const std::string& Owner() const final { return owner_; }
  void SetOwner(std::string owner) final { owner_ = std::move(owner); }

  void Begin() final;
  // Begin() for work that will change the database: on a file the write lock is taken at
  // once, waiting up to the busy timeout for other writers, instead of failing when a
  // transaction that has read wants to write.
  void BeginWrite();
  void Commit() final;
  void Rollback() final;
  // Open from Begin() until Commit()/Rollback(), whatever COMMIT or ROLLBACK statements run
  // in between (the next statement then starts a new engine transaction).
  bool InTransaction() const final { return explicit_ || EngineTransactionOpen(); }

  // ---- used by statements ----
  // Serializes the use of the engine connection where the engine needs it (else no lock).
  std::unique_lock<std::recursive_mutex> Guard() {
    return serialized_ ? std::unique_lock<std::recursive_mutex>(mutex_)
                       : std::unique_lock<std::recursive_mutex>();
  }
  // Called before a statement runs: inside Begin() ... Commit() a new engine transaction
  // starts when the previous one ended (for a statement that writes, as BeginWrite would).
  // Returns true when a transaction is open.
  bool JoinTransaction(bool write = false);
  // COMMIT or ROLLBACK as a statement: ends the engine transaction, keeps Begin()'s mode.
  void EndTransaction(bool commit);
  // Between Begin() and Commit()/Rollback().
  bool explicit_transaction() const { return explicit_; }
  // SET ROLE: the role handler, or ORA-01924 without one.
  virtual void RunRole(const std::string& role, const std::string& password);
  // Runs engine SQL without parameters; throws the mapped OracleError.
  virtual void Exec(const std::string& sql) = 0;
  // A query still reading rows from the engine keeps the connection busy: its remaining rows
  // are read into memory before anything else is sent (engines that need it).
  virtual void Quiesce() {}

 protected:
  explicit ConnectionBase(bool serialized) : serialized_(serialized) {}
  bool ExplicitTransaction() const final { return explicit_; }

  // The statement for text (never SET ROLE).
  virtual std::unique_ptr<Statement> PrepareTranslated(const std::string& oracle_sql) = 0;
  // The SET ROLE statement: t names the role, shown is the text with the password masked.
  virtual std::unique_ptr<Statement> MakeStatement(TranslationPtr t, std::string shown,
                                                   std::string password) = 0;
  virtual bool EngineTransactionOpen() const = 0;
  // Outside a transaction, before the next one starts or a statement runs on its own.
  virtual void OnIdle() {}
  // Before COMMIT reaches the engine.
  virtual void BeforeCommit() {}
  // The engine's statement that opens a transaction; write: the transaction will change the
  // database.
  virtual const char* BeginSql(bool /*write*/) const { return "BEGIN"; }

  double sysdate_offset_ = 0;

 private:
  const bool serialized_;
  std::recursive_mutex mutex_;
  std::map<std::string, core::Variant> session_;
  std::string owner_;
  std::function<void(const std::string&, const std::string&)> role_handler_;
  void Start(bool write);

  bool explicit_ = false;  // between Begin() and Commit()/Rollback()
};

}  // namespace vorna::sql
