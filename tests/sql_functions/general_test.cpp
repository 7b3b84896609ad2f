// NVL, NVL2, COALESCE, DECODE, GREATEST/LEAST and the || operator.
#include "tests/sql_functions/sql_eval.h"

namespace vorna::sql::testing {
namespace {

// Checks the functions that choose among their arguments or join them, with the empty string
// treated as NULL throughout. Where arguments of different types meet, one of them fixes how the
// others are compared or returned, and the tables pair number and text forms of the same value to
// show which. The quotes in the expected text matter, since they tell a text result from a numeric
// one.
TEST_F(OracleSql, NullFunctions) {
  Check({
      {"ORA_NVL(NULL, 5)", "5"},
      {"ORA_NVL('', 'x')", "'x'"},
      {"ORA_NVL('a', 'x')", "'a'"},
      {"ORA_NVL(NULL, '')", "NULL"},
      {"ORA_NVL2(1, 'y', 'n')", "'y'"},
      {"ORA_NVL2('', 'y', 'n')", "'n'"},
      {"ORA_COALESCE(NULL, '', 3, 4)", "3"},
      {"ORA_COALESCE(NULL, '')", "NULL"},
      {"ORA_NULLIF(5, 5.0)", "NULL"},
      {"ORA_NULLIF('a', 'b')", "'a'"},
      {"ORA_NULLIF(3, NULL)", "3"},
  });
}

TEST_F(OracleSql, Decode) {
  // NULL matches NULL here, unlike the SQL = operator. '1.0' equals the number 1 but not the text
  // '1'. 0.1 + 0.2 and 0.3 differ as doubles, so they match only when compared as decimals.
  Check({
      {"ORA_DECODE(NULL, NULL, 'Fornecedor', 'Cliente')", "'Fornecedor'"},
      {"ORA_DECODE(7, NULL, 'Fornecedor', 'Cliente')", "'Cliente'"},
      {"ORA_DECODE('', NULL, 'vazio')", "'vazio'"},
      {"ORA_DECODE('PA', 'ES', 1, 'PA', 2, 0)", "2"},
      {"ORA_DECODE('XX', 'ES', 1, 'PA', 2)", "NULL"},
      {"ORA_DECODE('XX', 'ES', 1, 'PA', 2, 0)", "0"},
      // Numeric comparison when the first search value is a number.
      {"ORA_DECODE(1, 1.0, 'um')", "'um'"},
      {"ORA_DECODE('1.0', 1, 'um', 'outro')", "'um'"},
      {"ORA_DECODE(0.1 + 0.2, 0.3, 'igual', 'diferente')", "'igual'"},
      {"ORA_DECODE('abc', 1, 'um')", "ORA-01722: invalid number"},
      // Text comparison otherwise.
      {"ORA_DECODE(2, '2', 'dois')", "'dois'"},
      {"ORA_DECODE('1.0', '1', 'um', 'outro')", "'outro'"},
      {"ORA_DECODE('2024-01-05 10:00:00', '05/01/2024', 'sim', 'nao')", "'sim'"},
      {"ORA_DECODE('2024-01-05 10:00:00', '2024-01-05 00:00:00', 'sim', 'nao')", "'nao'"},
      // The result takes the type of the first result.
      {"ORA_DECODE(2, 1, 'x', 2)", "'2'"},
      {"ORA_DECODE(2, 1, 10, 2, '20', 30)", "20"},
      {"ORA_DECODE(1, 2)", "ORA-00938: not enough arguments for function"},
  });
}

TEST_F(OracleSql, GreatestLeast) {
  // The first argument sets the type: after the number 2, '10' counts as 10 and wins, but as text
  // '2' sorts after '10'. A single NULL makes the result NULL.
  Check({
      {"ORA_GREATEST(1, 5, 3)", "5"},
      {"ORA_LEAST(1, 5, 3)", "1"},
      {"ORA_GREATEST(2, '10')", "10"},
      {"ORA_GREATEST('2', '10')", "'2'"},
      {"ORA_LEAST('b', 'a', 'c')", "'a'"},
      {"ORA_GREATEST(1, NULL, 3)", "NULL"},
      {"ORA_LEAST('a', '')", "NULL"},
      {"ORA_GREATEST('2024-01-05 00:00:00', '2023-12-31 23:59:59')", "'2024-01-05 00:00:00'"},
      {"ORA_GREATEST(1, 'x')", "ORA-01722: invalid number"},
  });
}

TEST_F(OracleSql, Concat) {
  // NULL adds nothing, and the result is NULL only when nothing is left. Numbers and dates take
  // their default text, so 3.0 joins as 3.
  Check({
      {"ORA_CONCAT('a', NULL, 'b')", "'ab'"},
      {"ORA_CONCAT(NULL, '')", "NULL"},
      {"ORA_CONCAT(12, ' - ', 'X')", "'12 - X'"},
      {"ORA_CONCAT(0.5, '')", "'.5'"},
      {"ORA_CONCAT(-0.25, '|', 3.0)", "'-.25|3'"},
      {"ORA_CONCAT('Data: ', '2024-01-05 10:00:00')", "'Data: 05/01/2024'"},
  });
}

}  // namespace
}  // namespace vorna::sql::testing
