// A statement of the PostgreSQL engine: a single statement is prepared on the server once per
// text and parameter types and runs inside its own savepoint within a transaction; a query
// streams its rows one by one (read into memory when the connection is needed for something
// else); blocks and DDL run their statements in order, undone as a whole on failure.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/run/postgres/pg_connection.h"
#include "platform/sql/run/postgres/pg_libpq.h"
#include "platform/sql/run/statement_base.h"

namespace vorna::sql {

class PgStatement : public StatementBase {
 public:
  PgStatement(std::shared_ptr<PgConnection> conn, TranslationPtr t, std::string oracle_text,
              std::string password = {});
  ~PgStatement() override;

  core::Variant Value(int i) const override;
  // The rest of the rows read now, so that the connection can run something else.
  void Buffer();

 protected:
  void StartQuery() override;
  bool FetchRow() override;
  void ResetEngine() override { Abandon(); }
  bool RunsAsSingle() const override { return translation().sql.size() == 1; }
  std::int64_t RunSingle() override;
  std::int64_t RunSequence() override;

 private:
  void ServerBinds(std::vector<PgParam>& values, std::vector<Oid>& oids) const;
  void OpenSavepoint();
  void CloseSavepoint(bool ok);
  const std::string* PrepareInSavepoint(const std::vector<Oid>& oids);
  [[noreturn]] void Fail(const PGresult* r);
  const std::string* ReadyToRun(std::vector<PgParam>& values);
  PgResult NextResult();
  void Finish();
  void Abandon();

  std::shared_ptr<PgConnection> conn_;
  PgResult row_;
  std::deque<PgResult> buffered_;
  bool streaming_ = false;
  bool savepoint_ = false;
};

}  // namespace vorna::sql
