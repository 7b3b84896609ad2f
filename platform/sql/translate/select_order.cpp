// ORDER BY: terms by position, by select-list alias or by expression, with Oracle's NULLS
// order spelled out (SQLite sorts NULLs first ascending).
#include "platform/sql/translate/emitter.h"

namespace vorna::sql {

using namespace ast;

// Builds the whole ORDER BY clause, resolving each term against the scope that the select core
// left in last_scope_. That scope is moved out, so the core has to be emitted first. While the
// terms are emitted, order_aliases_ points at the caller's cols, and the previous pointer is put
// back at the end.
std::string Emitter::EmitOrderBy(const Select& sel, const Scope* outer,
                                 const std::vector<OutputColumn>& cols) {
  const bool compound = sel.cores.size() > 1;
  Scope order_scope = std::move(last_scope_);
  order_scope.parent = outer;
  const std::vector<OutputColumn>* saved = order_aliases_;
  order_aliases_ = &cols;
  // Analytic functions may sort the rows too.
  const bool saved_window = rownum_window_;
  rownum_window_ = true;
  std::string sql = " ORDER BY ";
  for (std::size_t i = 0; i < sel.order_by.size(); ++i) {
    const OrderItem& o = sel.order_by[i];
    std::string term;
    const Expr& e = *o.expr;
    const OutputColumn* alias = nullptr;
    // A one-part name is tried as a select-list alias before it is treated as an expression. A
    // quoted name must match exactly, an unquoted one in any case, and the first match wins.
    if (e.kind == ExprKind::Name && e.parts.size() == 1) {
      for (const auto& c : cols)
        if (c.name == e.parts[0].text || (!e.parts[0].quoted && IEquals(c.name, e.parts[0].text)))
          if (!alias) alias = &c;
    }
    // A number is copied as it stands, because SQLite also reads an integer constant here as a
    // column position.
    if (e.kind == ExprKind::Number) {
      term = e.text;
    } else if (alias) {
      term = Id(SqliteName(alias->name));
    } else if (compound) {
      throw OracleError::Make(1785, "ORDER BY item must be the number of a SELECT-list expression");
    } else {
      term = EmitExpr(e, &order_scope).sql;
    }
    // Oracle ranks NULL above every value, so without an explicit NULLS clause descending puts
    // NULLs first: "2 DESC" becomes "2 DESC NULLS FIRST".
    const bool nulls_first =
        o.nulls == NullsOrder::First || (o.nulls == NullsOrder::Default && o.desc);
    sql += (i ? ", " : "") + term + (o.desc ? " DESC" : " ASC") +
           (nulls_first ? " NULLS FIRST" : " NULLS LAST");
  }
  order_aliases_ = saved;
  rownum_window_ = saved_window;
  return sql;
}

}  // namespace vorna::sql
