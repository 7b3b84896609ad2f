// Translation of SQLite engine errors into Oracle errors with Oracle's codes and texts.
#pragma once

#include <string>

#include "platform/sql/connection.h"
#include "platform/sql/translate/translation.h"

namespace vorna::sql {

class Catalog;

// Builds the OracleError for an SQLite failure `message` raised while running `t`.
// Messages that already carry "ORA-nnnnn:" (raised by the Oracle built-ins) keep their text.
OracleError MapSqliteError(const std::string& message, const Translation* t, Catalog& catalog);

}  // namespace vorna::sql
