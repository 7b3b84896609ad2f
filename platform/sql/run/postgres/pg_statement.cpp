// Statements of the PostgreSQL engine (see pg_statement.h).
#include "platform/sql/run/postgres/pg_statement.h"

#include <cstdlib>

#include "platform/sql/run/postgres/pg_values.h"

namespace vorna::sql {
namespace {

// The array borrows the strings' buffers, so `values` must stay alive and unchanged until libpq
// has taken the parameters. A null pointer is how libpq receives an SQL NULL.
std::vector<const char*> Pointers(const std::vector<PgParam>& values) {
  std::vector<const char*> p;
  p.reserve(values.size());
  for (const auto& v : values) p.push_back(v ? v->c_str() : nullptr);
  return p;
}

}  // namespace

// The base class reads *conn before conn_ takes the pointer over: bases are initialised before
// members, so the move happens last.
PgStatement::PgStatement(std::shared_ptr<PgConnection> conn, TranslationPtr t,
                         std::string oracle_text, std::string password)
    : StatementBase(*conn, std::move(t), std::move(oracle_text), std::move(password)),
      conn_(std::move(conn)) {}

PgStatement::~PgStatement() {
  // Taking the lock or ending the query may throw, and an exception leaving a destructor would end
  // the program.
  try {
    auto guard = conn_->Guard();
    Abandon();
  } catch (...) {
  }
}

core::Variant PgStatement::Value(int i) const {
  // The row is a result of its own, apart from the connection: no lock needed.
  if (!row_ || i < 0 || i >= static_cast<int>(Columns().size()))
    throw OracleError::Make(1002, "fetch out of sequence");
  // Each kept result holds exactly one row, since NextResult passes on only PGRES_SINGLE_TUPLE,
  // hence row 0 throughout.
  const PGresult* r = row_.get();
  if (PQgetisnull(r, 0, i)) return core::Variant::Null();
  return FromServer(PQgetvalue(r, 0, i), static_cast<std::size_t>(PQgetlength(r, 0, i)),
                    Columns()[static_cast<std::size_t>(i)].type, PQftype(r, i));
}

// The rows keep their order and FetchRow serves them before anything else. NextResult clears
// streaming_ at the end of the query and throws if the rest of it fails. The savepoint stays open
// until FetchRow has handed out the last buffered row and calls Finish.
void PgStatement::Buffer() {
  while (streaming_) {
    PgResult r = NextResult();
    if (!r) break;
    buffered_.push_back(std::move(r));
  }
}

// Fills two parallel arrays: the bind at index i is parameter $i+1, and a NULL still has its type.
void PgStatement::ServerBinds(std::vector<PgParam>& values, std::vector<Oid>& oids) const {
  values.clear();
  oids.clear();
  for (const auto& b : binds()) {
    ServerValue v = ToServer(b.value, b.type);
    values.push_back(std::move(v.text));
    oids.push_back(v.oid);
  }
}

// Inside a transaction a failing statement undoes only its own work.
void PgStatement::OpenSavepoint() {
  if (conn_->JoinTransaction()) {
    conn_->Exec("SAVEPOINT vorna_stmt");
    // Set only once the server has taken the SAVEPOINT, so a failed command leaves nothing for
    // CloseSavepoint to undo.
    savepoint_ = true;
  }
}

void PgStatement::CloseSavepoint(bool ok) {
  if (!savepoint_) return;
  // Cleared before the commands run: if one throws, a later Abandon or Finish does not try the
  // same savepoint again.
  savepoint_ = false;
  if (PQstatus(conn_->pg()) != CONNECTION_OK) return;
  // ROLLBACK TO undoes the work but keeps the savepoint itself, so a RELEASE has to follow in both
  // cases.
  conn_->Exec(ok ? "RELEASE SAVEPOINT vorna_stmt"
                 : "ROLLBACK TO SAVEPOINT vorna_stmt; RELEASE SAVEPOINT vorna_stmt");
}

// Opens the statement's savepoint and prepares its text for these parameter types; a failing
// prepare undoes the savepoint.
const std::string* PgStatement::PrepareInSavepoint(const std::vector<Oid>& oids) {
  OpenSavepoint();
  try {
    return &conn_->Prepared(translation().sql[0], oids, &translation());
  } catch (...) {
    CloseSavepoint(false);
    throw;
  }
}

void PgStatement::Fail(const PGresult* r) {
  // The error is built before the savepoint is closed, because the next command replaces the
  // connection's error message. A failure of that clean-up is dropped in favour of this error.
  OracleError e = MapPgError(conn_->pg(), r, &translation());
  try {
    CloseSavepoint(false);
  } catch (...) {
  }
  throw OracleError(e.code(), e.what());
}

// Readies the connection and prepares the single statement in its savepoint; `values`
// receives the binds as the server takes them.
const std::string* PgStatement::ReadyToRun(std::vector<PgParam>& values) {
  // libpq accepts no new command while another query still has rows to deliver, so the connection
  // is freed before anything is sent, the savepoint included.
  conn_->Quiesce();
  conn_->CheckAlive();
  std::vector<Oid> oids;
  ServerBinds(values, oids);
  return PrepareInSavepoint(oids);
}

void PgStatement::StartQuery() {
  std::vector<PgParam> values;
  const std::string* name = ReadyToRun(values);
  const auto ptrs = Pointers(values);
  // Null lengths and formats mean text parameters, and the final 0 asks for text results. A zero
  // return means that nothing was sent, so there is no result to read the error from.
  if (!PQsendQueryPrepared(conn_->pg(), name->c_str(), static_cast<int>(values.size()), ptrs.data(),
                           nullptr, nullptr, 0))
    Fail(nullptr);
  // Must come right after the send and before the first PQgetResult; otherwise libpq collects the
  // whole result in memory.
  PQsetSingleRowMode(conn_->pg());
  streaming_ = true;
  conn_->SetStreaming(this);
}

bool PgStatement::FetchRow() {
  row_.reset();
  if (!buffered_.empty()) {
    row_ = std::move(buffered_.front());
    buffered_.pop_front();
    return true;
  }
  if (streaming_) {
    if (PgResult r = NextResult()) {
      row_ = std::move(r);
      return true;
    }
  }
  // Also reached when Buffer has already read the query to its end. A second call does no harm, as
  // the savepoint flag is then clear.
  Finish();
  return false;
}

// The next row of the running query, or null at its end (the query then finished).
PgResult PgStatement::NextResult() {
  // Waits before PQgetResult, which would itself block; the return value tells an Oracle-style
  // cancel from an ordinary server error below.
  const bool cancelled = conn_->WaitForResult();
  PgResult r(PQgetResult(conn_->pg()));
  if (r && PQresultStatus(r.get()) == PGRES_SINGLE_TUPLE) return r;
  PgResult error;
  // The end: the final result, then null.
  while (r) {
    // The first error is kept, and reading goes on until null because libpq considers the query
    // running until then. Moving r out leaves it empty for the next result.
    if (PQresultStatus(r.get()) == PGRES_FATAL_ERROR && !error) error = std::move(r);
    r.reset(PQgetResult(conn_->pg()));
  }
  streaming_ = false;
  conn_->ClearStreaming(this);
  if (error || PQstatus(conn_->pg()) != CONNECTION_OK) {
    set_done();
    // A cancel is reported as such only if the query really ended in an error; one that arrives
    // after the last row lets the query end normally. A lost connection goes to Fail instead.
    if (cancelled && PQstatus(conn_->pg()) == CONNECTION_OK) {
      try {
        CloseSavepoint(false);
      } catch (...) {
      }
      throw OracleError::Make(1013, "user requested cancel of current operation");
    }
    Fail(error.get());
  }
  return nullptr;
}

void PgStatement::Finish() {
  set_done();
  CloseSavepoint(true);
}

// A query left before its end: the server stops sending its rows.
void PgStatement::Abandon() {
  buffered_.clear();
  row_.reset();
  if (streaming_) {
    // The cancel is only a request, and the server may already have finished. The remaining
    // results are therefore read until null, without which no savepoint command could be sent.
    if (PGcancel* c = PQgetCancel(conn_->pg())) {
      char err[256];
      PQcancel(c, err, sizeof err);
      PQfreeCancel(c);
    }
    while (PGresult* r = PQgetResult(conn_->pg())) PQclear(r);
    streaming_ = false;
    conn_->ClearStreaming(this);
  }
  if (savepoint_) {
    try {
      // A cancel that took effect leaves the transaction in error, and only a rollback to the
      // savepoint makes it usable again. If the query had ended first, the savepoint is simply
      // released.
      CloseSavepoint(PQtransactionStatus(conn_->pg()) != PQTRANS_INERROR);
    } catch (...) {
    }
  }
}

std::int64_t PgStatement::RunSingle() {
  std::vector<PgParam> values;
  const std::string* name = ReadyToRun(values);
  const auto ptrs = Pointers(values);
  PgResult r(PQexecPrepared(conn_->pg(), name->c_str(), static_cast<int>(values.size()),
                            ptrs.data(), nullptr, nullptr, 0));
  // libpq returns a null result when it could not send the command or ran out of memory; that
  // counts as a fatal error.
  const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(r.get());
  CloseSavepoint(true);
  // PQcmdTuples gives the count as text, "3" for an UPDATE of three rows, and "" for commands
  // without a count, which atoll reads as 0.
  return std::atoll(PQcmdTuples(r.get()));
}

// Outside a transaction the sequence is one of its own; inside, a savepoint.
std::int64_t PgStatement::RunSequence() {
  const Translation& t = translation();
  conn_->Quiesce();
  conn_->CheckAlive();
  const bool is_block = t.kind == ast::StmtKind::Block;
  // `own` decides how the sequence ends: COMMIT or ROLLBACK for its own transaction, RELEASE or
  // ROLLBACK TO within the caller's.
  bool own = !conn_->JoinTransaction();
  conn_->Exec(own ? "BEGIN" : "SAVEPOINT vorna_stmt");
  std::vector<PgParam> values;
  std::vector<Oid> oids;
  ServerBinds(values, oids);
  const auto ptrs = Pointers(values);
  std::int64_t total = 0;
  try {
    for (const auto& sql : t.sql) {
      // A COMMIT or ROLLBACK inside the sequence ends the transaction, so a new one is opened for
      // the statements that follow. A later failure then undoes only the work done since this
      // point. `own` is worked out again, because the new transaction may belong to the session.
      if (sql == "COMMIT" || sql == "ROLLBACK") {
        if (!own) conn_->Exec("RELEASE SAVEPOINT vorna_stmt");
        conn_->Exec(sql);
        conn_->Exec("BEGIN");
        own = !conn_->explicit_transaction();
        if (!own) conn_->Exec("SAVEPOINT vorna_stmt");
        continue;
      }
      // Only the parameters the statement uses are sent ($1..$n in order of use).
      int used = 0;
      // The highest number found sets the count: with four binds and a statement that uses $1 and
      // $2, two are sent.
      for (std::size_t i = 0; i < values.size(); ++i)
        if (sql.find("$" + std::to_string(i + 1)) != std::string::npos)
          used = static_cast<int>(i + 1);
      PgResult r(PQexecParams(conn_->pg(), sql.c_str(), used, oids.data(), ptrs.data(), nullptr,
                              nullptr, 0));
      const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
      if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
        throw MapPgError(conn_->pg(), r.get(), &t);
      // SELECT is left out because PQcmdTuples counts the rows it returns, which are not rows
      // changed.
      if (is_block && sql.compare(0, 7, "SELECT ") != 0) total += std::atoll(PQcmdTuples(r.get()));
    }
  } catch (...) {
    try {
      if (PQstatus(conn_->pg()) == CONNECTION_OK)
        conn_->Exec(own ? "ROLLBACK"
                        : "ROLLBACK TO SAVEPOINT vorna_stmt; RELEASE SAVEPOINT vorna_stmt");
    } catch (...) {
    }
    if (t.ddl) {
      try {
        conn_->AfterDdl();
      } catch (...) {
      }
    }
    throw;
  }
  conn_->Exec(own ? "COMMIT" : "RELEASE SAVEPOINT vorna_stmt");
  if (t.ddl) conn_->AfterDdl();
  // A block that updates 2 rows and inserts 3 returns 5; one that changes nothing returns 1, and
  // DDL returns 0.
  return is_block ? (total > 0 ? total : 1) : 0;
}

}  // namespace vorna::sql
