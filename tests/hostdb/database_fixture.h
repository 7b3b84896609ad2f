// One demo database per test run, created in a temporary folder with a fixed seed, and
// helpers to read single values through the Oracle front end.
#pragma once

#include <memory>
#include <string>

#include "platform/core/variant.h"
#include "platform/sql/connection.h"

namespace vorna::hostdb::test {

inline constexpr std::int64_t kTestInvoices = 240;
inline constexpr std::uint64_t kTestSeed = 7;

// Path of the shared database (created on first use) and of its role password file.
const std::string& SharedDatabasePath();
const std::string& SharedPasswordFile();

// A new connection to the shared database with the packages registered.
std::shared_ptr<sql::Connection> OpenShared();

// First column of the first row, or Unassigned when there is no row.
core::Variant Scalar(sql::Connection& c, const std::string& oracle_sql);

}  // namespace vorna::hostdb::test
