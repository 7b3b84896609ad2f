// The demo database's schema as Oracle DDL scripts, embedded into the library so the
// tool needs no files at run time. Scripts are named "NN_name.sql" and run in name
// order; "packages.sql" holds the Oracle specifications of the routines that this
// database implements in C++ and is never run here.
#pragma once

#include <string>
#include <vector>

namespace vorna::hostdb {

struct SchemaScript {
  std::string name;  // file name, e.g. "06_vorna_mat.sql"
  std::string text;  // the script as written
};

// Every script under host/db/schema, sorted by name.
const std::vector<SchemaScript>& SchemaScripts();

// The script of that file name; throws std::out_of_range when there is none.
const std::string& SchemaScriptText(const std::string& name);

// Statement files under host/db/queries, embedded the same way.
const std::vector<SchemaScript>& QueryFiles();
// The file of that name; throws std::out_of_range when there is none.
const std::string& QueryFileText(const std::string& name);

// The server routines for PostgreSQL (host/db/pg/packages.sql), PL/pgSQL run as is.
const std::string& PgPackagesScript();

}  // namespace vorna::hostdb
