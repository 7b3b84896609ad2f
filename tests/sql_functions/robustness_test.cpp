// Random calls with awkward arguments (NULL, '', extreme numbers, odd masks, broken UTF-8):
// every call answers with a value or an Oracle error, never another failure.
#include <random>

#include "tests/sql_functions/sql_eval.h"

namespace vorna::sql::testing {
namespace {

// Builds 20000 random calls as SQL text and runs each through the fixture's Eval. An argument is
// either a ready SQL literal or a string glued together from mask fragments and odd bytes. Only
// the form of the answer is checked, not its value: it must look like a value or start with ORA-.
TEST_F(OracleSql, RandomCallsAnswerWithAValueOrAnOracleError) {
  const char* functions[] = {
      "ORA_TO_DATE",    "ORA_TO_CHAR_DATE",   "ORA_TO_CHAR_NUM", "ORA_TO_NUMBER",
      "ORA_SUBSTR",     "ORA_INSTR",          "ORA_LPAD",        "ORA_RPAD",
      "ORA_TRIM",       "ORA_LTRIM",          "ORA_TRANSLATE",   "ORA_REPLACE",
      "ORA_ROUND",      "ORA_TRUNC",          "ORA_MOD",         "ORA_DIV",
      "ORA_ADD_MONTHS", "ORA_ROUND_DATE",     "ORA_TRUNC_DATE",  "ORA_DECODE",
      "ORA_GREATEST",   "ORA_CONCAT",         "ORA_CHR",         "ORA_INITCAP",
      "ORA_POWER",      "ORA_MONTHS_BETWEEN", "ORA_DATE_ADD",    "ORA_NEXT_DAY",
      "ORA_LAST_DAY",   "ORA_NULLIF"};
  const char* pieces[] = {"9",  "0",   "G",    "D", ".", ",",    "FM", "S",  "MI", "PR",
                          "$",  "X",   "EEEE", "V", "B", "DD",   "MM", "YY", "RR", "HH24",
                          "SS", "MON", "DAY",  "/", "-", " ",    "1",  "31", "-5", "2024",
                          "é",  "\"a", "PM",   "J", "Q", "\xff", "e",  "E+", "TM", "''"};
  // These go into the SQL as they are, so text entries carry their own quotes. They include the
  // ends of the 64-bit range, an impossible date and a blob.
  const char* values[] = {"NULL",
                          "''",
                          "0",
                          "-1",
                          "1e300",
                          "-1e-300",
                          "9223372036854775807",
                          "-9223372036854775808",
                          "2.675",
                          "'2024-01-31 10:00:00'",
                          "'9999-12-31 23:59:59'",
                          "'0001-01-01 00:00:00'",
                          "'2024-13-45 99:00:00'",
                          "'ação'",
                          "'1e999'",
                          "x'00ff'"};
  // The fixed seed gives the same calls on every run, so a failure can be repeated. Adding or
  // removing entries in the arrays changes which calls are made.
  std::mt19937 rng(20240105);
  // The array is taken by reference to keep its length for std::size; by value it would decay to a
  // pointer.
  auto pick = [&](auto& array) { return array[rng() % std::size(array)]; };
  for (int i = 0; i < 20000; ++i) {
    std::string call = std::string(pick(functions)) + "(";
    // One to four arguments, whatever the function accepts, so a wrong count must also be answered
    // with an Oracle error.
    const int argc = 1 + static_cast<int>(rng() % 4);
    for (int a = 0; a < argc; ++a) {
      if (a) call += ", ";
      if (rng() % 2) {
        call += pick(values);
      } else {
        std::string text;
        for (int k = static_cast<int>(rng() % 5); k > 0; --k) text += pick(pieces);
        call += "'";
        // Quotes are doubled so that a fragment holding them stays inside the literal; otherwise
        // the statement could break as SQL before reaching the function.
        for (char c : text) call += c == '\'' ? std::string("''") : std::string(1, c);
        call += "'";
      }
    }
    call += ")";
    const std::string result = Eval(call);
    // The first character is enough to tell. Eval's "prepare failed:" and a real rendered as inf
    // or nan match none of these forms, so they fail the test as well.
    const bool value = result == "NULL" || result[0] == '\'' || result[0] == '-' ||
                       (result[0] >= '0' && result[0] <= '9');
    ASSERT_TRUE(value || result.rfind("ORA-", 0) == 0) << call << " => " << result;
  }
}

}  // namespace
}  // namespace vorna::sql::testing
