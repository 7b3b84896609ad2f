// The schema as the Oracle front end sees it (see catalog.h).
#include "platform/sql/translate/catalog.h"
#include "platform/core/text.h"

#include <cctype>
#include <cstdlib>

namespace vorna::sql {

// Reads declared types and side table rows into the front end's own structures, and caches tables
// by name. Catalog::Find checks the schema version before each lookup and empties the cache when
// it moved, so a pointer it returned must not be held across a later schema change or Invalidate.
// Constraints are not cached: each request reads the rows from the source again and
// ConstraintOfRow splits them.
StorageType StorageTypeOfDeclared(const std::string& declared) {
  std::string t = core::AsciiUpperCase(declared);
  auto base_end = t.find('(');
  std::string base = t.substr(0, base_end);
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "NUMBER" || base == "DECIMAL" || base == "NUMERIC") {
    // A bare NUMBER may hold fractions, so it is Float; NUMBER(10) has scale 0 and is Integer.
    if (base_end == std::string::npos) return StorageType::Float;
    auto comma = t.find(',', base_end);
    if (comma == std::string::npos) return StorageType::Integer;
    // atoi skips blanks and stops at the parenthesis, so "NUMBER(10, 2)" gives scale 2 and Float.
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
  // atoi stops at the first non-digit, so "CHAR(10 BYTE)" gives 10; a length that is not positive
  // counts as 1.
  return n > 0 ? n : 1;
}

int Catalog::SchemaVersion() { return source_->SchemaVersion(); }

void Catalog::CheckVersion() {
  int v = SchemaVersion();
  if (v != version_) {
    // Clearing destroys the tables that earlier Find results point to.
    tables_.clear();
    version_ = v;
  }
}

const CatalogTable* Catalog::Find(const std::string& name) {
  CheckVersion();
  auto it = tables_.find(name);
  // An entry without a value is a remembered miss, which answers nullptr without asking the
  // source.
  if (it != tables_.end()) return it->second ? &*it->second : nullptr;
  std::optional<CatalogTable> loaded = source_->Load(name);
  // On a server a table another session creates later must be found: misses are not kept.
  if (!loaded && !source_->KeepsMisses()) return nullptr;
  // Map nodes stay in place, so adding a table leaves pointers to the others valid.
  auto [pos, _] = tables_.emplace(name, std::move(loaded));
  return pos->second ? &*pos->second : nullptr;
}

std::vector<CatalogConstraint> Catalog::Constraints(const std::string& table) {
  std::vector<CatalogConstraint> out;
  for (const auto& r : source_->ConstraintRows(table))
    out.push_back(ConstraintOfRow(r[0], r[1], r[2], r[3]));
  return out;
}

std::vector<CatalogConstraint> Catalog::ReferencingConstraints(const std::string& table) {
  std::vector<CatalogConstraint> out;
  // An empty name asks for the rows of all tables, since the parent is known only after a row's
  // column text is split. A table's key to itself is returned too.
  for (const auto& r : source_->ConstraintRows(""))
    if (r[2] == "R") {
      CatalogConstraint c = ConstraintOfRow(r[0], r[1], r[2], r[3]);
      if (c.parent == table) out.push_back(std::move(c));
    }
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
  // "A,B" gives A, then B, and ends when p reaches 4. The test for empty text avoids adding one
  // column with an empty name.
  while (p <= cols.size() && !cols.empty()) {
    std::size_t q = cols.find(',', p);
    if (q == std::string::npos) q = cols.size();
    c.columns.push_back(cols.substr(p, q - p));
    p = q + 1;
  }
  return c;
}

}  // namespace vorna::sql
