// Catalog: what the front end knows of the schema, read through the engine's CatalogSource.
// Tables and views come with their declared Oracle types; views created through the front end
// also record their inferred column types in a side table. Constraint names are kept in
// another side table so engine errors can name the Oracle constraint.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sql/connection.h"

namespace vorna::sql {

struct CatalogColumn {
  std::string name;      // as stored (upper case for unquoted Oracle names)
  std::string declared;  // declared type text ("NUMBER(10,2)")
  StorageType type = StorageType::Unknown;
  int char_len = 0;  // CHAR(n) / NCHAR(n): n; 0 for other types
};

struct CatalogTable {
  std::string name;  // internal name, "SCHEMA.TABLE" (SqliteName parts)
  bool is_view = false;
  bool temporary = false;  // a global temporary table (the connection's temp schema)
  std::vector<CatalogColumn> columns;
};

struct CatalogConstraint {
  std::string table;
  std::string name;  // "SCHEMA.NAME" as Oracle reports it
  char kind = 'U';
  std::vector<std::string> columns;
  std::string parent;  // foreign keys: the referenced table
};

// Field type of an Oracle declared type: NUMBER(p)/NUMBER(p,0)/INTEGER -> integer, other
// NUMBER/FLOAT -> float, DATE/TIMESTAMP -> datetime, character types and CLOB -> string,
// BLOB/RAW -> blob, anything else -> Unknown.
StorageType StorageTypeOfDeclared(const std::string& declared);
// n of a declared CHAR(n) or NCHAR(n) (1 without a length); 0 for any other type.
int CharLengthOfDeclared(const std::string& declared);

// Where a catalog reads the schema: one per engine.
class CatalogSource {
 public:
  virtual ~CatalogSource() = default;
  // Moves whenever the schema may have changed (the cache is dropped then).
  virtual int SchemaVersion() = 0;
  // Whether a name found missing stays missing until the version moves.
  virtual bool KeepsMisses() const { return false; }
  // The table or view of that internal name ("SCHEMA.TABLE", SqliteName parts), or nothing.
  virtual std::optional<CatalogTable> Load(const std::string& name) = 0;
  // Rows of the constraints side table: (table, name, kind, columns) of `table`, or of every
  // table when `table` is empty.
  virtual std::vector<std::vector<std::string>> ConstraintRows(const std::string& table) = 0;
};

// One row of the constraints side table as a constraint ("A,B>PARENT" columns text).
CatalogConstraint ConstraintOfRow(const std::string& table, const std::string& name,
                                  const std::string& kind, std::string columns);

class Catalog {
 public:
  static constexpr const char* kColumnsTable = "vorna_sql$columns";
  static constexpr const char* kConstraintsTable = "vorna_sql$constraints";
  // Global temporary tables and their indexes, replayed into each connection's temp schema
  // on open: (name, kind TABLE|INDEX, on_commit PRESERVE|DELETE, ddl).
  static constexpr const char* kTemporaryTable = "vorna_sql$temporary";

  explicit Catalog(std::unique_ptr<CatalogSource> source) : source_(std::move(source)) {}
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  // The table or view of that internal name (exact, then case-insensitive), or nullptr.
  // Results are cached until the schema version changes.
  const CatalogTable* Find(const std::string& name);
  // Constraints recorded for a table (empty when none).
  std::vector<CatalogConstraint> Constraints(const std::string& table);
  // Foreign keys of other tables that reference `table`.
  std::vector<CatalogConstraint> ReferencingConstraints(const std::string& table);
  // Current schema version; the cache is dropped when it moved.
  int SchemaVersion();
  void Invalidate() { tables_.clear(); }
  CatalogSource* source() { return source_.get(); }

 private:
  void CheckVersion();
  std::unique_ptr<CatalogSource> source_;
  int version_ = -1;
  std::map<std::string, std::optional<CatalogTable>> tables_;
};

}  // namespace vorna::sql
