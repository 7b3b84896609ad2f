// What every engine's statement shares: the binds by name, the result columns (a bare bind's
// column takes the bound type), and Execute's dispatch by statement kind. An engine supplies
// how a query starts and fetches, how a single statement and a sequence (block, DDL) run,
// and how its values are read.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/run/connection_base.h"
#include "platform/sql/translate/translation.h"

namespace vorna::sql {

class StatementBase : public Statement {
 public:
  ~StatementBase() override;

  const std::vector<std::string>& ParamNames() const final { return t_->params; }
  void Bind(const std::string& name, const core::Variant& value, StorageType type) final;
  void ClearBindings() final;
  bool IsQuery() const final { return t_->kind == ast::StmtKind::Select; }
  const std::vector<Column>& Columns() const final { return columns_; }
  bool Step() final;
  std::int64_t Execute() final;
  void Reset() final;
  const std::string& OracleText() const final { return oracle_text_; }
  const std::string& EngineText() const final {
    return t_->sql.size() == 1 ? t_->sql[0] : engine_text_;
  }

 protected:
  StatementBase(ConnectionBase& conn, TranslationPtr t, std::string oracle_text,
                std::string password);

  struct Bound {
    core::Variant value;
    StorageType type = StorageType::Unknown;
    bool set = false;
  };

  // A query's first Step: sends it with the binds (checked already).
  virtual void StartQuery() = 0;
  // The next row of a started query; false at its end.
  virtual bool FetchRow() = 0;
  // Back to before the first Step.
  virtual void ResetEngine() = 0;
  // DML and calls run as one engine statement when the translation is one.
  virtual bool RunsAsSingle() const = 0;
  virtual std::int64_t RunSingle() = 0;
  // Blocks and DDL: every engine statement in order, undone as a whole on failure. COMMIT
  // and ROLLBACK inside a block end the whole transaction, the block's work before them
  // included. Returns the rows a block changed (at least 1), 0 for DDL.
  virtual std::int64_t RunSequence() = 0;

  const Translation& translation() const { return *t_; }
  const TranslationPtr& translation_ptr() const { return t_; }
  const std::vector<Bound>& binds() const { return binds_; }
  std::vector<Column>& columns() { return columns_; }
  bool started() const { return started_; }
  bool done() const { return done_; }
  void set_done() { done_ = true; }

 private:
  void CheckBound() const;

  ConnectionBase& conn_;
  TranslationPtr t_;
  std::string oracle_text_;
  std::string password_;
  std::string engine_text_;  // the translation's statements joined, when more than one
  std::vector<Bound> binds_;
  std::vector<Column> columns_;
  bool started_ = false;
  bool done_ = false;
};

}  // namespace vorna::sql
