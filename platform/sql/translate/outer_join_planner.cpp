// The outer-join planner: the order and ON clauses of the FROM items a (+) join makes LEFT JOINs.
#include "platform/sql/translate/outer_join_planner.h"

#include <set>

#include "platform/sql/connection.h"

namespace vorna::sql {
namespace {

using ast::Expr;
using ast::ExprKind;

// Collects column references (not inside subqueries); under_or tells whether a marker sits
// below an OR or an IN.
void CollectNames(const Expr* e, bool under_or, std::vector<const Expr*>& names,
                  bool& marker_under_or) {
  if (!e) return;
  if (e->kind == ExprKind::Name) {
    names.push_back(e);
    if (e->outer_join && under_or) marker_under_or = true;
    return;
  }
  // The flag is passed down and not cleared, so a marker deep inside an OR branch, say within a
  // comparison, still counts as being under the OR.
  bool next_or =
      under_or || (e->kind == ExprKind::Binary && e->text == "OR") || e->kind == ExprKind::In;
  for (const auto& a : e->args) CollectNames(a.get(), next_or, names, marker_under_or);
}

}  // namespace

// Descends through AND nodes alone: a AND (b OR c) yields a and the whole OR. The pointers refer
// into the tree, which must outlive the list.
void SplitAnd(const Expr* e, std::vector<const Expr*>& out) {
  if (!e) return;
  if (e->kind == ExprKind::Binary && e->text == "AND") {
    for (const auto& a : e->args) SplitAnd(a.get(), out);
  } else {
    out.push_back(e);
  }
}

bool HasOuterJoinMarker(const Expr* e) {
  if (!e) return false;
  if (e->kind == ExprKind::Name) return e->outer_join;
  for (const auto& a : e->args)
    if (HasOuterJoinMarker(a.get())) return true;
  return false;
}

// Sorts the conjuncts into ON and WHERE, places the unmarked items in FROM order, then adds marked
// ones as their dependencies are met. For FROM A, B, C with A.X = B.X(+) AND B.Y = C.Y(+), B waits
// for A and C for B, giving A, B, C. The plan's pointers refer into the WHERE tree.
OuterJoinPlan PlanOuterJoins(std::size_t from_count, const Expr* where,
                             const std::function<int(const Expr&)>& source_of) {
  OuterJoinPlan plan;
  std::vector<const Expr*> conjuncts;
  SplitAnd(where, conjuncts);

  std::vector<bool> outer(from_count, false);
  std::vector<std::vector<const Expr*>> on(from_count);
  std::vector<std::set<std::size_t>> deps(from_count);
  std::vector<bool> tested(from_count, false);  // named by a WHERE conjunct

  for (const Expr* c : conjuncts) {
    std::vector<const Expr*> names;
    bool marker_under_or = false;
    CollectNames(c, false, names, marker_under_or);
    // Sets, so two marked columns of one table count as a single marked table in the check below.
    std::set<std::size_t> marked, plain;
    for (const Expr* n : names) {
      int src = source_of(*n);
      if (n->outer_join) {
        if (src < 0)
          throw OracleError::Make(1705,
                                  "an outer join cannot be specified on a correlation column");
        marked.insert(static_cast<std::size_t>(src));
      } else if (src >= 0) {
        plain.insert(static_cast<std::size_t>(src));
      }
    }
    // Without a marker the condition stays in WHERE even when it names an outer table, so it also
    // tests the rows the join filled with NULLs.
    if (marked.empty()) {
      for (std::size_t p : plain) tested[p] = true;
      plan.where.push_back(c);
      continue;
    }
    if (marker_under_or)
      throw OracleError::Make(1719, "outer join operator (+) not allowed in operand of OR or IN");
    if (marked.size() > 1)
      throw OracleError::Make(1468, "a predicate may reference only one outer-joined table");
    std::size_t t = *marked.begin();
    outer[t] = true;
    on[t].push_back(c);
    // A table is not made to wait for itself: B.X(+) = B.Y would otherwise leave B unplaceable and
    // end in ORA-01416.
    for (std::size_t p : plain)
      if (p != t) deps[t].insert(p);
  }

  std::vector<bool> placed(from_count, false);
  for (std::size_t i = 0; i < from_count; ++i) {
    if (!outer[i]) {
      plan.order.push_back({i, false, {}});
      placed[i] = true;
    }
  }
  bool progress = true;
  std::size_t remaining = 0;
  for (std::size_t i = 0; i < from_count; ++i) remaining += outer[i] ? 1 : 0;
  // A round that places nothing means the remaining tables wait for each other, as with A.X =
  // B.X(+) AND B.Y = A.Y(+); the loop then stops with remaining still above zero.
  while (remaining > 0 && progress) {
    progress = false;
    // Outer tables that WHERE tests join first, so rows it drops skip the other joins.
    for (int pass = 0; pass < 2 && !progress; ++pass)
      for (std::size_t i = 0; i < from_count; ++i) {
        // The first pass considers tested tables, the second takes what is ready. If B and C both
        // depend on A and WHERE tests C, the order is A, C, B.
        if (placed[i] || (pass == 0 && !tested[i])) continue;
        bool ready = true;
        for (std::size_t d : deps[i]) ready = ready && placed[d];
        if (!ready) continue;
        plan.order.push_back({i, true, on[i]});
        placed[i] = true;
        --remaining;
        progress = true;
        break;  // restart from the first FROM item to keep FROM order among ready tables
      }
  }
  if (remaining > 0)
    throw OracleError::Make(1416, "two tables cannot be outer-joined to each other");
  return plan;
}

}  // namespace vorna::sql
