// Recursive-descent parser of the Oracle dialect (see parser.h). Operator precedence follows
// Oracle: OR < AND < NOT < comparison/IS/LIKE/BETWEEN/IN < + - || < * / < unary sign.
#include "platform/sql/parse/parser.h"

#include <set>
#include <string>

#include "platform/core/datetime.h"
#include "platform/sql/connection.h"
#include "platform/sql/parse/lexer.h"

namespace vorna::sql {
namespace {

using namespace ast;
using Statement = ast::Statement;

// Words that never serve as an implicit alias or a bare column name.
const std::set<std::string>& Reserved() {
  static const std::set<std::string> words = {
      "ALL",   "AND",  "AS",       "ASC",    "BETWEEN", "BY",     "CASE",      "CONNECT",
      "CROSS", "DESC", "DISTINCT", "ELSE",   "END",     "ESCAPE", "EXISTS",    "FOR",
      "FROM",  "FULL", "GROUP",    "HAVING", "IN",      "INNER",  "INTERSECT", "INTO",
      "IS",    "JOIN", "LEFT",     "LIKE",   "MINUS",   "NOT",    "NULL",      "NULLS",
      "ON",    "OR",   "ORDER",    "OUTER",  "PRIOR",   "RIGHT",  "SELECT",    "SET",
      "START", "THEN", "UNION",    "USING",  "VALUES",  "WHEN",   "WHERE",     "WITH"};
  return words;
}

constexpr int kMaxDepth = 200;

class Parser {
 public:
  explicit Parser(std::string_view sql) : sql_(sql), toks_(Tokenize(sql)) {}

  StatementPtr ParseStatement() {
    StatementPtr st = ParseOne(/*in_block=*/false);
    if (IsOp(";")) Next();
    if (Peek().kind != TokenKind::End) Fail(933, "SQL command not properly ended");
    return st;
  }

 private:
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

  bool IsNameToken(const Token& t) const {
    return t.kind == TokenKind::QuotedIdentifier ||
           (t.kind == TokenKind::Identifier && !Reserved().count(t.text));
  }
  NamePart ParseNamePart() {
    const Token& t = Peek();
    if (!IsNameToken(t)) Fail(904, "\"" + t.text + "\": invalid identifier");
    Next();
    return NamePart{t.text, t.kind == TokenKind::QuotedIdentifier};
  }
  std::vector<NamePart> ParseDottedName() {
    std::vector<NamePart> parts{ParseNamePart()};
    while (IsOp(".") && IsNameToken(Peek(1))) {
      Next();
      parts.push_back(ParseNamePart());
    }
    return parts;
  }
  std::string ParseSimpleName() { return ParseNamePart().text; }

  // ---- statements ----
  template <class T>
  static T& Begin(Statement& st, StmtKind kind) {
    st.kind = kind;
    return st.payload.emplace<T>();
  }

  StatementPtr ParseOne(bool in_block) {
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

  void ParseSelectStatement(Statement& st) {
    SelectStmt& s = Begin<SelectStmt>(st, StmtKind::Select);
    s.select = ParseQuery();
    if (AcceptKw("FOR")) {
      ExpectKw("UPDATE");
      s.select->for_update = true;
      if (AcceptKw("OF")) {
        ParseDottedName();
        while (AcceptOp(",")) ParseDottedName();
      }
      AcceptKw("NOWAIT");
    }
  }

  void ParseCall(Statement& st) {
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

  void ParseBlock(Statement& st) {
    BlockStmt& b = Begin<BlockStmt>(st, StmtKind::Block);
    Next();  // BEGIN
    while (!IsKw("END")) {
      if (Peek().kind == TokenKind::End)
        Fail(6550, "line 1, column 1: PLS-00103: Encountered the symbol \"end-of-file\"");
      if (AcceptOp(";")) continue;
      b.body.push_back(ParseOne(/*in_block=*/true));
      if (!AcceptOp(";"))
        Fail(6550, "line 1, column 1: PLS-00103: Encountered an unexpected symbol");
    }
    Next();                           // END
    if (IsNameToken(Peek())) Next();  // END label
  }

  void ParseSetRole(Statement& st) {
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

  void ParseInsert(Statement& st) {
    InsertStmt& ins = Begin<InsertStmt>(st, StmtKind::Insert);
    Next();
    ExpectKw("INTO");
    ins.table = ParseDottedName();
    if (IsNameToken(Peek()) && !IsKw("VALUES")) ins.alias = ParseSimpleName();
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

  // A column name in an INSERT list or SET: the last part of a possibly qualified name.
  std::string ParseColumnName() {
    auto parts = ParseDottedName();
    return parts.back().text;
  }

  void ParseUpdate(Statement& st) {
    UpdateStmt& up = Begin<UpdateStmt>(st, StmtKind::Update);
    Next();
    up.table = ParseDottedName();
    if (IsNameToken(Peek())) up.alias = ParseSimpleName();
    ExpectKw("SET");
    do {
      Assignment a;
      a.column = ParseDottedName();
      if (!AcceptOp("=")) Fail(927, "missing equal sign");
      a.value = ParseExpr();
      up.sets.push_back(std::move(a));
    } while (AcceptOp(","));
    if (AcceptKw("WHERE")) up.where = ParseExpr();
  }

  void ParseDelete(Statement& st) {
    DeleteStmt& del = Begin<DeleteStmt>(st, StmtKind::Delete);
    Next();
    AcceptKw("FROM");
    del.table = ParseDottedName();
    if (IsNameToken(Peek())) del.alias = ParseSimpleName();
    if (AcceptKw("WHERE")) del.where = ParseExpr();
  }

  void ParseCreate(Statement& st) {
    Next();  // CREATE
    bool or_replace = false;
    bool unique = false;
    if (AcceptKw("OR")) {
      ExpectKw("REPLACE");
      or_replace = true;
    }
    if (AcceptKw("UNIQUE")) unique = true;
    AcceptKw("FORCE");
    if (!or_replace && !unique && AcceptKw("GLOBAL")) {
      ExpectKw("TEMPORARY");
      ExpectKw("TABLE");
      ParseCreateTable(st);
      // Oracle's default is ON COMMIT DELETE ROWS.
      auto& ct = st.As<CreateTableStmt>();
      ct.temporary = Temporary::DeleteRows;
      if (AcceptKw("ON")) {
        ExpectKw("COMMIT");
        if (AcceptKw("PRESERVE"))
          ct.temporary = Temporary::PreserveRows;
        else
          ExpectKw("DELETE");
        ExpectKw("ROWS");
      }
    } else if (AcceptKw("TABLE")) {
      ParseCreateTable(st);
    } else if (AcceptKw("INDEX")) {
      ParseCreateIndex(st, unique);
    } else if (AcceptKw("VIEW")) {
      ParseCreateView(st, or_replace);
    } else {
      Fail(901, "invalid CREATE command");
    }
  }

  void ParseCreateIndex(Statement& st, bool unique) {
    CreateIndexStmt& ix = Begin<CreateIndexStmt>(st, StmtKind::CreateIndex);
    ix.unique = unique;
    ix.index = ParseDottedName();
    ExpectKw("ON");
    ix.table = ParseDottedName();
    ExpectOpen();
    do {
      IndexColumn col;
      col.name = ParseColumnName();
      if (AcceptKw("DESC"))
        col.desc = true;
      else
        AcceptKw("ASC");
      ix.columns.push_back(std::move(col));
    } while (AcceptOp(","));
    ExpectClose();
    SkipStorageClauses();
  }

  void ParseCreateView(Statement& st, bool or_replace) {
    CreateViewStmt& v = Begin<CreateViewStmt>(st, StmtKind::CreateView);
    v.or_replace = or_replace;
    v.view = ParseDottedName();
    if (AcceptOp("(")) {
      v.columns.push_back(ParseSimpleName());
      while (AcceptOp(",")) v.columns.push_back(ParseSimpleName());
      ExpectClose();
    }
    ExpectKw("AS");
    v.select = ParseQuery();
    if (AcceptKw("WITH")) {
      ExpectKw("READ");
      ExpectKw("ONLY");
    }
  }

  void SkipStorageClauses() {
    // TABLESPACE x, PCTFREE n, LOGGING... carry no meaning here.
    while (IsKw("TABLESPACE") || IsKw("PCTFREE") || IsKw("LOGGING") || IsKw("NOLOGGING") ||
           IsKw("COMPUTE")) {
      std::string w = Next().text;
      if (w == "TABLESPACE" || w == "PCTFREE") Next();
      if (w == "COMPUTE") AcceptKw("STATISTICS");
    }
  }

  std::string ParseTypeText() {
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

  std::vector<std::string> ParseColumnList() {
    std::vector<std::string> cols;
    ExpectOpen();
    cols.push_back(ParseSimpleName());
    while (AcceptOp(",")) cols.push_back(ParseSimpleName());
    ExpectClose();
    return cols;
  }

  void ParseReferences(Constraint& c) {
    c.ref_table = ParseDottedName();
    if (IsOp("(")) c.ref_columns = ParseColumnList();
    if (AcceptKw("ON")) {
      ExpectKw("DELETE");
      if (AcceptKw("CASCADE")) {
        c.on_delete = OnDelete::Cascade;
      } else {
        ExpectKw("SET");
        ExpectKw("NULL");
        c.on_delete = OnDelete::SetNull;
      }
    }
  }

  void SkipConstraintState() {
    while (IsKw("ENABLE") || IsKw("DISABLE") || IsKw("VALIDATE") || IsKw("NOVALIDATE") ||
           IsKw("DEFERRABLE") || IsKw("INITIALLY") || IsKw("IMMEDIATE") || IsKw("DEFERRED") ||
           IsKw("RELY") || (IsKw("USING") && IsKw("INDEX", 1))) {
      if (IsKw("USING")) {
        Next();
        Next();
        SkipStorageClauses();
      } else {
        Next();
      }
    }
  }

  void ParseCreateTable(Statement& st) {
    CreateTableStmt& ct = Begin<CreateTableStmt>(st, StmtKind::CreateTable);
    ct.table = ParseDottedName();
    if (IsKw("AS")) Fail(3001, "unimplemented feature");
    ExpectOpen();
    do {
      if (IsKw("CONSTRAINT") || IsKw("PRIMARY") || IsKw("UNIQUE") || IsKw("FOREIGN") ||
          IsKw("CHECK")) {
        Constraint c;
        if (AcceptKw("CONSTRAINT")) c.name = ParseSimpleName();
        if (AcceptKw("PRIMARY")) {
          ExpectKw("KEY");
          c.kind = ConstraintKind::PrimaryKey;
          c.columns = ParseColumnList();
        } else if (AcceptKw("UNIQUE")) {
          c.kind = ConstraintKind::Unique;
          c.columns = ParseColumnList();
        } else if (AcceptKw("FOREIGN")) {
          ExpectKw("KEY");
          c.kind = ConstraintKind::ForeignKey;
          c.columns = ParseColumnList();
          ExpectKw("REFERENCES");
          ParseReferences(c);
        } else if (AcceptKw("CHECK")) {
          c.kind = ConstraintKind::Check;
          ExpectOpen();
          c.check = ParseExpr();
          ExpectClose();
        } else {
          Fail(2253, "constraint specification not allowed here");
        }
        SkipConstraintState();
        ct.constraints.push_back(std::move(c));
        continue;
      }
      ColumnDef col;
      col.name = ParseSimpleName();
      col.type_text = ParseTypeText();
      for (;;) {
        std::string cname;
        if (AcceptKw("CONSTRAINT")) cname = ParseSimpleName();
        if (AcceptKw("DEFAULT")) {
          col.default_value = ParseExpr();
        } else if (AcceptKw("NOT")) {
          ExpectKw("NULL");
          col.not_null = true;
        } else if (AcceptKw("NULL")) {
        } else if (AcceptKw("PRIMARY")) {
          ExpectKw("KEY");
          Constraint c{cname, ConstraintKind::PrimaryKey, {col.name}, {},
                       {},    OnDelete::NoAction,         nullptr};
          ct.constraints.push_back(std::move(c));
        } else if (AcceptKw("UNIQUE")) {
          Constraint c{cname, ConstraintKind::Unique, {col.name}, {},
                       {},    OnDelete::NoAction,     nullptr};
          ct.constraints.push_back(std::move(c));
        } else if (AcceptKw("REFERENCES")) {
          Constraint c{cname, ConstraintKind::ForeignKey, {col.name}, {},
                       {},    OnDelete::NoAction,         nullptr};
          ParseReferences(c);
          ct.constraints.push_back(std::move(c));
        } else if (AcceptKw("CHECK")) {
          Constraint c{cname, ConstraintKind::Check, {col.name}, {},
                       {},    OnDelete::NoAction,    nullptr};
          ExpectOpen();
          c.check = ParseExpr();
          ExpectClose();
          ct.constraints.push_back(std::move(c));
        } else if (!cname.empty()) {
          Fail(2253, "constraint specification not allowed here");
        } else {
          break;
        }
        SkipConstraintState();
      }
      ct.columns.push_back(std::move(col));
    } while (AcceptOp(","));
    ExpectClose();
    SkipStorageClauses();
    if (ct.columns.empty()) Fail(904, "invalid identifier");
  }

  void ParseDrop(Statement& st) {
    Next();
    DropStmt& d = Begin<DropStmt>(st, StmtKind::Drop);
    if (AcceptKw("TABLE")) {
      d.what = DropKind::Table;
    } else if (AcceptKw("VIEW")) {
      d.what = DropKind::View;
    } else if (AcceptKw("INDEX")) {
      d.what = DropKind::Index;
    } else {
      Fail(950, "invalid DROP option");
    }
    d.name = ParseDottedName();
    if (d.what == DropKind::Table) {
      if (AcceptKw("CASCADE")) ExpectKw("CONSTRAINTS");
      AcceptKw("PURGE");
    }
  }

  // ---- queries ----
  SelectPtr ParseQuery() {
    DepthGuard g(*this);
    auto sel = std::make_unique<Select>();
    sel->cores.push_back(ParseCoreOrParen(*sel));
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
    if (IsKw("ORDER")) {
      Next();
      ExpectKw("BY");
      do {
        OrderItem o;
        o.expr = ParseExpr();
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
        sel->order_by.push_back(std::move(o));
      } while (AcceptOp(","));
    }
    return sel;
  }

  // A branch of a compound query; "(SELECT ...)" as a branch becomes a subquery in FROM.
  SelectCore ParseCoreOrParen(Select& owner) {
    (void)owner;
    if (IsOp("(")) {
      Next();
      SelectPtr inner = ParseQuery();
      ExpectClose();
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

  SelectCore ParseCore() {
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

  SelectItem ParseSelectItem() {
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
      std::size_t k = 0;
      while (IsNameToken(Peek(k)) && IsOp(".", k + 1)) k += 2;
      if (k > 0 && IsOp("*", k)) {
        item.expr = std::make_unique<Expr>();
        item.expr->kind = ExprKind::Star;
        item.expr->parts = ParseDottedName();
        Next();  // .
        Next();  // *
        return item;
      }
    }
    item.expr = ParseExpr();
    item.source_text =
        std::string(sql_.substr(item.expr->begin, item.expr->end - item.expr->begin));
    if (AcceptKw("AS")) {
      const Token& a = Peek();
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

  TableRefPtr ParseFromItem() {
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

  TableRefPtr ParseFromPrimary() {
    auto ref = std::make_unique<TableRef>();
    if (AcceptOp("(")) {
      if (IsKw("SELECT") || IsKw("WITH") || IsOp("(")) {
        ref->kind = TableRef::Kind::Subquery;
        ref->subquery = ParseQuery();
        ExpectClose();
      } else {
        ref = ParseFromItem();
        ExpectClose();
        return ref;
      }
    } else {
      if (!IsNameToken(Peek())) Fail(903, "invalid table name");
      ref->name = ParseDottedName();
      if (ref->name.size() > 2) Fail(933, "SQL command not properly ended");
    }
    if (IsNameToken(Peek())) ref->alias = Next().text;
    return ref;
  }

  // ---- expressions ----
  ExprPtr Make(ExprKind k, std::size_t begin) {
    auto e = std::make_unique<Expr>();
    e->kind = k;
    e->begin = begin;
    return e;
  }
  std::size_t LastEnd() const { return pos_ > 0 ? toks_[pos_ - 1].end : 0; }

  ExprPtr Binary(const std::string& op, ExprPtr a, ExprPtr b) {
    auto e = Make(ExprKind::Binary, a->begin);
    e->text = op;
    e->end = b->end;
    e->args.push_back(std::move(a));
    e->args.push_back(std::move(b));
    return e;
  }

  // Adds the next operand of a left-associative chain to `left`: a chain node of the same
  // level (not parenthesized) grows instead of nesting, so long chains stay flat.
  ExprPtr Chain(const std::string& op, ExprPtr left, ExprPtr right, bool arithmetic) {
    const bool grows = left->kind == ExprKind::Binary && !left->parenthesized &&
                       (arithmetic ? !left->ops.empty() : left->text == op && left->ops.empty());
    if (!grows) {
      ExprPtr e = Binary(op, std::move(left), std::move(right));
      if (arithmetic) e->ops.push_back(op);
      return e;
    }
    left->end = right->end;
    left->args.push_back(std::move(right));
    if (arithmetic) {
      left->ops.push_back(op);
      if (left->text != op) left->text.clear();  // mixed operators: see ops
    }
    return left;
  }

  ExprPtr ParseExpr() {
    DepthGuard g(*this);
    ExprPtr left = ParseAnd();
    while (IsKw("OR")) {
      Next();
      left = Chain("OR", std::move(left), ParseAnd(), false);
    }
    return left;
  }
  ExprPtr ParseAnd() {
    ExprPtr left = ParseNot();
    while (IsKw("AND")) {
      Next();
      left = Chain("AND", std::move(left), ParseNot(), false);
    }
    return left;
  }
  ExprPtr ParseNot() {
    if (IsKw("NOT")) {
      DepthGuard g(*this);
      std::size_t b = Next().begin;
      auto e = Make(ExprKind::Unary, b);
      e->text = "NOT";
      e->args.push_back(ParseNot());
      e->end = e->args[0]->end;
      return e;
    }
    return ParseComparison();
  }

  ExprPtr ParseComparison() {
    if (IsKw("EXISTS")) {
      std::size_t b = Next().begin;
      auto e = Make(ExprKind::Exists, b);
      ExpectOpen();
      e->subquery = ParseQuery();
      ExpectClose();
      e->end = LastEnd();
      return e;
    }
    ExprPtr left = ParseAdditive();
    for (;;) {
      const Token& t = Peek();
      if (t.kind == TokenKind::Operator &&
          (t.text == "=" || t.text == "<>" || t.text == "!=" || t.text == "^=" || t.text == "<" ||
           t.text == "<=" || t.text == ">" || t.text == ">=")) {
        std::string op = Next().text;
        if (op == "!=" || op == "^=") op = "<>";
        if (IsKw("ANY") || IsKw("SOME") || IsKw("ALL")) Fail(3001, "unimplemented feature");
        left = Binary(op, std::move(left), ParseAdditive());
        continue;
      }
      bool negated = false;
      std::size_t save = pos_;
      if (IsKw("NOT") && (IsKw("IN", 1) || IsKw("LIKE", 1) || IsKw("BETWEEN", 1))) {
        Next();
        negated = true;
      }
      if (AcceptKw("IS")) {
        auto e = Make(ExprKind::IsNull, left->begin);
        if (AcceptKw("NOT")) e->negated = true;
        ExpectKw("NULL");
        e->args.push_back(std::move(left));
        e->end = LastEnd();
        left = std::move(e);
        continue;
      }
      if (AcceptKw("IN")) {
        auto e = Make(ExprKind::In, left->begin);
        e->negated = negated;
        e->args.push_back(std::move(left));
        ExpectOpen();
        if (IsKw("SELECT") || IsKw("WITH")) {
          e->subquery = ParseQuery();
        } else {
          e->args.push_back(ParseExpr());
          while (AcceptOp(",")) e->args.push_back(ParseExpr());
        }
        ExpectClose();
        e->end = LastEnd();
        left = std::move(e);
        continue;
      }
      if (AcceptKw("LIKE")) {
        auto e = Make(ExprKind::Like, left->begin);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(ParseAdditive());
        if (AcceptKw("ESCAPE")) e->args.push_back(ParseAdditive());
        e->end = LastEnd();
        left = std::move(e);
        continue;
      }
      if (AcceptKw("BETWEEN")) {
        auto e = Make(ExprKind::Between, left->begin);
        e->negated = negated;
        e->args.push_back(std::move(left));
        e->args.push_back(ParseAdditive());
        ExpectKw("AND");
        e->args.push_back(ParseAdditive());
        e->end = LastEnd();
        left = std::move(e);
        continue;
      }
      pos_ = save;
      break;
    }
    return left;
  }

  // Arithmetic chains keep one level: + - || in one node, * / in another.
  ExprPtr AddTerm(const std::string& op, ExprPtr left, ExprPtr right, bool additive) {
    auto level_of = [](const std::string& o) { return o == "*" || o == "/" ? 1 : 0; };
    const bool same_level = left->kind == ExprKind::Binary && !left->parenthesized &&
                            !left->ops.empty() && level_of(left->ops[0]) == (additive ? 0 : 1);
    if (!same_level) {
      ExprPtr e = Binary(op, std::move(left), std::move(right));
      e->ops.push_back(op);
      return e;
    }
    return Chain(op, std::move(left), std::move(right), true);
  }

  ExprPtr ParseAdditive() {
    ExprPtr left = ParseMultiplicative();
    for (;;) {
      if (IsOp("+") || IsOp("-") || IsOp("||")) {
        std::string op = Next().text;
        ExprPtr right = ParseMultiplicative();
        left = AddTerm(op, std::move(left), std::move(right), /*additive=*/true);
      } else {
        return left;
      }
    }
  }
  ExprPtr ParseMultiplicative() {
    ExprPtr left = ParseUnary();
    for (;;) {
      if (IsOp("*") || IsOp("/")) {
        std::string op = Next().text;
        ExprPtr right = ParseUnary();
        left = AddTerm(op, std::move(left), std::move(right), /*additive=*/false);
      } else {
        return left;
      }
    }
  }
  ExprPtr ParseUnary() {
    if (IsOp("-") || IsOp("+")) {
      DepthGuard g(*this);
      const Token& t = Next();
      auto e = Make(ExprKind::Unary, t.begin);
      e->text = t.text;
      e->args.push_back(ParseUnary());
      e->end = e->args[0]->end;
      return e;
    }
    if (IsKw("PRIOR")) Fail(3001, "unimplemented feature");
    return ParsePrimary();
  }

  ExprPtr ParsePrimary() {
    DepthGuard g(*this);
    const Token& t = Peek();
    std::size_t b = t.begin;
    switch (t.kind) {
      case TokenKind::Number: {
        auto e = Make(ExprKind::Number, b);
        e->text = Next().text;
        e->end = LastEnd();
        return e;
      }
      case TokenKind::String: {
        auto e = Make(t.text.empty() ? ExprKind::Null : ExprKind::String, b);
        e->text = Next().text;
        e->end = LastEnd();
        return e;
      }
      case TokenKind::Bind: {
        auto e = Make(ExprKind::Bind, b);
        e->text = Next().text;
        e->end = LastEnd();
        return e;
      }
      case TokenKind::Operator:
        if (t.text == "(") {
          Next();
          ExprPtr e;
          if (IsKw("SELECT") || IsKw("WITH")) {
            e = Make(ExprKind::Subquery, b);
            e->subquery = ParseQuery();
          } else {
            e = ParseExpr();
            if (IsOp(",")) Fail(907, "missing right parenthesis");
            e->parenthesized = true;
          }
          ExpectClose();
          e->begin = b;
          e->end = LastEnd();
          return e;
        }
        Fail(936, "missing expression");
      case TokenKind::Identifier:
        if (t.text == "NULL") {
          Next();
          auto e = Make(ExprKind::Null, b);
          e->end = LastEnd();
          return e;
        }
        if (t.text == "CASE") return ParseCase();
        if ((t.text == "DATE" || t.text == "TIMESTAMP") && Peek(1).kind == TokenKind::String)
          return ParseDatetimeLiteral();
        if (t.text == "EXTRACT" && IsOp("(", 1)) return ParseExtract();
        if (t.text == "CAST" && IsOp("(", 1)) return ParseCast();
        if (t.text == "TRIM" && IsOp("(", 1)) return ParseTrim();
        if (Reserved().count(t.text)) Fail(936, "missing expression");
        [[fallthrough]];
      case TokenKind::QuotedIdentifier: {
        auto e = Make(ExprKind::Name, b);
        e->parts = ParseDottedName();
        if (IsOp("(")) {
          Next();
          e->kind = ExprKind::Call;
          if (AcceptOp("*")) {
            e->star = true;
          } else if (!IsOp(")")) {
            if (AcceptKw("DISTINCT"))
              e->distinct = true;
            else
              AcceptKw("ALL");
            e->args.push_back(ParseExpr());
            while (AcceptOp(",")) e->args.push_back(ParseExpr());
          }
          ExpectClose();
        }
        e->end = LastEnd();
        if (Peek().kind == TokenKind::OuterJoin) {
          if (e->kind != ExprKind::Name) Fail(936, "missing expression");
          Next();
          e->outer_join = true;
        }
        return e;
      }
      case TokenKind::OuterJoin:
        Fail(936, "missing expression");
      case TokenKind::End:
        Fail(936, "missing expression");
    }
    Fail(936, "missing expression");
  }

  // DATE 'YYYY-MM-DD' and TIMESTAMP 'YYYY-MM-DD HH24:MI:SS[.FF]', checked here as Oracle
  // checks them when it parses the statement. Fractional seconds are dropped (dates hold
  // whole seconds).
  ExprPtr ParseDatetimeLiteral() {
    const Token& kw = Next();
    auto e = Make(ExprKind::DateLiteral, kw.begin);
    e->parts.push_back(NamePart{kw.text, false});
    const std::string text = Next().text;
    const bool timestamp = kw.text == "TIMESTAMP";
    std::size_t i = 0;
    auto skip_blanks = [&] {
      while (i < text.size() && text[i] == ' ') ++i;
    };
    auto number = [&](std::size_t max_digits) {
      std::size_t from = i;
      int v = 0;
      while (i < text.size() && i - from < max_digits && text[i] >= '0' && text[i] <= '9')
        v = v * 10 + (text[i++] - '0');
      if (i == from) Fail(1861, "literal does not match format string");
      return v;
    };
    auto expect = [&](char c) {
      if (i >= text.size() || text[i] != c) Fail(1861, "literal does not match format string");
      ++i;
    };
    skip_blanks();
    core::DateParts d;
    d.year = number(4);
    expect('-');
    d.month = number(2);
    expect('-');
    d.day = number(2);
    if (timestamp) {
      if (i >= text.size() || text[i] != ' ') Fail(1861, "literal does not match format string");
      skip_blanks();
      d.hour = number(2);
      expect(':');
      d.minute = number(2);
      expect(':');
      d.second = number(2);
      if (i < text.size() && text[i] == '.') {
        ++i;
        number(9);
      }
    }
    skip_blanks();
    if (i != text.size()) Fail(1861, "literal does not match format string");
    if (d.year == 0) Fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
    if (d.month < 1 || d.month > 12) Fail(1843, "not a valid month");
    if (d.day < 1 || d.day > core::DateTime::DaysInMonth(d.year, d.month))
      Fail(1847, "day of month must be between 1 and last day of month");
    if (d.hour > 23) Fail(1850, "hour must be between 0 and 23");
    if (d.minute > 59) Fail(1851, "minutes must be between 0 and 59");
    if (d.second > 59) Fail(1852, "seconds must be between 0 and 59");
    e->text = core::DateTime::FromParts(d).ToIso();
    e->end = LastEnd();
    return e;
  }

  ExprPtr ParseExtract() {
    auto e = Make(ExprKind::Extract, Next().begin);
    Next();  // (
    const Token& f = Peek();
    static const std::set<std::string> fields = {"YEAR", "MONTH",  "DAY",
                                                 "HOUR", "MINUTE", "SECOND"};
    if (f.kind != TokenKind::Identifier || !fields.count(f.text))
      Fail(907, "missing right parenthesis");
    e->text = Next().text;
    ExpectKw("FROM");
    e->args.push_back(ParseExpr());
    ExpectClose();
    e->end = LastEnd();
    return e;
  }

  ExprPtr ParseCast() {
    auto e = Make(ExprKind::Cast, Next().begin);
    Next();  // (
    e->args.push_back(ParseExpr());
    ExpectKw("AS");
    e->text = ParseTypeText();
    ExpectClose();
    e->end = LastEnd();
    return e;
  }

  // TRIM([LEADING | TRAILING | BOTH] [char] FROM source) becomes TRIM(source, char, mode);
  // TRIM(source) stays as it is.
  ExprPtr ParseTrim() {
    auto e = Make(ExprKind::Call, Peek().begin);
    e->parts.push_back(NamePart{Next().text, false});
    Next();  // (
    std::string mode;
    if (IsKw("LEADING") || IsKw("TRAILING") || IsKw("BOTH")) mode = Next().text;
    ExprPtr trim_char;
    if (!mode.empty() && IsKw("FROM")) {
      trim_char = Make(ExprKind::String, Peek().begin);
      trim_char->text = " ";
    } else {
      trim_char = ParseExpr();
    }
    if (AcceptKw("FROM")) {
      e->args.push_back(ParseExpr());
      e->args.push_back(std::move(trim_char));
      auto m = Make(ExprKind::String, e->begin);
      m->text = mode.empty() ? "BOTH" : mode;
      e->args.push_back(std::move(m));
    } else {
      if (!mode.empty()) Fail(905, "missing keyword");
      e->args.push_back(std::move(trim_char));
      while (AcceptOp(",")) e->args.push_back(ParseExpr());
    }
    ExpectClose();
    e->end = LastEnd();
    return e;
  }

  ExprPtr ParseCase() {
    auto e = Make(ExprKind::Case, Next().begin);
    if (!IsKw("WHEN")) {
      e->has_operand = true;
      e->args.push_back(ParseExpr());
    }
    if (!IsKw("WHEN")) Fail(905, "missing keyword");
    while (AcceptKw("WHEN")) {
      e->args.push_back(ParseExpr());
      ExpectKw("THEN");
      e->args.push_back(ParseExpr());
    }
    if (AcceptKw("ELSE")) {
      e->has_else = true;
      e->args.push_back(ParseExpr());
    }
    ExpectKw("END");
    e->end = LastEnd();
    return e;
  }

  std::string_view sql_;
  std::vector<Token> toks_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

ast::StatementPtr Parse(std::string_view sql) {
  Parser p(sql);
  return p.ParseStatement();
}

}  // namespace vorna::sql
