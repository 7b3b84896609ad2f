// Grouping: Oracle refuses a column outside GROUP BY and outside aggregates (SQLite would
// take it from an arbitrary row).
#include "platform/sql/translate/emitter.h"

#include <set>

namespace vorna::sql {

using namespace ast;

namespace {

bool IsAggregateCall(const Expr& e) {
  if (e.kind != ExprKind::Call || e.parts.size() != 1 || e.over) return false;
  const std::string& n = e.parts[0].text;
  return n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX" || n == "LISTAGG";
}

bool HasAggregate(const Expr* e) {
  if (!e) return false;
  if (IsAggregateCall(*e)) return true;
  for (const auto& a : e->args)
    if (HasAggregate(a.get())) return true;
  return false;
}

bool HasAnalytic(const Expr* e) {
  if (!e) return false;
  if (e->kind == ExprKind::Call && e->over) return true;
  for (const auto& a : e->args)
    if (HasAnalytic(a.get())) return true;
  return false;
}

}  // namespace

// Oracle refuses a column outside the GROUP BY and outside aggregates (SQLite would pick
// an arbitrary row).
void Emitter::CheckGrouping(const Expr& e, const Scope* scope,
                            const std::set<std::string>& group_sql, bool has_group) {
  if (IsAggregateCall(e)) return;
  if (e.kind == ExprKind::Null || e.kind == ExprKind::Number || e.kind == ExprKind::String ||
      e.kind == ExprKind::Bind || e.kind == ExprKind::Subquery || e.kind == ExprKind::Exists)
    return;
  // An analytic function runs over the groups: its arguments and window are grouped terms.
  if (e.kind == ExprKind::Call && e.over) {
    for (const auto& a : e.args) CheckGrouping(*a, scope, group_sql, has_group);
    for (const auto& p : e.over->partition_by) CheckGrouping(*p, scope, group_sql, has_group);
    for (const auto& o : e.over->order_by) CheckGrouping(*o.expr, scope, group_sql, has_group);
    return;
  }
  // ROWNUM numbers rows before they are grouped.
  if (e.kind == ExprKind::Name && e.parts.size() == 1 && !e.parts[0].quoted &&
      e.parts[0].text == "ROWNUM") {
    if (has_group) throw OracleError::Make(979, "not a GROUP BY expression");
    throw OracleError::Make(937, "not a single-group group function");
  }
  if (!group_sql.empty() && group_sql.count(EmitExpr(e, scope).sql)) return;
  if (e.kind == ExprKind::Name) {
    Resolved r;
    if (ResolveColumn(e.parts, scope, r) && r.depth == 0) {
      if (has_group) throw OracleError::Make(979, "not a GROUP BY expression");
      throw OracleError::Make(937, "not a single-group group function");
    }
    return;
  }
  for (const auto& a : e.args) CheckGrouping(*a, scope, group_sql, has_group);
}

// The checks of a block with GROUP BY or aggregates; star_sql lists the columns a "*" put in
// the select list.
void Emitter::CheckGroupedBlock(const SelectCore& core, const Scope* scope,
                                const std::vector<std::string>& star_sql) {
  bool grouped = !core.group_by.empty() || HasAggregate(core.having.get());
  if (!rownum_limit_.empty() && (core.distinct || !core.group_by.empty()))
    throw OracleError::Make(3001, "unimplemented feature");
  for (const auto& item : core.items) {
    grouped = grouped || (item.expr->kind != ExprKind::Star && HasAggregate(item.expr.get()));
    // ROWNUM limits the rows before analytic functions see them; the LIMIT would come after.
    if (!rownum_limit_.empty() && HasAnalytic(item.expr.get()))
      throw OracleError::Make(3001, "unimplemented feature");
  }
  if (grouped && !rownum_limit_.empty()) throw OracleError::Make(3001, "unimplemented feature");
  if (grouped) {
    std::set<std::string> group_sql;
    for (const auto& g : core.group_by) group_sql.insert(EmitExpr(*g, scope).sql);
    for (const auto& col : star_sql) {
      if (group_sql.count(col)) continue;
      if (!core.group_by.empty()) throw OracleError::Make(979, "not a GROUP BY expression");
      throw OracleError::Make(937, "not a single-group group function");
    }
    for (const auto& item : core.items)
      if (item.expr->kind != ExprKind::Star)
        CheckGrouping(*item.expr, scope, group_sql, !core.group_by.empty());
    if (core.having) CheckGrouping(*core.having, scope, group_sql, !core.group_by.empty());
  }
}

}  // namespace vorna::sql
