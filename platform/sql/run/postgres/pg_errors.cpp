// PostgreSQL errors in Oracle form: SQLSTATEs mapped to ORA codes and texts.
#include <cstdlib>
#include <cstring>

#include "platform/sql/run/postgres/pg_libpq.h"
#include "platform/sql/translate/translation.h"

namespace vorna::sql {
namespace {

// Gives an empty string both for a missing result and for a field the server did not send, so
// MapPgError can compare and join fields without null checks.
std::string Field(const PGresult* r, int code) {
  const char* v = r ? PQresultErrorField(r, code) : nullptr;
  return v ? v : "";
}

// "SCHEMA.NAME", or NAME alone in schema public (unqualified Oracle names live there).
std::string Qualified(const std::string& schema, const std::string& name) {
  if (schema.empty() || schema == "public") return name;
  return schema + "." + name;
}

// ("SCHEMA"."TABLE"."COLUMN") as Oracle names a column in its errors.
std::string QuotedColumn(const std::string& schema, const std::string& table,
                         const std::string& column) {
  std::string r;
  // Temporary schemas are named pg_temp_ and a number, which says nothing to an Oracle user, so
  // they are left out like public. Schema "HR" gives "HR"."EMP"."NAME", while "pg_temp_3" gives
  // "EMP"."NAME".
  if (!schema.empty() && schema != "public" && schema.rfind("pg_temp", 0) != 0)
    r += "\"" + schema + "\".";
  return r + "\"" + table + "\".\"" + column + "\"";
}

}  // namespace

// Works from the SQLSTATE first, and looks at the message only where one state covers several
// Oracle errors. Those tests expect the server's English texts. r stays owned by the caller and t
// may be null. A fatal result without a SQLSTATE comes from libpq and not from the server, so it
// is reported as a lost connection.
OracleError MapPgError(PGconn* conn, const PGresult* r, const Translation* t) {
  if (!conn || PQstatus(conn) != CONNECTION_OK || !r ||
      (PQresultStatus(r) == PGRES_FATAL_ERROR && Field(r, PG_DIAG_SQLSTATE).empty()))
    return OracleError::Make(3113, "end-of-file on communication channel");
  const std::string state = Field(r, PG_DIAG_SQLSTATE);
  const std::string message = Field(r, PG_DIAG_MESSAGE_PRIMARY);
  const std::string schema = Field(r, PG_DIAG_SCHEMA_NAME);
  const std::string table = Field(r, PG_DIAG_TABLE_NAME);
  const std::string column = Field(r, PG_DIAG_COLUMN_NAME);
  const std::string constraint = Field(r, PG_DIAG_CONSTRAINT_NAME);
  // PostgreSQL uses one state for a null in a required column, while Oracle has separate codes for
  // insert and update. Without a translation the insert form is used.
  const bool update = t && t->kind == ast::StmtKind::Update;
  if (state == "VO001" || message.rfind("ORA-", 0) == 0) {
    // Raised by our own server functions: already an Oracle error.
    return OracleError(std::atoi(message.c_str() + 4), message);
  }
  if (state == "23505")
    return OracleError::Make(1,
                             "unique constraint (" + Qualified(schema, constraint) + ") violated");
  if (state == "23502") {
    const std::string col = "(" + QuotedColumn(schema, table, column) + ")";
    if (update) return OracleError::Make(1407, "cannot update " + col + " to NULL");
    return OracleError::Make(1400, "cannot insert NULL into " + col);
  }
  if (state == "23503") {
    const std::string name = Qualified(schema, constraint);
    // The child side names the referencing table first; a parent row still referenced
    // reports "update or delete on table".
    if (message.rfind("update or delete", 0) == 0)
      return OracleError::Make(2292,
                               "integrity constraint (" + name + ") violated - child record found");
    return OracleError::Make(2291,
                             "integrity constraint (" + name + ") violated - parent key not found");
  }
  if (state == "23514")
    return OracleError::Make(2290,
                             "check constraint (" + Qualified(schema, constraint) + ") violated");
  if (state == "22001")
    return OracleError::Make(12899, "value too large for column (" + message + ")");
  if (state == "22012") return OracleError::Make(1476, "divisor is equal to zero");
  // The order matters: overflow and date texts are picked out first, and whatever remains counts
  // as a bad number.
  if (state == "22P02" || state == "22003" || state == "22018") {
    if (message.find("numeric field overflow") != std::string::npos)
      return OracleError::Make(1438,
                               "value larger than specified precision allowed for this column");
    if (message.find("timestamp") != std::string::npos || message.find("date") != std::string::npos)
      return OracleError::Make(1861, "literal does not match format string");
    return OracleError::Make(1722, "invalid number");
  }
  if (state == "22007" || state == "22008")
    return OracleError::Make(1861, "literal does not match format string");
  if (state == "21000")
    return OracleError::Make(1427, "single-row subquery returns more than one row");
  if (state == "42P01") return OracleError::Make(942, "table or view does not exist");
  // For "function f(integer) does not exist" there is no quote, so the name is what lies between
  // the first space and the parenthesis: "f".
  if (state == "42703" || state == "42883") {
    // column "X" does not exist / function f(...) does not exist
    std::string name = message;
    if (auto q = message.find('"'); q != std::string::npos)
      name = message.substr(q + 1, message.find('"', q + 1) - q - 1);
    else if (auto sp = message.find(' '); sp != std::string::npos)
      name = message.substr(sp + 1, message.find('(') - sp - 1);
    return OracleError::Make(904, "\"" + name + "\": invalid identifier");
  }
  if (state == "40P01")
    return OracleError::Make(60, "deadlock detected while waiting for resource");
  if (state == "55P03" || state == "57014")
    return OracleError::Make(54,
                             "resource busy and acquire with NOWAIT specified or timeout expired");
  if (state == "25006") return OracleError::Make(16000, "database open for read-only access");
  // Class 08 holds the connection exceptions and 57P01 is a shutdown by the administrator. The
  // server can still deliver these while the connection status reads as good, so the check at the
  // top does not catch them.
  if (state.rfind("08", 0) == 0 || state == "57P01")
    return OracleError::Make(3113, "end-of-file on communication channel");
  // One state covers both an aggregate in a place that forbids it, such as WHERE, and a column
  // missing from GROUP BY; the wording tells them apart.
  if (state == "42803") {
    if (message.find("not allowed") != std::string::npos)
      return OracleError::Make(934, "group function is not allowed here");
    return OracleError::Make(979, "not a GROUP BY expression");
  }
  if (state == "42601") return OracleError::Make(900, "invalid SQL statement");
  // Any state not listed keeps the server's own message inside the Oracle text, so the cause is
  // not lost.
  return OracleError::Make(604, "error occurred at recursive SQL level 1: " + message);
}

// An empty optional is sent as SQL NULL. The value pointers refer to the strings in params, which
// outlive the call. No parameter types are given, so the server infers them from the query, hence
// casts such as $1::oid; parameters and results travel as text. PQexecParams accepts one statement
// per call.
PgResult PgExec(PGconn* conn, const std::string& sql, const std::vector<PgParam>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p ? p->c_str() : nullptr);
  PgResult r(PQexecParams(conn, sql.c_str(), static_cast<int>(params.size()), nullptr,
                          values.data(), nullptr, nullptr, 0));
  const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  // r owns the result, so it is freed when this throws. Errors here are mapped without a
  // translation, because these are the connection's own queries.
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw MapPgError(conn, r.get(), nullptr);
  return r;
}

}  // namespace vorna::sql
