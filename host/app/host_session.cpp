// The host's database session.
#include "host/app/host_session.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "host/db/pg_server.h"
#include "host/db/role_password.h"
#include "platform/core/atomic_file.h"
#include "platform/db/query.h"

namespace vorna::host {

namespace {

// The role password setting: the environment, else the file beside the database, which the
// module is then told about. A server database has no file beside it: the setting is needed.
std::string RolePassword(const std::string& db_file) {
  // An empty variable counts as unset. When this one has a value it wins, and no file is read or
  // announced.
  if (const char* env = std::getenv("VORNA_ROLE_PASSWORD"); env && *env) return env;
  std::string file;
  if (const char* env = std::getenv("VORNA_ROLE_PASSWORD_FILE"); env && *env) {
    file = env;
  } else if (hostdb::IsServerUrl(db_file)) {
    throw std::runtime_error(
        "Defina VORNA_ROLE_PASSWORD_FILE com o arquivo da senha do papel VORNA_USER para usar "
        "um banco de dados no servidor.");
  } else {
    // For "demo.db" the file is "demo.db.rolepw". The variable is set for the whole process, which
    // is how code loaded later can find the same file.
    file = db_file + ".rolepw";
    ::setenv("VORNA_ROLE_PASSWORD_FILE", file.c_str(), 1);
  }
  return hostdb::RolePassword::ReadFile(file);
}

std::string FormatNumber(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

HostSession::HostSession(const SessionOptions& options) : options_(options) {
  // A server URL is neither looked up as a path nor created.
  if (!hostdb::IsServerUrl(options.db_file) && !std::filesystem::exists(options.db_file)) {
    hostdb::CreateOptions create;
    hostdb::CreateDatabase(options.db_file, create);
    created_ = true;
  }
  connection_ = sql::Connection::Open(options.db_file);
  // No output file of this run may replace the database or its journal.
  if (!hostdb::IsServerUrl(options.db_file)) core::ProtectFromOutput(options.db_file);
  hostdb::RegisterPackages(*connection_);
  database_ = std::make_unique<db::Database>();
  database_->SetDatabaseName("Host_Data_Base");
  // The component gets a bare pointer; connection_ stays the owner and must outlive it.
  database_->SetHandle(connection_.get());

  const std::string password = RolePassword(options.db_file);
  // The password is written into the statement: only an unquoted Oracle identifier.
  if (!hostdb::RolePassword::Acceptable(password))
    throw std::runtime_error("A senha configurada do papel VORNA_USER é inválida.");
  db::Query q;
  q.SetDatabaseName("Host_Data_Base");
  q.SQL().Add("SET ROLE VORNA_USER IDENTIFIED BY " + password);
  try {
    q.ExecSQL();
  } catch (const std::exception&) {
    // The caught exception is dropped for a fixed text, which keeps the statement, and the
    // password in it, out of the message.
    throw std::runtime_error("O papel VORNA_USER não pôde ser ativado com a senha configurada.");
  }
  // The query object is reused, so the old text has to go before the next statement is added.
  q.SQL().Clear();
  q.SQL().Add("BEGIN VORNA.SET_NLS_PARAMETERS; END;");
  q.ExecSQL();
  q.SQL().Clear();
  q.SQL().Add("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;");
  q.ParamByName("empresa").SetAsFloat(options.empresa);
  q.ExecSQL();
}

// The component goes first because it holds the connection's bare pointer. If the constructor
// throws, this does not run, but the members' reverse order of destruction gives the same
// sequence.
HostSession::~HostSession() {
  database_.reset();
  connection_.reset();
}

void HostSession::WriteParameterRows() {
  db::Query q;
  q.SetDatabaseName("Host_Data_Base");
  // In LIKE the asterisks are plain characters and only the final % is a wildcard. Deleting first
  // keeps repeated runs from piling up rows.
  q.SQL().Add("delete vorna.vorna_session where name like '*BDE*%'");
  q.ExecSQL();
  const std::pair<const char*, std::string> rows[] = {
      {"*BDE*SERVER NAME", hostdb::RedactedUrl(options_.db_file)},
      {"*BDE*USER NAME", "VORNA"},
      {"*BDE*LANGUAGE", std::to_string(options_.idioma)},
      {"*BDE*DEFAULT COMPANY", FormatNumber(options_.empresa)},
  };
  q.SQL().Clear();
  q.SQL().Add(
      "insert into vorna.vorna_session (name, c_value, n_value) values (:nome, :valor, :ordem)");
  // Numbers the rows from 1 in the order of the array: the server name gets 1, the default company
  // 4.
  int ordem = 0;
  for (const auto& [nome, valor] : rows) {
    q.ParamByName("nome").SetAsString(nome);
    q.ParamByName("valor").SetAsString(valor);
    q.ParamByName("ordem").SetAsInteger(++ordem);
    q.ExecSQL();
  }
}

}  // namespace vorna::host
