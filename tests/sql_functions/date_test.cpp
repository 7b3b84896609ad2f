// SYSDATE, date arithmetic and the date functions; dates as "YYYY-MM-DD HH:MM:SS" text.
#include "platform/core/datetime.h"
#include "platform/sql/functions/oracle_functions.h"
#include "tests/sql_functions/sql_eval.h"

namespace vorna::sql::testing {
namespace {

// Checks the current date, adding and subtracting days and months, and truncating or rounding
// dates to a unit. Dates enter and leave the functions as text, so the result of one call can be
// the argument of the next. The fixture's fixed clock makes ORA_SYSDATE predictable. One test
// opens its own connection instead, because the fixture registers a clock callback and that test
// needs a registration without one.
TEST_F(OracleSql, SysdateIsTheClockInWholeSeconds) {
  // The fixture's clock says 10:20:30.700; SYSDATE truncates.
  EXPECT_EQ(Eval("ORA_SYSDATE()"), "'2026-03-15 10:20:30'");
  EXPECT_EQ(Eval("ORA_TRUNC_DATE(ORA_SYSDATE())"), "'2026-03-15 00:00:00'");
}

TEST(OracleSysdate, WithoutACallbackUsesTheLocalClock) {
  core::Clock::Set([] { return core::DateTime::FromParts({2025, 7, 1, 12, 34, 56, 999}); });
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  ASSERT_EQ(RegisterOracleFunctions(db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT ORA_SYSDATE()", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // The 999 milliseconds are cut, not rounded up to second 57. The text belongs to the statement,
  // so it is compared before the statement is finalized.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "2025-07-01 12:34:56");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  // The replaced clock is not tied to this connection, so later code would keep seeing 2025-07-01
  // without the reset.
  core::Clock::Reset();
}

TEST_F(OracleSql, DateArithmetic) {
  // Numbers are days: 0.5 is 12 hours, and 1 / 3.0 of 86400 seconds is 28800, exactly 08:00:00
  // although a third has no exact binary form. A difference is likewise in days, 29 across
  // February 2024 and 0.5 for 12 hours.
  Check({
      {"ORA_DATE_ADD('2024-01-31 10:00:00', 1)", "'2024-02-01 10:00:00'"},
      {"ORA_DATE_ADD('2024-03-01 00:00:00', -1)", "'2024-02-29 00:00:00'"},
      {"ORA_DATE_ADD('2024-01-01 00:00:00', 0.5)", "'2024-01-01 12:00:00'"},
      {"ORA_DATE_ADD('2024-01-01 00:00:00', 1 / 3.0)", "'2024-01-01 08:00:00'"},
      {"ORA_DATE_ADD(NULL, 1)", "NULL"},
      {"ORA_DATE_ADD('2024-01-01 00:00:00', 'x')", "ORA-01722: invalid number"},
      {"ORA_DATE_DIFF('2024-03-01 00:00:00', '2024-02-01 00:00:00')", "29"},
      {"ORA_DATE_DIFF('2024-01-01 18:00:00', '2024-01-01 06:00:00')", "0.5"},
      {"ORA_DATE_DIFF('2024-01-01 00:00:00', '2024-01-02 00:00:00')", "-1"},
      {"ORA_DATE_DIFF('2024-01-01', NULL)", "NULL"},
  });
}

TEST_F(OracleSql, MonthFunctions) {
  // The last day of a month maps to the last day of the target month, so 2023-02-28 plus one month
  // is 03-31. ORA_MONTHS_BETWEEN is whole for equal days or two month ends; otherwise the day
  // difference counts in 31sts, here 30 / 31 = 0.967741935483871. ORA_NEXT_DAY is strictly later:
  // from Friday the 17th, 'fri' gives the 24th. The huge month count must end in a range error,
  // not wrap around.
  Check({
      {"ORA_ADD_MONTHS('2024-01-31 10:00:00', 1)", "'2024-02-29 10:00:00'"},
      {"ORA_ADD_MONTHS('2024-02-29 00:00:00', 12)", "'2025-02-28 00:00:00'"},
      {"ORA_ADD_MONTHS('2023-02-28 00:00:00', 1)", "'2023-03-31 00:00:00'"},
      {"ORA_ADD_MONTHS('2024-01-15 00:00:00', -13)", "'2022-12-15 00:00:00'"},
      {"ORA_ADD_MONTHS('2024-01-15 00:00:00', 9223372036854775807)",
       "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
      {"ORA_ADD_MONTHS(5, 1)", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
      {"ORA_LAST_DAY('2024-02-10 08:00:00')", "'2024-02-29 08:00:00'"},
      {"ORA_LAST_DAY('31/01/2024')", "'2024-01-31 00:00:00'"},
      {"ORA_NEXT_DAY('2024-05-17 10:00:00', 'MONDAY')", "'2024-05-20 10:00:00'"},
      {"ORA_NEXT_DAY('2024-05-17 10:00:00', 'fri')", "'2024-05-24 10:00:00'"},
      {"ORA_NEXT_DAY('2024-05-17 10:00:00', 'XYZ')", "ORA-01846: not a valid day of the week"},
      {"ORA_MONTHS_BETWEEN('2024-03-15 00:00:00', '2024-01-15 00:00:00')", "2"},
      {"ORA_MONTHS_BETWEEN('2024-02-29 00:00:00', '2024-01-31 00:00:00')", "1"},
      {"ORA_MONTHS_BETWEEN('2024-01-01 00:00:00', '2024-03-01 00:00:00')", "-2"},
      {"ORA_MONTHS_BETWEEN('2024-01-31 00:00:00', '2024-01-01 00:00:00')", "0.967741935483871"},
  });
}

TEST_F(OracleSql, TruncAndRoundDates) {
  const char* d = "'2024-05-17 15:45:30'";  // a Friday
  // D goes back to Sunday the 12th, IW to Monday the 13th.
  const std::pair<const char*, const char*> trunc[] = {
      {"", "'2024-05-17 00:00:00'"},   {"DD", "'2024-05-17 00:00:00'"},
      {"MM", "'2024-05-01 00:00:00'"}, {"YYYY", "'2024-01-01 00:00:00'"},
      {"Q", "'2024-04-01 00:00:00'"},  {"HH", "'2024-05-17 15:00:00'"},
      {"MI", "'2024-05-17 15:45:00'"}, {"D", "'2024-05-12 00:00:00'"},
      {"IW", "'2024-05-13 00:00:00'"}, {"XX", "ORA-01821: date format not recognized"},
  };
  // A half rounds up: 30 seconds make the next minute. Months round up from day 16, years from
  // July, and quarters from day 16 of their second month, so 17 May moves to 1 July.
  const std::pair<const char*, const char*> round[] = {
      {"", "'2024-05-18 00:00:00'"},     {"MM", "'2024-06-01 00:00:00'"},
      {"YYYY", "'2024-01-01 00:00:00'"}, {"Q", "'2024-07-01 00:00:00'"},
      {"HH", "'2024-05-17 16:00:00'"},   {"MI", "'2024-05-17 15:46:00'"},
  };
  // An empty format leaves the second argument out, which tests the one-argument form; passing ''
  // would be a NULL format instead.
  auto call = [&](const char* fn, const char* fmt) {
    return std::string(fn) + "(" + d + (*fmt ? std::string(", '") + fmt + "'" : "") + ")";
  };
  for (const auto& [fmt, expected] : trunc)
    EXPECT_EQ(Eval(call("ORA_TRUNC_DATE", fmt)), expected) << fmt;
  for (const auto& [fmt, expected] : round)
    EXPECT_EQ(Eval(call("ORA_ROUND_DATE", fmt)), expected) << fmt;
  // These cases sit on both sides of the turning points. 15 May at 23:00 still rounds down because
  // only the day counts for a month. Truncating a date in 9999 works, but rounding it up would
  // need year 10000.
  Check({
      {"ORA_ROUND_DATE('2024-05-17 11:59:59')", "'2024-05-17 00:00:00'"},
      {"ORA_ROUND_DATE('2024-05-15 23:00:00', 'MM')", "'2024-05-01 00:00:00'"},
      {"ORA_ROUND_DATE('2024-07-01 00:00:00', 'YYYY')", "'2025-01-01 00:00:00'"},
      {"ORA_ROUND_DATE('2024-05-15 00:00:00', 'Q')", "'2024-04-01 00:00:00'"},
      // A date that reaches the numeric forms is still a date.
      {"ORA_TRUNC('2024-05-17 15:45:30')", "'2024-05-17 00:00:00'"},
      {"ORA_ROUND('2024-05-17 15:45:30', 'MM')", "'2024-06-01 00:00:00'"},
      {"ORA_TRUNC_DATE('9999-12-31 10:00:00', 'YYYY')", "'9999-01-01 00:00:00'"},
      {"ORA_ROUND_DATE('9999-12-31 10:00:00', 'YYYY')",
       "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
  });
}

}  // namespace
}  // namespace vorna::sql::testing
