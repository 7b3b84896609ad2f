// Numeric functions and the division operator, on decimal values.
#include "tests/sql_functions/sql_eval.h"

namespace vorna::sql::testing {
namespace {

// Checks arithmetic whose results must be exact in decimal even though SQLite passes doubles. Many
// arguments are values whose binary form falls just beside the decimal one, where plain double
// arithmetic would give another digit. Expected values without a point also require an integer
// result, because Eval shows a whole real with .0.
TEST_F(OracleSql, RoundAndTrunc) {
  // 1.005 is stored slightly below itself and must still round to 1.01; 0.3 * 3 is
  // 0.8999999999999999 as a double and must truncate to 0.9, not 0.8. Halves round away from zero,
  // and a fractional digit count is cut, so 1.9 means 1.
  Check({
      {"ORA_ROUND(2.675, 2)", "2.68"},
      {"ORA_ROUND(1.005, 2)", "1.01"},
      {"ORA_ROUND(2.5)", "3"},
      {"ORA_ROUND(-2.5)", "-3"},
      {"ORA_ROUND(7)", "7"},
      {"ORA_ROUND(1234.5678, -2)", "1200"},
      {"ORA_ROUND(1250, -2)", "1300"},
      {"ORA_ROUND(-1250, -2)", "-1300"},
      {"ORA_ROUND(0.1 + 0.2, 16)", "0.3"},
      {"ORA_ROUND('12.345', 1)", "12.3"},
      {"ORA_ROUND(9.995, 2)", "10"},
      {"ORA_ROUND(NULL, 1)", "NULL"},
      {"ORA_ROUND(1.5, NULL)", "NULL"},
      {"ORA_ROUND('abc')", "ORA-01722: invalid number"},
      {"ORA_TRUNC(-2.7)", "-2"},
      {"ORA_TRUNC(2.789, 2)", "2.78"},
      {"ORA_TRUNC(1299, -2)", "1200"},
      {"ORA_TRUNC(2.56, 1.9)", "2.5"},
      {"ORA_TRUNC(0.3 * 3, 1)", "0.9"},
  });
}

TEST_F(OracleSql, ModAbsSignCeilFloor) {
  // The remainder takes the sign of the dividend: -11 - 4 * (-2) = -3. A zero divisor returns the
  // dividend instead of an error.
  Check({
      {"ORA_MOD(11, 4)", "3"},
      {"ORA_MOD(-11, 4)", "-3"},
      {"ORA_MOD(11, -4)", "3"},
      {"ORA_MOD(5, 0)", "5"},
      {"ORA_MOD(5.3, 1)", "0.3"},
      {"ORA_MOD(-7.5, 2)", "-1.5"},
      {"ORA_MOD(NULL, 2)", "NULL"},
      {"ORA_ABS(-3)", "3"},
      {"ORA_ABS(-2.5)", "2.5"},
      {"ORA_ABS('-4')", "4"},
      {"ORA_SIGN(-0.5)", "-1"},
      {"ORA_SIGN(0)", "0"},
      {"ORA_SIGN(7)", "1"},
      {"ORA_CEIL(2.1)", "3"},
      {"ORA_CEIL(-2.1)", "-2"},
      {"ORA_CEIL(5)", "5"},
      {"ORA_FLOOR(-2.1)", "-3"},
      {"ORA_FLOOR(2.9)", "2"},
      {"ORA_FLOOR(0.1 * 3 * 10)", "3"},
  });
}

TEST_F(OracleSql, PowerSqrtDivision) {
  // ORA_SQRT(2) keeps 15 significant digits, and the last one, a zero, is dropped. NULL divided by
  // zero is NULL, so the NULL check comes before the zero check.
  Check({
      {"ORA_POWER(2, 10)", "1024"},
      {"ORA_POWER(1.1, 2)", "1.21"},
      {"ORA_POWER(2, -1)", "0.5"},
      {"ORA_POWER(-2, 3)", "-8"},
      {"ORA_POWER(-8, 0.5)", "ORA-01428: argument '-8' is out of range"},
      {"ORA_SQRT(16)", "4"},
      {"ORA_SQRT(2)", "1.4142135623731"},
      {"ORA_SQRT(-1)", "ORA-01428: argument '-1' is out of range"},
      {"ORA_DIV(7, 2)", "3.5"},
      {"ORA_DIV(6, 3)", "2"},
      {"ORA_DIV(1, 4)", "0.25"},
      {"ORA_DIV('9', '3')", "3"},
      {"ORA_DIV(NULL, 0)", "NULL"},
      {"ORA_DIV(1, 0)", "ORA-01476: divisor is equal to zero"},
      {"ORA_DIV(1.5, 0.0)", "ORA-01476: divisor is equal to zero"},
      {"ORA_DIV(1, 'x')", "ORA-01722: invalid number"},
  });
}

}  // namespace
}  // namespace vorna::sql::testing
