// libpq connection of the demo database's builder.
#include "host/db/pg_server.h"

#include <libpq-fe.h>

#include <memory>
#include <random>
#include <stdexcept>

#include "platform/sql/run/postgres/pg_connection.h"

namespace vorna::hostdb {

namespace {

// Lets Result free a PGresult when it leaves scope, including when Fail throws past it. PQclear
// accepts null, so a result libpq could not allocate needs no test.
struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Copies a libpq message without its trailing line feeds and spaces, so it can end an exception
// text: "refused\n" gives "refused". A null pointer gives an empty string.
std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

}  // namespace

bool IsServerUrl(const std::string& target) {
  return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

std::string RedactedUrl(const std::string& target) { return sql::RedactedUrl(target); }

PgServer::PgServer(const std::string& url) {
  conn_ = PQconnectdb(url.c_str());
  // A null pointer means libpq ran out of memory. Any other failure still returns an object, which
  // holds the reason and has to be closed.
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    // Copied before PQfinish, which frees the message along with the connection.
    const std::string reason = conn_ ? Trimmed(PQerrorMessage(conn_)) : "out of memory";
    // Closed by hand because the destructor does not run when a constructor throws.
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    throw std::runtime_error("cannot connect to " + RedactedUrl(url) + ": " +
                             sql::ScrubUrlSecrets(reason, url));
  }
  // Keeps notices, such as those of DROP ... IF EXISTS on an absent object, out of the output. A
  // borrowed connection keeps its owner's setting.
  Exec("SET client_min_messages = warning");
}

PgServer::~PgServer() {
  if (conn_ && owned_) PQfinish(conn_);
}

// Reads the connection's latest message, so call it before another command on conn_ replaces that
// text.
void PgServer::Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + Trimmed(PQerrorMessage(conn_)));
}

// PQexec takes several statements separated by semicolons and runs them as one transaction unless
// the text has its own BEGIN or COMMIT. It stops at the first error and returns the last result.
void PgServer::Exec(const std::string& sql) {
  Result r(PQexec(conn_, sql.c_str()));
  const auto status = PQresultStatus(r.get());
  // Rows are accepted and dropped, so a SELECT that calls a function for its effect can run here
  // too.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("server error");
}

std::vector<PgRow> PgServer::Query(const std::string& sql, const PgRow& params) {
  std::vector<const char*> values;
  // The pointers refer to the strings inside params, which outlive the call. A null pointer is how
  // libpq receives NULL.
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  Result r(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                        nullptr, nullptr, 0));
  const auto status = PQresultStatus(r.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail("server error");
  std::vector<PgRow> rows;
  const int n = PQntuples(r.get());
  const int cols = PQnfields(r.get());
  for (int i = 0; i < n; ++i) {
    PgRow row;
    for (int c = 0; c < cols; ++c) {
      // PQgetvalue returns an empty string for NULL, so this test is what keeps NULL apart from
      // ''.
      if (PQgetisnull(r.get(), i, c)) {
        row.emplace_back(std::nullopt);
      } else {
        row.emplace_back(std::string(PQgetvalue(r.get(), i, c),
                                     static_cast<size_t>(PQgetlength(r.get(), i, c))));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// Drives the COPY protocol: start, send chunks, end, then read the outcome. Until the last result
// is read the connection takes no other command.
void PgServer::CopyIn(const std::string& copy_sql, const std::function<bool(std::string&)>& next) {
  {
    Result r(PQexec(conn_, copy_sql.c_str()));
    if (PQresultStatus(r.get()) != PGRES_COPY_IN) Fail("server error");
  }
  std::string chunk;
  bool more = true;
  while (more) {
    chunk.clear();
    more = next(chunk);
    // The last chunk may arrive together with false, so it is sent before the loop ends. An empty
    // chunk with true just asks again.
    if (!chunk.empty() && PQputCopyData(conn_, chunk.data(), static_cast<int>(chunk.size())) != 1) {
      // A message instead of null makes the server fail the COPY, so none of its rows are kept.
      PQputCopyEnd(conn_, "aborted");
      Fail("copy failed");
    }
  }
  if (PQputCopyEnd(conn_, nullptr) != 1) Fail("copy failed");
  // Bad rows are reported here rather than while sending, since the server's verdict follows the
  // end of the data.
  Result r(PQgetResult(conn_));
  const bool ok = PQresultStatus(r.get()) == PGRES_COMMAND_OK;
  // Drain: the connection is ready for the next command only after a null result.
  while (PGresult* extra = PQgetResult(conn_)) PQclear(extra);
  if (!ok) Fail("copy failed");
}

std::string UrlWithDatabase(const std::string& url, const std::string& name) {
  const auto scheme = url.find("://");
  if (scheme == std::string::npos) throw std::runtime_error("not a server URL");
  const auto path = url.find('/', scheme + 3);
  const auto query = url.find('?', scheme + 3);
  if (path == std::string::npos || (query != std::string::npos && path > query)) {
    const auto at = query == std::string::npos ? url.size() : query;
    return url.substr(0, at) + "/" + name + url.substr(at);
  }
  const auto end = query == std::string::npos ? url.size() : query;
  return url.substr(0, path + 1) + name + url.substr(end);
}

ScratchServerDatabase::ScratchServerDatabase(const std::string& admin_url) : admin_url_(admin_url) {
  static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::random_device rd;
  name_ = "t_";
  // Lower-case letters and digits after "t_" make an identifier that needs no quotes in the
  // statements below.
  for (int i = 0; i < 12; ++i) name_ += kDigits[rd() % 36];
  // The temporary connection closes at the end of this statement. CREATE DATABASE cannot run
  // inside a transaction block, so it goes alone.
  PgServer(admin_url_).Exec("CREATE DATABASE " + name_);
  url_ = UrlWithDatabase(admin_url_, name_);
}

ScratchServerDatabase::~ScratchServerDatabase() {
  try {
    // Connects to the admin database because a session cannot drop the one it is in. FORCE ends
    // sessions still open there. Errors are swallowed, as an exception leaving a destructor would
    // end the program.
    PgServer(admin_url_).Exec("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (const std::exception&) {
  }
}

void AppendCopyText(std::string& out, const std::string& value) {
  for (char c : value) {
    switch (c) {
      // Doubling the backslash also keeps a value of \N from being read as the COPY mark for NULL.
      // The caller writes the separators and NULL marks itself.
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

std::string QuoteIdent(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace vorna::hostdb
