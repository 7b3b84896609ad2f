// The Oracle front end's connection on a PostgreSQL server: the same statements, translated
// for the server, with the same answers and errors as on an SQLite file. The server's
// functions are the routines; the Oracle built-ins are installed on the server when missing
// or outdated; every use of the libpq connection is serialized.
#pragma once

#include <libpq-fe.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sql/run/connection_base.h"
#include "platform/sql/run/translation_cache.h"
#include "platform/sql/translate/catalog.h"

namespace vorna::sql {

// Opens a libpq connection URI (postgresql://...). Throws OracleError (ORA-12154 when the
// server cannot be reached).
std::shared_ptr<Connection> OpenPostgres(const std::string& url, bool read_only);

// The Oracle built-ins for the server (builtins/*.sql and their version), embedded at build
// time.
const std::string& OracleBuiltinsSql();
// The version the embedded built-ins report through vorna_ora.builtins_version().
std::string OracleBuiltinsVersion();

// The URL without its password (shown as Path()): everything between the user name and the
// last "@" (a password may hold an unencoded "@"), and every password= parameter's value.
std::string RedactedUrl(const std::string& url);
// message with every piece of url's password masked (a client library may quote the part it
// could not read: a malformed percent escape, or the tail after an unencoded "@" taken for
// the host), and url itself shown redacted.
std::string ScrubUrlSecrets(std::string message, const std::string& url);

class PgCatalogSource;
class PgStatement;

class PgConnection : public ConnectionBase, public std::enable_shared_from_this<PgConnection> {
 public:
  PgConnection(PGconn* conn, std::string url);
  ~PgConnection() override { PQfinish(conn_); }

  // Session settings, the built-ins (unless read-only) and the temporary tables.
  void Setup(bool read_only);

  Backend backend() const override { return Backend::Postgres; }
  // Routines live on the server: this throws an OracleError.
  void RegisterRoutine(Routine routine) override;
  void SetSysdateOffsetSeconds(double seconds) override;
  const std::string& Path() const override { return path_; }
  void Exec(const std::string& sql) override;
  void Quiesce() override;
  void SetProgressHandler(std::function<bool()> handler) override {
    progress_ = std::move(handler);
  }
  // SET ROLE through the server's checked routine when the database has one.
  void RunRole(const std::string& role, const std::string& password) override;

  // ---- used by statements ----
  PGconn* pg() { return conn_; }
  // ORA-03113 once the server is gone.
  void CheckAlive();
  // The name of the server's prepared statement for sql with these parameter types,
  // preparing it on first use.
  const std::string& Prepared(const std::string& sql, const std::vector<Oid>& oids,
                              const Translation* t);
  // After DDL: the catalog, the routines and the prepared statements are read again.
  void AfterDdl();
  // Waits until a result can be read without blocking, calling the progress handler every
  // 20 ms; when it asks to stop, the server is told to cancel the statement. True when it did.
  bool WaitForResult();
  void SetStreaming(PgStatement* s) { streaming_ = s; }
  void ClearStreaming(PgStatement* s) {
    if (streaming_ == s) streaming_ = nullptr;
  }

 protected:
  std::unique_ptr<Statement> PrepareTranslated(const std::string& oracle_sql) override;
  std::unique_ptr<Statement> MakeStatement(TranslationPtr t, std::string shown,
                                           std::string password) override;
  bool EngineTransactionOpen() const override { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }

 private:
  struct NoIdle {};
  const RoutineInfo* FindRoutine(const std::string& name);
  void InstallBuiltins();
  void LoadTemporaryTables();

  PGconn* conn_;
  std::string path_;
  Catalog catalog_;
  PgCatalogSource* source_;
  PgStatement* streaming_ = nullptr;
  std::function<bool()> progress_;
  std::map<std::string, std::unique_ptr<RoutineInfo>> routines_;
  TranslationCache<NoIdle> cache_;
  std::unordered_map<std::string, std::string> prepared_;  // sql + types -> statement name
};

}  // namespace vorna::sql
