// The statement behaviour shared by the engines (see statement_base.h).
#include "platform/sql/run/statement_base.h"

#include <algorithm>

#include "platform/sql/run/values.h"

namespace vorna::sql {
namespace {

// Holds the life of a statement apart from the engine: binds are stored by parameter position,
// checked, and handed to the engine when it starts. Step starts a query on its first call and then
// fetches row by row until the end, after which only Reset allows another run. Execute picks the
// path by statement kind: queries are counted through Step, transaction and role statements go to
// the connection, and the rest run as a single statement or a sequence.
void Scrub(std::string& s) {
  std::fill(s.begin(), s.end(), '\0');
  s.clear();
}

}  // namespace

StatementBase::StatementBase(ConnectionBase& conn, TranslationPtr t, std::string oracle_text,
                             std::string password)
    : conn_(conn),
      t_(std::move(t)),
      oracle_text_(std::move(oracle_text)),
      password_(std::move(password)) {
  binds_.resize(t_->params.size());
  // A copy, because Step changes column types to suit the binds and the translation may be shared
  // through the cache.
  columns_ = t_->columns;
  // Built only when there is not exactly one statement; EngineText returns a single one directly.
  if (t_->sql.size() != 1)
    for (std::size_t i = 0; i < t_->sql.size(); ++i) engine_text_ += (i ? ";\n" : "") + t_->sql[i];
}

StatementBase::~StatementBase() { Scrub(password_); }

void StatementBase::Bind(const std::string& name, const core::Variant& value, StorageType type) {
  // A query that has started keeps the values it began with; a new bind takes effect after Reset.
  binds_[ParamPosition(t_->params, name)] = Bound{value, type, true};
}

void StatementBase::ClearBindings() {
  for (auto& b : binds_) b = Bound{};
}

void StatementBase::CheckBound() const {
  for (const auto& b : binds_)
    if (!b.set) throw OracleError::Make(1008, "not all variables bound");
}

bool StatementBase::Step() {
  if (!IsQuery())
    throw OracleError::Make(24374, "define not done before fetch or execute and fetch");
  auto guard = conn_.Guard();
  if (done_) return false;
  if (!started_) {
    CheckBound();
    // A bare bind's column has the bound type.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const int p = t_->column_param[i];
      // A negative position marks a column that is not a bare bind; it keeps its translated type.
      if (p < 0) continue;
      const Bound& b = binds_[static_cast<std::size_t>(p)];
      columns_[i].type = b.type != StorageType::Unknown ? b.type : TypeOfValue(b.value);
    }
    StartQuery();
    // Set only once StartQuery has succeeded, so after a failure the next Step checks and starts
    // again.
    started_ = true;
  }
  return FetchRow();
}

std::int64_t StatementBase::Execute() {
  using ast::StmtKind;
  // Reset and Step take this guard again while it is held, so it must allow re-entry by the same
  // thread.
  auto guard = conn_.Guard();
  switch (t_->kind) {
    case StmtKind::Select: {
      // Starts over so that rows already fetched are counted too.
      Reset();
      std::int64_t rows = 0;
      while (Step()) ++rows;
      return rows;
    }
    case StmtKind::SetRole: {
      // The password is used once and wiped, also when the role is refused.
      std::string pw = std::move(password_);
      // Leaves the member empty, so a second Execute of this statement passes an empty password.
      Scrub(password_);
      try {
        conn_.RunRole(t_->role, pw);
      } catch (...) {
        Scrub(pw);
        throw;
      }
      Scrub(pw);
      return 0;
    }
    case StmtKind::Commit:
      conn_.EndTransaction(true);
      return 0;
    case StmtKind::Rollback:
      conn_.EndTransaction(false);
      return 0;
    case StmtKind::Null:
      return 0;
    case StmtKind::Insert:
    case StmtKind::Update:
    case StmtKind::Delete:
    case StmtKind::Call:
      if (RunsAsSingle()) {
        CheckBound();
        return RunSingle();
      }
      // DML or a call that was translated into several statements runs as a sequence.
      [[fallthrough]];
    default:
      CheckBound();
      return RunSequence();
  }
}

// The binds are kept, so the statement can run again without binding anew.
void StatementBase::Reset() {
  auto guard = conn_.Guard();
  ResetEngine();
  started_ = false;
  done_ = false;
}

}  // namespace vorna::sql
