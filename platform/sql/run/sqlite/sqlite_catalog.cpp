// The catalog's view of an SQLite file (see sqlite_catalog.h).
#include "platform/sql/run/sqlite/sqlite_catalog.h"

#include <sqlite3.h>

namespace vorna::sql {
namespace {

std::string Quote(const std::string& name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

// RAII holder of a prepared statement.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const std::string& sql) {
    // A failed prepare leaves s null, which callers test before they bind or step; finalizing null
    // does nothing.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) s = nullptr;
  }
  ~Stmt() { sqlite3_finalize(s); }
  // NULL reads as an empty string. The text is copied, since SQLite's buffer lasts only until the
  // next step or finalize.
  std::string Text(int i) const {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
};

}  // namespace

SqliteCatalogSource::~SqliteCatalogSource() { sqlite3_finalize(version_stmt_); }

// Compiled on the first call and reused afterwards; -1 means that the version could not be read.
int SqliteCatalogSource::SchemaVersion() {
  if (!version_stmt_ &&
      sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &version_stmt_, nullptr) != SQLITE_OK)
    return -1;
  int v = -1;
  if (sqlite3_step(version_stmt_) == SQLITE_ROW) v = sqlite3_column_int(version_stmt_, 0);
  // The reset ends the read, so the kept statement holds no lock between calls and can be stepped
  // again.
  sqlite3_reset(version_stmt_);
  return v;
}

// The main schema and the connection's temp schema (global temporary tables), exact name
// first, then any case.
std::optional<CatalogTable> SqliteCatalogSource::Load(const std::string& name) {
  std::optional<CatalogTable> found;
  std::string real_name, type;
  bool temporary = false;
  {
    // With both "Emp" and "EMP" present, a search for "EMP" takes the exact match. Between equally
    // good matches the temp schema comes before the main one.
    Stmt st(db_,
            "SELECT name, type, tmp FROM (SELECT name, type, 1 tmp FROM temp.sqlite_master "
            "UNION ALL SELECT name, type, 0 FROM main.sqlite_master) WHERE type IN "
            "('table','view') AND (name = ?1 OR upper(name) = upper(?1)) "
            "ORDER BY name = ?1 DESC, tmp DESC LIMIT 1");
    if (st.s) {
      sqlite3_bind_text(st.s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st.s) == SQLITE_ROW) {
        real_name = st.Text(0);
        type = st.Text(1);
        temporary = sqlite3_column_int(st.s, 2) != 0;
      }
    }
  }
  if (!real_name.empty()) {
    CatalogTable t;
    t.name = real_name;
    t.is_view = type == "view";
    t.temporary = temporary;
    {
      // table_info returns one row per column in table order, with the name in column 1 and the
      // declared type in column 2. The Oracle type and length are derived from that declared text.
      Stmt st(db_, "PRAGMA table_info(" + Quote(real_name) + ")");
      while (st.s && sqlite3_step(st.s) == SQLITE_ROW) {
        CatalogColumn c;
        c.name = st.Text(1);
        c.declared = st.Text(2);
        c.type = StorageTypeOfDeclared(c.declared);
        c.char_len = CharLengthOfDeclared(c.declared);
        t.columns.push_back(std::move(c));
      }
    }
    if (t.is_view) {
      // Types recorded when the view was created through the front end.
      Stmt st(db_,
              std::string("SELECT name, type FROM \"") + Catalog::kColumnsTable + "\" WHERE object = ?1");
      // Without the side table the prepare fails and the types from table_info stand.
      if (st.s) {
        sqlite3_bind_text(st.s, 1, real_name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st.s) == SQLITE_ROW) {
          std::string col = st.Text(0);
          StorageType ft = StorageTypeFromName(st.Text(1));
          // A recorded name that maps to Unknown does not replace the type already found.
          for (auto& c : t.columns)
            if (c.name == col && ft != StorageType::Unknown) c.type = ft;
        }
      }
    }
    found = std::move(t);
  }
  return found;
}

std::vector<std::vector<std::string>> SqliteCatalogSource::ConstraintRows(
    const std::string& table) {
  std::vector<std::vector<std::string>> out;
  // An empty table name asks for the constraints of all tables. The ?1 exists only when a name is
  // given, so the WHERE clause and the bind below must keep the same condition.
  Stmt st(db_, std::string("SELECT tbl, name, kind, columns FROM \"") + Catalog::kConstraintsTable +
                   "\"" + (table.empty() ? "" : " WHERE upper(tbl) = upper(?1)") +
                   " ORDER BY rowid");
  if (!st.s) return out;  // a file the front end never wrote a constraint to
  if (!table.empty()) sqlite3_bind_text(st.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st.s) == SQLITE_ROW)
    out.push_back({st.Text(0), st.Text(1), st.Text(2), st.Text(3)});
  return out;
}

}  // namespace vorna::sql
