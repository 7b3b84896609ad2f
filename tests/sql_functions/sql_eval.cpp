// The OracleSql fixture.
#include "tests/sql_functions/sql_eval.h"

#include <charconv>

#include "platform/core/datetime.h"
#include "platform/sql/functions/oracle_functions.h"

namespace vorna::sql::testing {

// Opens a fresh in-memory database for each test and registers the Oracle functions with a clock
// fixed at 2026-03-15 10:20:30.700. Eval then turns one expression into text, and Check compares a
// table of such texts.
void OracleSql::SetUp() {
  ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
  ASSERT_EQ(
      RegisterOracleFunctions(db_,
                              [] {
                                return core::DateTime::FromParts({2026, 3, 15, 10, 20, 30, 700});
                              }),
      SQLITE_OK);
}

void OracleSql::TearDown() { sqlite3_close(db_); }

std::string OracleSql::Eval(const std::string& expr) {
  sqlite3_stmt* stmt = nullptr;
  const std::string sql = "SELECT " + expr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    return std::string("prepare failed: ") + sqlite3_errmsg(db_);
  std::string out;
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_ROW) {
    switch (sqlite3_column_type(stmt, 0)) {
      case SQLITE_NULL:
        out = "NULL";
        break;
      case SQLITE_INTEGER:
        out = std::to_string(sqlite3_column_int64(stmt, 0));
        break;
      case SQLITE_FLOAT: {
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(stmt, 0));
        out.assign(buf, r.ptr);
        // The shortest form of a whole real has no point, so .0 is added: a real 3 shows as 3.0
        // and cannot pass for the integer 3.
        if (out.find_first_of(".e") == std::string::npos) out += ".0";
        break;
      }
      default:
        out = "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + "'";
    }
  } else {
    // The message is copied before the statement is finalized, since later SQLite calls may
    // replace it.
    out = sqlite3_errmsg(db_);
  }
  sqlite3_finalize(stmt);
  return out;
}

void OracleSql::Check(const Case* cases, std::size_t count) {
  // EXPECT lets the remaining cases run after a mismatch, and the expression is printed to
  // identify the failing one.
  for (std::size_t i = 0; i < count; ++i)
    EXPECT_EQ(Eval(cases[i].expr), cases[i].expected) << cases[i].expr;
}

}  // namespace vorna::sql::testing
