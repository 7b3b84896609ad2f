// Values between the SQLite engine and the front end: binding a value by its storage type,
// reading a column by its field type, and a routine's arguments and result.
#pragma once

#include <sqlite3.h>

#include "platform/core/variant.h"
#include "platform/sql/connection.h"

namespace vorna::sql {

// Binds v at position i as `type` (Unknown: by the value). '' and NULL bind as NULL; a date
// binds as "YYYY-MM-DD HH:MM:SS".
void BindValue(sqlite3_stmt* s, int i, const core::Variant& v, StorageType type);
// Value of column i of the current row converted to its field type (dates as DateTime,
// integers as Int64, floats as Double, blobs as Bytes, NULL as Variant::Null()). The caller
// holds the connection's mutex.
core::Variant ColumnValue(sqlite3_stmt* s, int i, StorageType type);
// A routine's argument as it is stored (integer, double, text, bytes or NULL).
core::Variant ArgumentValue(sqlite3_value* v);
// Sets a routine's result r as `type` (Unknown: by the value); empty text is NULL.
void SetResult(sqlite3_context* ctx, const core::Variant& r, StorageType type);

}  // namespace vorna::sql
