// The one door to the SQLite engine under a connection, for the few callers that need the
// engine itself (the demo database's bulk seeding and its packages, engine-level tests).
// Everything else goes through Connection and cannot tell which engine answers.
#pragma once

#include "platform/sql/connection.h"

struct sqlite3;

namespace vorna::sql {

// The SQLite handle of a connection to a file; nullptr for a connection to a server.
sqlite3* SqliteHandle(Connection& connection);

}  // namespace vorna::sql
