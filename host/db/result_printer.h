// Text forms used by the vorna-db tool: a query's result as tab-separated rows under
// a header of column names, and parameters given on the command line.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/core/variant.h"
#include "platform/sql/connection.h"

namespace vorna::hostdb {

// A field as the tool prints it: NULL empty; integers plainly; floats in shortest
// round-trip form with "." ("2.5", "0.1", "1e+21"); dates "YYYY-MM-DD HH:MM:SS"; blobs
// as lower-case hex; text with backslash, tab, line feed and carriage return escaped as
// \\ \t \n \r so that one row stays one line.
std::string FieldText(const core::Variant& value);
void AppendFieldText(std::string& out, const core::Variant& value);  // same, appended

// Runs a prepared query and writes the header (column names), with --types a second
// header of field type names, then one line per row. Rows go out as they are read, in
// chunks, so memory stays flat whatever the row count; a failure after the first chunk
// leaves the rows already written. Returns the number of rows. Errors of the statement
// propagate (sql::OracleError); a failed write throws std::runtime_error.
std::int64_t PrintQuery(sql::Statement& stmt, std::ostream& out, bool with_types);

struct CommandParam {
  std::string name;
  core::Variant value;
  sql::StorageType type = sql::StorageType::Unknown;
};

// Parses "NAME=VALUE[:TYPE]". TYPE is string, integer, float, datetime or blob (hex);
// without it the value binds as text and the database converts it. VALUE "null" binds
// NULL. A ":suffix" that is not a type name is part of the value ("10:30:00"), unless it is
// a word of letters, which is refused as a mistyped type ("5:interger").
// Throws std::invalid_argument with a message naming the parameter on a bad form or value.
CommandParam ParseParam(const std::string& text);

// The offset of the first byte of text that is not part of valid UTF-8 (overlong forms and
// surrogates included), or npos when all of it is valid. A database file and a server must
// store the same text: bytes a server would refuse are refused before they reach either.
std::size_t InvalidUtf8At(std::string_view text);

}  // namespace vorna::hostdb
