// Translate: one parsed statement to the SQLite statements that run it.
#include "platform/sql/translate/emitter.h"

namespace vorna::sql {

using namespace ast;

// Fills out_ by statement kind. Queries, DML and blocks append to out_.sql, while a role change is
// only recorded in out_.role.
void Emitter::Run(const ast::Statement& st) {
  out_.kind = st.kind;
  switch (st.kind) {
    case StmtKind::Select: {
      std::vector<OutputColumn> cols;
      out_.sql.push_back(EmitSelect(*st.As<SelectStmt>().select, nullptr, cols));
      // Both lists grow together, so index i means the same result column in columns and in
      // column_param.
      for (const auto& c : cols) {
        out_.columns.push_back(Column{c.name, c.type});
        out_.column_param.push_back(c.param);
      }
      break;
    }
    case StmtKind::Insert:
    case StmtKind::Update:
    case StmtKind::Delete:
    case StmtKind::Call:
      out_.sql.push_back(EmitDml(st));
      break;
    case StmtKind::Block:
      EmitBlock(st.As<BlockStmt>());
      // A block can hold several DML statements, so no single table stands for it in error texts.
      out_.target_table.clear();
      break;
    case StmtKind::CreateTable:
      EmitCreateTable(st.As<CreateTableStmt>());
      break;
    case StmtKind::CreateIndex:
      EmitCreateIndex(st.As<CreateIndexStmt>());
      break;
    case StmtKind::CreateView:
      EmitCreateView(st.As<CreateViewStmt>());
      break;
    case StmtKind::Drop:
      EmitDrop(st.As<DropStmt>());
      break;
    case StmtKind::SetRole:
      out_.role = st.As<SetRoleStmt>().role;
      break;
    // These produce no SQL at the top level, so out_.kind alone tells the caller what to do.
    // Inside a block, COMMIT and ROLLBACK are emitted as text.
    case StmtKind::Commit:
    case StmtKind::Rollback:
    case StmtKind::Null:
      break;
  }
  // Copied last, because emitting the statement is what collects the parameters.
  out_.params = params_;
}

// The statements of an anonymous block, in order; a nested block adds its own.
void Emitter::EmitBlock(const BlockStmt& block) {
  for (const auto& s : block.body) {
    switch (s->kind) {
      case StmtKind::Null:
        break;
      case StmtKind::Commit:
        out_.sql.push_back("COMMIT");
        break;
      case StmtKind::Rollback:
        out_.sql.push_back("ROLLBACK");
        break;
      case StmtKind::Block: {
        // The inner emitter writes to its own Translation, so Run cannot overwrite the outer kind
        // or target table. The parameter list goes in and comes back, which keeps the numbering
        // continuous: with two outer parameters, the first new one inside is number 3.
        Translation inner;
        Emitter e(catalog_, routines_, inner, target_);
        e.params_ = params_;
        e.Run(*s);
        params_ = e.params_;
        for (auto& q : inner.sql) out_.sql.push_back(q);
        break;
      }
      case StmtKind::Select:
        throw OracleError::Make(
            6550,
            "line 1, column 7: PLS-00428: an INTO clause is expected in this SELECT statement");
      default:
        out_.sql.push_back(EmitDml(*s));
        break;
    }
  }
}

// The emitter writes into *t by reference, so the result is complete only after Run returns. An
// OracleError leaves the caller with no translation at all.
std::shared_ptr<Translation> Translate(const ast::Statement& stmt, Catalog& catalog,
                                       const RoutineLookup& routines, Target target) {
  auto t = std::make_shared<Translation>();
  Emitter e(catalog, routines, *t, target);
  e.Run(stmt);
  return t;
}

}  // namespace vorna::sql
