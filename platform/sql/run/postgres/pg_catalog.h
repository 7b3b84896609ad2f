// The catalog's view of a PostgreSQL database: tables, views and their columns from
// pg_catalog, Oracle types read back from the server's types, and the vorna_sql side tables.
#pragma once

#include <libpq-fe.h>

#include "platform/sql/translate/catalog.h"

namespace vorna::sql {

class PgCatalogSource : public CatalogSource {
 public:
  explicit PgCatalogSource(PGconn* conn) : conn_(conn) {}
  // The connection calls this after its own DDL.
  void Bump() { ++version_; }
  int SchemaVersion() override { return version_; }
  std::optional<CatalogTable> Load(const std::string& name) override;
  std::vector<std::vector<std::string>> ConstraintRows(const std::string& table) override;

 private:
  PGconn* conn_;
  int version_ = 0;
};

// The Oracle declared type of a server column type as format_type writes it.
std::string OracleTypeOfServer(const std::string& server_type);

}  // namespace vorna::sql
