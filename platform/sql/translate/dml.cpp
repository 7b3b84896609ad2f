// INSERT, UPDATE and DELETE on a table, and a procedure call inside a block.
#include "platform/sql/translate/emitter.h"

namespace vorna::sql {

using namespace ast;

std::string Emitter::EmitCallStatement(const CallStmt& call) {
  std::string upper = UpperName(call.routine);
  const RoutineInfo* info = routines_(upper);
  if (!info)
    throw OracleError::Make(
        6550, "line 1, column 7: PLS-00201: identifier '" + upper + "' must be declared");
  return "SELECT " + EmitRoutineCall(*info, upper, call.args, nullptr).sql;
}

// The table a DML statement changes, as the only source of its scope.
Source Emitter::DmlTarget(const std::vector<NamePart>& name, const std::string& alias) {
  const CatalogTable& t = RequireTable(name);
  if (t.is_view)
    throw OracleError::Make(1732, "data manipulation operation not legal on this view");
  out_.target_table = t.name;
  Source src;
  src.table = t.name;
  src.alias = alias.empty() ? DefaultAlias(name) : alias;
  for (const auto& c : t.columns) src.columns.push_back({c.name, c.type});
  return src;
}

std::string Emitter::EmitInsert(const InsertStmt& ins) {
  const Source src = DmlTarget(ins.table, ins.alias);
  std::string sql = "INSERT INTO " + QuoteIdent(src.table);
  if (!ins.columns.empty()) {
    sql += " (";
    for (std::size_t i = 0; i < ins.columns.size(); ++i) {
      if (!FindColumn(src, ins.columns[i]))
        throw OracleError::Make(904, "\"" + ins.columns[i] + "\": invalid identifier");
      sql += (i ? ", " : "") + QuoteIdent(ins.columns[i]);
    }
    sql += ")";
  }
  const std::size_t expected = ins.columns.empty() ? src.columns.size() : ins.columns.size();
  if (ins.select) {
    std::vector<OutputColumn> cols;
    sql += " " + EmitSelect(*ins.select, nullptr, cols);
    if (cols.size() < expected) throw OracleError::Make(947, "not enough values");
    if (cols.size() > expected) throw OracleError::Make(913, "too many values");
  } else {
    const auto& row = ins.values[0];
    if (row.size() < expected) throw OracleError::Make(947, "not enough values");
    if (row.size() > expected) throw OracleError::Make(913, "too many values");
    sql += " VALUES (";
    for (std::size_t i = 0; i < row.size(); ++i)
      sql += (i ? ", " : "") + EmitExpr(*row[i], nullptr).sql;
    sql += ")";
  }
  return sql;
}

std::string Emitter::EmitUpdate(const UpdateStmt& up) {
  Scope scope;
  scope.sources.push_back(DmlTarget(up.table, up.alias));
  const Source& src = scope.sources.back();
  std::string sql = "UPDATE " + QuoteIdent(src.table) + " AS " + QuoteIdent(src.alias) + " SET ";
  for (std::size_t i = 0; i < up.sets.size(); ++i) {
    const auto& a = up.sets[i];
    const std::string& col = a.column.back().text;
    if (!FindColumn(src, col)) throw OracleError::Make(904, InvalidIdentifier(a.column));
    sql += (i ? ", " : "") + QuoteIdent(col) + " = " + EmitExpr(*a.value, &scope).sql;
  }
  if (up.where) sql += " WHERE " + EmitExpr(*up.where, &scope).sql;
  return sql;
}

std::string Emitter::EmitDelete(const DeleteStmt& del) {
  Scope scope;
  scope.sources.push_back(DmlTarget(del.table, del.alias));
  const Source& src = scope.sources.back();
  std::string sql = "DELETE FROM " + QuoteIdent(src.table) + " AS " + QuoteIdent(src.alias);
  if (del.where) sql += " WHERE " + EmitExpr(*del.where, &scope).sql;
  return sql;
}

std::string Emitter::EmitDml(const ast::Statement& st) {
  switch (st.kind) {
    case StmtKind::Insert:
      return EmitInsert(st.As<InsertStmt>());
    case StmtKind::Update:
      return EmitUpdate(st.As<UpdateStmt>());
    case StmtKind::Delete:
      return EmitDelete(st.As<DeleteStmt>());
    case StmtKind::Call:
      return EmitCallStatement(st.As<CallStmt>());
    default:
      throw OracleError::Make(900, "invalid SQL statement");
  }
}

}  // namespace vorna::sql
