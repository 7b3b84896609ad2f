// The one door to the libpq connection under a server connection, for the demo database's
// builder, which copies its seed with COPY in the transaction of the front end's statements.
// Everything else goes through Connection and cannot tell which engine answers.
#pragma once

#include "platform/sql/connection.h"

struct pg_conn;

namespace vorna::sql {

// The libpq connection of a server connection; nullptr for a connection to a file.
pg_conn* PostgresHandle(Connection& connection);

}  // namespace vorna::sql
