// Old-style Oracle outer joins: plans the "(+)" conditions of a query block as LEFT JOINs (the
// translator emits the plan; the syntax tree stays as parsed).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/sql/parse/ast.h"

namespace vorna::sql {

struct OuterJoinPlan {
  struct Item {
    std::size_t from_index = 0;
    bool outer = false;                // LEFT JOIN ... ON
    std::vector<const ast::Expr*> on;  // conjuncts of the ON clause (outer items only)
  };
  std::vector<Item> order;              // FROM items in emission order
  std::vector<const ast::Expr*> where;  // conjuncts that stay in WHERE
};

// Appends the conjuncts of an AND tree to `out`, left to right (nothing for a null tree).
void SplitAnd(const ast::Expr* e, std::vector<const ast::Expr*>& out);

// True when the expression holds a (+) marker outside subqueries.
bool HasOuterJoinMarker(const ast::Expr* e);

// Plans the FROM clause of a block with `from_count` comma-separated items. `source_of` names
// the FROM item (index) that a column reference belongs to, or -1 for an outer query's
// column. Every conjunct of WHERE with (+) goes into the ON clause of its marked table; the
// marked tables follow the others in dependency order (a table joins after the tables its
// conditions name). Conditions on a marked table without (+) stay in WHERE. Throws
// OracleError ORA-01468 (marks on two tables in one condition), ORA-01719 ((+) under OR or
// IN), ORA-01416 (tables outer-joined to each other).
OuterJoinPlan PlanOuterJoins(std::size_t from_count, const ast::Expr* where,
                             const std::function<int(const ast::Expr&)>& source_of);

}  // namespace vorna::sql
