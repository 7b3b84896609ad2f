// Catalog source on PostgreSQL (see pg_catalog.h).
#include "platform/sql/run/postgres/pg_catalog.h"

#include "platform/sql/run/postgres/pg_libpq.h"
#include "platform/sql/translate/translation.h"

namespace vorna::sql {

// Splits "base(args)" at the first parenthesis and keeps the length or precision only where the
// Oracle type takes one: "numeric(10,2)" gives "NUMBER(10,2)" and "character varying(20)" gives
// "VARCHAR2(20)". A type outside the list comes back unchanged.
std::string OracleTypeOfServer(const std::string& t) {
  const std::size_t open = t.find('(');
  const std::string base = t.substr(0, open);
  const std::string args = open == std::string::npos ? "" : t.substr(open, t.find(')') - open + 1);
  if (base == "numeric") return "NUMBER" + args;
  if (base == "character varying") return "VARCHAR2" + args;
  if (base == "character" || base == "bpchar") return "CHAR" + (args.empty() ? "(1)" : args);
  // Matched by prefix because the base keeps the time zone words when no precision is given:
  // "timestamp without time zone" has no parenthesis to cut at.
  if (base.rfind("timestamp", 0) == 0 || base == "date") return "DATE";
  if (base == "text") return "CLOB";
  if (base == "bytea") return "BLOB";
  if (base == "integer" || base == "bigint" || base == "smallint") return "INTEGER";
  if (base == "double precision" || base == "real") return "FLOAT";
  return t;
}

std::optional<CatalogTable> PgCatalogSource::Load(const std::string& name) {
  auto [schema, table] = ServerTableName(name);
  // A temporary table keeps its schema inside its own name, since all of a session's temporary
  // tables share one server schema: schema "HR" and table "T" are looked up there as "HR.T".
  const std::string temp_name = schema == "public" ? table : schema + "." + table;
  // The session's temporary tables first; names are exact (the server keeps case).
  PgResult r = PgExec(conn_,
                      "SELECT c.oid, c.relkind, n.nspname, c.relname, "
                      "n.oid = pg_my_temp_schema() FROM pg_class c "
                      "JOIN pg_namespace n ON n.oid = c.relnamespace "
                      "WHERE c.relkind IN ('r', 'v', 'p') AND ("
                      "(n.oid = pg_my_temp_schema() AND c.relname = $3) OR "
                      "(n.nspname = $1 AND c.relname = $2)) "
                      "ORDER BY n.oid = pg_my_temp_schema() DESC LIMIT 1",
                      {schema, table, temp_name});
  if (PQntuples(r.get()) == 0) return std::nullopt;
  CatalogTable t;
  const std::string oid = PgText(r.get(), 0, 0);
  t.is_view = PgText(r.get(), 0, 1) == "v";
  t.temporary = PgText(r.get(), 0, 4) == "t";
  const std::string nsp = PgText(r.get(), 0, 2), rel = PgText(r.get(), 0, 3);
  if (t.temporary) {
    // Undoes the joined form built for temp_name: "HR.T" is split at its first dot, so each half
    // is converted by itself.
    const std::size_t dot = rel.find('.');
    t.name = dot == std::string::npos
                 ? SqliteName(rel)
                 : SqliteName(rel.substr(0, dot)) + "." + SqliteName(rel.substr(dot + 1));
  } else {
    t.name = nsp == "public" ? SqliteName(rel) : SqliteName(nsp) + "." + SqliteName(rel);
  }
  // Needs t.name to be set already, because vorna_sql.columns is keyed by the front end's name and
  // not by the oid. The left join keeps columns that have no recorded type, and the attnum and
  // attisdropped tests leave out system columns and dropped ones.
  PgResult cols = PgExec(conn_,
                         "SELECT a.attname, format_type(a.atttypid, a.atttypmod), v.type "
                         "FROM pg_attribute a LEFT JOIN vorna_sql.columns v "
                         "ON v.object = $2 AND v.name = a.attname "
                         "WHERE a.attrelid = $1::oid AND a.attnum > 0 AND NOT a.attisdropped "
                         "ORDER BY a.attnum",
                         {oid, t.name});
  for (int i = 0; i < PQntuples(cols.get()); ++i) {
    CatalogColumn c;
    c.name = SqliteName(PgText(cols.get(), i, 0));
    c.declared = OracleTypeOfServer(PgText(cols.get(), i, 1));
    c.type = StorageTypeOfDeclared(c.declared);
    c.char_len = CharLengthOfDeclared(c.declared);
    // Views record the types the front end inferred for their columns.
    if (t.is_view && !PQgetisnull(cols.get(), i, 2)) {
      // The recorded type replaces the one derived from the server type only when its name is
      // recognized; otherwise c.type stays as set above.
      const StorageType ft = StorageTypeFromName(PgText(cols.get(), i, 2));
      if (ft != StorageType::Unknown) c.type = ft;
    }
    t.columns.push_back(std::move(c));
  }
  return t;
}

// An empty table name returns the constraints of all tables; any other name is compared without
// regard to case. Each row holds tbl, name, kind and columns in that order, and the order of the
// rows is not fixed.
std::vector<std::vector<std::string>> PgCatalogSource::ConstraintRows(const std::string& table) {
  PgResult r = table.empty()
                   ? PgExec(conn_, "SELECT tbl, name, kind, columns FROM vorna_sql.constraints")
                   : PgExec(conn_,
                            "SELECT tbl, name, kind, columns FROM vorna_sql.constraints "
                            "WHERE upper(tbl) = upper($1)",
                            {table});
  std::vector<std::vector<std::string>> out;
  for (int i = 0; i < PQntuples(r.get()); ++i)
    out.push_back({PgText(r.get(), i, 0), PgText(r.get(), i, 1), PgText(r.get(), i, 2),
                   PgText(r.get(), i, 3)});
  return out;
}

}  // namespace vorna::sql
