// The host's side of the database: the demo database file (created when missing), the host's
// own connection with its packages, the host's database component adopting it, the role of
// the session, and the parameter rows the host leaves for the module in VORNA.VORNA_SESSION.
#pragma once

#include <memory>
#include <string>

#include "platform/db/database.h"
#include "platform/sql/connection.h"

namespace vorna::host {

struct SessionOptions {
  std::string db_file;
  int idioma = 1;      // the "LANGUAGE" row
  double empresa = 1;  // the "DEFAULT COMPANY" row
};

class HostSession {
 public:
  // Opens (or, when the file does not exist, creates) the demo database, adopts the
  // connection, enables the role VORNA_USER with the password of the setting
  // (VORNA_ROLE_PASSWORD, VORNA_ROLE_PASSWORD_FILE, else DBFILE.rolepw; the module gets the
  // same file as its setting) and sets the session's company. Throws on failure; messages
  // never hold the password.
  explicit HostSession(const SessionOptions& options);
  ~HostSession();

  // Replaces the host's parameter rows ("*BDE*...") with the current ones.
  void WriteParameterRows();

  db::Database& Database() { return *database_; }
  sql::Connection* Handle() { return connection_.get(); }
  bool Created() const { return created_; }

 private:
  SessionOptions options_;
  std::shared_ptr<sql::Connection> connection_;
  std::unique_ptr<db::Database> database_;
  bool created_ = false;
};

}  // namespace vorna::host
