// Values between the PostgreSQL server and the front end: binds sent as text with the type
// of the value, and cells read back by the column's field type (or the server's type).
#pragma once

#include <libpq-fe.h>

#include <cstddef>
#include <string>

#include "platform/core/variant.h"
#include "platform/sql/connection.h"
#include "platform/sql/run/postgres/pg_libpq.h"

namespace vorna::sql {

// A bound value as the server takes it: its text (nullopt is NULL) and type.
struct ServerValue {
  PgParam text;
  Oid oid = 25;  // text
};

// A bound value as text for the server, with the type of the value (or of `type`).
ServerValue ToServer(const core::Variant& v, StorageType type);
// A fetched cell converted to the column's field type (the server's type when Unknown).
core::Variant FromServer(const char* t, std::size_t n, StorageType type, Oid oid);
// The storage type of a server type as format_type writes it; Unknown for others.
StorageType TypeOfServerName(const std::string& t);
// A double as the shortest text that reads back as the same double.
std::string DoubleText(double d);

}  // namespace vorna::sql
