// FROM and WHERE of a query block: the FROM items with their scopes, old-style outer joins
// planned into LEFT JOINs, and a ROWNUM limit taken out of WHERE.
#include "platform/sql/translate/emitter.h"

#include "platform/sql/translate/outer_join_planner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vorna::sql {

using namespace ast;

namespace {

bool HasAnsiJoin(const SelectCore& core) {
  for (const auto& f : core.from)
    if (f->kind == TableRef::Kind::Join) return true;
  return false;
}

bool IsRownum(const Expr& e) {
  return e.kind == ExprKind::Name && e.parts.size() == 1 && !e.parts[0].quoted &&
         e.parts[0].text == "ROWNUM";
}

}  // namespace

// Adds the sources of a FROM item to `scope` and returns its SQL.
std::string Emitter::EmitFromItem(const TableRef& ref, Scope& scope, const Scope* outer,
                                  int from_index, std::set<std::string>& aliases) {
  if (ref.kind == TableRef::Kind::Join) {
    std::string left = EmitFromItem(*ref.left, scope, outer, from_index, aliases);
    std::string right = EmitFromItem(*ref.right, scope, outer, from_index, aliases);
    static const char* names[] = {", ",           " JOIN ",      " LEFT JOIN ",
                                  " RIGHT JOIN ", " FULL JOIN ", " CROSS JOIN "};
    std::string sql = "(" + left + names[static_cast<int>(ref.join)] + right;
    if (ref.on) sql += " ON " + EmitExpr(*ref.on, &scope).sql;
    if (!ref.using_columns.empty()) {
      sql += " USING (";
      for (std::size_t i = 0; i < ref.using_columns.size(); ++i)
        sql += (i ? ", " : "") + Id(SqliteName(ref.using_columns[i]));
      sql += ")";
    }
    return sql + ")";
  }
  Source src;
  src.from_index = from_index;
  std::string sql;
  std::string column_list;  // server: a derived table's own column names, when it needs them
  if (ref.kind == TableRef::Kind::Subquery) {
    std::vector<OutputColumn> cols;
    sql = "(" + EmitSelect(*ref.subquery, outer, cols) + ")";
    for (const auto& c : cols) src.columns.push_back({SqliteName(c.name), c.type, c.char_len, {}});
    src.alias =
        ref.alias.empty() ? "vorna$sub" + std::to_string(++subquery_count_) : SqliteName(ref.alias);
    // Items sharing a heading ("0", "0") are one ambiguous name to the server: a derived table
    // there names its columns, each repeat with a numbered suffix no other column has.
    if (Pg()) {
      std::set<std::string> seen;
      for (const auto& c : src.columns) seen.insert(c.name);
      std::set<std::string> named;
      bool repeated = false;
      for (std::size_t i = 0; i < src.columns.size(); ++i)
        if (!named.insert(src.columns[i].name).second) {
          std::string unique = src.columns[i].name + "#" + std::to_string(i + 1);
          while (!seen.insert(unique).second) unique += "#";
          src.columns[i].sql_name = unique;
          repeated = true;
        }
      if (repeated) {
        for (const auto& c : src.columns)
          column_list += (column_list.empty() ? " (" : ", ") + Id(c.SqlName());
        column_list += ")";
      }
    }
  } else if (const NamedQuery* q = FindNamedQuery(ref.name)) {
    for (const auto& c : q->columns)
      src.columns.push_back({SqliteName(c.name), c.type, c.char_len, {}});
    src.alias = ref.alias.empty() ? q->name : SqliteName(ref.alias);
    sql = Id(q->name);
  } else {
    const CatalogTable& t = RequireTable(ref.name);
    src.table = t.name;
    if (!self_read_table_.empty() && (t.is_view || t.name == self_read_table_)) self_read_ = true;
    for (const auto& c : t.columns) src.columns.push_back({c.name, c.type, c.char_len, {}});
    src.alias = ref.alias.empty() ? DefaultAlias(ref.name) : SqliteName(ref.alias);
    // Two unaliased tables of the same name in different schemas: qualify by the full name.
    if (ref.alias.empty() && aliases.count(src.alias)) src.alias = t.name;
    sql = Tab(t.name);
  }
  aliases.insert(src.alias);
  sql += " AS " + Id(src.alias) + column_list;
  scope.sources.push_back(std::move(src));
  return sql;
}

const Emitter::NamedQuery* Emitter::FindNamedQuery(const std::vector<NamePart>& name) const {
  if (name.size() != 1) return nullptr;
  const std::string n = SqliteName(name[0].text);
  for (auto it = with_.rbegin(); it != with_.rend(); ++it)
    if (it->name == n) return &*it;
  return nullptr;
}

// A top-level comparison of ROWNUM with a number or a bind becomes the block's LIMIT: Oracle
// numbers a row only once it passes, so the rows kept are always the first m, m being the
// first count the condition refuses minus one ("ROWNUM > 1" keeps none, "ROWNUM > 0" all).
// Several such conditions keep the smallest m. Returns false for any other condition.
bool Emitter::TakeRownum(const Expr& c, const Scope* scope) {
  if (c.kind != ExprKind::Binary || c.args.size() != 2) return false;
  const Expr* l = c.args[0].get();
  const Expr* r = c.args[1].get();
  std::string op = c.text;
  if (IsRownum(*r) && !IsRownum(*l)) {
    std::swap(l, r);
    op = op == ">=" ? "<=" : op == ">" ? "<" : op == "<=" ? ">=" : op == "<" ? ">" : op;
  }
  const bool negative =
      r->kind == ExprKind::Unary && r->text == "-" && r->args[0]->kind == ExprKind::Number;
  if (!IsRownum(*l) || (r->kind != ExprKind::Number && r->kind != ExprKind::Bind && !negative))
    return false;
  if (op == "!=" || op == "^=") op = "<>";
  std::string limit;  // empty: every row
  if (r->kind != ExprKind::Bind) {
    const double x = negative ? -std::strtod(r->args[0]->text.c_str(), nullptr)
                              : std::strtod(r->text.c_str(), nullptr);
    double m = -1;  // -1: no limit
    if (op == "<=") m = std::max(0.0, std::floor(x));
    if (op == "<") m = std::max(0.0, std::ceil(x) - 1);
    if (op == "=") m = x == 1 ? 1 : 0;
    if (op == ">") m = x < 1 ? -1 : 0;
    if (op == ">=") m = x <= 1 ? -1 : 0;
    if (op == "<>") m = x >= 1 && x == std::floor(x) ? x - 1 : -1;
    if (m >= 0) limit = std::to_string(static_cast<long long>(m));
  } else {
    const std::string n = EmitExpr(*r, scope).sql;
    const std::string all = Pg() ? "NULL" : "-1";
    const std::string num = Pg() ? "CAST(" + n + " AS numeric)" : n;
    const std::string least = Pg() ? "GREATEST(0, " : "MAX(0, ";
    if (op == "<=") limit = least + "CAST(" + n + " AS INTEGER))";
    if (op == "<") limit = least + "CAST(" + n + " AS INTEGER) - 1)";
    if (op == "=") limit = "CASE WHEN " + num + " = 1 THEN 1 ELSE 0 END";
    if (op == ">") limit = "CASE WHEN " + num + " < 1 THEN " + all + " ELSE 0 END";
    if (op == ">=") limit = "CASE WHEN " + num + " <= 1 THEN " + all + " ELSE 0 END";
    if (op == "<>") throw OracleError::Make(3001, "unimplemented feature");
  }
  if (limit.empty()) return true;
  if (rownum_limit_.empty()) {
    rownum_limit_ = limit;
  } else if (std::isdigit(static_cast<unsigned char>(limit[0])) &&
             std::isdigit(static_cast<unsigned char>(rownum_limit_[0]))) {
    rownum_limit_ = std::to_string(std::min(std::stoll(limit), std::stoll(rownum_limit_)));
  } else {
    // LEAST skips NULL (no limit) on the server; SQLite's -1 (no limit) must not win.
    const std::string& a = rownum_limit_;
    rownum_limit_ = Pg() ? "LEAST(" + a + ", " + limit + ")"
                         : "CASE WHEN " + a + " < 0 THEN " + limit + " WHEN " + limit +
                               " < 0 THEN " + a + " ELSE MIN(" + a + ", " + limit + ") END";
  }
  return true;
}

// FROM and WHERE of a block whose FROM items are already emitted (from_sql, in FROM order),
// with old-style outer joins planned into LEFT JOINs.
std::string Emitter::EmitFromWhere(const SelectCore& core, const Scope& scope,
                                   const std::vector<std::string>& from_sql) {
  std::string sql;
  std::vector<std::string> where_parts;
  if (HasOuterJoinMarker(core.where.get())) {
    if (HasAnsiJoin(core))
      throw OracleError::Make(25156, "old style outer join (+) cannot be used with ANSI joins");
    auto source_of = [&](const Expr& n) -> int {
      Resolved r;
      if (!ResolveColumn(n.parts, &scope, r) || r.depth != 0) return -1;
      return r.source->from_index;
    };
    OuterJoinPlan plan = PlanOuterJoins(core.from.size(), core.where.get(), source_of);
    std::string from;
    bool first = true;
    allow_outer_join_ = true;
    for (const auto& it : plan.order) {
      if (first || !it.outer) {
        // The server binds "," looser than JOIN, so a later LEFT JOIN's ON could not name the
        // tables before the comma; CROSS JOIN keeps every join left to right, as in SQLite.
        from += (first ? "" : Pg() ? " CROSS JOIN " : ", ") + from_sql[it.from_index];
        // A marked table with nothing before it: its conditions simply filter.
        for (const Expr* c : it.on) where_parts.push_back(EmitExpr(*c, &scope).sql);
      } else {
        std::string on;
        for (const Expr* c : it.on) on += (on.empty() ? "" : " AND ") + EmitExpr(*c, &scope).sql;
        from += " LEFT JOIN " + from_sql[it.from_index] + " ON " + on;
      }
      first = false;
    }
    for (const Expr* c : plan.where)
      if (!TakeRownum(*c, &scope)) where_parts.push_back(EmitExpr(*c, &scope).sql);
    allow_outer_join_ = false;
    sql = " FROM " + from;
  } else {
    std::string from;
    for (std::size_t i = 0; i < from_sql.size(); ++i) from += (i ? ", " : "") + from_sql[i];
    sql = " FROM " + from;
    std::vector<const Expr*> conjuncts;
    SplitAnd(core.where.get(), conjuncts);
    for (const Expr* c : conjuncts)
      if (!TakeRownum(*c, &scope)) where_parts.push_back(EmitExpr(*c, &scope).sql);
  }
  if (!where_parts.empty()) {
    sql += " WHERE " + JoinGrouped(where_parts, "AND");
  }
  return sql;
}

}  // namespace vorna::sql
