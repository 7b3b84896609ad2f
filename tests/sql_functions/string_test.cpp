// Character functions: positions and lengths in characters, '' as NULL.
#include "tests/sql_functions/sql_eval.h"

namespace vorna::sql::testing {
namespace {

// Checks the character functions on plain and accented text. Positions and lengths count
// characters, so the accented cases would fail if UTF-8 bytes were counted instead. An empty
// result is expected as NULL, never as ''. Numbers given as text arguments are first turned into
// their default text.
TEST_F(OracleSql, Substr) {
  // Position 0 acts as 1, and a negative one counts from the end, so -3 with length 2 gives 'de'.
  // Fractions are cut: 2.9 and 1.9 become 2 and 1, giving 'b'.
  Check({
      {"ORA_SUBSTR('abcdef', 0, 2)", "'ab'"},
      {"ORA_SUBSTR('abcdef', 1, 2)", "'ab'"},
      {"ORA_SUBSTR('abcdef', 3)", "'cdef'"},
      {"ORA_SUBSTR('abcdef', -2)", "'ef'"},
      {"ORA_SUBSTR('abcdef', -3, 2)", "'de'"},
      {"ORA_SUBSTR('abcdef', 5, 10)", "'ef'"},
      {"ORA_SUBSTR('abcdef', 2.9, 1.9)", "'b'"},
      {"ORA_SUBSTR('abcdef', 7)", "NULL"},
      {"ORA_SUBSTR('abcdef', -7)", "NULL"},
      {"ORA_SUBSTR('abcdef', 2, 0)", "NULL"},
      {"ORA_SUBSTR('abcdef', 2, -1)", "NULL"},
      {"ORA_SUBSTR('ação', 2, 2)", "'çã'"},
      {"ORA_SUBSTR('ação', -1)", "'o'"},
      {"ORA_SUBSTR(12345, 2, 3)", "'234'"},
      {"ORA_SUBSTR(NULL, 1)", "NULL"},
      {"ORA_SUBSTR('abc', NULL)", "NULL"},
      {"ORA_SUBSTR('abc', 'x')", "ORA-01722: invalid number"},
      {"ORA_SUBSTR('abc')", "ORA-00909: invalid number of arguments"},
  });
}

TEST_F(OracleSql, Instr) {
  // 'OR' stands at 2, 5 and 14. From position 3 the second match is 14; from -3 the search runs
  // backwards from 13, finding 5 and then 2. The result still counts from the start of the text,
  // and matches may overlap.
  Check({
      {"ORA_INSTR('CORPORATE FLOOR', 'OR')", "2"},
      {"ORA_INSTR('CORPORATE FLOOR', 'OR', 3, 2)", "14"},
      {"ORA_INSTR('CORPORATE FLOOR', 'OR', -3, 2)", "2"},
      {"ORA_INSTR('CORPORATE FLOOR', 'OR', -1)", "14"},
      {"ORA_INSTR('aaaa', 'aa', 1, 2)", "2"},
      {"ORA_INSTR('abc', 'z')", "0"},
      {"ORA_INSTR('abc', 'b', 0)", "0"},
      {"ORA_INSTR('abc', 'b', 9223372036854775807)", "0"},
      {"ORA_INSTR('ação', 'ão')", "3"},
      {"ORA_INSTR('abc', '')", "NULL"},
      {"ORA_INSTR('abc', 'b', 1, 0)", "ORA-01428: argument '0' is out of range"},
  });
}

TEST_F(OracleSql, LengthAndCase) {
  // 12.50 has length 4 because its text is 12.5. An apostrophe or hyphen starts a new word, but a
  // digit belongs to its word, so 2nd keeps its small n.
  Check({
      {"ORA_LENGTH('')", "NULL"},
      {"ORA_LENGTH(NULL)", "NULL"},
      {"ORA_LENGTH('ação')", "4"},
      {"ORA_LENGTH(12.50)", "4"},
      {"ORA_UPPER('ação é ü ñ õ à')", "'AÇÃO É Ü Ñ Õ À'"},
      {"ORA_LOWER('CORAÇÃO ÁÉÍÓÚ ÂÊÔ')", "'coração áéíóú âêô'"},
      {"ORA_UPPER('')", "NULL"},
      {"ORA_INITCAP('joão DA silva-souza')", "'João Da Silva-Souza'"},
      {"ORA_INITCAP('o''brien 2nd ÉDSON')", "'O'Brien 2nd Édson'"},
  });
}

TEST_F(OracleSql, TrimFamily) {
  // ORA_LTRIM and ORA_RTRIM take a set of characters, not a prefix: 'xyz' removes xyxz and stops
  // at a, leaving the final x alone.
  Check({
      {"ORA_TRIM('  a b  ')", "'a b'"},
      {"ORA_TRIM('   ')", "NULL"},
      {"ORA_TRIM('xxaxx', 'x')", "'a'"},
      {"ORA_TRIM('xxaxx', 'x', 'LEADING')", "'axx'"},
      {"ORA_TRIM('xxaxx', 'x', 'trailing')", "'xxa'"},
      {"ORA_TRIM('abc', 'ab')", "ORA-30001: trim set should have only one character"},
      {"ORA_LTRIM('  abc  ')", "'abc  '"},
      {"ORA_RTRIM('  abc  ')", "'  abc'"},
      {"ORA_LTRIM('xyxzabcx', 'xyz')", "'abcx'"},
      {"ORA_RTRIM('12.500', '0')", "'12.5'"},
      {"ORA_RTRIM('ãçã', 'ã')", "'ãç'"},
      {"ORA_RTRIM('abc', NULL)", "NULL"},
  });
}

TEST_F(OracleSql, Padding) {
  // The length is that of the whole result, so longer text is cut, and both functions keep its
  // beginning. A pad of several characters may end part way: five places of 'xy' are xyxyx.
  Check({
      {"ORA_LPAD('7', 3, '0')", "'007'"},
      {"ORA_LPAD(5, 3, 0)", "'005'"},
      {"ORA_LPAD('abc', 5)", "'  abc'"},
      {"ORA_LPAD('abcdef', 3)", "'abc'"},
      {"ORA_RPAD('abcdef', 3)", "'abc'"},
      {"ORA_RPAD('ab', 7, 'xy')", "'abxyxyx'"},
      {"ORA_LPAD('ação', 6, '*')", "'**ação'"},
      {"ORA_LPAD('ab', 0)", "NULL"},
      {"ORA_RPAD(NULL, 3, 'x')", "NULL"},
      {"ORA_RPAD('a', 3, '')", "NULL"},
  });
}

TEST_F(OracleSql, ReplaceTranslateChr) {
  // ORA_TRANSLATE maps character by character and deletes those without a partner, here '-' and
  // '.', which come after the ten digits. A NULL replacement deletes matches in ORA_REPLACE but
  // makes ORA_TRANSLATE return NULL. ORA_CHR accepts a code point, 231 for ç, and also UTF-8 bytes
  // as one number: 195 * 256 + 169 = 50089 is é.
  Check({
      {"ORA_REPLACE('banana', 'an', 'AN')", "'bANANa'"},
      {"ORA_REPLACE('banana', 'a')", "'bnn'"},
      {"ORA_REPLACE('banana', 'a', NULL)", "'bnn'"},
      {"ORA_REPLACE('banana', NULL, 'x')", "'banana'"},
      {"ORA_REPLACE('aaa', 'a')", "NULL"},
      {"ORA_TRANSLATE('ação', 'çã', 'ca')", "'acao'"},
      {"ORA_TRANSLATE('123-456.7', '0123456789-.', '0123456789')", "'1234567'"},
      {"ORA_TRANSLATE('abc', 'b', NULL)", "NULL"},
      {"ORA_CHR(65)", "'A'"},
      {"ORA_CHR(231)", "'ç'"},
      {"ORA_CHR(50089)", "'é'"},
      {"ORA_ASCII('A')", "65"},
      {"ORA_ASCII('ção')", "231"},
      {"ORA_ASCII('')", "NULL"},
  });
}

}  // namespace
}  // namespace vorna::sql::testing
