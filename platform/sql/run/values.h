// Conversions between bound or fetched values and the storage types, and errors, shared by the
// SQLite and the PostgreSQL connections.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/variant.h"
#include "platform/sql/connection.h"

namespace vorna::sql {

// The storage type a value binds as when the caller names none.
StorageType TypeOfValue(const core::Variant& v);
// A number value as text: Oracle's text for a double, digits for an integer.
std::string NumberText(const core::Variant& v);
// Text of a number column read as a number: Oracle's ORA-01722 when it is not one.
// t[n] must be readable (a terminator).
core::Variant NumberFromText(const char* t, std::size_t n, bool integer);
// A date kept as text ("YYYY-MM-DD HH:MM:SS", "YYYY-MM-DD", or any ISO form).
core::DateTime DateFromText(const char* t, std::size_t n);
// Position of a bind name (with or without its colon, any case) among a statement's upper-case
// parameter names; throws ORA-01036 for a name the statement lacks.
std::size_t ParamPosition(const std::vector<std::string>& params, const std::string& name);
// ORA-12154 for a database that cannot be opened or reached, with the engine's reason.
OracleError CannotConnect(const std::string& reason);
// SYSDATE: the local clock plus an offset, in whole seconds as Oracle's DATE.
core::DateTime SysdateWithOffset(double offset_seconds);

}  // namespace vorna::sql
