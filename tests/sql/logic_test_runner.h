// A small sqllogictest-style runner for the Oracle front end. A file holds records separated
// by blank lines:
//   statement ok | statement error <part of the message>   then the statement text
//   query <types>   then the statement, "----", and the expected rows (tab-separated,
//                   NULL shown as NULL); types are one letter per column: T string,
//                   I integer, R float, D datetime, B blob, ? unknown
//   bind <name> <float|integer|string|datetime|null> [value]   binds for the next record
// Lines starting with "#" are comments, except
//   # accept-difference postgres: <reason>
// which makes the record after it the answer on PostgreSQL in place of the record that
// follows it (run on SQLite only); the reason is required.
#pragma once

#include <string>
#include <vector>

#include "platform/sql/connection.h"

namespace vorna::sql::testing {

// Runs every record of `path` on `conn`; returns one message per failure (empty when all
// records pass). Throws only when the file cannot be read.
std::vector<std::string> RunLogicTest(Connection& conn, const std::string& path);

// Formats a value the way expected rows are written.
std::string FormatCell(const core::Variant& v);

// Registers the routines the test files call (TEST.PKG_TESTE.*, TEST.DOBRO...).
void RegisterTestRoutines(Connection& conn);

}  // namespace vorna::sql::testing
