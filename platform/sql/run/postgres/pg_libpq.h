// A thin layer over libpq shared by the PostgreSQL connection, its statements and its
// catalog: owned results, text parameters, and errors turned into Oracle errors.
#pragma once

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sql/connection.h"

namespace vorna::sql {

struct Translation;

struct PgResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultFree>;

// A text parameter; nullopt is NULL.
using PgParam = std::optional<std::string>;

// The Oracle error of a failed result (or of a lost connection when r is null).
// t: the statement that ran, for the error texts that name its table.
OracleError MapPgError(PGconn* conn, const PGresult* r, const Translation* t);

// Runs sql with text parameters (types inferred by the server) and returns the result;
// throws the mapped OracleError on failure.
PgResult PgExec(PGconn* conn, const std::string& sql, const std::vector<PgParam>& params = {});

// Text of a cell ("" for NULL).
inline std::string PgText(const PGresult* r, int row, int col) {
  return std::string(PQgetvalue(r, row, col), static_cast<std::size_t>(PQgetlength(r, row, col)));
}

}  // namespace vorna::sql
