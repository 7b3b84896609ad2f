// Data manipulation: INSERT (a VALUES row or a query), UPDATE, DELETE, and the procedure
// call that stands as a statement in a PL/SQL block.
#include <string>

#include "platform/sql/parse/parser_impl.h"

namespace vorna::sql {

using namespace ast;

// Turns data-changing statements and procedure calls into nodes created by Begin in st. The
// methods read clauses in their written order and leave values, conditions and queries to
// ParseExpr and ParseQuery. Optional parts that are absent leave their fields untouched.
void Parser::ParseCall(Statement& st) {
  CallStmt& c = Begin<CallStmt>(st, StmtKind::Call);
  c.routine = ParseDottedName();
  if (AcceptOp("(")) {
    c.has_parens = true;
    if (!IsOp(")")) {
      c.args.push_back(ParseExpr());
      while (AcceptOp(",")) c.args.push_back(ParseExpr());
    }
    ExpectClose();
  }
}

void Parser::ParseInsert(Statement& st) {
  InsertStmt& ins = Begin<InsertStmt>(st, StmtKind::Insert);
  Next();
  ExpectKw("INTO");
  ins.table = ParseDottedName();
  if (IsNameToken(Peek()) && !IsKw("VALUES")) ins.alias = ParseSimpleName();
  // An opening parenthesis may start a column list or a query, so the token after it decides
  // before anything is consumed: (A, B) is a list, (SELECT ...) is left for ParseQuery below.
  if (IsOp("(") && !IsKw("SELECT", 1) && !IsKw("WITH", 1)) {
    Next();
    ins.columns.push_back(ParseColumnName());
    while (AcceptOp(",")) ins.columns.push_back(ParseColumnName());
    ExpectClose();
  }
  if (AcceptKw("VALUES")) {
    ExpectOpen();
    std::vector<ExprPtr> row;
    row.push_back(ParseExpr());
    while (AcceptOp(",")) row.push_back(ParseExpr());
    ExpectClose();
    ins.values.push_back(std::move(row));
  } else if (IsKw("SELECT") || IsKw("WITH") || IsOp("(")) {
    ins.select = ParseQuery();
  } else {
    Fail(926, "missing VALUES keyword");
  }
}

void Parser::ParseUpdate(Statement& st) {
  UpdateStmt& up = Begin<UpdateStmt>(st, StmtKind::Update);
  Next();
  up.table = ParseDottedName();
  if (IsNameToken(Peek())) up.alias = ParseSimpleName();
  ExpectKw("SET");
  do {
    Assignment a;
    if (AcceptOp("(")) {
      do {
        a.columns.push_back(ParseDottedName());
      } while (AcceptOp(","));
      ExpectClose();
      if (!AcceptOp("=")) Fail(927, "missing equal sign");
      // Both tokens are checked first, so (a, b) = (1, 2) fails here with 1767 and not inside
      // ParseQuery.
      if (!IsOp("(") || (!IsKw("SELECT", 1) && !IsKw("WITH", 1)))
        Fail(1767, "UPDATE ... SET expression must be a subquery");
      Next();
      a.select = ParseQuery();
      ExpectClose();
    } else {
      // The target is read as a name, not with ParseExpr, which would take the equal sign as a
      // comparison.
      a.column = ParseDottedName();
      if (!AcceptOp("=")) Fail(927, "missing equal sign");
      a.value = ParseExpr();
    }
    up.sets.push_back(std::move(a));
  } while (AcceptOp(","));
  if (AcceptKw("WHERE")) up.where = ParseExpr();
}

void Parser::ParseDelete(Statement& st) {
  DeleteStmt& del = Begin<DeleteStmt>(st, StmtKind::Delete);
  Next();
  AcceptKw("FROM");
  del.table = ParseDottedName();
  if (IsNameToken(Peek())) del.alias = ParseSimpleName();
  if (AcceptKw("WHERE")) del.where = ParseExpr();
}

}  // namespace vorna::sql
