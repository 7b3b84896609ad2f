// Expressions: literals, operators, CASE, IN, LIKE, calls of built-ins and of registered
// routines, each with its storage type.
#include "platform/sql/translate/emitter.h"

#include "platform/sql/translate/builtin_signatures.h"

#include <optional>

namespace vorna::sql {

using namespace ast;

namespace {

bool PositiveIntegerLiteral(const Expr& e) {
  return e.kind == ExprKind::Number && e.text.find_first_of(".eE") == std::string::npos &&
         e.text.find_first_not_of('0') != std::string::npos;
}

bool Textual(const Typed& t) {
  return t.type == StorageType::String || t.type == StorageType::Integer;
}

void FlattenConcat(const Expr& e, std::vector<const Expr*>& out) {
  if (e.kind == ExprKind::Binary && e.text == "||") {
    FlattenConcat(*e.args[0], out);
    FlattenConcat(*e.args[1], out);
  } else {
    out.push_back(&e);
  }
}

// Built-ins that SQLite's own functions compute exactly as Oracle for these argument types
// (no conversion involved); the rest go to the ORA_ functions.
std::optional<Typed> NativeBuiltin(const std::string& name, const Expr& e,
                                   const std::vector<Typed>& a, StorageType type) {
  const std::size_t n = a.size();
  if (name == "NVL" && n == 2 && !a[0].is_null &&
      (a[1].is_null || (a[0].type != StorageType::Unknown && a[0].type == a[1].type)))
    return Typed{"COALESCE(" + a[0].sql + ", " + a[1].sql + ")", type, false};
  if (name == "DECODE" && n >= 3) {
    if (n <= 4 && e.args[1]->kind == ExprKind::Null)
      return Typed{"CASE WHEN " + a[0].sql + " IS NULL THEN " + a[2].sql +
                       (n == 4 ? " ELSE " + a[3].sql : std::string()) + " END",
                   type, false};
    const bool text = a[0].type == StorageType::String;
    const bool number = a[0].type == StorageType::Integer || a[0].type == StorageType::Float;
    bool literals = text || number;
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
  if (name == "SUBSTR" && (n == 2 || n == 3) && Textual(a[0]) &&
      PositiveIntegerLiteral(*e.args[1]) && (n == 2 || PositiveIntegerLiteral(*e.args[2]))) {
    // From the first character of a non-empty text the result is never empty.
    std::string call =
        "substr(" + a[0].sql + ", " + a[1].sql + (n == 3 ? ", " + a[2].sql : "") + ")";
    if (e.args[1]->text == "1") return Typed{call, type, false};
    return Typed{"NULLIF(" + call + ", '')", type, false};
  }
  if (name == "TRIM" && n == 1 && Textual(a[0]))
    return Typed{"NULLIF(trim(" + a[0].sql + ", ' '), '')", type, false};
  if (name == "TO_CHAR" && n == 1 && a[0].type == StorageType::Integer)
    return Typed{"CAST(" + a[0].sql + " AS TEXT)", type, false};
  return std::nullopt;
}

}  // namespace

Typed Emitter::EmitRoutineCall(const RoutineInfo& info, const std::string& name,
                               const std::vector<ExprPtr>& args, const Scope* scope) {
  int n = static_cast<int>(args.size());
  if (n < info.min_args || n > info.max_args)
    throw OracleError::Make(6553, "PLS-306: wrong number or types of arguments in call to '" +
                                      name.substr(name.rfind('.') + 1) + "'");
  std::string sql = info.sqlite_name + "(";
  for (int i = 0; i < n; ++i) {
    if (i) sql += ", ";
    sql += EmitExpr(*args[static_cast<std::size_t>(i)], scope).sql;
  }
  return {sql + ")", info.result, false};
}

Typed Emitter::EmitCall(const Expr& e, const Scope* scope) {
  std::string upper = UpperName(e.parts);
  if (e.parts.size() > 1 || routines_(upper)) {
    if (const RoutineInfo* info = routines_(upper))
      return EmitRoutineCall(*info, upper, e.args, scope);
    throw OracleError::Make(904, InvalidIdentifier(e.parts));
  }
  std::vector<Typed> args;
  std::vector<StorageType> types;
  std::vector<bool> nulls;
  for (const auto& a : e.args) {
    args.push_back(EmitExpr(*a, scope));
    types.push_back(args.back().type);
    nulls.push_back(args.back().is_null);
  }
  BuiltinCall call;
  if (!ResolveBuiltin(upper, types, nulls, call))
    throw OracleError::Make(904, InvalidIdentifier(e.parts));
  if (call.aggregate) {
    if (e.star) {
      if (upper != "COUNT") throw OracleError::Make(936, "missing expression");
      return {"count(*)", StorageType::Integer, false};
    }
    if (args.size() != 1) throw OracleError::Make(909, "invalid number of arguments");
    return {call.sqlite_name + "(" + (e.distinct ? "DISTINCT " : "") + args[0].sql + ")", call.type,
            false};
  }
  if (e.star || e.distinct) throw OracleError::Make(936, "missing expression");
  if (auto native = NativeBuiltin(upper, e, args, call.type)) return *native;
  std::string sql = call.sqlite_name + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) sql += ", ";
    sql += args[i].sql;
  }
  return {sql + ")", call.type, false};
}

// a || b || c. Text and integer operands concatenate natively with Oracle's meaning
// (NULL as empty, an empty result as NULL); other types go through ORA_CONCAT, which
// writes numbers and dates as Oracle does.
Typed Emitter::EmitConcat(const Expr& e, const Scope* scope) {
  std::vector<const Expr*> ops;
  FlattenConcat(e, ops);
  std::vector<Typed> parts;
  bool native = true;
  for (const Expr* op : ops) {
    parts.push_back(EmitExpr(*op, scope));
    const Typed& t = parts.back();
    if (!t.is_null && t.type != StorageType::String && t.type != StorageType::Integer)
      native = false;
  }
  if (!native) {
    std::string sql = parts[0].sql;
    for (std::size_t i = 1; i < parts.size(); ++i)
      sql = "ORA_CONCAT(" + sql + ", " + parts[i].sql + ")";
    return {sql, StorageType::String, false};
  }
  std::string sql;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].is_null) continue;
    if (!sql.empty()) sql += " || ";
    sql += ops[i]->kind == ExprKind::String ? parts[i].sql : "IFNULL(" + parts[i].sql + ", '')";
  }
  if (sql.empty()) return {"NULL", StorageType::String, true};
  // A literal operand (never empty: '' is NULL) makes the result non-empty.
  bool has_literal = false;
  for (const Expr* op : ops) has_literal = has_literal || op->kind == ExprKind::String;
  if (has_literal) return {sql, StorageType::String, false};
  return {"NULLIF(" + sql + ", '')", StorageType::String, false};
}

Typed Emitter::EmitBinary(const Expr& e, const Scope* scope) {
  const std::string& op = e.text;
  if (op == "AND" || op == "OR") {
    Typed a = EmitExpr(*e.args[0], scope), b = EmitExpr(*e.args[1], scope);
    return {"(" + a.sql + " " + op + " " + b.sql + ")", StorageType::Integer, false};
  }
  if (op == "||") return EmitConcat(e, scope);
  Typed a = EmitExpr(*e.args[0], scope), b = EmitExpr(*e.args[1], scope);
  if (op == "/") return {"ORA_DIV(" + a.sql + ", " + b.sql + ")", StorageType::Float, false};
  const bool ad = a.type == StorageType::DateTime, bd = b.type == StorageType::DateTime;
  if (op == "+" && (ad || bd)) {
    if (ad && bd) throw OracleError::Make(975, "date + date not allowed");
    return {"ORA_DATE_ADD(" + (ad ? a.sql : b.sql) + ", " + (ad ? b.sql : a.sql) + ")",
            StorageType::DateTime, false};
  }
  if (op == "-" && ad) {
    if (bd) return {"ORA_DATE_DIFF(" + a.sql + ", " + b.sql + ")", StorageType::Float, false};
    return {"ORA_DATE_ADD(" + a.sql + ", -(" + b.sql + "))", StorageType::DateTime, false};
  }
  if (op == "+" || op == "-" || op == "*")
    return {"(" + a.sql + " " + op + " " + b.sql + ")", ArithmeticType(a.type, b.type), false};
  // comparisons
  return {"(" + a.sql + " " + op + " " + b.sql + ")", StorageType::Integer, false};
}

Typed Emitter::EmitExpr(const Expr& e, const Scope* scope) {
  switch (e.kind) {
    case ExprKind::Null:
      return {"NULL", StorageType::Unknown, true};
    case ExprKind::Number: {
      bool integer = e.text.find_first_of(".eE") == std::string::npos;
      return {e.text, integer ? StorageType::Integer : StorageType::Float, false};
    }
    case ExprKind::String:
      return {SqlString(e.text), StorageType::String, false};
    case ExprKind::Bind: {
      int idx = ParamIndex(e.text);
      last_bind_ = idx;
      return {"?" + std::to_string(idx + 1), StorageType::Unknown, false};
    }
    case ExprKind::Name:
      return EmitName(e, scope);
    case ExprKind::Star:
      throw OracleError::Make(936, "missing expression");
    case ExprKind::Unary: {
      Typed a = EmitExpr(*e.args[0], scope);
      if (e.text == "NOT") return {"(NOT " + a.sql + ")", StorageType::Integer, false};
      StorageType t = a.type == StorageType::Unknown ? StorageType::Float : a.type;
      return {"(" + e.text + a.sql + ")", t, false};
    }
    case ExprKind::Binary:
      return EmitBinary(e, scope);
    case ExprKind::Call:
      return EmitCall(e, scope);
    case ExprKind::Case: {
      std::string sql = "CASE";
      std::size_t i = 0;
      if (e.has_operand) sql += " " + EmitExpr(*e.args[i++], scope).sql;
      std::size_t end = e.args.size() - (e.has_else ? 1 : 0);
      StorageType type = StorageType::Unknown;
      for (; i + 1 < end + 1 && i < end; i += 2) {
        sql += " WHEN " + EmitExpr(*e.args[i], scope).sql;
        Typed r = EmitExpr(*e.args[i + 1], scope);
        if (type == StorageType::Unknown && !r.is_null) type = r.type;
        sql += " THEN " + r.sql;
      }
      if (e.has_else) {
        Typed r = EmitExpr(*e.args.back(), scope);
        if (type == StorageType::Unknown && !r.is_null) type = r.type;
        sql += " ELSE " + r.sql;
      }
      return {sql + " END", type, false};
    }
    case ExprKind::In: {
      std::string sql = "(" + EmitExpr(*e.args[0], scope).sql + (e.negated ? " NOT IN (" : " IN (");
      if (e.subquery) {
        std::vector<OutputColumn> cols;
        sql += EmitSelect(*e.subquery, scope, cols);
      } else {
        for (std::size_t i = 1; i < e.args.size(); ++i) {
          if (i > 1) sql += ", ";
          sql += EmitExpr(*e.args[i], scope).sql;
        }
      }
      return {sql + "))", StorageType::Integer, false};
    }
    case ExprKind::Exists: {
      std::vector<OutputColumn> cols;
      std::string sub = EmitSelect(*e.subquery, scope, cols);
      return {std::string(e.negated ? "(NOT EXISTS (" : "(EXISTS (") + sub + "))",
              StorageType::Integer, false};
    }
    case ExprKind::Between: {
      Typed a = EmitExpr(*e.args[0], scope), lo = EmitExpr(*e.args[1], scope),
            hi = EmitExpr(*e.args[2], scope);
      return {"(" + a.sql + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + lo.sql + " AND " +
                  hi.sql + ")",
              StorageType::Integer, false};
    }
    case ExprKind::Like: {
      std::string sql = "(" + EmitExpr(*e.args[0], scope).sql +
                        (e.negated ? " NOT LIKE " : " LIKE ") + EmitExpr(*e.args[1], scope).sql;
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
      return {"(" + sub + ")", cols[0].type, false};
    }
  }
  throw OracleError::Make(936, "missing expression");
}

}  // namespace vorna::sql
