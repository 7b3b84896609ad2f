// Expressions: literals, operators, CASE, IN, LIKE, calls of built-ins and of registered
// routines, each with its storage type.
#include "platform/sql/translate/emitter.h"

#include "platform/sql/translate/builtin_signatures.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

namespace vorna::sql {

using namespace ast;

namespace {

// Decides on the digits as written: "10" passes, while "0" and "00" fail for having no other
// digit, and "1.0" and "1e3" fail for their point or exponent. A signed number is a Unary node and
// fails the kind test.
bool PositiveIntegerLiteral(const Expr& e) {
  return e.kind == ExprKind::Number && e.text.find_first_of(".eE") == std::string::npos &&
         e.text.find_first_not_of('0') != std::string::npos;
}

// The text of a text literal, for the comparison shortcut of CHAR columns.
const std::string* LiteralText(const Expr& e) {
  // The pointer refers into the node itself, so it stays valid only as long as the expression
  // tree. Null tells the caller that the operand is not a literal, which rules the shortcut out.
  return e.kind == ExprKind::String ? &e.text : nullptr;
}

// Integers count because SQLite's text functions read them as their plain decimal digits. Float is
// left out because SQLite writes 1.0 with its fraction, which is not how Oracle writes that
// number.
bool Textual(const Typed& t) {
  return t.type == StorageType::String || t.type == StorageType::Integer;
}

// SQLite refuses expression trees deeper than 1000 and parenthesis nesting past ~100, so a
// long chain is written flat in groups of kGroup terms, groups nested as a tree of groups.
constexpr std::size_t kGroup = 64;

// The SQL of a term is pasted without brackets around it, so it must already be a closed operand
// such as a name, a literal, a call or a bracketed expression.
struct Term {
  std::string op;  // operator before the term; "+" or empty for the first
  std::string sql;
};

// "(t0 op t1 op t2 ...)" for an associative operator (OR AND || * +) or a +/- chain, whose
// groups after the first start from 0 so that a leading "-" keeps its sign.
std::string GroupedChain(const std::vector<Term>& terms, const std::string& join) {
  // A short chain ends the recursion. The operator of the first term is dropped unless it is "-",
  // since the text before the group supplies the joining operator.
  if (terms.size() <= kGroup) {
    std::string sql = "(";
    for (std::size_t i = 0; i < terms.size(); ++i) {
      if (i == 0) {
        // With terms 1 to 65 of a - b - ..., the second group holds a single "- x" and becomes "(0
        // - x)". It is then added to the first group, so the subtraction survives the regrouping.
        if (terms[i].op == "-") sql += "0 - ";
      } else {
        sql += " " + terms[i].op + " ";
      }
      sql += terms[i].sql;
    }
    return sql + ")";
  }
  // Each pass divides the number of terms by 64: 5000 terms become 79 groups, those become 2, and
  // the 2 are written as one chain. Nesting therefore grows by one bracket per pass and not with
  // the length of the chain.
  std::vector<Term> groups;
  for (std::size_t i = 0; i < terms.size(); i += kGroup) {
    std::vector<Term> part(
        terms.begin() + static_cast<std::ptrdiff_t>(i),
        terms.begin() + static_cast<std::ptrdiff_t>(std::min(terms.size(), i + kGroup)));
    groups.push_back({join, GroupedChain(part, join)});
  }
  return GroupedChain(groups, join);
}

}  // namespace

// Gives every part the same operator, so that operator must be associative. An empty list would
// yield "()", which is no expression, so at least one part is needed.
std::string JoinGrouped(const std::vector<std::string>& parts, const std::string& op) {
  std::vector<Term> terms;
  for (const auto& p : parts) terms.push_back({op, p});
  return GroupedChain(terms, op);
}

namespace {

// Built-ins that SQLite's own functions compute exactly as Oracle for these argument types
// (no conversion involved); the rest go to the ORA_ functions.
std::optional<Typed> NativeBuiltin(Target target, const std::string& name, const Expr& e,
                                   const std::vector<Typed>& a, StorageType type) {
  // The two argument lists run in parallel: e.args holds the nodes as parsed and tells what is a
  // literal, while a holds the SQL and types after the conversions made in EmitCall. The result
  // type was settled before the call and is only passed on.
  const std::size_t n = a.size();
  const bool pg = target == Target::Postgres;
  // Both types must be known and equal, or the second argument a plain NULL. A bind has type
  // Unknown and so does not qualify here; for PostgreSQL the general NVL branch further down picks
  // it up.
  if (name == "NVL" && n == 2 && !a[0].is_null &&
      (a[1].is_null || (a[0].type != StorageType::Unknown && a[0].type == a[1].type)))
    return Typed{"COALESCE(" + a[0].sql + ", " + a[1].sql + ")", type, false};
  // The arguments are the operand, then pairs of search value and result, then an optional
  // default, so an even count means that a default is present. DECODE(x, 1, 'a', 2, 'b', 'c') has
  // six: pairs at 1 and 3, default at 5.
  if (name == "DECODE" && n >= 3) {
    // DECODE treats two NULLs as equal, but a simple CASE compares with "=", which is not true for
    // NULL. A single search for NULL therefore becomes an IS NULL test.
    if (n <= 4 && e.args[1]->kind == ExprKind::Null)
      return Typed{"CASE WHEN " + a[0].sql + " IS NULL THEN " + a[2].sql +
                       (n == 4 ? " ELSE " + a[3].sql : std::string()) + " END",
                   type, false};
    const bool text = a[0].type == StorageType::String;
    const bool number = a[0].type == StorageType::Integer || a[0].type == StorageType::Float;
    bool literals = text || number;
    // With literals of the operand's own class as the only search values, no search value can be
    // NULL and none needs converting, so the "=" of a simple CASE picks the same branch as DECODE.
    // One other kind of search value sends the whole call elsewhere.
    for (std::size_t i = 1; i + 1 < n && literals; i += 2)
      literals = (text && e.args[i]->kind == ExprKind::String) ||
                 (number && e.args[i]->kind == ExprKind::Number);
    if (literals) {
      std::string sql = "CASE " + a[0].sql;
      for (std::size_t i = 1; i + 1 < n; i += 2)
        sql += " WHEN " + a[i].sql + " THEN " + a[i + 1].sql;
      if (n % 2 == 0) sql += " ELSE " + a[n - 1].sql;
      return Typed{sql + " END", type, false};
    }
  }
  // Only literal positions and lengths of at least 1 are taken. For a start of zero or below,
  // Oracle, SQLite and PostgreSQL count differently, and a computed value could turn out to be
  // either.
  if (name == "SUBSTR" && (n == 2 || n == 3) &&
      (pg ? a[0].type == StorageType::String : Textual(a[0])) &&
      PositiveIntegerLiteral(*e.args[1]) && (n == 2 || PositiveIntegerLiteral(*e.args[2]))) {
    // From the first character of a non-empty text the result is never empty.
    std::string call =
        "substr(" + a[0].sql + ", " + a[1].sql + (n == 3 ? ", " + a[2].sql : "") + ")";
    if (e.args[1]->text == "1") return Typed{call, type, false};
    // A start past the end gives an empty text, as with position 5 of 'abc', and Oracle has NULL
    // for that. A start written "01" also comes here, where the extra NULLIF does no harm.
    return Typed{"NULLIF(" + call + ", '')", type, false};
  }
  // Only the one-argument form is native. The blank is named explicitly as the character to strip,
  // and a value made up of blanks alone ends as NULL, because Oracle has no empty text.
  if (name == "TRIM" && n == 1 && Textual(a[0]))
    return Typed{(pg ? "NULLIF(btrim(CAST(" + a[0].sql + " AS text), ' '), '')"
                     : "NULLIF(trim(" + a[0].sql + ", ' '), '')"),
                 type, false};
  // An integer's decimal digits are already what Oracle prints. Floats and dates have formatting
  // rules of their own and are left to the engine function.
  if (name == "TO_CHAR" && n == 1 && a[0].type == StorageType::Integer)
    return Typed{"CAST(" + a[0].sql + " AS TEXT)", type, false};
  if (!pg) return std::nullopt;
  // PostgreSQL: the polymorphic ones written natively with Oracle's NULL rules.
  auto list = [&](std::size_t from, std::size_t to) {
    std::string r;
    for (std::size_t i = from; i < to; ++i) r += (i > from ? ", " : "") + a[i].sql;
    return r;
  };
  if ((name == "NVL" && n == 2) || (name == "COALESCE" && n >= 1))
    return Typed{"COALESCE(" + list(0, n) + ")", type, false};
  if (name == "NVL2" && n == 3)
    return Typed{
        "CASE WHEN " + a[0].sql + " IS NOT NULL THEN " + a[1].sql + " ELSE " + a[2].sql + " END",
        type, false};
  if (name == "NULLIF" && n == 2) return Typed{"NULLIF(" + list(0, 2) + ")", type, false};
  // PostgreSQL's GREATEST and LEAST skip NULL arguments, so GREATEST(1, NULL) would give 1 there,
  // while Oracle gives NULL. The test in front restores that.
  if ((name == "GREATEST" || name == "LEAST") && n >= 1) {
    std::string any_null;
    for (std::size_t i = 0; i < n; ++i) any_null += (i ? " OR " : "") + a[i].sql + " IS NULL";
    return Typed{"CASE WHEN " + any_null + " THEN NULL ELSE " + name + "(" + list(0, n) + ") END",
                 type, false};
  }
  // Takes the DECODE calls that the two forms above turned down. IS NOT DISTINCT FROM lets a NULL
  // operand match a NULL search value, whatever mix of columns, binds and literals is searched.
  // The operand's SQL is repeated in each branch.
  if (name == "DECODE" && n >= 3) {
    std::string sql = "CASE";
    for (std::size_t i = 1; i + 1 < n; i += 2)
      sql += " WHEN " + a[0].sql + " IS NOT DISTINCT FROM " + a[i].sql + " THEN " + a[i + 1].sql;
    if (n % 2 == 0) sql += " ELSE " + a[n - 1].sql;
    return Typed{sql + " END", type, false};
  }
  return std::nullopt;
}

}  // namespace

namespace {

// Arguments that the text built-ins read as text. The server's functions are typed, so a
// number or a date given there is converted first, as Oracle converts it.
const std::vector<std::size_t>& TextArguments(const std::string& name) {
  // Positions count from 0. LPAD has {0, 2} because its argument 1 is the width and must stay a
  // number. A listed position may lie beyond the arguments given, as in TRIM(x), so the caller has
  // to check the bounds.
  static const std::map<std::string, std::vector<std::size_t>> kText = {
      {"UPPER", {0}},         {"LOWER", {0}},          {"INITCAP", {0}},  {"LENGTH", {0}},
      {"ASCII", {0}},         {"SUBSTR", {0}},         {"INSTR", {0, 1}}, {"TRIM", {0, 1}},
      {"LTRIM", {0, 1}},      {"RTRIM", {0, 1}},       {"LPAD", {0, 2}},  {"RPAD", {0, 2}},
      {"REPLACE", {0, 1, 2}}, {"TRANSLATE", {0, 1, 2}}};
  static const std::vector<std::size_t> kNone;
  const auto it = kText.find(name);
  return it == kText.end() ? kNone : it->second;
}

}  // namespace

Typed Emitter::EmitRoutineCall(const RoutineInfo& info, const std::string& name,
                               const std::vector<ExprPtr>& args, const Scope* scope) {
  int n = static_cast<int>(args.size());
  // The message names only the last part of the routine: "PKG.F" is shown as 'F'. For a name
  // without a dot, rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  if (n < info.min_args || n > info.max_args)
    throw OracleError::Make(6553, "PLS-306: wrong number or types of arguments in call to '" +
                                      name.substr(name.rfind('.') + 1) + "'");
  std::string sql = info.engine_name + "(";
  for (int i = 0; i < n; ++i) {
    if (i) sql += ", ";
    sql += EmitExpr(*args[static_cast<std::size_t>(i)], scope).sql;
  }
  return {sql + ")", info.result, false};
}

// Resolves a call in a fixed order: registered routine, LISTAGG, analytic function, built-in
// aggregate, scalar built-in. A routine therefore hides a built-in of the same name. Within the
// scalar part, argument conversions come before NativeBuiltin, which tests the types and pastes
// the SQL it is handed.
Typed Emitter::EmitCall(const Expr& e, const Scope* scope) {
  std::string upper = UpperName(e.parts);
  // A dotted name can only be a registered routine, so a failed lookup is an invalid identifier. A
  // single name goes on to the built-ins when no routine has it.
  if (e.parts.size() > 1 || routines_(upper)) {
    if (const RoutineInfo* info = routines_(upper))
      return EmitRoutineCall(*info, upper, e.args, scope);
    throw OracleError::Make(904, InvalidIdentifier(e.parts));
  }
  // Three parallel lists, filled from left to right. The types are those of the arguments as
  // written, so ResolveBuiltin chooses the function and result type before any conversion below
  // changes them.
  std::vector<Typed> args;
  std::vector<StorageType> types;
  std::vector<bool> nulls;
  for (const auto& a : e.args) {
    args.push_back(EmitExpr(*a, scope));
    types.push_back(args.back().type);
    nulls.push_back(args.back().is_null);
  }
  if (upper == "LISTAGG") return EmitListagg(e, args, scope);
  // LISTAGG has already returned, so WITHIN GROUP on any other name is refused here and none of
  // the later steps has to consider it.
  if (e.within) throw OracleError::Make(30484, "missing window specification for this function");
  if (auto analytic = EmitAnalytic(e, upper, args, scope)) return *analytic;
  BuiltinCall call;
  if (!ResolveBuiltin(upper, types, nulls, call))
    throw OracleError::Make(904, InvalidIdentifier(e.parts));
  // The analytic-only functions have returned by now, which leaves aggregates as the only
  // functions that may carry OVER.
  if (e.over && !call.aggregate)
    throw OracleError::Make(923, "FROM keyword not found where expected");
  // Aggregates leave here, before the scalar conversions. The window text is empty without OVER,
  // so sum(x) and sum(x) OVER (...) are built by the same line, with DISTINCT inside the brackets.
  if (call.aggregate) {
    const std::string over = e.over ? EmitWindow(*e.over, scope) : std::string();
    if (e.star) {
      if (upper != "COUNT") throw OracleError::Make(936, "missing expression");
      return {"count(*)" + over, StorageType::Integer, false};
    }
    if (args.size() != 1) throw OracleError::Make(909, "invalid number of arguments");
    return {call.engine_name + "(" + (e.distinct ? "DISTINCT " : "") + args[0].sql + ")" + over,
            call.type, false};
  }
  if (e.star || e.distinct) throw OracleError::Make(936, "missing expression");
  // The server's text functions see a CHAR(n) value without its trailing blanks; Oracle's
  // see all n characters.
  if (Pg())
    for (auto& a : args)
      if (a.char_len > 0) a = {ServerCharAsText(a), StorageType::String};
  if (Pg() && upper == "DECODE" && args.size() < 3)
    throw OracleError::Make(938, "not enough arguments for function");
  if (upper == "DECODE" && args.size() >= 3) ConvertDecodeArguments(target_, args, call.type);
  // NVL returns its second argument in the first one's type.
  if (upper == "NVL" && args.size() == 2 && !args[0].is_null)
    args[1] = ConvertTo(target_, args[1], args[0].type);
  if (Pg() && (upper == "GREATEST" || upper == "LEAST" || upper == "COALESCE") && !args.empty()) {
    // Finds the first argument with a known type, and the others are converted to it: in
    // GREATEST(NULL, 5, '7') that is Integer, so '7' becomes a number. A bind has type Unknown, so
    // the search moves past it as well.
    StorageType first = StorageType::Unknown;
    for (const auto& a : args)
      if (first == StorageType::Unknown && !a.is_null) first = a.type;
    for (auto& a : args) a = ConvertTo(target_, a, first);
  }
  if (Pg())
    for (std::size_t i : TextArguments(upper))
      if (i < args.size() && args[i].type != StorageType::Unknown)
        args[i] = ConvertTo(target_, args[i], StorageType::String);
  // Must stay after the conversions: its branches compare argument types and copy the converted
  // SQL. Whatever it turns down becomes a call of the engine function found by ResolveBuiltin.
  if (auto native = NativeBuiltin(target_, upper, e, args, call.type)) return *native;
  return {FunctionCall(call.engine_name, args), call.type, false};
}

std::string Emitter::FunctionCall(std::string_view function, const std::vector<Typed>& args) {
  std::string sql = Fn(function) + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) sql += ", ";
    // The server's functions are typed: each argument states its type.
    const char* type = Pg() ? ServerTypeName(args[i].type) : "";
    // A bare NULL has no type by which PostgreSQL could choose a function, so it is passed as text
    // whatever type it carries here. An empty type name, as for SQLite, leaves the argument
    // without a cast.
    if (Pg() && args[i].is_null) type = "text";
    sql += *type ? "CAST(" + args[i].sql + " AS " + type + ")" : args[i].sql;
  }
  return sql + ")";
}

// a || b || c. Text and integer operands concatenate natively with Oracle's meaning
// (NULL as empty, an empty result as NULL); other types go through ORA_CONCAT, which
// writes numbers and dates as Oracle does. literal[i]: parts[i] is a text literal.
Typed Emitter::EmitConcat(const std::vector<Typed>& parts, const std::vector<bool>& literal) {
  if (Pg()) {
    // concat() skips NULLs; numbers and dates are written as Oracle writes them.
    std::string sql;
    bool has_literal = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // A NULL part adds nothing to the text, so it is dropped here. If every part was NULL, the
      // list stays empty and the result is a NULL marked as such, which lets an enclosing
      // expression recognise it.
      if (parts[i].is_null) continue;
      has_literal = has_literal || literal[i];
      // concat() takes arguments of any type and writes an integer as its digits, so integers and
      // binds go in unchanged. Floats and dates need Oracle's text form first.
      const Typed t = parts[i].type == StorageType::Integer || parts[i].type == StorageType::Unknown
                          ? parts[i]
                          : ConvertTo(target_, parts[i], StorageType::String);
      sql += (sql.empty() ? "" : ", ") + t.sql;
    }
    if (sql.empty()) return {"NULL", StorageType::String, true};
    if (has_literal) return {"concat(" + sql + ")", StorageType::String, false};
    return {"NULLIF(concat(" + sql + "), '')", StorageType::String, false};
  }
  bool native = true;
  for (const Typed& t : parts)
    if (!t.is_null && t.type != StorageType::String && t.type != StorageType::Integer)
      native = false;
  if (!native) {
    // ORA_CONCAT nests: pair the calls up as a balanced tree.
    std::vector<std::string> level;
    for (const Typed& t : parts) level.push_back(t.sql);
    // Joins neighbours until one call is left: a, b, c, d, e become (ab), (cd), e, then (abcd), e,
    // then one. That is three levels instead of four, and the saving grows with the length. An odd
    // last item moves up unchanged, so the order of the text is kept.
    while (level.size() > 1) {
      std::vector<std::string> next;
      for (std::size_t i = 0; i < level.size(); i += 2)
        next.push_back(i + 1 < level.size() ? "ORA_CONCAT(" + level[i] + ", " + level[i + 1] + ")"
                                            : level[i]);
      level = std::move(next);
    }
    return {level[0], StorageType::String, false};
  }
  std::vector<Term> terms;
  bool has_literal = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].is_null) continue;
    has_literal = has_literal || literal[i];
    // In SQLite, NULL || x is NULL, so each operand that might be NULL is turned into an empty
    // text first. Literals need no such guard: a || 'x' becomes (IFNULL(a, '') || 'x').
    terms.push_back({"||", literal[i] ? parts[i].sql : "IFNULL(" + parts[i].sql + ", '')"});
  }
  if (terms.empty()) return {"NULL", StorageType::String, true};
  std::string sql = GroupedChain(terms, "||");
  // A literal operand (never empty: '' is NULL) makes the result non-empty.
  if (has_literal) return {sql, StorageType::String, false};
  return {"NULLIF(" + sql + ", '')", StorageType::String, false};
}

// One step of arithmetic: acc op b; text operands become numbers.
Typed Emitter::EmitArithmetic(const std::string& op, const Typed& text_a, const Typed& text_b) {
  // Dates must keep their type, as it selects the date forms below. Everything else passes through
  // TextAsNumber, so '5' + 1 is worked out on numbers.
  const bool ad = text_a.type == StorageType::DateTime, bd = text_b.type == StorageType::DateTime;
  const Typed a = ad ? text_a : TextAsNumber(target_, text_a);
  const Typed b = bd ? text_b : TextAsNumber(target_, text_b);
  if (Pg()) {
    // PostgreSQL truncates the quotient of two integers, so 7 / 2 would give 3. Casting the left
    // side to numeric makes it 3.5, as in Oracle.
    if (op == "/")
      return {"(CAST(" + a.sql + " AS numeric) / " + b.sql + ")", StorageType::Float, false};
    if (op == "+" && ad && bd) throw OracleError::Make(975, "date + date not allowed");
    // Subtracting two timestamps gives an interval. Its length in seconds divided by the 86400
    // seconds of a day is Oracle's difference in days: 36 hours are 129600 seconds, or 1.5.
    if (op == "-" && ad && bd)
      return {"(EXTRACT(EPOCH FROM (" + a.sql + " - " + b.sql + ")) / 86400)", StorageType::Float,
              false};
    // The number counts days, so d + 0.5 adds twelve hours. For "+" the date is put first,
    // whichever side it stood on. The brackets keep the operand whole under the multiplication,
    // and timestamp(0) holds whole seconds, as an Oracle DATE does.
    if ((op == "+" && (ad || bd)) || (op == "-" && ad))
      return {"CAST(" + (ad ? a.sql : b.sql) + " " + op + " (" + (ad ? b.sql : a.sql) +
                  ") * interval '1 day' AS timestamp(0))",
              StorageType::DateTime, false};
  }
  // SQLite's own "/" truncates between integers and returns NULL for a zero divisor, so division
  // is not written with the operator.
  if (op == "/")
    return {Fn("ORA_DIV") + "(" + a.sql + ", " + b.sql + ")", StorageType::Float, false};
  if (op == "+" && (ad || bd)) {
    if (ad && bd) throw OracleError::Make(975, "date + date not allowed");
    return {"ORA_DATE_ADD(" + (ad ? a.sql : b.sql) + ", " + (ad ? b.sql : a.sql) + ")",
            StorageType::DateTime, false};
  }
  // Taking days from a date is adding their negative. The brackets put the minus in front of the
  // whole operand, so d - (a + b) does not turn into -a + b.
  if (op == "-" && ad) {
    if (bd) return {"ORA_DATE_DIFF(" + a.sql + ", " + b.sql + ")", StorageType::Float, false};
    return {"ORA_DATE_ADD(" + a.sql + ", -(" + b.sql + "))", StorageType::DateTime, false};
  }
  return {"(" + a.sql + " " + op + " " + b.sql + ")", ArithmeticType(a.type, b.type), false};
}

// An arithmetic chain of one level, left to right. Runs of || concatenate; runs of + - and
// of * over non-dates are written flat (grouped); dates and division go one step at a time.
Typed Emitter::EmitChain(const Expr& e, const Scope* scope) {
  // All operands are emitted first, from left to right. ops[i] stands between args[i] and args[i +
  // 1], so there is one operator fewer than operands. acc holds the SQL of everything to the left
  // of position i.
  std::vector<Typed> v;
  v.reserve(e.args.size());
  for (const auto& a : e.args) v.push_back(EmitExpr(*a, scope));
  const std::size_t n = v.size();
  Typed acc = v[0];
  bool acc_literal = e.args[0]->kind == ExprKind::String;
  std::size_t i = 0;
  while (i + 1 < n) {
    const std::string op = e.ops[i];
    if (op == "||") {
      // The run starts with what has been built so far: in 1 + 2 || 'x' the sum is finished first
      // and becomes the first part. It counts as a literal only while it is still the untouched
      // first operand.
      std::vector<Typed> parts{acc};
      std::vector<bool> literal{acc_literal};
      for (; i + 1 < n && e.ops[i] == "||"; ++i) {
        parts.push_back(v[i + 1]);
        literal.push_back(e.args[i + 1]->kind == ExprKind::String);
      }
      acc = EmitConcat(parts, literal);
      acc_literal = false;
      continue;
    }
    acc_literal = false;
    const bool additive = op == "+" || op == "-";
    // A flat run needs a left side and a next operand that are not dates, and it stops in front of
    // a date. In 1 + 2 + d the sum (1 + 2) is closed, and the date step then adds it to d. In d1 -
    // d2 + 3 the difference is a number, so a flat run follows it.
    if ((additive || op == "*") && acc.type != StorageType::DateTime &&
        v[i + 1].type != StorageType::DateTime) {
      acc = TextAsNumber(target_, acc);
      std::vector<Term> terms{{"", acc.sql}};
      StorageType type = acc.type;
      for (; i + 1 < n && v[i + 1].type != StorageType::DateTime &&
             (additive ? e.ops[i] == "+" || e.ops[i] == "-" : e.ops[i] == "*");
           ++i) {
        const Typed term = TextAsNumber(target_, v[i + 1]);
        terms.push_back({e.ops[i], term.sql});
        type = ArithmeticType(type, term.type);
      }
      acc = {GroupedChain(terms, additive ? "+" : "*"), type, false};
      continue;
    }
    // Division and date steps consume one operator each and then go back to the loop. a * b / c *
    // d gives a run for a * b, one division, and a second run for the last product.
    acc = EmitArithmetic(op, acc, v[i + 1]);
    ++i;
  }
  return acc;
}

// EXTRACT: YEAR, MONTH and DAY of a date; HOUR, MINUTE and SECOND only of a timestamp
// (here: a TIMESTAMP literal), as Oracle refuses them for DATE values.
Typed Emitter::EmitExtract(const Expr& e, const Scope* scope) {
  Typed a = EmitExpr(*e.args[0], scope);
  const bool timestamp =
      e.args[0]->kind == ExprKind::DateLiteral && e.args[0]->parts[0].text == "TIMESTAMP";
  const bool time_field = e.text == "HOUR" || e.text == "MINUTE" || e.text == "SECOND";
  // Type Unknown is let through because a bind's type is not known while translating. A NULL
  // literal is refused whatever type it carries.
  if ((a.type != StorageType::DateTime && a.type != StorageType::Unknown) || a.is_null ||
      (time_field && !timestamp))
    throw OracleError::Make(30076, "invalid extract field for extract source");
  static const std::map<std::string, std::string> masks = {{"YEAR", "YYYY"}, {"MONTH", "MM"},
                                                           {"DAY", "DD"},    {"HOUR", "HH24"},
                                                           {"MINUTE", "MI"}, {"SECOND", "SS"}};
  if (Pg())
    return {"CAST(EXTRACT(" + e.text + " FROM " + a.sql + ") AS numeric)", StorageType::Integer,
            false};
  // The mask yields text with leading zeros, and the cast removes them: month '03' becomes 3. at()
  // throws for a name outside the table, so the field must be one of the six.
  return {"CAST(ORA_TO_CHAR_DATE(" + a.sql + ", '" + masks.at(e.text) + "') AS INTEGER)",
          StorageType::Integer, false};
}

// CAST(x AS VARCHAR2(n) | VARCHAR(n) | CHAR[(n)] | NUMBER[(p[,s])] | INTEGER | DATE).
Typed Emitter::EmitCast(const Expr& e, const Scope* scope) {
  Typed a = EmitExpr(*e.args[0], scope);
  const std::string& type = e.text;
  const std::size_t open = type.find('(');
  const std::string base = type.substr(0, open);
  std::vector<int> sizes;
  if (open != std::string::npos) {
    // Takes the text between the brackets, on the assumption that the type ends with ")".
    // NUMBER(10,2) gives "10,2", and from that the sizes 10 and 2.
    std::string inner = type.substr(open + 1, type.size() - open - 2);
    std::size_t from = 0;
    // The condition is "<=" so that a trailing comma leads to one more round with an empty part,
    // which is refused. Five digits at most also keep std::stoi within the range of int.
    while (from <= inner.size()) {
      std::size_t comma = inner.find(',', from);
      std::string part =
          inner.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
      if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos ||
          part.size() > 5)
        throw OracleError::Make(910, "specified length too long for its datatype");
      sizes.push_back(std::stoi(part));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  auto inconsistent = [](const char* expected, const char* got) {
    return OracleError::Make(
        932, std::string("inconsistent datatypes: expected ") + expected + " got " + got);
  };
  if (a.is_null)
    return {"NULL", base == "DATE" ? StorageType::DateTime : StorageType::String, true};
  if (base == "VARCHAR2" || base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR2") {
    const bool is_char = base == "CHAR";
    if (sizes.empty() && !is_char) throw OracleError::Make(906, "missing left parenthesis");
    // CHAR without a length means CHAR(1). The VARCHAR types have no default length and were
    // refused just above.
    const int n = sizes.empty() ? 1 : sizes[0];
    if (sizes.size() > 1) throw OracleError::Make(907, "missing right parenthesis");
    if (n < 1) throw OracleError::Make(1401, "inserted value too large for column");
    if (n > (is_char ? 2000 : 4000))
      throw OracleError::Make(910, "specified length too long for its datatype");
    const Typed width{std::to_string(n), StorageType::Integer},
        pad{is_char ? "1" : "0", StorageType::Integer};
    // Width and padding flag are passed as typed integers, so FunctionCall can cast them for
    // PostgreSQL like any other argument. The last field marks a CHAR result, which makes later
    // comparisons with it blank-padded.
    return {FunctionCall("ORA_CAST_CHAR", {a, width, pad}), StorageType::String, false, is_char};
  }
  if (base == "NUMBER" || base == "INTEGER" || base == "INT") {
    if (a.type == StorageType::DateTime) throw inconsistent("NUMBER", "DATE");
    if (sizes.size() > 2 || (base != "NUMBER" && !sizes.empty()))
      throw OracleError::Make(907, "missing right parenthesis");
    // Precision 0 stands for a NUMBER without any size, while INTEGER and INT count as NUMBER(38).
    int p = sizes.empty() ? 0 : sizes[0];
    int sc = sizes.size() > 1 ? sizes[1] : 0;
    if (base != "NUMBER") p = 38;
    if (!sizes.empty() && (p < 1 || p > 38))
      throw OracleError::Make(1727, "numeric precision specifier is out of range (1 to 38)");
    if (sc < -84 || sc > 127)
      throw OracleError::Make(1728, "numeric scale specifier is out of range (-84 to 127)");
    // NUMBER(5) has no decimals and is stored as Integer, NUMBER(5,2) as Float. A bare NUMBER
    // keeps whatever fraction it has, so it is Float, and over a value that is already numeric it
    // changes nothing.
    StorageType t = p != 0 && sc <= 0 ? StorageType::Integer : StorageType::Float;
    if (p == 0 && (a.type == StorageType::Integer || a.type == StorageType::Float))
      return {a.sql, a.type, false};
    const Typed precision{std::to_string(p), StorageType::Integer},
        scale{std::to_string(sc), StorageType::Integer};
    return {FunctionCall("ORA_CAST_NUMBER", {a, precision, scale}), t, false};
  }
  if (base == "DATE") {
    if (!sizes.empty()) throw OracleError::Make(907, "missing right parenthesis");
    if (a.type == StorageType::DateTime) return a;
    if (a.type == StorageType::Integer || a.type == StorageType::Float)
      throw inconsistent("DATE", "NUMBER");
    // What is left is text or a bind. Marking it as String makes ConvertTo read a bind as text
    // too.
    return ConvertTo(target_, {a.sql, StorageType::String, false}, StorageType::DateTime);
  }
  throw OracleError::Make(902, "invalid datatype");
}

// Covers three shapes of node: a chain with its own operator list, an AND or OR with any number of
// operands, and a comparison of exactly two.
Typed Emitter::EmitBinary(const Expr& e, const Scope* scope) {
  const std::string& op = e.text;
  if (!e.ops.empty()) return EmitChain(e, scope);
  if (op == "AND" || op == "OR") {
    std::vector<Term> terms;
    for (const auto& a : e.args)
      terms.push_back({terms.empty() ? "" : op, EmitExpr(*a, scope).sql});
    return {GroupedChain(terms, op), StorageType::Integer, false};
  }
  // comparisons
  Typed a = EmitExpr(*e.args[0], scope), b = EmitExpr(*e.args[1], scope);
  // May rewrite both sides to a common type, so it has to run before their SQL is used. The
  // literal texts are taken from the original nodes, since the rewritten SQL no longer shows
  // whether an operand was a literal.
  const bool padded = UnifyComparison(target_, a, b);
  return {
      ComparisonSql(target_, a, op, b, padded, LiteralText(*e.args[0]), LiteralText(*e.args[1])),
      StorageType::Integer, false};
}

// CASE: the WHEN values of a simple CASE and all the results must be of one type class
// (ORA-00932 otherwise, as the result type is the first result's).
Typed Emitter::EmitCase(const Expr& e, const Scope* scope) {
  std::string sql = "CASE";
  std::size_t i = 0;
  Typed operand;
  if (e.has_operand) operand = EmitExpr(*e.args[i++], scope);
  // The arguments lie in one list: the operand if there is one, WHEN and THEN in pairs, then ELSE
  // if there is one. This is the end of the pairs.
  const std::size_t end = e.args.size() - (e.has_else ? 1 : 0);
  StorageType type = StorageType::Unknown;
  auto result = [&](const Expr& x) {
    Typed r = EmitExpr(x, scope);
    RequireSameClass(type, r);
    // The first result that is not NULL sets the type, and later ones can only widen Integer to
    // Float: THEN 1 ELSE 2.5 is Float. With nothing but NULL results the type stays Unknown.
    if (type == StorageType::Unknown && !r.is_null) type = r.type;
    if (type == StorageType::Integer && r.type == StorageType::Float) type = StorageType::Float;
    return r.sql;
  };
  // The branches are collected apart from the operand, because whether the operand needs a
  // collation is known only after the last WHEN value.
  std::string body;
  bool padded = e.has_operand && operand.is_char;
  bool fitted = padded;
  for (; i + 1 < end + 1 && i < end; i += 2) {
    Typed w = EmitExpr(*e.args[i], scope);
    if (e.has_operand) {
      if (!operand.is_null) RequireSameClass(operand.type, w);
      // One value that is not CHAR ends blank-padded comparison for the whole CASE. The collation
      // is also left out when every WHEN value is a literal already fitted to the operand's
      // length, since plain equality then gives the same answer.
      padded = padded && w.is_char;
      const std::string fit = FittedCharLiteral(operand, LiteralText(*e.args[i]));
      fitted = fitted && !fit.empty();
      if (!fit.empty()) w.sql = fit;
    }
    body += " WHEN " + w.sql;
    body += " THEN " + result(*e.args[i + 1]);
  }
  if (e.has_else) body += " ELSE " + result(*e.args.back());
  if (e.has_operand)
    sql += " " + operand.sql + (padded && !fitted && !Pg() ? " COLLATE ORA_CHAR" : "");
  return {sql + body + " END", type, false};
}

// x [NOT] IN (list): each value meets x as in x = value; blank-padded when all are CHAR.
Typed Emitter::EmitIn(const Expr& e, const Scope* scope) {
  Typed x = EmitExpr(*e.args[0], scope);
  std::string list;
  if (e.subquery) {
    std::vector<OutputColumn> cols;
    list = EmitSelect(*e.subquery, scope, cols);
    return {"(" + x.sql + (e.negated ? " NOT IN (" : " IN (") + list + "))", StorageType::Integer,
            false};
  }
  std::vector<Typed> items;
  bool padded = x.is_char;
  for (std::size_t i = 1; i < e.args.size(); ++i) {
    items.push_back(EmitExpr(*e.args[i], scope));
    // x is passed along and may change its type on the way. NULL items are skipped, so a NULL in
    // the list does not switch off blank-padded comparison.
    if (!items.back().is_null) padded = UnifyComparison(target_, x, items.back()) && padded;
  }
  // A text x converted by a later value: the earlier text values convert the same way.
  for (auto& item : items) UnifyComparison(target_, x, item);
  bool fitted = padded;
  for (std::size_t i = 0; i < items.size(); ++i) {
    std::string item = items[i].sql;
    // Each CHAR literal that fits the column compares plainly; the rest need the collation.
    const std::string fit = x.is_char ? FittedCharLiteral(x, LiteralText(*e.args[i + 1])) : "";
    // Item i comes from argument i + 1, as argument 0 is x. A NULL equals nothing under either
    // collation, so it does not force one.
    fitted = fitted && (!fit.empty() || items[i].is_null);
    if (!fit.empty()) item = fit;
    list += (i ? ", " : "") + item;
  }
  return {"(" + x.sql + (padded && !fitted && !Pg() ? " COLLATE ORA_CHAR" : "") +
              (e.negated ? " NOT IN (" : " IN (") + list + "))",
          StorageType::Integer, false};
}

Typed Emitter::EmitBetween(const Expr& e, const Scope* scope) {
  Typed a = EmitExpr(*e.args[0], scope), lo = EmitExpr(*e.args[1], scope),
        hi = EmitExpr(*e.args[2], scope);
  // The upper bound may change the type of the tested value after the lower bound was matched to
  // it, so the lower bound is matched once more. That third call is made only for its conversion,
  // as the padding is already decided.
  bool padded = UnifyComparison(target_, a, lo);
  padded = UnifyComparison(target_, a, hi) && padded;
  UnifyComparison(target_, a, lo);
  // bpchar comparison in PostgreSQL ignores trailing blanks, which gives the blank-padded order.
  // For SQLite the collation on the tested value alone is enough, as it is the left operand of
  // both comparisons.
  if (padded && Pg())
    return {"(CAST(" + a.sql + " AS bpchar)" + (e.negated ? " NOT BETWEEN " : " BETWEEN ") +
                "CAST(" + lo.sql + " AS bpchar) AND CAST(" + hi.sql + " AS bpchar))",
            StorageType::Integer, false};
  return {"(" + a.sql + (padded && !Pg() ? " COLLATE ORA_CHAR" : "") +
              (e.negated ? " NOT BETWEEN " : " BETWEEN ") + lo.sql + " AND " + hi.sql + ")",
          StorageType::Integer, false};
}

// The single entry for every kind of node: the other methods come back here for their operands, so
// nesting of any shape is handled by recursion. Conditions are typed Integer.
Typed Emitter::EmitExpr(const Expr& e, const Scope* scope) {
  switch (e.kind) {
    case ExprKind::Null:
      return {"NULL", StorageType::Unknown, true};
    case ExprKind::Number: {
      bool integer = e.text.find_first_of(".eE") == std::string::npos;
      return {e.text, integer ? StorageType::Integer : StorageType::Float, false};
    }
    // The last field marks the literal as CHAR, as Oracle treats text literals. Compared with a
    // CHAR column it is therefore blank-padded.
    case ExprKind::String:
      return {SqlString(e.text), StorageType::String, false, true};
    // Indexes count from 0 and placeholders from 1, so index 0 is written ?1 or $1. The explicit
    // number lets the same SQL appear twice, as the operand does in a DECODE, and still mean one
    // parameter.
    case ExprKind::Bind: {
      int idx = ParamIndex(e.text);
      last_bind_ = idx;
      return {(Pg() ? "$" : "?") + std::to_string(idx + 1), StorageType::Unknown, false};
    }
    case ExprKind::Name:
      return EmitName(e, scope);
    case ExprKind::Star:
      throw OracleError::Make(936, "missing expression");
    case ExprKind::Unary: {
      Typed a = EmitExpr(*e.args[0], scope);
      if (e.text == "NOT") return {"(NOT " + a.sql + ")", StorageType::Integer, false};
      // A sign makes its operand a number, and a bind counts as Float because its value may have a
      // fraction. The brackets matter for a double minus: it comes out as (-(-5)), not as "--",
      // which starts a comment in SQL.
      a = TextAsNumber(target_, a);
      StorageType t = a.type == StorageType::Unknown ? StorageType::Float : a.type;
      return {"(" + e.text + a.sql + ")", t, false};
    }
    case ExprKind::Binary:
      return EmitBinary(e, scope);
    case ExprKind::Call:
      return EmitCall(e, scope);
    case ExprKind::Case:
      return EmitCase(e, scope);
    case ExprKind::In:
      return EmitIn(e, scope);
    case ExprKind::Exists: {
      std::vector<OutputColumn> cols;
      std::string sub = EmitSelect(*e.subquery, scope, cols);
      return {std::string(e.negated ? "(NOT EXISTS (" : "(EXISTS (") + sub + "))",
              StorageType::Integer, false};
    }
    case ExprKind::Between:
      return EmitBetween(e, scope);
    case ExprKind::Like: {
      // PostgreSQL defines LIKE for text only, so other subjects are turned into text first. A
      // bind needs a plain cast, as there is no known type to convert from.
      Typed subject = EmitExpr(*e.args[0], scope);
      if (Pg() && subject.type != StorageType::String)
        subject = subject.type == StorageType::Unknown
                      ? CastUntyped(target_, subject, StorageType::String)
                      : ConvertTo(target_, subject, StorageType::String);
      std::string sql = "(" + subject.sql + (e.negated ? " NOT LIKE " : " LIKE ") +
                        EmitExpr(*e.args[1], scope).sql;
      if (e.args.size() > 2) sql += " ESCAPE " + EmitExpr(*e.args[2], scope).sql;
      return {sql + ")", StorageType::Integer, false};
    }
    case ExprKind::IsNull:
      return {"(" + EmitExpr(*e.args[0], scope).sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"),
              StorageType::Integer, false};
    case ExprKind::Subquery: {
      std::vector<OutputColumn> cols;
      std::string sub = EmitSelect(*e.subquery, scope, cols);
      if (cols.size() != 1) throw OracleError::Make(913, "too many values");
      if (Pg()) return {"(" + sub + ")", cols[0].type, false};  // a second row: SQLSTATE 21000
      // ORA_ONE_ROW raises ORA-01427 at a second row; two rows are enough to know.
      const std::string name = "vorna$sq" + std::to_string(++subquery_count_);
      // The CTE renames the single column to "V", whatever the subquery calls it, so the outer
      // SELECT can refer to it. The running number gives each subquery its own CTE name, including
      // when one is nested in another.
      return {"(WITH \"" + name + "\"(\"V\") AS (SELECT * FROM (" + sub +
                  ") LIMIT 2) SELECT ORA_ONE_ROW(\"V\") FROM \"" + name + "\")",
              cols[0].type, false};
    }
    case ExprKind::DateLiteral:
      if (Pg())
        return {"CAST(" + SqlString(e.text) + " AS timestamp)", StorageType::DateTime, false};
      return {SqlString(e.text), StorageType::DateTime, false};
    case ExprKind::Extract:
      return EmitExtract(e, scope);
    case ExprKind::Cast:
      return EmitCast(e, scope);
  }
  throw OracleError::Make(936, "missing expression");
}

}  // namespace vorna::sql

namespace vorna::sql {

// The analytic-only functions; nullopt for any other name. An aggregate with OVER is
// written by EmitCall with EmitWindow.
std::optional<Typed> Emitter::EmitAnalytic(const Expr& e, const std::string& name,
                                           const std::vector<Typed>& args, const Scope* scope) {
  static const std::set<std::string> kRanking = {"ROW_NUMBER", "RANK", "DENSE_RANK", "PERCENT_RANK",
                                                 "CUME_DIST"};
  static const std::set<std::string> kValue = {"LAG", "LEAD", "FIRST_VALUE", "LAST_VALUE"};
  const bool ranking = kRanking.count(name) > 0;
  if (!ranking && !kValue.count(name) && name != "NTILE") {
    // Any other name goes back to EmitCall, but an aggregate with OVER is first held to the same
    // rule on where windows may stand.
    if (e.over && !rownum_window_)
      throw OracleError::Make(30483, "window  functions are not allowed here");
    return std::nullopt;
  }
  if (!e.over) throw OracleError::Make(30484, "missing window specification for this function");
  if (!rownum_window_) throw OracleError::Make(30483, "window  functions are not allowed here");
  if (e.star || e.distinct)
    throw OracleError::Make(30482, "DISTINCT option not allowed for this function");
  // Ranks, buckets and row offsets mean nothing without an order, so it is required for them.
  // FIRST_VALUE and LAST_VALUE are accepted without one.
  const bool needs_order = name != "FIRST_VALUE" && name != "LAST_VALUE";
  if (needs_order && e.over->order_by.empty())
    throw OracleError::Make(30485, "missing ORDER BY expression in the window specification");
  const std::size_t n = args.size();
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string over = EmitWindow(*e.over, scope);
  if (ranking) {
    if (n) throw OracleError::Make(909, "invalid number of arguments");
    // The first three count rows and are whole numbers. PERCENT_RANK and CUME_DIST give fractions
    // between 0 and 1.
    const StorageType type = name == "ROW_NUMBER" || name == "RANK" || name == "DENSE_RANK"
                                 ? StorageType::Integer
                                 : StorageType::Float;
    return Typed{lower + "()" + over, type, false};
  }
  if (name == "NTILE") {
    if (n != 1) throw OracleError::Make(909, "invalid number of arguments");
    const Typed buckets = TextAsNumber(target_, args[0]);
    return Typed{
        "ntile(" + (Pg() ? "CAST(" + buckets.sql + " AS integer)" : buckets.sql) + ")" + over,
        StorageType::Integer, false};
  }
  const bool shift = name == "LAG" || name == "LEAD";
  // LAG and LEAD take a value, an offset and a fallback, the last two optional. FIRST_VALUE and
  // LAST_VALUE take the value alone.
  if (n < 1 || n > (shift ? 3u : 1u)) throw OracleError::Make(909, "invalid number of arguments");
  Typed value = args[0];
  if (Pg() && value.char_len > 0) value = {ServerCharAsText(value), StorageType::String};
  std::string sql = lower + "(" + value.sql;
  if (n >= 2) {
    const Typed offset = TextAsNumber(target_, args[1]);
    sql += ", " + (Pg() ? "CAST(" + offset.sql + " AS integer)" : offset.sql);
  } else if (n == 1 && shift && Pg()) {
    sql += ", 1";
  }
  if (n == 3) {
    // The fallback stands in for a missing row, so it must have the value's type, which is also
    // the result's type. PostgreSQL cannot tell the type of a NULL or a bind here, so that type is
    // stated with a cast.
    Typed fallback = ConvertTo(target_, args[2], value.type);
    if (Pg() && (fallback.is_null || fallback.type == StorageType::Unknown))
      fallback.sql = "CAST(" + fallback.sql + " AS " + ServerTypeName(value.type) + ")";
    sql += ", " + fallback.sql;
  }
  return Typed{sql + ")" + over, value.type, false};
}

// " OVER (PARTITION BY ... ORDER BY ... frame)" with Oracle's NULLS order spelled out.
std::string Emitter::EmitWindow(const WindowSpec& w, const Scope* scope) {
  std::string sql = " OVER (";
  if (!w.partition_by.empty()) {
    sql += "PARTITION BY ";
    for (std::size_t i = 0; i < w.partition_by.size(); ++i)
      sql += (i ? ", " : "") + EmitExpr(*w.partition_by[i], scope).sql;
  }
  if (!w.order_by.empty()) {
    sql += w.partition_by.empty() ? "ORDER BY " : " ORDER BY ";
    for (std::size_t i = 0; i < w.order_by.size(); ++i) {
      const OrderItem& o = w.order_by[i];
      // Oracle sorts NULL as the largest value: last when ascending, first when descending. SQLite
      // treats it as the smallest, so the position is always written out. An explicit NULLS clause
      // overrides the default.
      const bool nulls_first =
          o.nulls == NullsOrder::First || (o.nulls == NullsOrder::Default && o.desc);
      sql += (i ? ", " : "") + EmitExpr(*o.expr, scope).sql + (o.desc ? " DESC" : " ASC") +
             (nulls_first ? " NULLS FIRST" : " NULLS LAST");
    }
  }
  // Without units there is no frame and the engine's default applies. Otherwise both bounds are
  // read, and a bound of kind Preceding or Following must have an offset expression.
  if (!w.units.empty()) {
    auto bound = [&](const FrameBound& b) -> std::string {
      switch (b.kind) {
        case FrameBound::Kind::UnboundedPreceding:
          return "UNBOUNDED PRECEDING";
        case FrameBound::Kind::UnboundedFollowing:
          return "UNBOUNDED FOLLOWING";
        case FrameBound::Kind::CurrentRow:
          return "CURRENT ROW";
        case FrameBound::Kind::Preceding:
        case FrameBound::Kind::Following:
          break;
      }
      return EmitExpr(*b.offset, scope).sql +
             (b.kind == FrameBound::Kind::Preceding ? " PRECEDING" : " FOLLOWING");
    };
    sql += " " + w.units + " BETWEEN " + bound(w.start) + " AND " + bound(w.end);
  }
  return sql + ")";
}

}  // namespace vorna::sql

namespace vorna::sql {

// LISTAGG(value [, separator]) WITHIN GROUP (ORDER BY ...) as an aggregate.
Typed Emitter::EmitListagg(const Expr& e, std::vector<Typed> args, const Scope* scope) {
  if (!e.within) throw OracleError::Make(30491, "missing ORDER BY clause");
  if (args.empty() || args.size() > 2 || e.star)
    throw OracleError::Make(909, "invalid number of arguments");
  if (e.over) throw OracleError::Make(3001, "unimplemented feature");
  // The arguments are the method's own copy, so they can be rewritten here. Trailing blanks of a
  // CHAR value are dealt with before the conversion, because the rewritten value no longer carries
  // its length.
  for (auto& a : args) {
    if (Pg() && a.char_len > 0) a = {ServerCharAsText(a), StorageType::String};
    a = ConvertTo(target_, a, StorageType::String);
  }
  // A missing separator and a NULL one mean the same: the values are joined with nothing in
  // between.
  const std::string separator = args.size() == 2 && !args[1].is_null ? args[1].sql : "''";
  std::string sql;
  if (Pg()) {
    sql = "string_agg(CAST(" + args[0].sql + " AS text), CAST(" + separator + " AS text) ORDER BY ";
    for (std::size_t i = 0; i < e.within->order_by.size(); ++i) {
      const OrderItem& o = e.within->order_by[i];
      const bool nulls_first =
          o.nulls == NullsOrder::First || (o.nulls == NullsOrder::Default && o.desc);
      sql += (i ? ", " : "") + EmitExpr(*o.expr, scope).sql + (o.desc ? " DESC" : " ASC") +
             (nulls_first ? " NULLS FIRST" : " NULLS LAST");
    }
    sql += ")";
  } else {
    sql = "ORA_LISTAGG(" + args[0].sql + ", " + separator;
    for (const OrderItem& o : e.within->order_by) {
      const bool nulls_first =
          o.nulls == NullsOrder::First || (o.nulls == NullsOrder::Default && o.desc);
      // Each sort key adds two arguments, the expression and a number with its direction: 1 for
      // descending plus 2 for NULLS FIRST. Plain ascending is 0, plain DESC is 3 because its NULLs
      // come first, and DESC NULLS LAST is 1.
      sql += ", " + EmitExpr(*o.expr, scope).sql + ", " +
             std::to_string((o.desc ? 1 : 0) | (nulls_first ? 2 : 0));
    }
    sql += ")";
  }
  return {sql, StorageType::String, false};
}

}  // namespace vorna::sql
