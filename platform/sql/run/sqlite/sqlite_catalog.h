// The catalog's view of an SQLite file: tables and views from sqlite_master (the main and the
// temp schema) with their declared Oracle types, the view column types and constraint names
// from the front end's side tables.
#pragma once

#include "platform/sql/translate/catalog.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vorna::sql {

class SqliteCatalogSource : public CatalogSource {
 public:
  explicit SqliteCatalogSource(sqlite3* db) : db_(db) {}
  ~SqliteCatalogSource() override;
  // PRAGMA schema_version: moves with any session's DDL, so a missing table is remembered too.
  int SchemaVersion() override;
  bool KeepsMisses() const override { return true; }
  std::optional<CatalogTable> Load(const std::string& name) override;
  std::vector<std::vector<std::string>> ConstraintRows(const std::string& table) override;

 private:
  sqlite3* db_;
  sqlite3_stmt* version_stmt_ = nullptr;  // kept compiled
};

}  // namespace vorna::sql
