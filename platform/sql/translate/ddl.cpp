// CREATE TABLE, CREATE INDEX, CREATE VIEW and DROP, with the front end's own catalog rows
// (declared column types, constraints) written beside them.
#include "platform/sql/translate/emitter.h"

#include <cstring>
#include <set>

namespace vorna::sql {

using namespace ast;

namespace {

// Translates DDL into an ordered list of engine statements in out_.sql; nothing runs here. Beside
// the real statement go DELETEs and INSERTs that keep the side tables in step, so that declared
// types, constraint names and temporary tables can be read back later. Each Emitter method makes
// its own checks and throws before it queues anything, then queues in dependency order: side
// tables and schema, old rows out, the object, new rows in. For a drop, the object goes first and
// its rows after.
std::string SqliteType(std::string type) {
  // SQLite type names take at most two numbers: drop BYTE/CHAR units and "*" precision.
  for (const char* unit : {" BYTE", " CHAR"}) {
    auto p = type.find(unit);
    if (p != std::string::npos) type.erase(p, std::string(unit).size());
  }
  auto star = type.find("(*");
  // Two characters are replaced, so "NUMBER(*,2)" becomes "NUMBER(38,2)".
  if (star != std::string::npos) type.replace(star, 2, "(38");
  return type;
}

// The server's column type of an Oracle declared type.
std::string ServerType(const std::string& declared) {
  std::string t = SqliteType(declared);
  const std::size_t open = t.find('(');
  std::string base = t.substr(0, open);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  // Keeps its parentheses, so it can be appended to the new type name as it is.
  const std::string args = open == std::string::npos ? "" : t.substr(open);
  if (base == "VARCHAR2" || base == "NVARCHAR2" || base == "VARCHAR") return "varchar" + args;
  if (base == "CHAR" || base == "NCHAR" || base == "CHARACTER") return "char" + args;
  if (base == "NUMBER" || base == "DECIMAL" || base == "NUMERIC") {
    // Writes the scale out: "(10)" loses its closing parenthesis and becomes "numeric(10,0)". A
    // bare NUMBER stays a numeric without limits.
    if (args.find(",") == std::string::npos && !args.empty())
      return "numeric" + args.substr(0, args.size() - 1) + ",0)";
    return "numeric" + args;
  }
  if (base == "INTEGER" || base == "INT" || base == "SMALLINT" || base == "BIGINT")
    return "numeric(38,0)";
  if (base == "FLOAT" || base == "REAL" || base == "DOUBLE PRECISION" || base == "BINARY_DOUBLE" ||
      base == "BINARY_FLOAT")
    return "numeric";
  // Oracle's DATE carries a time of day, so the server's date type would lose it; precision 0
  // keeps whole seconds.
  if (base == "DATE" || base == "TIMESTAMP" || base == "DATETIME") return "timestamp(0)";
  if (base == "CLOB" || base == "NCLOB" || base == "LONG") return "text";
  if (base == "BLOB" || base == "RAW" || base == "LONG RAW") return "bytea";
  return "text";
}

// The dot is part of the result, "HR." for "HR.EMP", so a constraint name can be appended
// directly. Without a schema it is empty.
std::string SchemaOf(const std::string& table) {
  auto dot = table.find('.');
  return dot == std::string::npos ? std::string() : table.substr(0, dot + 1);
}

// The constraint's letter in the catalog rows (Oracle's CONSTRAINT_TYPE).
char KindLetter(ConstraintKind kind) {
  switch (kind) {
    case ConstraintKind::PrimaryKey:
      return 'P';
    case ConstraintKind::Unique:
      return 'U';
    case ConstraintKind::ForeignKey:
      // Catalog::ReferencingConstraints picks out foreign keys by this letter.
      return 'R';
    case ConstraintKind::Check:
      break;
  }
  return 'C';
}

const std::string kTemporary = std::string("\"") + Catalog::kTemporaryTable + "\"";

// The catalog side table as the target names it (PostgreSQL: schema vorna_sql).
std::string SideTable(Target target, const char* sqlite_name) {
  if (target == Target::Sqlite) return std::string("\"") + sqlite_name + "\"";
  // The part after the '$' becomes the table name: "vorna_sql$columns" is vorna_sql.columns on the
  // server. The name passed must contain a '$'.
  return std::string("vorna_sql.") + (std::strchr(sqlite_name, '$') + 1);
}

// A global temporary table lives in each connection's temp schema; the file keeps its
// declaration so that every connection opening the file creates its own copy.
void DeclareTemporary(Target target, std::vector<std::string>& out, const std::string& name,
                      const char* kind, const char* on_commit, const std::string& ddl) {
  // "main." is needed because SQLite looks in the temp schema first, and the declaration has to
  // reach the file.
  const std::string table =
      target == Target::Sqlite ? "main." + kTemporary : SideTable(target, Catalog::kTemporaryTable);
  if (target == Target::Sqlite)
    out.push_back("CREATE TABLE IF NOT EXISTS " + table +
                  " (name TEXT, kind TEXT, on_commit TEXT, ddl TEXT)");
  // Removing the old row first leaves one declaration per name when an object is declared again.
  out.push_back("DELETE FROM " + table + " WHERE name = " + SqlString(name));
  out.push_back("INSERT INTO " + table + " VALUES (" + SqlString(name) + ", '" + kind + "', '" +
                on_commit + "', " + SqlString(ddl) + ")");
}

std::string ColumnList(Target target, const std::vector<std::string>& cols) {
  std::string r = "(";
  for (std::size_t i = 0; i < cols.size(); ++i)
    r += (i ? ", " : "") + TargetIdent(target, SqliteName(cols[i]));
  return r + ")";
}

// PostgreSQL makes no schema on its own.
void EnsureSchema(Target target, std::vector<std::string>& out, const std::string& table) {
  // A name without a schema part needs none created.
  if (target == Target::Sqlite || table.find('.') == std::string::npos) return;
  out.push_back("CREATE SCHEMA IF NOT EXISTS " + QuoteIdent(ServerTableName(table).first));
}

}  // namespace

// IF NOT EXISTS lets each DDL statement queue these again. The table of temporary declarations is
// not among them; the code that writes to it creates it.
void Emitter::EnsureMetaTables() {
  if (Pg()) return;  // made with the server's built-ins
  out_.sql.push_back(std::string("CREATE TABLE IF NOT EXISTS \"") + Catalog::kColumnsTable +
                     "\" (object TEXT, pos INTEGER, name TEXT, type TEXT)");
  out_.sql.push_back(std::string("CREATE TABLE IF NOT EXISTS \"") + Catalog::kConstraintsTable +
                     "\" (tbl TEXT, name TEXT, kind TEXT, columns TEXT)");
}

// The CREATE text grows in sql while the constraint rows wait in meta, because they may be queued
// only after the table itself.
void Emitter::EmitCreateTable(const CreateTableStmt& st) {
  out_.ddl = true;
  std::string table = TableNameOf(st.table);
  out_.target_table = table;
  // Find knows tables and views alike, so either one blocks the name.
  if (catalog_.Find(table))
    throw OracleError::Make(955, "name is already used by an existing object");
  Scope scope;
  Source self;
  const std::string self_name = st.table.back().text;
  // The new table is not in the catalog yet, so its columns are described here for the CHECK
  // expressions to resolve against.
  for (const auto& c : st.columns)
    self.columns.push_back({SqliteName(c.name), StorageTypeOfDeclared(c.type_text),
                            CharLengthOfDeclared(c.type_text), {}});
  scope.sources.push_back(self);

  // Collected ahead of the columns because NOT NULL is written with each column, before the
  // constraints are reached.
  std::set<std::string> pk_columns;
  for (const auto& c : st.constraints)
    if (c.kind == ConstraintKind::PrimaryKey)
      for (const auto& col : c.columns) pk_columns.insert(col);

  const bool temporary = st.temporary != Temporary::No;
  // Kept apart so that the temporary declaration at the end can cut exactly this much off the
  // finished text.
  const std::string head = (temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ");
  std::string sql = head + TargetTable(target_, table, temporary) + " (";
  std::set<std::string> seen;
  for (std::size_t i = 0; i < st.columns.size(); ++i) {
    const auto& c = st.columns[i];
    if (!seen.insert(c.name).second) throw OracleError::Make(957, "duplicate column name");
    sql += (i ? ", " : "") + Id(SqliteName(c.name)) + " " +
           (Pg() ? ServerType(c.type_text) : SqliteType(c.type_text));
    // SQLite accepts NULL in most primary key columns unless NOT NULL is spelled out; Oracle never
    // does.
    if (c.not_null || pk_columns.count(c.name)) sql += " NOT NULL";
    // Emitted without a scope, so a default has no columns to refer to, and in parentheses, which
    // SQLite requires around an expression.
    if (c.default_value) sql += " DEFAULT (" + EmitExpr(*c.default_value, nullptr).sql + ")";
  }
  std::vector<std::string> meta;
  int sys = 0;
  for (const auto& c : st.constraints) {
    // Unnamed constraints are numbered within the table: the first two of EMP are SYS_C1_EMP and
    // SYS_C2_EMP. Named ones do not advance the counter.
    std::string name = c.name.empty() ? "SYS_C" + std::to_string(++sys) + "_" + self_name : c.name;
    sql += ", CONSTRAINT " + Id(SqliteName(name)) + " ";
    // A CHECK is left out because its columns appear inside an expression, which EmitExpr
    // resolves.
    for (const auto& col : c.columns)
      if (c.kind != ConstraintKind::Check && !FindColumn(self, col))
        throw OracleError::Make(904, "\"" + col + "\": invalid identifier");
    switch (c.kind) {
      case ConstraintKind::PrimaryKey:
        sql += "PRIMARY KEY " + ColumnList(target_, c.columns);
        break;
      case ConstraintKind::Unique:
        sql += "UNIQUE " + ColumnList(target_, c.columns);
        break;
      case ConstraintKind::ForeignKey: {
        if (temporary)
          throw OracleError::Make(
              14455, "attempt to create referential integrity constraint on temporary table");
        std::string ref = TableNameOf(c.ref_table);
        // A table may reference itself, though the catalog cannot find it yet; for the same reason
        // its name is written below without a catalog lookup.
        if (ref != table && !catalog_.Find(ref))
          throw OracleError::Make(942, "table or view does not exist");
        sql += "FOREIGN KEY " + ColumnList(target_, c.columns) + " REFERENCES " +
               (ref == table ? TargetTable(target_, table) : Tab(ref));
        // Without a column list the engine uses the parent's primary key.
        if (!c.ref_columns.empty()) sql += ColumnList(target_, c.ref_columns);
        if (c.on_delete == OnDelete::Cascade) sql += " ON DELETE CASCADE";
        if (c.on_delete == OnDelete::SetNull) sql += " ON DELETE SET NULL";
        break;
      }
      case ConstraintKind::Check:
        sql += "CHECK (" + EmitExpr(*c.check, &scope).sql + ")";
        break;
    }
    std::string cols;
    // Builds the text that ConstraintOfRow later splits, such as "A,B>HR.DEPT" for a foreign key.
    // Both sides must agree on the comma and the '>'.
    for (std::size_t i = 0; i < c.columns.size(); ++i)
      cols += (i ? "," : "") + SqliteName(c.columns[i]);
    if (c.kind == ConstraintKind::ForeignKey)
      cols += ">" + TableNameOf(c.ref_table);  // the parent, for ORA-02292
    // The name is stored with its schema, as in "HR.EMP_PK", although the CREATE text uses the
    // bare name.
    meta.push_back("INSERT INTO " + SideTable(target_, Catalog::kConstraintsTable) + " VALUES (" +
                   SqlString(table) + ", " + SqlString(SchemaOf(table) + name) + ", '" +
                   std::string(1, KindLetter(c.kind)) + "', " + SqlString(cols) + ")");
  }
  sql += ")";
  // SQLite has no such clause; there the choice is recorded just in the declaration row.
  if (Pg() && temporary)
    sql += st.temporary == Temporary::DeleteRows ? " ON COMMIT DELETE ROWS"
                                                 : " ON COMMIT PRESERVE ROWS";
  EnsureMetaTables();
  // A temporary table goes to the connection's temp schema, so there is no schema to prepare.
  if (!temporary) EnsureSchema(target_, out_.sql, table);
  // Rows left by an earlier table of this name would otherwise mix with the new ones.
  out_.sql.push_back("DELETE FROM " + SideTable(target_, Catalog::kConstraintsTable) +
                     " WHERE tbl = " + SqlString(table));
  out_.sql.push_back(sql);
  for (auto& m : meta) out_.sql.push_back(m);
  // Cutting at head.size() - 1 keeps the blank before the table name, so IF NOT EXISTS slips in
  // between. Replaying the text then does no harm where the table already exists.
  if (temporary)
    DeclareTemporary(target_, out_.sql, table, "TABLE",
                     st.temporary == Temporary::DeleteRows ? "DELETE" : "PRESERVE",
                     "CREATE TEMP TABLE IF NOT EXISTS" + sql.substr(head.size() - 1));
}

void Emitter::EmitCreateIndex(const CreateIndexStmt& st) {
  out_.ddl = true;
  const CatalogTable& t = RequireTable(st.table);
  std::string name = TableNameOf(st.index);
  // PostgreSQL keeps an index in its table's schema.
  const std::string index_name = Pg() ? Id(SqliteName(st.index.back().text)) : QuoteIdent(name);
  std::string sql = std::string("CREATE ") + (st.unique ? "UNIQUE " : "") + "INDEX " + index_name +
                    " ON " + Tab(t.name) + " (";
  std::string cols;
  for (std::size_t i = 0; i < st.columns.size(); ++i) {
    const std::string& col = st.columns[i].name;
    const bool desc = st.columns[i].desc;
    bool found = false;
    // Checked against the catalog so that an unknown column is reported as ORA-00904 before the
    // engine sees the statement.
    for (const auto& c : t.columns) found = found || IEquals(c.name, SqliteName(col));
    if (!found) throw OracleError::Make(904, "\"" + col + "\": invalid identifier");
    sql += (i ? ", " : "") + Id(SqliteName(col)) + (desc ? " DESC" : "");
    // Holds the bare names without DESC, since this text is stored as a constraint's column list.
    cols += (i ? "," : "") + col;
  }
  sql += ")";
  out_.sql.push_back(sql);
  // The first "INDEX" in the text is always the keyword, because the index name comes after it.
  // Everything past its 5 letters is reused: "CREATE UNIQUE INDEX X ON T (A)" becomes "CREATE
  // UNIQUE INDEX IF NOT EXISTS X ON T (A)".
  if (t.temporary)  // the engine puts it in the table's temp schema
    DeclareTemporary(target_, out_.sql, name, "INDEX", "",
                     "CREATE " + std::string(st.unique ? "UNIQUE " : "") + "INDEX IF NOT EXISTS" +
                         sql.substr(sql.find("INDEX") + 5));
  // Recorded like a unique constraint, because a duplicate key is an error that has to name the
  // index.
  if (st.unique) {
    EnsureMetaTables();
    out_.sql.push_back("INSERT INTO " + SideTable(target_, Catalog::kConstraintsTable) +
                       " VALUES (" + SqlString(t.name) + ", " + SqlString(name) + ", 'U', " +
                       SqlString(cols) + ")");
  }
}

void Emitter::EmitCreateView(const CreateViewStmt& st) {
  out_.ddl = true;
  std::string name = TableNameOf(st.view);
  const CatalogTable* existing = catalog_.Find(name);
  // OR REPLACE applies to views alone: a table of that name stops the statement either way.
  if (existing && (!existing->is_view || !st.or_replace))
    throw OracleError::Make(955, "name is already used by an existing object");
  std::vector<OutputColumn> cols;
  // Translated first because it fills cols, whose count is checked next and whose types are stored
  // at the end.
  std::string body = EmitSelect(*st.select, nullptr, cols);
  if (!st.columns.empty()) {
    if (st.columns.size() != cols.size())
      throw OracleError::Make(1730, "invalid number of column names specified");
    // Only the names are replaced; the types inferred from the select stay.
    for (std::size_t i = 0; i < cols.size(); ++i) cols[i].name = st.columns[i];
  }
  std::string sql = "CREATE VIEW " + TargetTable(target_, name);
  if (!st.columns.empty()) {
    sql += " (";
    for (std::size_t i = 0; i < cols.size(); ++i)
      sql += (i ? ", " : "") + Id(SqliteName(cols[i].name));
    sql += ")";
  }
  EnsureMetaTables();
  // Replacing is a drop followed by a create, so the old view has to go before the new one is made
  // under its name.
  if (existing) out_.sql.push_back("DROP VIEW " + Tab(existing->name));
  EnsureSchema(target_, out_.sql, name);
  // Clears the replaced view's columns; if the new one has fewer, the surplus would remain.
  out_.sql.push_back("DELETE FROM " + SideTable(target_, Catalog::kColumnsTable) +
                     " WHERE object = " + SqlString(name));
  out_.sql.push_back(sql + " AS " + body);
  // Positions are stored from 0, in select order.
  for (std::size_t i = 0; i < cols.size(); ++i)
    out_.sql.push_back("INSERT INTO " + SideTable(target_, Catalog::kColumnsTable) + " VALUES (" +
                       SqlString(name) + ", " + std::to_string(i) + ", " +
                       SqlString(SqliteName(cols[i].name)) + ", '" + StorageTypeName(cols[i].type) +
                       "')");
}

void Emitter::EmitDrop(const DropStmt& st) {
  out_.ddl = true;
  std::string name = TableNameOf(st.name);
  // Handled before the catalog lookup, which knows tables and views but no indexes. A name that
  // does not exist is therefore left for the engine to report.
  if (st.what == DropKind::Index) {
    if (Pg()) {
      out_.sql.push_back("DROP INDEX " + TargetTable(target_, name));
      // Matches nothing for an index on an ordinary table, which has no declaration.
      out_.sql.push_back("DELETE FROM " + SideTable(target_, Catalog::kTemporaryTable) +
                         " WHERE name = " + SqlString(name));
      return;
    }
    out_.sql.push_back("DROP INDEX " + QuoteIdent(name));
    // The DELETE that follows would fail in a file where no temporary table was ever declared, so
    // its table is created if needed.
    out_.sql.push_back("CREATE TABLE IF NOT EXISTS main." + kTemporary +
                       " (name TEXT, kind TEXT, on_commit TEXT, ddl TEXT)");
    out_.sql.push_back("DELETE FROM main." + kTemporary + " WHERE name = " + SqlString(name));
    return;
  }
  const CatalogTable* t = catalog_.Find(name);
  // The kind must match as well: DROP TABLE on a view ends in ORA-00942, just as DROP VIEW on a
  // table does.
  if (!t || t->is_view != (st.what == DropKind::View))
    throw OracleError::Make(942, "table or view does not exist");
  out_.target_table = t->name;
  out_.sql.push_back(std::string(t->is_view ? "DROP VIEW " : "DROP TABLE ") + Tab(t->name));
  EnsureMetaTables();
  // Uses the name as the catalog holds it, which may differ in case from the one in the statement.
  out_.sql.push_back("DELETE FROM " + SideTable(target_, Catalog::kColumnsTable) +
                     " WHERE object = " + SqlString(t->name));
  out_.sql.push_back("DELETE FROM " + SideTable(target_, Catalog::kConstraintsTable) +
                     " WHERE tbl = " + SqlString(t->name));
  // Index declarations are found by the " ON table (" text that EmitCreateIndex writes, so the two
  // must change together. The closing " (" keeps T1 from matching T10. A declaration left behind
  // would be replayed on a later open against a table that is gone.
  if (t->temporary && Pg())
    out_.sql.push_back("DELETE FROM " + SideTable(target_, Catalog::kTemporaryTable) +
                       " WHERE name = " + SqlString(t->name) + " OR strpos(ddl, " +
                       SqlString(" ON " + TargetTable(target_, t->name, true) + " (") + ") > 0");
  else if (t->temporary)  // its indexes went with it
    out_.sql.push_back("DELETE FROM main." + kTemporary + " WHERE name = " + SqlString(t->name) +
                       " OR instr(ddl, " + SqlString(" ON " + QuoteIdent(t->name) + " (") +
                       ") > 0");
}

}  // namespace vorna::sql
