// The Oracle front end's connection on a PostgreSQL server (see pg_connection.h).
#include "platform/sql/run/postgres/pg_connection.h"

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/text.h"
#include "platform/sql/postgres_handle.h"
#include "platform/sql/run/postgres/pg_catalog.h"
#include "platform/sql/run/postgres/pg_libpq.h"
#include "platform/sql/run/postgres/pg_statement.h"
#include "platform/sql/run/postgres/pg_values.h"
#include "platform/sql/run/values.h"

namespace vorna::sql {

namespace {

constexpr const char* kMask = "********";

// The key counts only right after "?" or "&", so "xpassword=" is not taken for it. The letters are
// compared in lower case, so "Password=" matches too.
bool IsPasswordParam(const std::string& url, std::size_t p) {
  static const std::string key = "password=";
  if (p == 0 || (url[p - 1] != '?' && url[p - 1] != '&')) return false;
  for (std::size_t i = 0; i < key.size(); ++i)
    if (p + i >= url.size() || std::tolower(static_cast<unsigned char>(url[p + i])) != key[i])
      return false;
  return true;
}

// [begin, end) of the password in user:password@, or begin == end when there is none.
std::pair<std::size_t, std::size_t> UserPassword(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {0, 0};
  const std::size_t at = url.rfind('@');
  if (at == std::string::npos || at < scheme + 3) return {0, 0};
  const std::size_t colon = url.find(':', scheme + 3);
  if (colon == std::string::npos || colon > at) return {0, 0};
  return {colon + 1, at};
}

// [begin, end) of every password= value: up to the next "&" that starts a parameter (a
// piece without "=" after an unencoded "&" still belongs to the password).
std::vector<std::pair<std::size_t, std::size_t>> PasswordParams(const std::string& url) {
  std::vector<std::pair<std::size_t, std::size_t>> found;
  for (std::size_t p = 0; p < url.size(); ++p) {
    if (!IsPasswordParam(url, p)) continue;
    const std::size_t begin = p + 9;
    std::size_t end = begin;
    // For "password=a&b&sslmode=x" the piece "b" has no "=", so end moves past it; the next piece
    // "sslmode=x" has one, so the value is "a&b".
    while (true) {
      const std::size_t amp = url.find('&', end);
      if (amp == std::string::npos) {
        end = url.size();
        break;
      }
      const std::size_t next = url.find('&', amp + 1);
      const std::string piece =
          url.substr(amp + 1, (next == std::string::npos ? url.size() : next) - amp - 1);
      end = amp;
      if (piece.find('=') != std::string::npos) break;
      end = next == std::string::npos ? url.size() : next;
      if (next == std::string::npos) break;
    }
    found.emplace_back(begin, end);
    // end is at an "&" or at the end of the URL. The loop's increment then steps to the first
    // character after the "&", where another password= may start.
    p = end;
  }
  return found;
}

// Only a "%" followed by two hex digits is decoded, so "a%40b" gives "a@b". A malformed escape is
// copied as it stands and never reaches std::stoi.
std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

void MaskAll(std::string& text, const std::string& secret) {
  // An empty secret would match at every position and the loop would insert masks without end. The
  // search resumes behind each mask, so a secret made of asterisks cannot match its own
  // replacement.
  if (secret.size() < 2) return;
  for (std::size_t p = text.find(secret); p != std::string::npos;
       p = text.find(secret, p + std::strlen(kMask)))
    text.replace(p, secret.size(), kMask);
}

}  // namespace

std::string RedactedUrl(const std::string& url) {
  std::string r = url;
  // From the end, so that earlier positions stay valid.
  auto params = PasswordParams(url);
  std::vector<std::pair<std::size_t, std::size_t>> spans(params.begin(), params.end());
  if (auto up = UserPassword(url); up.first != up.second) spans.push_back(up);
  std::sort(spans.begin(), spans.end());
  for (auto it = spans.rbegin(); it != spans.rend(); ++it)
    r.replace(it->first, it->second - it->first, kMask);
  return r;
}

std::string ScrubUrlSecrets(std::string message, const std::string& url) {
  const std::string redacted = RedactedUrl(url);
  // The whole URL goes first: once a piece of it had been masked, it would no longer match. An
  // empty URL skips the loop, because an empty search text is found everywhere.
  for (std::size_t p = url.empty() ? std::string::npos : message.find(url); p != std::string::npos;
       p = message.find(url, p + redacted.size()))
    message.replace(p, url.size(), redacted);
  std::vector<std::string> secrets;
  auto spans = PasswordParams(url);
  if (auto up = UserPassword(url); up.first != up.second) spans.push_back(up);
  for (const auto& [begin, end] : spans) {
    const std::string whole = url.substr(begin, end - begin);
    secrets.push_back(whole);
    secrets.push_back(PercentDecoded(whole));
    // The pieces a parser may have split it into.
    std::size_t start = 0;
    // stop is at most whole.size(), so start ends one past it and the loop stops. "ab@cd" adds
    // "ab" and "cd"; empty pieces between adjacent separators are passed over by MaskAll.
    while (start <= whole.size()) {
      std::size_t stop = whole.find_first_of("@/?#&:=", start);
      if (stop == std::string::npos) stop = whole.size();
      const std::string piece = whole.substr(start, stop - start);
      secrets.push_back(piece);
      secrets.push_back(PercentDecoded(piece));
      start = stop + 1;
    }
  }
  // Longest first, so that a piece never leaves part of a longer secret behind.
  std::sort(secrets.begin(), secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& secret : secrets) MaskAll(message, secret);
  return message;
}

// Returns an empty string when the definition or its literal is not found. InstallBuiltins never
// takes an empty version as up to date, so it then runs the script again.
std::string OracleBuiltinsVersion() {
  // The first literal after the definition of builtins_version().
  const std::string& sql = OracleBuiltinsSql();
  std::size_t p = sql.find("vorna_ora.builtins_version()");
  if (p == std::string::npos) return {};
  p = sql.find('\'', sql.find("SELECT", p));
  if (p == std::string::npos) return {};
  return sql.substr(p + 1, sql.find('\'', p + 1) - p - 1);
}

// Takes ownership of conn, which the destructor closes. Only the redacted URL is stored. catalog_
// must stay declared before source_, which points at the source that catalog_ holds.
PgConnection::PgConnection(PGconn* conn, std::string url)
    : ConnectionBase(/*serialized=*/true),
      conn_(conn),
      path_(RedactedUrl(url)),
      catalog_(std::make_unique<PgCatalogSource>(conn)),
      source_(static_cast<PgCatalogSource*>(catalog_.source())) {}

// Must run once before the connection is used. The settings fix the text form of dates, intervals
// and floats for the whole session, and the warning level silences notices such as those from IF
// NOT EXISTS.
void PgConnection::Setup(bool read_only) {
  Exec(
      "SET datestyle = ISO; SET intervalstyle = postgres; SET client_min_messages = warning; "
      "SET extra_float_digits = 3");
  if (!read_only) InstallBuiltins();
  // The session's own temporary tables are made first: a read-only transaction cannot
  // create them, and writing them stays allowed.
  LoadTemporaryTables();
  if (read_only) Exec("SET default_transaction_read_only = on");
}

void PgConnection::RegisterRoutine(Routine routine) {
  throw OracleError::Make(6550, "routine " + core::AsciiUpperCase(routine.name) +
                                    " cannot be registered: on PostgreSQL routines live on "
                                    "the server");
}

// The server's copy is set first, so if that fails the base class keeps its old offset. The false
// argument makes the setting last for the session and not just for the current transaction.
void PgConnection::SetSysdateOffsetSeconds(double seconds) {
  auto guard = Guard();
  Quiesce();
  PgExec(conn_, "SELECT set_config('vorna.sysdate_offset', $1, false)", {DoubleText(seconds)});
  ConnectionBase::SetSysdateOffsetSeconds(seconds);
}

// PQexec accepts several statements in one string, which the install scripts need; PgExec takes a
// single one. The result may be null, for example when memory runs out, and that counts as a fatal
// error.
void PgConnection::Exec(const std::string& sql) {
  CheckAlive();
  PgResult r(PQexec(conn_, sql.c_str()));
  const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw MapPgError(conn_, r.get(), nullptr);
}

void PgConnection::CheckAlive() {
  if (PQstatus(conn_) != CONNECTION_OK)
    throw OracleError::Make(3113, "end-of-file on communication channel");
}

// Raising the version keeps PrepareTranslated from asking the cache for translations made under
// the old schema. Server statements and prepared_ must be dropped together: names restart at "vs1"
// once the map is empty and would collide with any left on the server. Pointers from FindRoutine
// and names from Prepared are invalid afterwards.
void PgConnection::AfterDdl() {
  source_->Bump();
  catalog_.Invalidate();
  routines_.clear();
  Exec("DEALLOCATE ALL");
  prepared_.clear();
}

// The translation is cached under the schema version read before translating. DDL is not cached.
// The statement shares ownership of the connection, so the connection must itself be held by a
// shared_ptr, as OpenPostgres does.
std::unique_ptr<Statement> PgConnection::PrepareTranslated(const std::string& oracle_sql) {
  const int version = catalog_.SchemaVersion();
  TranslationPtr t;
  if (auto* e = cache_.Find(oracle_sql, version, 0)) {
    t = e->translation;
  } else {
    RoutineLookup lookup = [this](const std::string& name) { return FindRoutine(name); };
    t = TranslateText(oracle_sql, catalog_, lookup, Target::Postgres);
    if (!t->ddl) cache_.Add(oracle_sql, t, version, 0);
  }
  return std::make_unique<PgStatement>(shared_from_this(), std::move(t), oracle_sql);
}

std::unique_ptr<Statement> PgConnection::MakeStatement(TranslationPtr t, std::string shown,
                                                       std::string password) {
  return std::make_unique<PgStatement>(shared_from_this(), std::move(t), std::move(shown),
                                       std::move(password));
}

// Without a progress handler it returns at once, and the later read of the result may block. With
// one, the poll timeout sets the pace of the handler calls while the server is silent.
bool PgConnection::WaitForResult() {
  if (!progress_) return false;
  bool cancelled = false;
  while (PQisBusy(conn_)) {
    pollfd p{PQsocket(conn_), POLLIN, 0};
    ::poll(&p, 1, 20);
    if (!PQconsumeInput(conn_)) break;  // PQgetResult reports the failure
    if (!cancelled && PQisBusy(conn_) && progress_()) {
      if (PGcancel* c = PQgetCancel(conn_)) {
        char err[256];
        PQcancel(c, err, sizeof err);
        PQfreeCancel(c);
      }
      // The handler is not asked again and no second cancel is sent, but the loop goes on until
      // the server has answered, since the connection stays busy until then.
      cancelled = true;
    }
  }
  return cancelled;
}

// A libpq connection carries one command at a time, so this must come before a new command while a
// statement is still streaming. The pointer is cleared first, so a nested call finds nothing to
// do.
void PgConnection::Quiesce() {
  if (PgStatement* s = streaming_) {
    streaming_ = nullptr;
    s->Buffer();
  }
}

// The parameter types are part of the key, because the same SQL with other types needs another
// server statement. The zero byte divides the two parts: types 25 and 1700 append "25,1700,". t
// serves only to map an error.
const std::string& PgConnection::Prepared(const std::string& sql, const std::vector<Oid>& oids,
                                          const Translation* t) {
  std::string key = sql;
  key += '\0';
  for (Oid o : oids) key += std::to_string(o) + ",";
  auto it = prepared_.find(key);
  if (it != prepared_.end()) return it->second;
  // Numbering by map size stays unique because entries are only added one by one or all cleared. A
  // failed PQprepare adds no entry, so its name is used again. The returned reference survives
  // later insertions, but not AfterDdl.
  const std::string name = "vs" + std::to_string(prepared_.size() + 1);
  PgResult r(
      PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(oids.size()), oids.data()));
  if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw MapPgError(conn_, r.get(), t);
  return prepared_.emplace(std::move(key), name).first->second;
}

// The role and password travel as bound parameters, not as part of the SQL text. When the database
// lacks the routine, the base class handles the role.
void PgConnection::RunRole(const std::string& role, const std::string& password) {
  Quiesce();
  if (FindRoutine("VORNA.SET_ROLE_CHECKED")) {
    PgExec(conn_, "SELECT \"VORNA\".\"SET_ROLE_CHECKED\"($1, $2)", {role, password});
    return;
  }
  ConnectionBase::RunRole(role, password);
}

// The pointer belongs to routines_ and is valid until AfterDdl. A miss is not stored, so a routine
// created later by another session is found on the next call.
const RoutineInfo* PgConnection::FindRoutine(const std::string& name) {
  if (auto it = routines_.find(name); it != routines_.end()) return it->second.get();
  const std::size_t dot = name.find('.');
  const std::string schema = dot == std::string::npos ? "public" : name.substr(0, dot);
  const std::string proc = dot == std::string::npos ? name : name.substr(dot + 1);
  Quiesce();
  // Overloads are merged into one range: f(a, b DEFAULT 1) and f(a, b, c) give min_args 1 and
  // max_args 3. The HAVING clause turns "no match" into zero rows; the aggregates alone would
  // return one row of nulls.
  PgResult r = PgExec(conn_,
                      "SELECT min(p.pronargs - p.pronargdefaults), max(p.pronargs), "
                      "min(format_type(p.prorettype, NULL)), bool_or(p.prokind = 'p') "
                      "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                      "WHERE n.nspname = $1 AND p.proname = $2 HAVING count(*) > 0",
                      {schema, proc});
  if (PQntuples(r.get()) == 0) return nullptr;
  auto info = std::make_unique<RoutineInfo>();
  info->engine_name = QuoteIdent(schema) + "." + QuoteIdent(proc);
  info->min_args = std::atoi(PQgetvalue(r.get(), 0, 0));
  info->max_args = std::atoi(PQgetvalue(r.get(), 0, 1));
  info->result = TypeOfServerName(PgText(r.get(), 0, 2));
  info->procedure = PgText(r.get(), 0, 3) == "t";
  return routines_.emplace(name, std::move(info)).first->second.get();
}

void PgConnection::InstallBuiltins() {
  const std::string expected = OracleBuiltinsVersion();
  // The existence test is a query of its own, because calling a missing function would raise an
  // error, and inside the transaction below that would abort it. The to_reg functions return null
  // instead. An empty string means that something has to be installed.
  auto current = [&]() -> std::string {
    PgResult there =
        PgExec(conn_,
               "SELECT to_regprocedure('vorna_ora.builtins_version()') IS NOT NULL "
               "AND to_regclass('vorna_sql.temporary') IS NOT NULL AND "
               "to_regprocedure('vorna_sql.store_text(text,integer,text)') IS NOT NULL");
    if (PgText(there.get(), 0, 0) != "t") return std::string();
    PgResult r = PgExec(conn_, "SELECT vorna_ora.builtins_version()");
    return PgText(r.get(), 0, 0);
  };
  if (current() == expected && !expected.empty()) return;
  Exec("BEGIN");
  try {
    // Sessions that open at the same time wait here. The version is checked again under the lock,
    // since another session may have finished the install meanwhile. The lock ends with the
    // transaction, on COMMIT or ROLLBACK.
    Exec("SELECT pg_advisory_xact_lock(7305120921)");
    if (current() != expected || expected.empty()) {
      Exec(OracleBuiltinsSql());
      // Also runs over an older install: IF NOT EXISTS keeps the side tables and their rows, and
      // DUAL gets its row only when empty. store_text raises VO001 with a finished Oracle message,
      // which MapPgError passes through; six characters for a limit of 5 give "actual: 6, maximum:
      // 5".
      Exec(
          "CREATE SCHEMA IF NOT EXISTS vorna_sql;"
          "CREATE TABLE IF NOT EXISTS vorna_sql.columns "
          "(object text, pos integer, name text, type text);"
          "CREATE TABLE IF NOT EXISTS vorna_sql.constraints "
          "(tbl text, name text, kind text, columns text);"
          "CREATE TABLE IF NOT EXISTS vorna_sql.temporary "
          "(name text, kind text, on_commit text, ddl text);"
          "CREATE OR REPLACE FUNCTION vorna_sql.store_text(v text, n integer, col text) "
          "RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$ BEGIN "
          "IF char_length(v) > n THEN RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = "
          "'ORA-12899: value too large for column ' || col || ' (actual: ' || char_length(v) "
          "|| ', maximum: ' || n || ')'; END IF; RETURN v; END $f$;"
          "CREATE TABLE IF NOT EXISTS public.\"DUAL\" (\"DUMMY\" varchar(1));"
          "INSERT INTO public.\"DUAL\" SELECT 'X' WHERE NOT EXISTS "
          "(SELECT 1 FROM public.\"DUAL\")");
    }
    Exec("COMMIT");
  } catch (...) {
    // Calls PQexec directly, so that a failing ROLLBACK cannot replace the exception being
    // rethrown.
    if (PQstatus(conn_) == CONNECTION_OK) PQclear(PQexec(conn_, "ROLLBACK"));
    throw;
  }
}

// Each session makes its own copies of the global temporary tables declared on the server.
void PgConnection::LoadTemporaryTables() {
  PgResult exists = PgExec(conn_, "SELECT to_regclass('vorna_sql.temporary') IS NOT NULL");
  if (PgText(exists.get(), 0, 0) != "t") return;  // a database the front end never set up
  // False sorts before true, so the tables are created before the indexes that refer to them.
  PgResult r = PgExec(conn_, "SELECT ddl FROM vorna_sql.temporary ORDER BY kind = 'INDEX'");
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    // The text is the server's data: only a single CREATE of a temporary table or of an
    // index runs (one statement per call: nothing can be appended to it).
    const std::string ddl = PgText(r.get(), i, 0);
    if (ddl.rfind("CREATE TEMP TABLE IF NOT EXISTS pg_temp.", 0) != 0 &&
        ddl.rfind("CREATE INDEX ", 0) != 0 && ddl.rfind("CREATE UNIQUE INDEX ", 0) != 0)
      throw OracleError::Make(604,
                              "error occurred at recursive SQL level 1: unexpected "
                              "declaration of a temporary table in vorna_sql.temporary");
    PgExec(conn_, ddl);
  }
}

// Returns null for a connection of another backend. The handle still belongs to the connection and
// must not be closed by the caller.
pg_conn* PostgresHandle(Connection& connection) {
  auto* c = dynamic_cast<PgConnection*>(&connection);
  return c ? c->pg() : nullptr;
}

std::shared_ptr<Connection> OpenPostgres(const std::string& url, bool read_only) {
  // PQconnectdb reports failure through the status of a non-null handle, which still has to be
  // finished; null means only that memory ran out. The message is copied before PQfinish frees it,
  // and is scrubbed because it may quote parts of the URL.
  PGconn* conn = PQconnectdb(url.c_str());
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    std::string msg = conn ? PQerrorMessage(conn) : "out of memory";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    PQfinish(conn);
    throw CannotConnect(ScrubUrlSecrets(msg, url));
  }
  // From here the object owns conn, so an exception from Setup closes it through the destructor.
  auto c = std::make_shared<PgConnection>(conn, url);
  c->Setup(read_only);
  return c;
}

}  // namespace vorna::sql
