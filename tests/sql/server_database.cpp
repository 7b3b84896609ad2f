// Test databases on the PostgreSQL cluster (see server_database.h).
#include "tests/sql/server_database.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <random>
#include <stdexcept>

namespace vorna::sql::testing {
namespace {

// The URL with its database name replaced.
std::string WithDatabase(const std::string& url, const std::string& db) {
  // With h/a?x=1 after the scheme and t_1 as the new name, the slash found is the one after h, and
  // the result ends in h/t_1?x=1. Searching from scheme + 3 steps over the slashes of "://".
  const std::size_t scheme = url.find("://");
  const std::size_t slash = url.find('/', scheme + 3);
  const std::size_t query = url.find('?');
  // A slash after the question mark belongs to a parameter, as in h?host=/tmp. Such a URL has no
  // path, so the name goes in before the query: h/t_1?host=/tmp.
  if (slash == std::string::npos || (query != std::string::npos && slash > query))
    return url.substr(0, query) + "/" + db + (query == std::string::npos ? "" : url.substr(query));
  const std::size_t end = query == std::string::npos ? url.size() : query;
  return url.substr(0, slash + 1) + db + url.substr(end);
}

// Opens and closes a session for each call, so session settings and temporary tables do not carry
// over to the next one. Several statements in one string run as one implicit transaction, and the
// last one's result is returned.
std::string Run(const std::string& url, const std::string& sql) {
  PGconn* c = PQconnectdb(url.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish, which is needed even
    // after a failed connect.
    std::string msg = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("cannot connect to the test server: " + msg);
  }
  PGresult* r = PQexec(c, sql.c_str());
  const ExecStatusType st = PQresultStatus(r);
  std::string out;
  if (st == PGRES_TUPLES_OK && PQntuples(r) > 0 && PQnfields(r) > 0) out = PQgetvalue(r, 0, 0);
  // Value and error text are both copied before PQclear frees the result; the throw waits until
  // everything is released.
  std::string err = PQresultErrorMessage(r);
  PQclear(r);
  PQfinish(c);
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
    throw std::runtime_error("server SQL failed: " + err + sql);
  return out;
}

}  // namespace

std::string ServerUrl() {
  const char* u = std::getenv("VORNA_PG_URL");
  return u ? u : "";
}

bool ServerRequired() {
  const char* r = std::getenv("VORNA_REQUIRE_PG");
  return r && std::string(r) == "1";
}

ServerDatabase::ServerDatabase() {
  std::random_device rd;
  name_ = "t_" + std::to_string(rd()) + std::to_string(rd() % 100000);
  // Sent alone and over the cluster URL, because CREATE DATABASE cannot run inside a transaction
  // and the new database cannot be connected to yet.
  Run(ServerUrl(), "CREATE DATABASE " + name_);
  url_ = WithDatabase(ServerUrl(), name_);
}

ServerDatabase::~ServerDatabase() {
  // An exception leaving a destructor would end the whole test program, so a failed drop is
  // ignored.
  try {
    // A session cannot drop the database it is connected to, hence the cluster URL; FORCE ends
    // sessions still open on it.
    Run(ServerUrl(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  } catch (...) {
  }
}

void ServerDatabase::Exec(const std::string& sql) const { Run(url_, sql); }

std::string ServerDatabase::Scalar(const std::string& sql) const { return Run(url_, sql); }

void ServerDatabase::CreateTestRoutines() const {
  Exec(R"sql(
CREATE SCHEMA IF NOT EXISTS "TEST";
CREATE FUNCTION "TEST"."DOBRO"(v numeric) RETURNS numeric LANGUAGE sql AS $$ SELECT v * 2 $$;
CREATE FUNCTION "TEST"."PKG_TESTE.GET_EMPRESA"() RETURNS bigint LANGUAGE sql AS
  $$ SELECT nullif(current_setting('vorna.empresa', true), '')::bigint $$;
CREATE FUNCTION "TEST"."PKG_TESTE.SET_EMPRESA"(v numeric) RETURNS void LANGUAGE sql AS
  $$ SELECT set_config('vorna.empresa', v::text, false) $$;
CREATE FUNCTION "TEST"."PKG_TESTE.FALHA"(msg text DEFAULT 'Falha') RETURNS text LANGUAGE plpgsql AS
  $$ BEGIN RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = 'ORA-20001: ' || msg; END $$;
CREATE FUNCTION "TEST"."PKG_TESTE.CONTA"(t text) RETURNS bigint LANGUAGE plpgsql AS $$
DECLARE n bigint;
BEGIN
  EXECUTE 'SELECT count(*) FROM ' || (SELECT string_agg(quote_ident(p), '.')
                                      FROM unnest(string_to_array(upper(t), '.')) p) INTO n;
  RETURN n;
END $$;
)sql");
}

}  // namespace vorna::sql::testing
