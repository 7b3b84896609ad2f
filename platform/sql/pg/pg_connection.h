// The PostgreSQL-backed Connection of the Oracle front end: the same statements, translated
// for the server, with the same answers and errors as on an SQLite file.
#pragma once

#include <memory>
#include <string>

#include "platform/sql/connection.h"

namespace vorna::sql {

// Opens a libpq connection URI (postgresql://...). Throws OracleError (ORA-12154 when the
// server cannot be reached).
std::shared_ptr<Connection> OpenPostgres(const std::string& url, bool read_only);

// The Oracle built-ins for the server (oracle_builtins.sql), embedded at build time.
const std::string& OracleBuiltinsSql();
// The version the embedded built-ins report through vorna_ora.builtins_version().
std::string OracleBuiltinsVersion();

// The URL without its password (shown as Path()).
std::string RedactedUrl(const std::string& url);

}  // namespace vorna::sql
