// TO_CHAR (numbers and dates), TO_DATE and TO_NUMBER, through SQL and through the C++ API.
#include <gtest/gtest.h>

#include "platform/core/errors.h"
#include "platform/sql/functions/oracle_functions.h"
#include "tests/sql_functions/sql_eval.h"

namespace vorna::sql::testing {
namespace {

// Checks conversions between numbers, dates and text, both as SQL functions and as direct C++
// calls. The SQL cases are tables of an expression and its expected rendering; the fixture's Eval
// returns either the value or the ORA- message, so successes and errors sit in the same table.
// Text that looks like a date, such as '2024-01-05 14:07:09', is how a date value travels through
// SQL here. Each fixture test opens its own database, and the session settings test changes its
// settings before running its cases.
TEST(OracleNumberText, OracleTextWithoutMask) {
  // The text has no zero before the point and no binary noise: 0.1 + 0.2 is stored as
  // 0.30000000000000004 and must print as .3, and 1.0 / 3 stops after 15 digits. Negative zero
  // loses its sign, and 1e21 is still written in full while 1e100 turns to scientific notation.
  const std::pair<double, const char*> cases[] = {
      {3, "3"},
      {3.5, "3.5"},
      {0.5, ".5"},
      {-0.25, "-.25"},
      {100, "100"},
      {-0.0, "0"},
      {1e-5, ".00001"},
      {0.1 + 0.2, ".3"},
      {1.0 / 3, ".333333333333333"},
      {1e21, "1000000000000000000000"},
      {1234567.891, "1234567.891"},
      {1e100, "1.0E+100"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(OracleNumberText(value), text) << value;
}

// Without FM the result keeps a fixed width, the mask plus one place for the sign: 123 under
// '9,999' is padded to 6 characters, and 12345, too large for '9999', becomes 5 hash signs.
TEST_F(OracleSql, ToCharNumber) {
  // FM drops the padding and the trailing zeros of 9 positions but keeps those of 0 positions,
  // hence '3.' under FM999.99 and '3.50' under FM999990.00. Rounding works on the decimal value:
  // 2.675 is stored slightly below that number and still gives 2.68. Text passes through unchanged
  // without a mask, but must be a number once a mask is given.
  Check({
      {"ORA_TO_CHAR_NUM(3)", "'3'"},
      {"ORA_TO_CHAR_NUM(3.50)", "'3.5'"},
      {"ORA_TO_CHAR_NUM(-0.25)", "'-.25'"},
      {"ORA_TO_CHAR_NUM(1234.5, '999G999D99')", "'   1,234.50'"},
      {"ORA_TO_CHAR_NUM(-1234.5, '999G999D99')", "'  -1,234.50'"},
      {"ORA_TO_CHAR_NUM(1234.5, 'FM999G999D99')", "'1,234.5'"},
      {"ORA_TO_CHAR_NUM(1234567.891, '9,999,999.99')", "' 1,234,567.89'"},
      {"ORA_TO_CHAR_NUM(123, '9,999')", "'   123'"},
      {"ORA_TO_CHAR_NUM(3.5, 'FM999990.00')", "'3.50'"},
      {"ORA_TO_CHAR_NUM(0.5, 'FM999990.00')", "'0.50'"},
      {"ORA_TO_CHAR_NUM(3, 'FM999.99')", "'3.'"},
      {"ORA_TO_CHAR_NUM(2.675, '9D99')", "' 2.68'"},
      {"ORA_TO_CHAR_NUM(42, '00000')", "' 00042'"},
      {"ORA_TO_CHAR_NUM(-42, '00000')", "'-00042'"},
      {"ORA_TO_CHAR_NUM(42, '9999')", "'   42'"},
      {"ORA_TO_CHAR_NUM(0, '999')", "'   0'"},
      {"ORA_TO_CHAR_NUM(0.5, '999D99')", "'    .50'"},
      {"ORA_TO_CHAR_NUM(-0.5, '990D99')", "'  -0.50'"},
      {"ORA_TO_CHAR_NUM(12345, '9999')", "'#####'"},
      {"ORA_TO_CHAR_NUM(-5, 'S999')", "'  -5'"},
      {"ORA_TO_CHAR_NUM(5, 'FMS999')", "'+5'"},
      {"ORA_TO_CHAR_NUM(-5, 'FM999MI')", "'5-'"},
      {"ORA_TO_CHAR_NUM(-5, '999PR')", "'  <5>'"},
      {"ORA_TO_CHAR_NUM(5, '$999')", "'   $5'"},
      {"ORA_TO_CHAR_NUM(0, 'B999')", "'    '"},
      {"ORA_TO_CHAR_NUM(255, 'XX')", "'FF'"},
      {"ORA_TO_CHAR_NUM(255, '0XXX')", "'00FF'"},
      {"ORA_TO_CHAR_NUM('12.50', 'FM990.00')", "'12.50'"},
      {"ORA_TO_CHAR_NUM('abc')", "'abc'"},
      {"ORA_TO_CHAR_NUM('0123')", "'0123'"},
      {"ORA_TO_CHAR_NUM('abc', '999')", "ORA-01722: invalid number"},
      {"ORA_TO_CHAR_NUM(5, '9A9')", "ORA-01481: invalid number format model"},
      {"ORA_TO_CHAR_NUM(5, NULL)", "NULL"},
      {"ORA_TO_CHAR_NUM(NULL, '999')", "NULL"},
  });
}

TEST_F(OracleSql, ToCharDate) {
  const std::string d = "'2024-01-05 14:07:09'";  // a Friday
  // The date in d brings its own quotes, while the mask gets them here, so a mask in the table
  // cannot contain a single quote. Double quotes are fine and mark literal text inside the mask.
  auto expr = [&](const char* mask) { return "ORA_TO_CHAR_DATE(" + d + ", '" + mask + "')"; };
  // Month and day names are padded to 9 characters, so January is followed by two blanks plus the
  // one in the mask; fm removes that padding and the leading zeros. The case of a name follows the
  // case of its element. D counts from Sunday as 1, so Friday is 6, and SSSSS is 14 * 3600 + 7 *
  // 60 + 9 = 50829.
  const std::pair<const char*, const char*> masks[] = {
      {"DD/MM/YYYY HH24:MI:SS", "'05/01/2024 14:07:09'"},
      {"HH:MI AM", "'02:07 PM'"},
      {"hh12.mi a.m.", "'02.07 p.m.'"},
      {"fmDD/MM/YYYY", "'5/1/2024'"},
      {"DD \"de\" Month \"de\" YYYY", "'05 de January   de 2024'"},
      {"fmDD \"de\" Month \"de\" YYYY", "'5 de January de 2024'"},
      {"MON-YY Mon mon", "'JAN-24 Jan jan'"},
      {"DY DAY|", "'FRI FRIDAY   |'"},
      {"D DDD Q WW", "'6 005 1 01'"},
      {"YYYYMMDD", "'20240105'"},
      {"RR RRRR YY Y", "'24 2024 24 4'"},
      {"SSSSS J RM", "'50829 2460315 I   '"},
      {"XYZ", "ORA-01821: date format not recognized"},
  };
  for (const auto& [mask, expected] : masks) EXPECT_EQ(Eval(expr(mask)), expected) << mask;
  // Midnight is hour 12 in HH12 and 00 in HH24. 2021-01-03 is a Sunday that still belongs to ISO
  // week 53 of 2020. ORA_TO_CHAR chooses by its argument: date text is formatted as a date, a
  // number as a number, and other text is returned as it is.
  Check({
      {"ORA_TO_CHAR_DATE('2024-01-05 14:07:09')", "'05/01/2024'"},
      {"ORA_TO_CHAR_DATE('2024-01-05 00:30:00', 'HH12 HH24')", "'12 00'"},
      {"ORA_TO_CHAR_DATE('2021-01-03 00:00:00', 'IW')", "'53'"},
      {"ORA_TO_CHAR_DATE('05/01/2024', 'YYYY-MM-DD')", "'2024-01-05'"},
      {"ORA_TO_CHAR_DATE(NULL)", "NULL"},
      {"ORA_TO_CHAR('2024-01-05 14:07:09', 'YYYY')", "'2024'"},
      {"ORA_TO_CHAR(0.5)", "'.5'"},
      {"ORA_TO_CHAR('abc')", "'abc'"},
      {"ORA_TO_CHAR_DATE(5, 'DD')", "ORA-01481: invalid number format model"},
  });
}

// Results depend on the fixture's clock, 2026-03-15, wherever the mask leaves out the year or
// month: '10:30' lands on 2026-03-01, and '2024' alone on March of that year. Changing the clock
// in SetUp changes these expectations.
TEST_F(OracleSql, ToDate) {
  // Punctuation in the mask accepts other punctuation in the text, but quoted text such as "x"
  // must match exactly. RR completes 24 to 2024 and 99 to 1999, while YYYY takes 24 literally as
  // year 0024. Day errors have two levels: 32 is out of range for every month (ORA-01847), while
  // 31 is a possible day that April lacks (ORA-01839).
  Check({
      {"ORA_TO_DATE('05/01/2024', 'DD-MM-YYYY')", "'2024-01-05 00:00:00'"},
      {"ORA_TO_DATE('05-01-2024', 'DD/MM/YYYY')", "'2024-01-05 00:00:00'"},
      {"ORA_TO_DATE('05/01/2024')", "'2024-01-05 00:00:00'"},
      {"ORA_TO_DATE('5/1/24', 'DD/MM/RR')", "'2024-01-05 00:00:00'"},
      {"ORA_TO_DATE('5/1/99', 'DD/MM/RR')", "'1999-01-05 00:00:00'"},
      {"ORA_TO_DATE('05/01/24', 'DD/MM/RRRR')", "'2024-01-05 00:00:00'"},
      {"ORA_TO_DATE('05/01/24', 'DD/MM/YYYY')", "'0024-01-05 00:00:00'"},
      {"ORA_TO_DATE('2024-01-05 14:07:09', 'YYYY-MM-DD HH24:MI:SS')", "'2024-01-05 14:07:09'"},
      {"ORA_TO_DATE('05/01/2024 02:07 PM', 'DD/MM/YYYY HH:MI AM')", "'2024-01-05 14:07:00'"},
      {"ORA_TO_DATE('05-jan-2024', 'DD-MON-YYYY')", "'2024-01-05 00:00:00'"},
      {"ORA_TO_DATE('20240105', 'YYYYMMDD')", "'2024-01-05 00:00:00'"},
      {"ORA_TO_DATE('240105', 'YYMMDD')", "'2024-01-05 00:00:00'"},
      // Oracle's fallbacks: YY reads a four-digit year, MM a month name.
      {"ORA_TO_DATE('05/01/1998', 'DD/MM/YY')", "'1998-01-05 00:00:00'"},
      {"ORA_TO_DATE('5-jan-24')", "'2024-01-05 00:00:00'"},
      {"ORA_TO_DATE(20240105, 'YYYYMMDD')", "'2024-01-05 00:00:00'"},
      // Missing elements: current year and month, day 1, midnight.
      {"ORA_TO_DATE('2024', 'YYYY')", "'2024-03-01 00:00:00'"},
      {"ORA_TO_DATE('10:30', 'HH24:MI')", "'2026-03-01 10:30:00'"},
      // A date value goes through the default mask, as Oracle's implicit conversion.
      {"ORA_TO_DATE('2024-01-05 14:07:09')", "'2024-01-05 00:00:00'"},
      {"ORA_TO_DATE('', 'DD/MM/YYYY')", "NULL"},
      {"ORA_TO_DATE('05/13/2024', 'DD/MM/YYYY')", "ORA-01843: not a valid month"},
      {"ORA_TO_DATE('05/XYZ/2024', 'DD/MON/YYYY')", "ORA-01843: not a valid month"},
      {"ORA_TO_DATE('32/01/2024', 'DD/MM/YYYY')",
       "ORA-01847: day of month must be between 1 and last day of month"},
      {"ORA_TO_DATE('31/04/2024', 'DD/MM/YYYY')", "ORA-01839: date not valid for month specified"},
      {"ORA_TO_DATE('29/02/2023', 'DD/MM/YYYY')", "ORA-01839: date not valid for month specified"},
      {"ORA_TO_DATE('ab/01/2024', 'DD/MM/YYYY')",
       "ORA-01858: a non-numeric character was found where a numeric was expected"},
      {"ORA_TO_DATE('05/01/2024', 'DD\"x\"MM/YYYY')",
       "ORA-01861: literal does not match format string"},
      {"ORA_TO_DATE('05/01/2024 10:00', 'DD/MM/YYYY')",
       "ORA-01830: date format picture ends before converting entire input string"},
      {"ORA_TO_DATE('05/01/2024 25:00', 'DD/MM/YYYY HH24:MI')",
       "ORA-01850: hour must be between 0 and 23"},
  });
}

TEST_F(OracleSql, ToNumber) {
  // Whole results must come back as integers: Eval would show a real 1000 as 1000.0, so '1e3' also
  // checks the storage type. Without a mask the entire text has to be a number apart from blanks
  // around it. With one, a leading minus, a trailing minus (MI) and angle brackets (PR) all give
  // -12, and '1234' fails because '99' has room for two digits only.
  Check({
      {"ORA_TO_NUMBER('12.5')", "12.5"},
      {"ORA_TO_NUMBER(' 42 ')", "42"},
      {"ORA_TO_NUMBER('-.5')", "-0.5"},
      {"ORA_TO_NUMBER('1e3')", "1000"},
      {"ORA_TO_NUMBER(7)", "7"},
      {"ORA_TO_NUMBER('')", "NULL"},
      {"ORA_TO_NUMBER('1,5')", "ORA-01722: invalid number"},
      {"ORA_TO_NUMBER('12abc')", "ORA-01722: invalid number"},
      {"ORA_TO_NUMBER('1,234.50', '9G999D99')", "1234.5"},
      {"ORA_TO_NUMBER('-12', '999')", "-12"},
      {"ORA_TO_NUMBER('12-', '99MI')", "-12"},
      {"ORA_TO_NUMBER('<12>', '99PR')", "-12"},
      {"ORA_TO_NUMBER('FF', 'XX')", "255"},
      {"ORA_TO_NUMBER('1234', '99')", "ORA-01722: invalid number"},
  });
}

TEST_F(OracleSql, SessionNlsSettings) {
  // The comma becomes the decimal character and the point the group separator, and the default
  // date mask gains hours and minutes.
  ASSERT_TRUE(SetOracleNls(db_, {',', '.', "DD/MM/YYYY HH24:MI"}));
  EXPECT_EQ(GetOracleNls(db_).date_format, "DD/MM/YYYY HH24:MI");
  // D and G follow the session, so 1234.5 gives 1.234,50, but a comma or point written in the mask
  // stays as written. Conversions without a mask follow the session too, including the number
  // inside ORA_CONCAT; '2.5' therefore stops being a number.
  Check({
      {"ORA_TO_CHAR_NUM(1234.5, 'FM9G999D00')", "'1.234,50'"},
      {"ORA_TO_CHAR_NUM(1234.5, 'FM9,999.00')", "'1,234.50'"},
      {"ORA_TO_CHAR_NUM(1.5)", "'1,5'"},
      {"ORA_CONCAT('x', 2.5)", "'x2,5'"},
      {"ORA_TO_NUMBER('2,5')", "2.5"},
      {"ORA_TO_NUMBER('2.5')", "ORA-01722: invalid number"},
      {"ORA_TO_NUMBER('1.234,5', '9G999D9')", "1234.5"},
      {"ORA_TO_CHAR_DATE('2024-01-05 14:07:09')", "'05/01/2024 14:07'"},
      {"ORA_TO_DATE('05/01/2024 14:07')", "'2024-01-05 14:07:00'"},
  });
  // This connection never had the Oracle functions registered, so there are no settings to change
  // and SetOracleNls must answer false.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &other), SQLITE_OK);
  EXPECT_FALSE(SetOracleNls(other, {}));
  sqlite3_close(other);
}

TEST(OracleDateApi, FormatAndParse) {
  const core::DateTime d = core::DateTime::FromParts({2024, 2, 29, 23, 59, 58, 0});
  EXPECT_EQ(OracleFormatDate(d, "DD/MM/YYYY HH24:MI:SS"), "29/02/2024 23:59:58");
  // An empty mask means the default one, DD/MM/YYYY, which drops the time.
  EXPECT_EQ(OracleFormatDate(d, ""), "29/02/2024");
  EXPECT_EQ(OracleParseDate("29-02-2024 23:59:58", "DD/MM/YYYY HH24:MI:SS"), d);
  // The message itself is checked, hence the catch by hand; FAIL is reached only if parsing
  // accepts the date. February 2024 has 29 days, so day 30 is refused by the length of the month.
  try {
    OracleParseDate("30/02/2024", "DD/MM/YYYY");
    FAIL() << "no error";
  } catch (const core::EConvertError& e) {
    EXPECT_STREQ(e.what(), "ORA-01839: date not valid for month specified");
  }
}

}  // namespace
}  // namespace vorna::sql::testing
