// Queries: SELECT ... FOR UPDATE, set operations (UNION [ALL], MINUS, INTERSECT), ORDER BY,
// the select list, WHERE / GROUP BY / HAVING of a query block, and FROM items with their
// ANSI joins.
#include <string>

#include "platform/sql/parse/parser_impl.h"

namespace vorna::sql {

using namespace ast;

// Builds the tree of a query: ParseQuery reads common tables, the branches of a compound query and
// the final ORDER BY, ParseCoreOrParen reads one branch, and ParseCore its clauses. FROM items and
// joins come from ParseFromItem and ParseFromPrimary, which call ParseQuery again for subqueries.
// Views, INSERT and expressions enter at ParseQuery, so FOR UPDATE, read only here, applies to a
// whole SELECT statement.
void Parser::ParseSelectStatement(Statement& st) {
  SelectStmt& s = Begin<SelectStmt>(st, StmtKind::Select);
  s.select = ParseQuery();
  if (AcceptKw("FOR")) {
    ExpectKw("UPDATE");
    s.select->for_update = true;
    if (AcceptKw("OF")) {
      // The column names after OF are checked as names and dropped, and NOWAIT leaves no trace
      // either.
      ParseDottedName();
      while (AcceptOp(",")) ParseDottedName();
    }
    AcceptKw("NOWAIT");
  }
}

SelectPtr Parser::ParseQuery() {
  DepthGuard g(*this);
  auto sel = std::make_unique<Select>();
  if (AcceptKw("WITH")) {
    do {
      CommonTable t;
      t.name = ParseSimpleName();
      if (IsOp("(")) t.columns = ParseColumnList();
      if (!AcceptKw("AS")) Fail(905, "missing keyword");
      ExpectOpen();
      t.select = ParseQuery();
      ExpectClose();
      sel->with.push_back(std::move(t));
    } while (AcceptOp(","));
    if (!IsKw("SELECT") && !IsOp("(")) Fail(928, "missing SELECT keyword");
  }
  sel->cores.push_back(ParseCoreOrParen(*sel));
  // Branches are kept flat in written order, with no precedence applied here: ops[i] stands
  // between cores[i] and cores[i + 1]. For a UNION b MINUS c, cores holds a, b, c and ops holds
  // Union, Minus.
  for (;;) {
    SetOp op = SetOp::None;
    if (AcceptKw("UNION")) {
      op = AcceptKw("ALL") ? SetOp::UnionAll : SetOp::Union;
    } else if (AcceptKw("MINUS")) {
      op = SetOp::Minus;
    } else if (AcceptKw("INTERSECT")) {
      op = SetOp::Intersect;
    } else {
      break;
    }
    sel->ops.push_back(op);
    sel->cores.push_back(ParseCoreOrParen(*sel));
  }
  // ParseCore does not read ORDER BY, so after the last branch it belongs to the whole compound
  // query. A parenthesized branch can have its own, because it goes through ParseQuery.
  if (IsKw("ORDER")) {
    Next();
    ExpectKw("BY");
    do {
      sel->order_by.push_back(ParseOrderItem());
    } while (AcceptOp(","));
  }
  return sel;
}

OrderItem Parser::ParseOrderItem() {
  OrderItem o;
  o.expr = ParseExpr();
  // ASC is accepted but changes nothing, and without NULLS the field keeps its default, so the two
  // cases remain distinct from an explicit choice.
  if (AcceptKw("DESC"))
    o.desc = true;
  else
    AcceptKw("ASC");
  if (AcceptKw("NULLS")) {
    if (AcceptKw("FIRST"))
      o.nulls = NullsOrder::First;
    else if (AcceptKw("LAST"))
      o.nulls = NullsOrder::Last;
    else
      Fail(905, "missing keyword");
  }
  return o;
}

// After OVER: "(" [PARTITION BY e, ...] [ORDER BY ... [ROWS|RANGE frame]] ")".
std::unique_ptr<WindowSpec> Parser::ParseWindow() {
  auto w = std::make_unique<WindowSpec>();
  ExpectOpen();
  if (AcceptKw("PARTITION")) {
    ExpectKw("BY");
    do {
      w->partition_by.push_back(ParseExpr());
    } while (AcceptOp(","));
  }
  if (AcceptKw("ORDER")) {
    AcceptKw("SIBLINGS");
    ExpectKw("BY");
    do {
      w->order_by.push_back(ParseOrderItem());
    } while (AcceptOp(","));
    // A frame is read only after ORDER BY; without one, units is left unset.
    if (IsKw("ROWS") || IsKw("RANGE")) {
      w->units = Next().text;
      auto bound = [&](FrameBound& b) {
        using K = FrameBound::Kind;
        if (AcceptKw("UNBOUNDED")) {
          if (AcceptKw("PRECEDING"))
            b.kind = K::UnboundedPreceding;
          else if (AcceptKw("FOLLOWING"))
            b.kind = K::UnboundedFollowing;
          else
            Fail(905, "missing keyword");
        } else if (AcceptKw("CURRENT")) {
          ExpectKw("ROW");
          b.kind = K::CurrentRow;
        } else {
          // The offset is read below the AND level, so the AND between two bounds is left for the
          // caller.
          b.offset = ParseAdditive();
          if (AcceptKw("PRECEDING"))
            b.kind = K::Preceding;
          else if (AcceptKw("FOLLOWING"))
            b.kind = K::Following;
          else
            Fail(905, "missing keyword");
        }
      };
      if (AcceptKw("BETWEEN")) {
        bound(w->start);
        ExpectKw("AND");
        bound(w->end);
      } else {
        bound(w->start);
        // The short form ends at the current row: ROWS 2 PRECEDING means from 2 PRECEDING to
        // CURRENT ROW. A start after the current row would lie behind that end, so it is refused.
        if (w->start.kind == FrameBound::Kind::UnboundedFollowing ||
            w->start.kind == FrameBound::Kind::Following)
          Fail(905, "missing keyword");
        w->end.kind = FrameBound::Kind::CurrentRow;
      }
    }
  }
  ExpectClose();
  return w;
}

// A branch of a compound query; "(SELECT ...)" as a branch becomes a subquery in FROM.
SelectCore Parser::ParseCoreOrParen(Select& owner) {
  (void)owner;
  if (IsOp("(")) {
    Next();
    SelectPtr inner = ParseQuery();
    ExpectClose();
    // The branch is rebuilt as SELECT * FROM (inner), so every entry in cores has the same type
    // and the inner query keeps its own ORDER BY and set operations.
    SelectCore core;
    SelectItem item;
    item.expr = std::make_unique<Expr>();
    item.expr->kind = ExprKind::Star;
    core.items.push_back(std::move(item));
    auto ref = std::make_unique<TableRef>();
    ref->kind = TableRef::Kind::Subquery;
    ref->subquery = std::move(inner);
    core.from.push_back(std::move(ref));
    return core;
  }
  if (!IsKw("SELECT")) Fail(928, "missing SELECT keyword");
  return ParseCore();
}

SelectCore Parser::ParseCore() {
  SelectCore core;
  Next();  // SELECT
  if (AcceptKw("DISTINCT") || AcceptKw("UNIQUE"))
    core.distinct = true;
  else
    AcceptKw("ALL");
  do {
    core.items.push_back(ParseSelectItem());
  } while (AcceptOp(","));
  if (!AcceptKw("FROM")) {
    if (IsKw("INTO")) Fail(905, "missing keyword");
    Fail(923, "FROM keyword not found where expected");
  }
  do {
    // Comma-separated entries stay separate in from; ANSI joins are nested inside one entry.
    core.from.push_back(ParseFromItem());
  } while (AcceptOp(","));
  if (AcceptKw("WHERE")) core.where = ParseExpr();
  if (IsKw("GROUP")) {
    Next();
    ExpectKw("BY");
    do {
      core.group_by.push_back(ParseExpr());
    } while (AcceptOp(","));
  }
  if (AcceptKw("HAVING")) core.having = ParseExpr();
  if (IsKw("GROUP") && !core.having) Fail(933, "SQL command not properly ended");
  return core;
}

SelectItem Parser::ParseSelectItem() {
  SelectItem item;
  const Token& t = Peek();
  if (IsOp("*")) {
    Next();
    item.expr = std::make_unique<Expr>();
    item.expr->kind = ExprKind::Star;
    return item;
  }
  // t.* / schema.t.*
  if (IsNameToken(t)) {
    // Looks ahead without consuming: k moves two tokens for each name and dot. For s.t.* it
    // reaches 4, where the star stands; for t.a it stops at 2 on a name, and for a * b it stays 0,
    // so both are parsed as expressions.
    std::size_t k = 0;
    while (IsNameToken(Peek(k)) && IsOp(".", k + 1)) k += 2;
    if (k > 0 && IsOp("*", k)) {
      item.expr = std::make_unique<Expr>();
      item.expr->kind = ExprKind::Star;
      item.expr->parts = ParseDottedName();
      // This relies on ParseDottedName stopping before the last dot, as a star is not a name part.
      Next();  // .
      Next();  // *
      return item;
    }
  }
  item.expr = ParseExpr();
  // The offsets index the statement text, so the slice keeps the original case and spacing, and
  // outer parentheses too.
  item.source_text = std::string(sql_.substr(item.expr->begin, item.expr->end - item.expr->begin));
  if (AcceptKw("AS")) {
    const Token& a = Peek();
    // After AS any identifier is taken, without the IsNameToken test that a bare alias must pass.
    if (a.kind != TokenKind::Identifier && a.kind != TokenKind::QuotedIdentifier)
      Fail(923, "FROM keyword not found where expected");
    item.alias = Next().text;
    item.has_alias = true;
  } else if (IsNameToken(Peek())) {
    item.alias = Next().text;
    item.has_alias = true;
  }
  return item;
}

TableRefPtr Parser::ParseFromItem() {
  DepthGuard g(*this);
  TableRefPtr left = ParseFromPrimary();
  for (;;) {
    JoinType jt;
    if (IsKw("JOIN") || (IsKw("INNER") && IsKw("JOIN", 1))) {
      if (IsKw("INNER")) Next();
      jt = JoinType::Inner;
    } else if (IsKw("LEFT") || IsKw("RIGHT") || IsKw("FULL")) {
      std::string w = Peek().text;
      std::size_t k = 1;
      if (IsKw("OUTER", 1)) k = 2;
      // Nothing has been consumed yet, so without JOIN at position k the word is left for the
      // caller. For LEFT OUTER JOIN k is 2, for LEFT JOIN 1.
      if (!IsKw("JOIN", k)) break;
      Next();
      if (k == 2) Next();
      jt = w == "LEFT" ? JoinType::Left : w == "RIGHT" ? JoinType::Right : JoinType::Full;
    } else if (IsKw("CROSS") && IsKw("JOIN", 1)) {
      Next();
      jt = JoinType::Cross;
    } else {
      break;
    }
    ExpectKw("JOIN");
    auto j = std::make_unique<TableRef>();
    j->kind = TableRef::Kind::Join;
    j->join = jt;
    // The join so far becomes the left side, so a JOIN b JOIN c nests as (a JOIN b) JOIN c. The
    // right side is a single primary and needs parentheses to hold a join itself.
    j->left = std::move(left);
    j->right = ParseFromPrimary();
    if (jt != JoinType::Cross) {
      if (AcceptKw("ON")) {
        j->on = ParseExpr();
      } else if (AcceptKw("USING")) {
        j->using_columns = ParseColumnList();
      } else {
        Fail(905, "missing keyword");
      }
    }
    left = std::move(j);
  }
  return left;
}

TableRefPtr Parser::ParseFromPrimary() {
  auto ref = std::make_unique<TableRef>();
  if (AcceptOp("(")) {
    if (IsKw("SELECT") || IsKw("WITH") || IsOp("(")) {
      ref->kind = TableRef::Kind::Subquery;
      ref->subquery = ParseQuery();
      ExpectClose();
    } else {
      // Parentheses around a join only group it, so its own node is returned and no alias is read.
      ref = ParseFromItem();
      ExpectClose();
      return ref;
    }
  } else {
    if (!IsNameToken(Peek())) Fail(903, "invalid table name");
    ref->name = ParseDottedName();
    // A table name has at most two parts, such as schema.table.
    if (ref->name.size() > 2) Fail(933, "SQL command not properly ended");
  }
  if (IsNameToken(Peek())) ref->alias = Next().text;
  return ref;
}

}  // namespace vorna::sql
