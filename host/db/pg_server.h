// Direct libpq access to a PostgreSQL server for what the Oracle front end does not do:
// bulk COPY of the seed, installing the server routines, dropping and analysing schemas.
// Statements here are PostgreSQL text written by this code; values always go as
// parameters or COPY data, never spliced into the text.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct pg_conn;

namespace vorna::hostdb {

// Whether target names a server ("postgresql://..." or "postgres://...") rather than a file.
bool IsServerUrl(const std::string& target);

// target with any password removed (the user:password@ part and a password= parameter), for
// messages and the session rows.
std::string RedactedUrl(const std::string& target);

using PgRow = std::vector<std::optional<std::string>>;

class PgServer {
 public:
  // Connects; throws std::runtime_error naming the server (without its password) and
  // libpq's reason.
  explicit PgServer(const std::string& url);
  // Works on a connection that another owner keeps open (and closes).
  explicit PgServer(pg_conn* borrowed) : conn_(borrowed), owned_(false) {}
  ~PgServer();
  PgServer(const PgServer&) = delete;
  PgServer& operator=(const PgServer&) = delete;

  // Runs one or more statements without parameters; throws std::runtime_error with the
  // server's message.
  void Exec(const std::string& sql);
  // Runs one statement with text parameters ($1, $2...; nullopt is NULL) and returns its rows.
  std::vector<PgRow> Query(const std::string& sql, const PgRow& params = {});
  // COPY ... FROM STDIN: next(buffer) fills buffer with the next chunk of COPY text data and
  // returns false once there is no more.
  void CopyIn(const std::string& copy_sql, const std::function<bool(std::string&)>& next);

 private:
  [[noreturn]] void Fail(const std::string& what);
  pg_conn* conn_ = nullptr;
  bool owned_ = true;
};

// url naming database `name` instead of its own ("postgresql://h/db?x" -> "postgresql://h/name?x").
std::string UrlWithDatabase(const std::string& url, const std::string& name);

// A fresh database t_<random> on the server of admin_url (its user may create databases),
// dropped with everything in it when this goes. For tests and load runs, which must not
// share a database.
class ScratchServerDatabase {
 public:
  explicit ScratchServerDatabase(const std::string& admin_url);
  ~ScratchServerDatabase();
  ScratchServerDatabase(const ScratchServerDatabase&) = delete;
  ScratchServerDatabase& operator=(const ScratchServerDatabase&) = delete;
  const std::string& url() const { return url_; }
  const std::string& name() const { return name_; }

 private:
  std::string admin_url_, name_, url_;
};

// A value in COPY text format: backslash, tab, line feed and carriage return escaped.
void AppendCopyText(std::string& out, const std::string& value);
// A double identifier: "NAME" with inner quotes doubled.
std::string QuoteIdent(const std::string& name);

}  // namespace vorna::hostdb
