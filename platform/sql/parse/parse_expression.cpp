// Expressions. Operator precedence follows Oracle: OR < AND < NOT < comparison/IS/LIKE/
// BETWEEN/IN < + - || < * / < unary sign. Also literals (DATE and TIMESTAMP checked here),
// names and function calls, CASE, EXTRACT, CAST, TRIM and subqueries as expressions (EXISTS,
// IN, scalar).
#include <set>
#include <string>

#include "platform/core/datetime.h"
#include "platform/sql/parse/parser_impl.h"

namespace vorna::sql {

using namespace ast;

// Builds expression trees by recursive descent, one method per precedence level from ParseExpr
// down to ParsePrimary, which calls ParseExpr again for parentheses and arguments. Each level
// reads its operands from the next tighter level and joins them through Binary, Chain or AddTerm.
// All methods advance the shared token position, and nodes carry the byte offsets begin and end,
// from which the text of a select item is cut later. Operands live in args, in an order that
// depends on the node kind.
ExprPtr Parser::Make(ExprKind k, std::size_t begin) {
  auto e = std::make_unique<Expr>();
  e->kind = k;
  e->begin = begin;
  return e;
}

// End offset of the token consumed last, so it must be read right after the token that closes the
// expression; 0 before the first token.
std::size_t Parser::LastEnd() const { return pos_ > 0 ? toks_[pos_ - 1].end : 0; }

// The offsets are read from a and b before the two are moved into args.
ExprPtr Parser::Binary(const std::string& op, ExprPtr a, ExprPtr b) {
  auto e = Make(ExprKind::Binary, a->begin);
  e->text = op;
  e->end = b->end;
  e->args.push_back(std::move(a));
  e->args.push_back(std::move(b));
  return e;
}

// Adds the next operand of a left-associative chain to `left`: a chain node of the same
// level (not parenthesized) grows instead of nesting, so long chains stay flat.
ExprPtr Parser::Chain(const std::string& op, ExprPtr left, ExprPtr right, bool arithmetic) {
  // The ops list tells the two kinds of chain apart: arithmetic nodes fill it, while AND, OR and
  // comparison nodes leave it empty and are matched by text. Thus a OR b OR c becomes one OR node
  // with three args, while (a OR b) OR c starts a new node because its left side is parenthesized.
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
    // args is always one longer than ops in an arithmetic chain: a + b - c has args a, b, c, ops
    // +, - and an empty text. Once emptied, the text stays empty, as no operator equals it.
    if (left->text != op) left->text.clear();  // mixed operators: see ops
  }
  return left;
}

ExprPtr Parser::ParseExpr() {
  DepthGuard g(*this);
  ExprPtr left = ParseAnd();
  while (IsKw("OR")) {
    Next();
    left = Chain("OR", std::move(left), ParseAnd(), false);
  }
  return left;
}

ExprPtr Parser::ParseAnd() {
  ExprPtr left = ParseNot();
  while (IsKw("AND")) {
    Next();
    left = Chain("AND", std::move(left), ParseNot(), false);
  }
  return left;
}

ExprPtr Parser::ParseNot() {
  if (IsKw("NOT")) {
    // ParseNot calls itself without passing through ParseExpr, so a run of NOTs needs its own
    // guard. The operand reaches down to a whole comparison: NOT a = b negates a = b, not a.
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

ExprPtr Parser::ParseComparison() {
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
  // Each round wraps the result so far as the left operand of the next test, so these operators
  // group from the left.
  for (;;) {
    const Token& t = Peek();
    if (t.kind == TokenKind::Operator &&
        (t.text == "=" || t.text == "<>" || t.text == "!=" || t.text == "^=" || t.text == "<" ||
         t.text == "<=" || t.text == ">" || t.text == ">=")) {
      std::string op = Next().text;
      // The three spellings of "not equal" become one, so users of the tree need to know only <>.
      if (op == "!=" || op == "^=") op = "<>";
      if (IsKw("ANY") || IsKw("SOME") || IsKw("ALL")) Fail(3001, "unimplemented feature");
      left = Binary(op, std::move(left), ParseAdditive());
      continue;
    }
    bool negated = false;
    std::size_t save = pos_;
    // NOT is consumed only when IN, LIKE or BETWEEN follows. Otherwise it stays for the caller, as
    // in a column definition with DEFAULT 0 NOT NULL, where ParseCreateTable reads it as its own
    // clause.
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
      // args[0] is the tested value and the list follows it: a IN (1, 2) gives a, 1, 2. With a
      // query, args holds only the value and subquery is set.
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
      // A third argument is present only when ESCAPE was written.
      if (AcceptKw("ESCAPE")) e->args.push_back(ParseAdditive());
      e->end = LastEnd();
      left = std::move(e);
      continue;
    }
    if (AcceptKw("BETWEEN")) {
      auto e = Make(ExprKind::Between, left->begin);
      e->negated = negated;
      e->args.push_back(std::move(left));
      // The bounds are read below the AND level so that the word AND is left for this branch. In a
      // BETWEEN 1 AND 5 AND b = 2 the args are a, 1, 5, and the second AND goes back to ParseAnd.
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
ExprPtr Parser::AddTerm(const std::string& op, ExprPtr left, ExprPtr right, bool additive) {
  // The first operator stands for the whole chain, as a chain never mixes the two levels. In 2 * 3
  // + 4 the left node has ops[0] "*", level 1, while "+" needs level 0, so a new node takes the
  // product as its first operand; Chain alone would have merged them into one flat list.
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

// The loop keeps operands in written order for evaluation from the left: 10 - 3 - 2 becomes one
// node with args 10, 3, 2 and ops -, -.
ExprPtr Parser::ParseAdditive() {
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

ExprPtr Parser::ParseMultiplicative() {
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

ExprPtr Parser::ParseUnary() {
  if (IsOp("-") || IsOp("+")) {
    // Signs recurse directly into ParseUnary, hence a guard here too. The sign is not folded into
    // a number: -5 is a Unary node over 5, and in -2 * 3 it binds to the 2 alone.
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

ExprPtr Parser::ParsePrimary() {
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
      // Oracle treats the empty string as null, so '' becomes a Null node here.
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
          // A comma means a list of values such as (a, b), which is not accepted as an expression.
          if (IsOp(",")) Fail(907, "missing right parenthesis");
          // The mark stops Chain and AddTerm from growing this node, which keeps the written
          // grouping in the tree.
          e->parenthesized = true;
        }
        ExpectClose();
        // The range is widened to take in both parentheses, so the source text of the item shows
        // them.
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
      // DATE and TIMESTAMP start a literal only before a string, and the three functions below get
      // their own syntax only before a parenthesis. Otherwise they go on to the reserved-word test
      // like other identifiers. Quoted identifiers skip all these tests.
      if ((t.text == "DATE" || t.text == "TIMESTAMP") && Peek(1).kind == TokenKind::String)
        return ParseDatetimeLiteral();
      if (t.text == "EXTRACT" && IsOp("(", 1)) return ParseExtract();
      if (t.text == "CAST" && IsOp("(", 1)) return ParseCast();
      if (t.text == "TRIM" && IsOp("(", 1)) return ParseTrim();
      if (Reserved().count(t.text)) Fail(936, "missing expression");
      [[fallthrough]];
    case TokenKind::QuotedIdentifier: {
      auto e = Make(ExprKind::Name, b);
      // The node starts as a Name and turns into a Call if a parenthesis follows; parts then holds
      // the function name.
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
        // Both words are required before either is consumed, so WITHIN alone is left for the
        // caller.
        if (IsKw("WITHIN") && IsKw("GROUP", 1)) {
          Next();
          Next();
          ExpectOpen();
          e->within = std::make_unique<WindowSpec>();
          ExpectKw("ORDER");
          ExpectKw("BY");
          do {
            e->within->order_by.push_back(ParseOrderItem());
          } while (AcceptOp(","));
          ExpectClose();
        }
        if (AcceptKw("OVER")) e->over = ParseWindow();
      }
      e->end = LastEnd();
      if (Peek().kind == TokenKind::OuterJoin) {
        // The marker (+) belongs to a column, so it is refused after a call. The end offset was
        // set before it and does not cover it.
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
ExprPtr Parser::ParseDatetimeLiteral() {
  const Token& kw = Next();
  auto e = Make(ExprKind::DateLiteral, kw.begin);
  // The keyword is kept in parts, since the text will hold only the normalized value.
  e->parts.push_back(NamePart{kw.text, false});
  const std::string text = Next().text;
  const bool timestamp = kw.text == "TIMESTAMP";
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && text[i] == ' ') ++i;
  };
  // Reads from one to max_digits digits at i, so '2024-1-5' is accepted. A longer run stops at the
  // limit and the next expect fails: in '20245-01-01' the year takes 2024 and the 5 is not a dash.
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
    // At least one blank must separate date and time, and for TIMESTAMP the time is required.
    if (i >= text.size() || text[i] != ' ') Fail(1861, "literal does not match format string");
    skip_blanks();
    d.hour = number(2);
    expect(':');
    d.minute = number(2);
    expect(':');
    d.second = number(2);
    if (i < text.size() && text[i] == '.') {
      ++i;
      // At least one digit must follow the point; nine digits at most still fit in an int. The
      // value is discarded.
      number(9);
    }
  }
  skip_blanks();
  // Leftover text is an error, so DATE '2024-01-01 10:00' fails here: only TIMESTAMP reads a time.
  if (i != text.size()) Fail(1861, "literal does not match format string");
  if (d.year == 0) Fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
  // The month must be checked before the day, because DaysInMonth needs a valid one. With
  // 2023-02-30 the month passes and the day fails with 1847.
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

ExprPtr Parser::ParseExtract() {
  // ParsePrimary has only peeked at the keyword and the parenthesis, so both are consumed here;
  // ParseCast and ParseTrim start the same way.
  auto e = Make(ExprKind::Extract, Next().begin);
  Next();  // (
  const Token& f = Peek();
  static const std::set<std::string> fields = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
  if (f.kind != TokenKind::Identifier || !fields.count(f.text))
    Fail(907, "missing right parenthesis");
  e->text = Next().text;
  ExpectKw("FROM");
  e->args.push_back(ParseExpr());
  ExpectClose();
  e->end = LastEnd();
  return e;
}

ExprPtr Parser::ParseCast() {
  auto e = Make(ExprKind::Cast, Next().begin);
  Next();  // (
  e->args.push_back(ParseExpr());
  ExpectKw("AS");
  // The target type is kept as text, while the converted value is the single argument.
  e->text = ParseTypeText();
  ExpectClose();
  e->end = LastEnd();
  return e;
}

// TRIM([LEADING | TRAILING | BOTH] [char] FROM source) becomes TRIM(source, char, mode);
// TRIM(source) stays as it is.
ExprPtr Parser::ParseTrim() {
  auto e = Make(ExprKind::Call, Peek().begin);
  e->parts.push_back(NamePart{Next().text, false});
  Next();  // (
  std::string mode;
  if (IsKw("LEADING") || IsKw("TRAILING") || IsKw("BOTH")) mode = Next().text;
  ExprPtr trim_char;
  // TRIM(BOTH FROM x) names no character, so a blank is supplied and the args become x, ' ',
  // 'BOTH'.
  if (!mode.empty() && IsKw("FROM")) {
    trim_char = Make(ExprKind::String, Peek().begin);
    trim_char->text = " ";
  } else {
    // Whether this is the character or the source is known only once FROM has been looked for.
    trim_char = ParseExpr();
  }
  if (AcceptKw("FROM")) {
    // The source is parsed second but stored first: TRIM(LEADING '0' FROM x) gives x, '0',
    // 'LEADING'.
    e->args.push_back(ParseExpr());
    e->args.push_back(std::move(trim_char));
    auto m = Make(ExprKind::String, e->begin);
    m->text = mode.empty() ? "BOTH" : mode;
    e->args.push_back(std::move(m));
  } else {
    // A mode makes sense only with FROM, so TRIM(LEADING x) fails.
    if (!mode.empty()) Fail(905, "missing keyword");
    e->args.push_back(std::move(trim_char));
    while (AcceptOp(",")) e->args.push_back(ParseExpr());
  }
  ExpectClose();
  e->end = LastEnd();
  return e;
}

ExprPtr Parser::ParseCase() {
  auto e = Make(ExprKind::Case, Next().begin);
  // args is one flat list: the operand if any, then a condition and result per WHEN, then the ELSE
  // value if any. CASE x WHEN 1 THEN 'a' ELSE 'b' END gives x, 1, 'a', 'b'; has_operand and
  // has_else are needed to read it back.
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

}  // namespace vorna::sql
