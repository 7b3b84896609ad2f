// Test fixture: an in-memory SQLite database with the Oracle functions registered and a
// fixed SYSDATE, and Eval, which renders the value of one SQL expression for comparison.
#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <string>

namespace vorna::sql::testing {

struct Case {
  const char* expr;      // an SQL expression
  const char* expected;  // 42 | 3.5 | 'text' | NULL | ORA-nnnnn: message
};

class OracleSql : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The value of `SELECT expr`: integers as digits, reals in shortest form with a point,
  // text in single quotes, NULL, or the error message.
  std::string Eval(const std::string& expr);
  void Check(const Case* cases, std::size_t count);
  template <std::size_t N>
  void Check(const Case (&cases)[N]) {
    Check(cases, N);
  }

  sqlite3* db_ = nullptr;
};

}  // namespace vorna::sql::testing
