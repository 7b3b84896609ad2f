// The parser's working state, private to parse/: one Parser walks the tokens of a statement
// and builds its syntax tree. The token helpers are here; the grammar lives in one file per
// construct: parser.cpp (the entry, statement dispatch, names and types shared by the others),
// parse_query.cpp, parse_expression.cpp, parse_dml.cpp, parse_ddl.cpp and parse_block.cpp.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/parse/ast.h"
#include "platform/sql/parse/lexer.h"

namespace vorna::sql {

class Parser {
 public:
  explicit Parser(std::string_view sql) : sql_(sql), toks_(Tokenize(sql)) {}

  ast::StatementPtr ParseStatement();

 private:
  using Statement = ast::Statement;

  static constexpr int kMaxDepth = 200;

  // ---- token helpers ----
  const Token& Peek(std::size_t ahead = 0) const {
    std::size_t i = pos_ + ahead;
    return i < toks_.size() ? toks_[i] : toks_.back();
  }
  const Token& Next() {
    const Token& t = Peek();
    if (pos_ < toks_.size() - 1) ++pos_;
    return t;
  }
  bool IsKw(const char* kw, std::size_t ahead = 0) const {
    const Token& t = Peek(ahead);
    return t.kind == TokenKind::Identifier && t.text == kw;
  }
  bool IsOp(const char* op, std::size_t ahead = 0) const {
    const Token& t = Peek(ahead);
    return t.kind == TokenKind::Operator && t.text == op;
  }
  bool AcceptKw(const char* kw) {
    if (!IsKw(kw)) return false;
    Next();
    return true;
  }
  bool AcceptOp(const char* op) {
    if (!IsOp(op)) return false;
    Next();
    return true;
  }
  [[noreturn]] void Fail(int code, const std::string& text) const {
    throw OracleError::Make(code, text);
  }
  void ExpectKw(const char* kw) {
    if (!AcceptKw(kw)) Fail(905, "missing keyword");
  }
  void ExpectClose() {
    if (!AcceptOp(")")) Fail(907, "missing right parenthesis");
  }
  void ExpectOpen() {
    if (!AcceptOp("(")) Fail(906, "missing left parenthesis");
  }

  struct DepthGuard {
    explicit DepthGuard(Parser& p) : p(p) {
      if (++p.depth_ > kMaxDepth)
        p.Fail(3001, "unimplemented feature: nesting deeper than " + std::to_string(kMaxDepth) +
                         " levels");
    }
    ~DepthGuard() { --p.depth_; }
    Parser& p;
  };

  // Words that never serve as an implicit alias or a bare column name.
  static const std::set<std::string>& Reserved();

  bool IsNameToken(const Token& t) const {
    return t.kind == TokenKind::QuotedIdentifier ||
           (t.kind == TokenKind::Identifier && !Reserved().count(t.text));
  }

  template <class T>
  static T& Begin(Statement& st, ast::StmtKind kind) {
    st.kind = kind;
    return st.payload.emplace<T>();
  }

  // ---- parser.cpp: dispatch, session statements, shared names and types ----
  ast::StatementPtr ParseOne(bool in_block);
  void ParseSetRole(Statement& st);
  ast::NamePart ParseNamePart();
  std::vector<ast::NamePart> ParseDottedName();
  std::string ParseSimpleName();
  std::string ParseColumnName();
  std::string ParseTypeText();
  std::vector<std::string> ParseColumnList();

  // ---- parse_query.cpp ----
  void ParseSelectStatement(Statement& st);
  ast::SelectPtr ParseQuery();
  ast::OrderItem ParseOrderItem();
  std::unique_ptr<ast::WindowSpec> ParseWindow();
  ast::SelectCore ParseCoreOrParen(ast::Select& owner);
  ast::SelectCore ParseCore();
  ast::SelectItem ParseSelectItem();
  ast::TableRefPtr ParseFromItem();
  ast::TableRefPtr ParseFromPrimary();

  // ---- parse_expression.cpp ----
  ast::ExprPtr Make(ast::ExprKind k, std::size_t begin);
  std::size_t LastEnd() const;
  ast::ExprPtr Binary(const std::string& op, ast::ExprPtr a, ast::ExprPtr b);
  ast::ExprPtr Chain(const std::string& op, ast::ExprPtr left, ast::ExprPtr right, bool arithmetic);
  ast::ExprPtr ParseExpr();
  ast::ExprPtr ParseAnd();
  ast::ExprPtr ParseNot();
  ast::ExprPtr ParseComparison();
  ast::ExprPtr AddTerm(const std::string& op, ast::ExprPtr left, ast::ExprPtr right, bool additive);
  ast::ExprPtr ParseAdditive();
  ast::ExprPtr ParseMultiplicative();
  ast::ExprPtr ParseUnary();
  ast::ExprPtr ParsePrimary();
  ast::ExprPtr ParseDatetimeLiteral();
  ast::ExprPtr ParseExtract();
  ast::ExprPtr ParseCast();
  ast::ExprPtr ParseTrim();
  ast::ExprPtr ParseCase();

  // ---- parse_dml.cpp ----
  void ParseCall(Statement& st);
  void ParseInsert(Statement& st);
  void ParseUpdate(Statement& st);
  void ParseDelete(Statement& st);

  // ---- parse_ddl.cpp ----
  void ParseCreate(Statement& st);
  void ParseCreateIndex(Statement& st, bool unique);
  void ParseCreateView(Statement& st, bool or_replace);
  void SkipStorageClauses();
  void ParseReferences(ast::Constraint& c);
  void SkipConstraintState();
  void ParseCreateTable(Statement& st);
  void ParseDrop(Statement& st);

  // ---- parse_block.cpp ----
  void ParseBlock(Statement& st);

  std::string_view sql_;
  std::vector<Token> toks_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace vorna::sql
