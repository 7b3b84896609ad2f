// INSERT, UPDATE and DELETE on a table, and a procedure call inside a block.
#include "platform/sql/translate/emitter.h"

#include <cstdlib>

namespace vorna::sql {

using namespace ast;

// Turns parsed INSERT, UPDATE and DELETE statements and routine calls into one SQL string each,
// for SQLite or PostgreSQL. EmitDml picks the emitter by statement kind. The three table
// statements first go through DmlTarget, which refuses views, records the table in the Translation
// and returns the Source that column names are looked up in. INSERT and UPDATE then pass their new
// values through StoredValue, so that the column's rules apply before the engine stores them.
// Wrong names and value counts throw while translating; what depends on the data is left to
// functions inside the emitted SQL.
std::string Emitter::EmitCallStatement(const CallStmt& call) {
  std::string upper = UpperName(call.routine);
  const RoutineInfo* info = routines_(upper);
  if (!info)
    throw OracleError::Make(
        6550, "line 1, column 7: PLS-00201: identifier '" + upper + "' must be declared");
  // CALL is used only for a procedure on PostgreSQL. SQLite has no such statement, so there a
  // procedure runs as a SELECT, like a function. The null scope means that arguments cannot refer
  // to columns.
  return (info->procedure && Pg() ? "CALL " : "SELECT ") +
         EmitRoutineCall(*info, upper, call.args, nullptr).sql;
}

// The table a DML statement changes, as the only source of its scope.
Source Emitter::DmlTarget(const std::vector<NamePart>& name, const std::string& alias) {
  const CatalogTable& t = RequireTable(name);
  if (t.is_view)
    throw OracleError::Make(1732, "data manipulation operation not legal on this view");
  out_.target_table = t.name;
  Source src;
  src.table = t.name;
  src.alias = alias.empty() ? DefaultAlias(name) : SqliteName(alias);
  // The empty last field leaves sql_name unset, so SqlName() falls back to the catalog name.
  for (const auto& c : t.columns) src.columns.push_back({c.name, c.type, c.char_len, {}});
  return src;
}

namespace {

// "SCHEMA"."TABLE"."COLUMN" for the errors of a column.
std::string OracleColumnName(const std::string& table, const std::string& column) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    std::size_t dot = table.find('.', from);
    // One quoted part per pass: for HR.EMP the first pass takes two characters up to the dot, the
    // second takes the rest because no dot is left.
    out += "\"" +
           OracleNameOf(
               table.substr(from, dot == std::string::npos ? std::string::npos : dot - from)) +
           "\".";
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  return out + "\"" + OracleNameOf(column) + "\"";
}

}  // namespace

// The value as the column stores it: text cut to its length, numbers rounded to the scale,
// dates only; the ORA_STORE_ functions raise Oracle's errors naming the column.
std::string Emitter::StoredValue(const std::string& table, const std::string& column,
                                 const Typed& value) {
  const CatalogColumn* col = nullptr;
  if (const CatalogTable* t = catalog_.Find(table))
    for (const auto& c : t->columns)
      if (c.name == column) col = &c;
  // A table or column the catalog does not know gets its value unchanged, without a check.
  if (!col) return value.sql;
  // The server's column types check scales and dates; text lengths are checked here to
  // name the column in the error.
  if (Pg()) {
    const Typed v = ConvertTo(target_, value, col->type);
    // Only text needs the length check below, and the NULL literal has no length.
    if (col->type != StorageType::String || value.is_null) return v.sql;
    const std::size_t open = col->declared.find('(');
    if (open == std::string::npos) return v.sql;
    // atoi stops at the first character that is not a digit, so VARCHAR2(30 CHAR) gives 30.
    return "vorna_sql.store_text(CAST(" + ServerCharAsText(v) + " AS text), " +
           std::to_string(std::atoi(col->declared.c_str() + open + 1)) + ", " +
           SqlString(OracleColumnName(table, column)) + ")";
  }
  const std::string& value_sql = value.sql;
  const std::string& type = col->declared;
  const std::size_t open = type.find('(');
  const std::string base = type.substr(0, open);
  std::vector<std::string> sizes;
  if (open != std::string::npos) {
    // For NUMBER(10,2) this cuts out "10,2", which the loop splits into the sizes "10" and "2". A
    // type without parentheses leaves sizes empty.
    std::string inner = type.substr(open + 1, type.find(')') - open - 1);
    std::size_t from = 0;
    for (;;) {
      std::size_t comma = inner.find(',', from);
      sizes.push_back(
          inner.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  // Drops everything but digits and minus signs: "30 CHAR" becomes 30, and a negative scale such
  // as -2 keeps its sign. The fallback applies when nothing is left.
  auto number = [](const std::string& s, int fallback) {
    std::string digits;
    for (char c : s)
      if ((c >= '0' && c <= '9') || c == '-') digits += c;
    return digits.empty() ? fallback : std::stoi(digits);
  };
  const std::string name = SqlString(OracleColumnName(table, column));
  if (base == "VARCHAR2" || base == "VARCHAR" || base == "NVARCHAR2" || base == "CHAR" ||
      base == "NCHAR") {
    const bool pad = base == "CHAR" || base == "NCHAR";
    // A text type declared without a length counts as length 1.
    const int n = sizes.empty() ? 1 : number(sizes[0], 1);
    return "ORA_STORE_TEXT(" + value_sql + ", " + std::to_string(n) + ", " + (pad ? "1" : "0") +
           ", " + name + ")";
  }
  if (base == "NUMBER" || base == "INTEGER" || base == "INT" || base == "SMALLINT" ||
      base == "DECIMAL" || base == "NUMERIC") {
    // Plain NUMBER passes precision 0 and scale 0, while INTEGER and the other names start from 38
    // and 0. NUMBER(10) gives 10 and 0, NUMBER(*,2) gives 38 and 2.
    int p = base == "NUMBER" ? 0 : 38, sc = 0;
    if (!sizes.empty()) p = sizes[0] == "*" ? 38 : number(sizes[0], 38);
    if (sizes.size() > 1) sc = number(sizes[1], 0);
    return "ORA_STORE_NUMBER(" + value_sql + ", " + std::to_string(p) + ", " + std::to_string(sc) +
           ", " + name + ")";
  }
  if (base == "DATE") return "ORA_STORE_DATE(" + value_sql + ", " + name + ")";
  return value.sql;
}

std::string Emitter::EmitInsert(const InsertStmt& ins) {
  const Source src = DmlTarget(ins.table, ins.alias);
  std::string sql = "INSERT INTO " + Tab(src.table);
  if (!ins.columns.empty()) {
    sql += " (";
    for (std::size_t i = 0; i < ins.columns.size(); ++i) {
      // This check also protects target() below, which dereferences FindColumn's result without
      // testing it.
      if (!FindColumn(src, ins.columns[i]))
        throw OracleError::Make(904, "\"" + ins.columns[i] + "\": invalid identifier");
      sql += (i ? ", " : "") + Id(FindColumn(src, ins.columns[i])->name);
    }
    sql += ")";
  }
  // Without a column list the values match the table's columns in catalog order.
  const std::size_t expected = ins.columns.empty() ? src.columns.size() : ins.columns.size();
  auto target = [&](std::size_t i) {
    return ins.columns.empty() ? src.columns[i].name : FindColumn(src, ins.columns[i])->name;
  };
  if (ins.select) {
    std::vector<OutputColumn> cols;
    // The query gets no outer scope, so it cannot see the columns of the table being filled.
    const std::string select = EmitSelect(*ins.select, nullptr, cols);
    if (cols.size() < expected) throw OracleError::Make(947, "not enough values");
    if (cols.size() > expected) throw OracleError::Make(913, "too many values");
    // The rows pass through the column checks under names of their own.
    std::string names, values;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      // Numbered names work even when the query's own columns have no name or share one.
      const std::string v = "\"V" + std::to_string(i + 1) + "\"";
      names += (i ? ", " : "") + v;
      values += (i ? ", " : "") +
                StoredValue(src.table, target(i),
                            Typed{v, cols[i].type, false, cols[i].char_len > 0, cols[i].char_len});
    }
    // The WITH clause is there for its column list, which renames the query's columns to "V1",
    // "V2" and so on; SQLite accepts no such list on a subquery alias.
    sql += " SELECT " + values + " FROM (WITH \"vorna$ins\"(" + names + ") AS (" + select +
           ") SELECT * FROM \"vorna$ins\")" + (Pg() ? " AS \"vorna$insq\"" : "");
  } else {
    const auto& row = ins.values[0];
    if (row.size() < expected) throw OracleError::Make(947, "not enough values");
    if (row.size() > expected) throw OracleError::Make(913, "too many values");
    sql += " VALUES (";
    for (std::size_t i = 0; i < row.size(); ++i)
      sql += (i ? ", " : "") + StoredValue(src.table, target(i), EmitExpr(*row[i], nullptr));
    sql += ")";
  }
  return sql;
}

std::string Emitter::EmitUpdate(const UpdateStmt& up) {
  Scope scope;
  scope.sources.push_back(DmlTarget(up.table, up.alias));
  // The reference stays valid only while nothing more is added to scope.sources.
  const Source& src = scope.sources.back();
  // Must exist before any SET value or the WHERE is emitted, since their subqueries are what it
  // watches.
  SelfReadGuard self_read(*this, src.table);
  std::vector<std::string> columns, values;
  bool numbered = false;  // a value uses ROWNUM or an analytic function
  for (const auto& a : up.sets) {
    if (a.select) {
      // (a, b) = (subquery): one scalar subquery per column over the same query.
      std::vector<OutputColumn> cols;
      // Passing the scope as the outer one lets the subquery refer to the row being updated.
      const std::string sub = EmitSelect(*a.select, &scope, cols);
      if (cols.size() > a.columns.size()) throw OracleError::Make(913, "too many values");
      if (cols.size() < a.columns.size()) throw OracleError::Make(947, "not enough values");
      std::string names;
      for (std::size_t i = 0; i < cols.size(); ++i)
        names += (i ? ", " : "") + std::string("\"V") + std::to_string(i + 1) + "\"";
      const std::string name = "vorna$sq" + std::to_string(++subquery_count_);
      // SET (a, b) = (SELECT x, y ...) becomes two assignments, a from "V1" and b from "V2", each
      // with its own copy of the query. LIMIT 2 reads just enough rows to notice a second one,
      // where SQLite alone would quietly take the first.
      for (std::size_t i = 0; i < cols.size(); ++i) {
        const SourceColumn* c = FindColumn(src, a.columns[i].back().text);
        if (!c) throw OracleError::Make(904, InvalidIdentifier(a.columns[i]));
        const std::string v = "\"V" + std::to_string(i + 1) + "\"";
        // A second row fails: SQLSTATE 21000 on the server, ORA_ONE_ROW on the file.
        const std::string value =
            Pg() ? "(SELECT " + v + " FROM (" + sub + ") AS \"" + name + "\" (" + names + "))"
                 : "(WITH \"" + name + "\"(" + names + ") AS (SELECT * FROM (" + sub +
                       ") LIMIT 2) SELECT ORA_ONE_ROW(" + v + ") FROM \"" + name + "\")";
        columns.push_back(Id(c->name));
        values.push_back(
            StoredValue(src.table, c->name,
                        Typed{value, cols[i].type, false, cols[i].char_len > 0, cols[i].char_len}));
      }
      continue;
    }
    const std::string& col = a.column.back().text;
    if (!FindColumn(src, col)) throw OracleError::Make(904, InvalidIdentifier(a.column));
    columns.push_back(Id(FindColumn(src, col)->name));
    // Switched on for this value alone, so the WHERE clause is emitted with the flag off.
    rownum_window_ = true;
    const Typed value = EmitExpr(*a.value, &scope);
    rownum_window_ = false;
    // Searches the finished SQL, so an OVER inside a nested subquery also selects the two-step
    // form below.
    numbered = numbered || value.sql.find(" OVER (") != std::string::npos;
    values.push_back(StoredValue(src.table, FindColumn(src, col)->name, value));
  }
  // Emitted before seen() is asked, because a subquery in the WHERE may read the table too.
  const std::string where = up.where ? " WHERE " + EmitExpr(*up.where, &scope).sql : "";
  std::string sql = "UPDATE " + Tab(src.table) + " AS ";
  // PostgreSQL needs this form only for numbered values: its statements do not see their own
  // writes.
  if (numbered || (!Pg() && self_read.seen())) {
    // SQLite writes row by row and a subquery on the same table would see the rows already
    // written; Oracle reads the table as it was when the statement began. The new values of
    // every row are computed first (UPDATE ... FROM fills its rows before the first write).
    // ROWNUM numbers the rows the WHERE keeps, which only a query can do.
    const std::string rowid = Pg() ? ".ctid" : ".rowid";
    std::string select;
    for (std::size_t i = 0; i < values.size(); ++i)
      select += ", " + values[i] + " AS \"V" + std::to_string(i + 1) + "\"";
    // The written table gets an alias of its own, since the user's alias belongs to the inner
    // query, where the values and the WHERE were resolved.
    sql += "\"vorna$upd\" SET ";
    for (std::size_t i = 0; i < columns.size(); ++i)
      sql += (i ? ", " : "") + columns[i] + " = \"vorna$new\".\"V" + std::to_string(i + 1) + "\"";
    // The inner query returns each kept row's physical id with its values "V1", "V2" and so on,
    // and the outer WHERE joins them back by that id. Rows the WHERE drops find no partner and
    // stay untouched.
    return sql + " FROM (SELECT " + Id(src.alias) + rowid + " AS \"vorna$rid\"" + select +
           " FROM " + Tab(src.table) + " AS " + Id(src.alias) + where +
           ") AS \"vorna$new\" WHERE \"vorna$upd\"" + rowid + " = \"vorna$new\".\"vorna$rid\"";
  }
  sql += Id(src.alias) + " SET ";
  for (std::size_t i = 0; i < columns.size(); ++i)
    sql += (i ? ", " : "") + columns[i] + " = " + values[i];
  return sql + where;
}

std::string Emitter::EmitDelete(const DeleteStmt& del) {
  Scope scope;
  scope.sources.push_back(DmlTarget(del.table, del.alias));
  const Source& src = scope.sources.back();
  std::string sql = "DELETE FROM " + Tab(src.table) + " AS " + Id(src.alias);
  // Without a WHERE the statement deletes every row of the table.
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
    // A kind without a case here raises an error instead of yielding empty SQL.
    default:
      throw OracleError::Make(900, "invalid SQL statement");
  }
}

}  // namespace vorna::sql
