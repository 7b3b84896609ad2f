// Recursive-descent parser of the Oracle dialect (see parser.h; the Parser class is in
// parser_impl.h). This file holds the entry point, the statement dispatch, the session
// statements (SET ROLE, COMMIT, ROLLBACK) and what every construct shares: the reserved words,
// names, column lists and datatype text.
#include "platform/sql/parse/parser.h"

#include <set>
#include <string>

#include "platform/sql/parse/parser_impl.h"

namespace vorna::sql {

using namespace ast;

const std::set<std::string>& Parser::Reserved() {
  static const std::set<std::string> words = {
      "ALL",   "AND",  "AS",       "ASC",    "BETWEEN", "BY",     "CASE",      "CONNECT",
      "CROSS", "DESC", "DISTINCT", "ELSE",   "END",     "ESCAPE", "EXISTS",    "FOR",
      "FROM",  "FULL", "GROUP",    "HAVING", "IN",      "INNER",  "INTERSECT", "INTO",
      "IS",    "JOIN", "LEFT",     "LIKE",   "MINUS",   "NOT",    "NULL",      "NULLS",
      "ON",    "OR",   "ORDER",    "OUTER",  "PRIOR",   "RIGHT",  "SELECT",    "SET",
      "START", "THEN", "UNION",    "USING",  "VALUES",  "WHEN",   "WHERE",     "WITH"};
  return words;
}

StatementPtr Parser::ParseStatement() {
  StatementPtr st = ParseOne(/*in_block=*/false);
  if (IsOp(";")) Next();
  if (Peek().kind != TokenKind::End) Fail(933, "SQL command not properly ended");
  return st;
}

NamePart Parser::ParseNamePart() {
  const Token& t = Peek();
  if (!IsNameToken(t)) Fail(904, "\"" + t.text + "\": invalid identifier");
  Next();
  return NamePart{t.text, t.kind == TokenKind::QuotedIdentifier};
}

std::vector<NamePart> Parser::ParseDottedName() {
  std::vector<NamePart> parts{ParseNamePart()};
  while (IsOp(".") && IsNameToken(Peek(1))) {
    Next();
    parts.push_back(ParseNamePart());
  }
  return parts;
}

std::string Parser::ParseSimpleName() { return ParseNamePart().text; }

StatementPtr Parser::ParseOne(bool in_block) {
  DepthGuard g(*this);
  auto st = std::make_unique<Statement>();
  const Token& t = Peek();
  if (t.kind == TokenKind::Operator && t.text == "(") {
    Begin<SelectStmt>(*st, StmtKind::Select).select = ParseQuery();
    return st;
  }
  if (t.kind != TokenKind::Identifier) Fail(900, "invalid SQL statement");
  if (t.text == "SELECT" || t.text == "WITH") {
    ParseSelectStatement(*st);
  } else if (t.text == "INSERT") {
    ParseInsert(*st);
  } else if (t.text == "UPDATE") {
    ParseUpdate(*st);
  } else if (t.text == "DELETE") {
    ParseDelete(*st);
  } else if (t.text == "CREATE" && !in_block) {
    ParseCreate(*st);
  } else if (t.text == "DROP" && !in_block) {
    ParseDrop(*st);
  } else if (t.text == "BEGIN") {
    ParseBlock(*st);
  } else if (t.text == "DECLARE") {
    Fail(3001, "unimplemented feature");
  } else if (t.text == "SET" && IsKw("ROLE", 1) && !in_block) {
    ParseSetRole(*st);
  } else if (t.text == "COMMIT") {
    Next();
    AcceptKw("WORK");
    st->kind = StmtKind::Commit;
  } else if (t.text == "ROLLBACK") {
    Next();
    AcceptKw("WORK");
    st->kind = StmtKind::Rollback;
  } else if (t.text == "NULL" && in_block) {
    Next();
    st->kind = StmtKind::Null;
  } else if (in_block && IsNameToken(t)) {
    ParseCall(*st);
  } else {
    Fail(900, "invalid SQL statement");
  }
  return st;
}

void Parser::ParseSetRole(Statement& st) {
  Next();
  Next();  // SET ROLE
  SetRoleStmt& r = Begin<SetRoleStmt>(st, StmtKind::SetRole);
  r.role = ParseSimpleName();
  if (AcceptKw("IDENTIFIED")) {
    ExpectKw("BY");
    const Token& p = Peek();
    if (p.kind != TokenKind::Identifier && p.kind != TokenKind::QuotedIdentifier &&
        p.kind != TokenKind::Number)
      Fail(988, "missing or invalid password(s)");
    // The password keeps its case as typed: take it from the source text.
    if (p.kind == TokenKind::QuotedIdentifier)
      r.password = p.text;
    else
      r.password = std::string(sql_.substr(p.begin, p.end - p.begin));
    Next();
  }
}

// A column name in an INSERT list or SET: the last part of a possibly qualified name.
std::string Parser::ParseColumnName() {
  auto parts = ParseDottedName();
  return parts.back().text;
}

std::string Parser::ParseTypeText() {
  const Token& t = Peek();
  if (t.kind != TokenKind::Identifier) Fail(902, "invalid datatype");
  std::string type = Next().text;
  if ((type == "DOUBLE" && IsKw("PRECISION")) || (type == "LONG" && IsKw("RAW")))
    type += " " + Next().text;
  if (AcceptOp("(")) {
    type += "(";
    for (;;) {
      const Token& a = Peek();
      if (a.kind == TokenKind::Number) {
        type += Next().text;
      } else if (a.kind == TokenKind::Identifier && (a.text == "BYTE" || a.text == "CHAR")) {
        type += " " + Next().text;
      } else if (IsOp(",")) {
        type += Next().text;
      } else if (IsOp("*")) {
        type += Next().text;
      } else {
        break;
      }
    }
    ExpectClose();
    type += ")";
  }
  return type;
}

std::vector<std::string> Parser::ParseColumnList() {
  std::vector<std::string> cols;
  ExpectOpen();
  cols.push_back(ParseSimpleName());
  while (AcceptOp(",")) cols.push_back(ParseSimpleName());
  ExpectClose();
  return cols;
}

ast::StatementPtr Parse(std::string_view sql) {
  Parser p(sql);
  return p.ParseStatement();
}

}  // namespace vorna::sql
