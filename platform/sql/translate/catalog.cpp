// Catalog of the SQLite schema as the Oracle front end sees it (see catalog.h).
#include "platform/sql/translate/catalog.h"
#include "platform/core/text.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>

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
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) s = nullptr;
  }
  ~Stmt() { sqlite3_finalize(s); }
  std::string Text(int i) const {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
};

}  // namespace

std::vector<CatalogConstraint> ReadConstraints(sqlite3* db, const char* where,
                                               const std::string& table);

StorageType StorageTypeOfDeclared(const std::string& declared) {
  std::string t = core::AsciiUpperCase(declared);
  auto base_end = t.find('(');
  std::string base = t.substr(0, base_end);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "NUMBER" || base == "DECIMAL" || base == "NUMERIC") {
    if (base_end == std::string::npos) return StorageType::Float;
    auto comma = t.find(',', base_end);
    if (comma == std::string::npos) return StorageType::Integer;
    int scale = std::atoi(t.c_str() + comma + 1);
    return scale == 0 ? StorageType::Integer : StorageType::Float;
  }
  if (base == "INTEGER" || base == "INT" || base == "SMALLINT" || base == "BIGINT")
    return StorageType::Integer;
  if (base == "FLOAT" || base == "REAL" || base == "DOUBLE" || base == "DOUBLE PRECISION" ||
      base == "BINARY_DOUBLE" || base == "BINARY_FLOAT")
    return StorageType::Float;
  if (base == "DATE" || base == "TIMESTAMP" || base == "DATETIME") return StorageType::DateTime;
  if (base == "VARCHAR2" || base == "VARCHAR" || base == "CHAR" || base == "NCHAR" ||
      base == "NVARCHAR2" || base == "CLOB" || base == "NCLOB" || base == "LONG" ||
      base == "TEXT" || base == "CHARACTER")
    return StorageType::String;
  if (base == "BLOB" || base == "RAW" || base == "LONG RAW") return StorageType::Blob;
  if (base == "STRING") return StorageType::String;
  if (base == "DATETIME") return StorageType::DateTime;
  return StorageType::Unknown;
}

int CharLengthOfDeclared(const std::string& declared) {
  const std::string t = core::AsciiUpperCase(declared);
  const std::size_t open = t.find('(');
  std::string base = t.substr(0, open);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base != "CHAR" && base != "NCHAR" && base != "CHARACTER") return 0;
  if (open == std::string::npos) return 1;
  const int n = std::atoi(t.c_str() + open + 1);
  return n > 0 ? n : 1;
}

Catalog::~Catalog() { sqlite3_finalize(version_stmt_); }

int Catalog::SchemaVersion() {
  if (source_) return source_->SchemaVersion();
  if (!version_stmt_ &&
      sqlite3_prepare_v2(db_, "PRAGMA schema_version", -1, &version_stmt_, nullptr) != SQLITE_OK)
    return -1;
  int v = -1;
  if (sqlite3_step(version_stmt_) == SQLITE_ROW) v = sqlite3_column_int(version_stmt_, 0);
  sqlite3_reset(version_stmt_);
  return v;
}

void Catalog::CheckVersion() {
  int v = SchemaVersion();
  if (v != version_) {
    tables_.clear();
    version_ = v;
  }
}

const CatalogTable* Catalog::Find(const std::string& name) {
  CheckVersion();
  auto it = tables_.find(name);
  if (it != tables_.end()) return it->second ? &*it->second : nullptr;
  if (source_) {
    // A table another session creates later must be found: misses are not kept.
    std::optional<CatalogTable> loaded = source_->Load(name);
    if (!loaded) return nullptr;
    return &*tables_.emplace(name, std::move(loaded)).first->second;
  }

  std::optional<CatalogTable> found;
  std::string real_name, type;
  bool temporary = false;
  {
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
              std::string("SELECT name, type FROM \"") + kColumnsTable + "\" WHERE object = ?1");
      if (st.s) {
        sqlite3_bind_text(st.s, 1, real_name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st.s) == SQLITE_ROW) {
          std::string col = st.Text(0);
          StorageType ft = StorageTypeFromName(st.Text(1));
          for (auto& c : t.columns)
            if (c.name == col && ft != StorageType::Unknown) c.type = ft;
        }
      }
    }
    found = std::move(t);
  }
  auto [pos, _] = tables_.emplace(name, std::move(found));
  return pos->second ? &*pos->second : nullptr;
}

std::vector<CatalogConstraint> Catalog::Constraints(const std::string& table) {
  if (source_) {
    std::vector<CatalogConstraint> out;
    for (const auto& r : source_->ConstraintRows(table))
      out.push_back(ConstraintOfRow(r[0], r[1], r[2], r[3]));
    return out;
  }
  return ReadConstraints(db_, "upper(tbl) = upper(?1)", table);
}

std::vector<CatalogConstraint> Catalog::ReferencingConstraints(const std::string& table) {
  std::vector<CatalogConstraint> out;
  std::vector<CatalogConstraint> all;
  if (source_) {
    for (const auto& r : source_->ConstraintRows(""))
      if (r[2] == "R") all.push_back(ConstraintOfRow(r[0], r[1], r[2], r[3]));
  } else {
    all = ReadConstraints(db_, "kind = 'R'", table);
  }
  for (auto& c : all)
    if (c.parent == table) out.push_back(std::move(c));
  return out;
}

std::vector<CatalogConstraint> ReadConstraints(sqlite3* db, const char* where,
                                               const std::string& table) {
  std::vector<CatalogConstraint> out;
  Stmt st(db, std::string("SELECT name, kind, columns, tbl FROM \"") + Catalog::kConstraintsTable +
                  "\" WHERE " + where + " ORDER BY rowid");
  if (!st.s) return out;
  if (sqlite3_bind_parameter_count(st.s) > 0)
    sqlite3_bind_text(st.s, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  while (sqlite3_step(st.s) == SQLITE_ROW)
    out.push_back(ConstraintOfRow(st.Text(3), st.Text(0), st.Text(1), st.Text(2)));
  return out;
}

CatalogConstraint ConstraintOfRow(const std::string& table, const std::string& name,
                                  const std::string& kind, std::string cols) {
  CatalogConstraint c;
  c.table = table;
  c.name = name;
  c.kind = kind.empty() ? 'U' : kind[0];
  if (auto gt = cols.find('>'); gt != std::string::npos) {
    c.parent = cols.substr(gt + 1);
    cols.resize(gt);
  }
  std::size_t p = 0;
  while (p <= cols.size() && !cols.empty()) {
    std::size_t q = cols.find(',', p);
    if (q == std::string::npos) q = cols.size();
    c.columns.push_back(cols.substr(p, q - p));
    p = q + 1;
  }
  return c;
}

}  // namespace vorna::sql
