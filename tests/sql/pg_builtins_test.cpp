// The Oracle built-ins on PostgreSQL (vorna_ora) against the SQLite ones: one table of calls
// runs through both engines and each must give the expected value or Oracle error.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/sql/functions/oracle_functions.h"
#include "platform/sql/functions/oracle_number.h"

namespace vorna::sql {
namespace {

// One argument: its kind and value (nullptr = NULL).
struct Arg {
  // The kind decides how both sides pass the value: the server gets a matching cast and type,
  // while SQLite binds 'T' and 'D' alike as text.
  char kind;  // 'N' number, 'T' text, 'D' date "YYYY-MM-DD HH:MM:SS"
  // Borrowed, not owned; the rows point at string literals. An empty string differs from nullptr
  // here: it is sent as '' and the functions themselves must apply Oracle's rule, as in length('')
  // expecting NULL.
  const char* value;
};
// Numbers stay as text so that the server gets the exact decimal digits and SqliteSide::Eval can
// pick integer or floating-point binding from the spelling.
Arg N(const char* v) { return {'N', v}; }
Arg T(const char* v) { return {'T', v}; }
Arg D(const char* v) { return {'D', v}; }

// NLS of a case: date format and numeric characters; empty = the defaults.
struct Nls {
  // Empty leaves the default of OracleNls on SQLite, while the server receives the empty string
  // through set_nls.
  const char* date_format = "";
  // When set, the first character is the decimal mark and the second the group mark, so both must
  // be present.
  const char* numeric_characters = "";
};
const Nls kDefault;
// With ",." the mask 9G999D99 turns 1234.5 into " 1.234,50", and the text "1.5" is no longer a
// number (ORA-01722).
const Nls kBrazil{"DD-MON-YYYY", ",."};

// One call that both engines can run. Neither Eval reads the expected field, so the grid test can
// leave it empty.
struct Case {
  // The name is appended to "ORA_" on SQLite and to "vorna_ora.ora_" on the server, so both sides
  // must offer a function under the same name.
  const char* function;  // lower-case name without the prefix
  // Leaving an argument out is not the same as passing NULL: round(2.5) gives 3, but round(1.5,
  // NULL) gives NULL.
  std::vector<Arg> args;
  // Compared character by character, so the padding of a mask counts: 5 under 999PR is "   5 "
  // with its trailing space.
  const char* expected;  // the value as text, "NULL", or an Oracle code "ORA-nnnnn"
  Nls nls = kDefault;
};

// The clock of both engines: SYSDATE and the defaults of TO_DATE.
// (A function: the core's date tables are not ready while statics are initialized.)
core::DateTime Now() { return core::DateTime::FromParts({2026, 3, 15, 10, 20, 30, 0}); }

const std::vector<Case>& Cases() {
  // Rows whose mask leaves out date fields depend on Now(): "07:30 pm" under HH:MI AM expects
  // 2026-03-01 19:30:00, with year and month from the clock and day 1. Changing Now() means
  // changing those rows. Other values follow from arithmetic: months_between of 15 March and 31
  // January is 2 + (15 - 31) / 31 = 1.48387096774194, and 0.00001 day is 0.864 seconds, which
  // date_add rounds to one second.
  static const std::vector<Case> cases = {
      // Numbers as text, masks, rounding halves, negatives.
      {"to_char_num", {N("0.5")}, ".5"},
      {"to_char_num", {N("-0.25")}, "-.25"},
      {"to_char_num", {N("1000000")}, "1000000"},
      {"to_char_num", {N("1234.5"), T("9G999D99")}, " 1,234.50"},
      {"to_char_num", {N("-1234.567"), T("FM999G990D00MI")}, "1,234.57-"},
      {"to_char_num", {N("0"), T("990D00")}, "   0.00"},
      {"to_char_num", {N("0.5"), T("FM9")}, "1"},
      {"to_char_num", {N("12345"), T("999")}, "####"},
      {"to_char_num", {N("-5"), T("S000")}, "-005"},
      {"to_char_num", {N("5"), T("999PR")}, "   5 "},
      {"to_char_num", {N("-5"), T("999PR")}, "  <5>"},
      {"to_char_num", {N("12.5"), T("$99.99")}, " $12.50"},
      {"to_char_num", {N("0"), T("B999")}, "    "},
      {"to_char_num", {N("255"), T("XXXX")}, "  FF"},
      {"to_char_num", {N("1234.5"), T("9.99EEEE")}, " 1.23E+03"},
      {"to_char_num", {N("0.00012"), T("FM9.9EEEE")}, "1.2E-04"},
      {"to_char_num", {N("1.5"), T("99V9")}, "  15"},
      {"to_char_num", {N("1.5"), T("TM")}, "1.5"},
      {"to_char_num", {N("1"), T("9Z9")}, "ORA-01481"},
      {"to_char_num", {N("1"), T(nullptr)}, "NULL"},
      {"to_char_num", {T("abc")}, "abc"},
      {"to_char_num", {T("12.5"), T("99D9")}, " 12.5"},
      {"to_char_num", {T("abc"), T("999")}, "ORA-01722"},
      {"to_char_num", {T("")}, "NULL"},
      {"to_char_num", {N("1234.5"), T("9G999D99")}, " 1.234,50", kBrazil},
      {"to_char_num", {N("-0.5")}, "-,5", kBrazil},
      {"to_char", {N("2.5")}, "2.5"},
      {"to_char", {D("2024-03-05 14:07:09")}, "05/03/2024"},
      {"to_char", {T("texto")}, "texto"},
      // Dates as text.
      {"to_char_date", {D("2024-03-05 14:07:09")}, "05/03/2024"},
      {"to_char_date",
       {D("2024-03-05 14:07:09"), T("DD/MM/YYYY HH24:MI:SS")},
       "05/03/2024 14:07:09"},
      {"to_char_date",
       {D("2024-03-05 14:07:09"), T("YY RR RRRR HH:MI AM pm")},
       "24 24 2024 02:07 PM pm"},
      {"to_char_date",
       {D("2024-03-05 04:07:09"), T("Month MON mon Mon DY Day dy")},
       "March     MAR mar Mar TUE Tuesday   tue"},
      {"to_char_date",
       {D("2024-03-05 04:07:09"), T("fmDay, DD \"de\" Month YYYY")},
       "Tuesday, 5 de March 2024"},
      {"to_char_date",
       {D("2024-03-05 04:07:09"), T("D DDD Q WW W IW J CC")},
       "3 065 1 10 1 10 2460375 21"},
      {"to_char_date", {D("2024-03-05 00:00:05"), T("SSSSS Am A.M. a.m.")}, "00005 Am A.M. a.m."},
      {"to_char_date", {D("2024-12-25 18:00:00"), T("fmHH12 FMMM-RM")}, "6 12-XII "},
      {"to_char_date", {D("2024-03-05 00:00:00"), T("DD-XX")}, "ORA-01821"},
      {"to_char_date", {D("2024-03-05 00:00:00"), T("\"open")}, "ORA-01821"},
      {"to_char_date", {D("2024-03-05 00:00:00"), T("")}, "NULL"},
      {"to_char_date", {D(nullptr)}, "NULL"},
      {"to_char_date", {N("3.5")}, "3.5"},
      {"to_char_date", {D("2024-03-05 00:00:00")}, "05-MAR-2024", kBrazil},
      // Text to date.
      {"to_date", {T("05/03/24")}, "2024-03-05 00:00:00"},
      {"to_date", {T("05/03/99")}, "1999-03-05 00:00:00"},
      {"to_date", {T("5-mar-2024"), T("DD-MON-YYYY")}, "2024-03-05 00:00:00"},
      {"to_date", {T("05.03.2024 14:07"), T("DD/MM/YYYY HH24:MI")}, "2024-03-05 14:07:00"},
      {"to_date", {T("2024-01-05 10:11:12"), T("YYYY-MM-DD HH24:MI:SS")}, "2024-01-05 10:11:12"},
      {"to_date", {T("12/2024"), T("DD/YYYY")}, "2024-03-12 00:00:00"},
      {"to_date", {T("07:30 pm"), T("HH:MI AM")}, "2026-03-01 19:30:00"},
      {"to_date", {T("2024 060"), T("YYYY DDD")}, "2024-02-29 00:00:00"},
      {"to_date", {T("20240105"), T("YYYYMMDD")}, "2024-01-05 00:00:00"},
      {"to_date", {N("20240105"), T("YYYYMMDD")}, "2024-01-05 00:00:00"},
      {"to_date", {T("Data: 05"), T("\"Data:\" DD")}, "2026-03-05 00:00:00"},
      {"to_date", {D("2024-03-05 10:00:00"), T("DD/MM/YYYY")}, "2024-03-05 00:00:00"},
      {"to_date", {D("2024-03-05 10:00:00"), T("YYYY-MM-DD HH24:MI:SS")}, "2024-03-05 10:00:00"},
      {"to_date", {T("13/13/2024")}, "ORA-01843"},
      {"to_date", {T("31/02/2024")}, "ORA-01839"},
      {"to_date", {T("32/01/2024")}, "ORA-01847"},
      {"to_date", {T("aa/01/2024")}, "ORA-01858"},
      {"to_date", {T("05/03/2024 10"), T("DD/MM/YYYY")}, "ORA-01830"},
      {"to_date", {T("05x03"), T("DD\"-\"MM")}, "ORA-01861"},
      {"to_date", {T("25:00"), T("HH24:MI")}, "ORA-01850"},
      {"to_date", {T("10:61"), T("HH24:MI")}, "ORA-01851"},
      {"to_date", {T("05/03/2024/06"), T("DD/MM/YYYY/DD")}, "ORA-01810"},
      {"to_date", {T("xyz"), T("DD-MON-YYYY")}, "ORA-01858"},
      {"to_date", {T("05-foo-2024"), T("DD-MON-YYYY")}, "ORA-01843"},
      {"to_date", {T("1"), T("Q")}, "ORA-01820"},
      {"to_date", {T("")}, "NULL"},
      {"to_date", {T("05/03/2024"), T(nullptr)}, "NULL"},
      {"to_date", {T("05-MAR-2024")}, "2024-03-05 00:00:00", kBrazil},
      // Text to number.
      {"to_number", {T(" 12 ")}, "12"},
      {"to_number", {T("-.5")}, "-.5"},
      {"to_number", {T("+1e3")}, "1000"},
      {"to_number", {T("5.")}, "5"},
      {"to_number", {T("1,5")}, "ORA-01722"},
      {"to_number", {T("abc")}, "ORA-01722"},
      {"to_number", {T("NaN")}, "ORA-01722"},
      {"to_number", {T("")}, "NULL"},
      {"to_number", {T("1,234.50"), T("9G999D99")}, "1234.5"},
      {"to_number", {T("1.234,5"), T("9G999D9")}, "1234.5", kBrazil},
      {"to_number", {T("1,5")}, "1.5", kBrazil},
      {"to_number", {T("1.5")}, "ORA-01722", kBrazil},
      {"to_number", {T("<12>"), T("99PR")}, "-12"},
      {"to_number", {T("12-"), T("99MI")}, "-12"},
      {"to_number", {T("$1,234"), T("$9,999")}, "1234"},
      {"to_number", {T("ff"), T("XX")}, "255"},
      {"to_number", {T("123"), T("99")}, "ORA-01722"},
      {"to_number", {N("2.5")}, "2.5"},
      // ROUND, TRUNC, MOD, division.
      {"round", {N("2.5")}, "3"},
      {"round", {N("-2.5")}, "-3"},
      {"round", {N("2.675"), N("2")}, "2.68"},
      {"round", {N("-1.005"), N("2")}, "-1.01"},
      {"round", {N("1250"), N("-2")}, "1300"},
      {"round", {N("1.5"), N(nullptr)}, "NULL"},
      {"round", {N("12.345"), N("1.9")}, "12.3"},
      {"trunc", {N("-2.7")}, "-2"},
      {"trunc", {N("2.679"), N("2")}, "2.67"},
      {"trunc", {N("1299"), N("-2")}, "1200"},
      {"mod", {N("7"), N("3")}, "1"},
      {"mod", {N("-7"), N("3")}, "-1"},
      {"mod", {N("7"), N("0")}, "7"},
      {"mod", {N("5.5"), N("2")}, "1.5"},
      {"div", {N("7"), N("2")}, "3.5"},
      {"div", {N("1"), N("3")}, ".333333333333333"},
      {"div", {N("-6"), N("3")}, "-2"},
      {"div", {N("1"), N("0")}, "ORA-01476"},
      {"div", {N(nullptr), N("0")}, "NULL"},
      {"power", {N("2"), N("10")}, "1024"},
      {"power", {N("-8"), N("0.5")}, "ORA-01428"},
      {"power", {N("12.345"), N("-5")}, ".00000348774342494342"},
      {"power", {N("10"), N("400")}, "ORA-01426"},
      {"sqrt", {N("2")}, "1.4142135623731"},
      {"sqrt", {N("-4")}, "ORA-01428"},
      {"abs", {N("-3.5")}, "3.5"},
      {"sign", {N("-0.1")}, "-1"},
      {"ceil", {N("-1.5")}, "-1"},
      {"floor", {N("-1.5")}, "-2"},
      // Text functions: positions, NULL and '' rules.
      {"substr", {T("abcdef"), N("2"), N("3")}, "bcd"},
      {"substr", {T("abcdef"), N("-2")}, "ef"},
      {"substr", {T("abcdef"), N("0"), N("2")}, "ab"},
      {"substr", {T("abcdef"), N("-7")}, "NULL"},
      {"substr", {T("abcdef"), N("7")}, "NULL"},
      {"substr", {T("abcdef"), N("2"), N("0")}, "NULL"},
      {"substr", {T("abcdef"), N("2.9"), N("1.9")}, "b"},
      {"substr", {T("ação"), N("2"), N("2")}, "çã"},
      {"substr", {N("12345"), N("2"), N("2")}, "23"},
      {"substr", {D("2024-03-05 00:00:00"), N("4"), N("2")}, "03"},
      {"substr", {T(""), N("1")}, "NULL"},
      {"substr", {T("abc"), N(nullptr)}, "NULL"},
      {"substr", {T("abc"), N("1"), N(nullptr)}, "NULL"},
      {"lpad", {T("abc"), N(nullptr)}, "NULL"},
      {"instr", {T("abcabc"), T("b")}, "2"},
      {"instr", {T("abcabc"), T("b"), N("3")}, "5"},
      {"instr", {T("abcabc"), T("b"), N("1"), N("2")}, "5"},
      {"instr", {T("aaaa"), T("aa"), N("1"), N("2")}, "2"},
      {"instr", {T("abcabc"), T("b"), N("-1"), N("1")}, "5"},
      {"instr", {T("abcabc"), T("b"), N("-3"), N("2")}, "0"},
      {"instr", {T("abcabc"), T("x")}, "0"},
      {"instr", {T("abc"), T("")}, "NULL"},
      {"instr", {T("abc"), T("b"), N("1"), N("0")}, "ORA-01428"},
      {"length", {T("ação")}, "4"},
      {"length", {T("")}, "NULL"},
      {"length", {N("-0.5")}, "3"},
      {"upper", {T("ação ñ ÿ")}, "AÇÃO Ñ Ÿ"},
      {"lower", {T("AÇÃO Ω")}, "ação ω"},
      {"initcap", {T("joão DA silva-x 2a")}, "João Da Silva-X 2a"},
      {"trim", {T("  ab  ")}, "ab"},
      {"trim", {T("xxabxx"), T("x")}, "ab"},
      {"trim", {T("xxabxx"), T("x"), T("LEADING")}, "abxx"},
      {"trim", {T("xxabxx"), T("x"), T("trailing")}, "xxab"},
      {"trim", {T("xxabxx"), T("xy")}, "ORA-30001"},
      {"trim", {T("xxabxx"), T("x"), T("MIDDLE")}, "ORA-00907"},
      {"trim", {T("   ")}, "NULL"},
      {"ltrim", {T("xyxab"), T("xy")}, "ab"},
      {"rtrim", {T("ab  ")}, "ab"},
      {"rtrim", {T("ab"), T("")}, "NULL"},
      {"lpad", {T("7"), N("3"), T("0")}, "007"},
      {"lpad", {T("abcdef"), N("3")}, "abc"},
      {"lpad", {T("a"), N("5"), T("xy")}, "xyxya"},
      {"lpad", {T("a"), N("0")}, "NULL"},
      {"lpad", {N("42"), N("5"), T("0")}, "00042"},
      {"lpad", {T("a"), N("40000")}, "ORA-01489"},
      {"rpad", {T("ab"), N("4"), T(".")}, "ab.."},
      {"replace", {T("banana"), T("an"), T("AN")}, "bANANa"},
      {"replace", {T("banana"), T("a")}, "bnn"},
      {"replace", {T("banana"), T("")}, "banana"},
      {"replace", {T("aa"), T("a")}, "NULL"},
      {"translate", {T("ação"), T("çãa"), T("ca")}, "cao"},
      {"translate", {T("abc"), T("b"), T("")}, "NULL"},
      {"chr", {N("65")}, "A"},
      {"chr", {N("231")}, "ç"},
      {"chr", {N("50089")}, "é"},
      {"chr", {N("-1")}, "ORA-01428"},
      {"ascii", {T("Ávila")}, "193"},
      {"ascii", {T("")}, "NULL"},
      {"concat", {T("a"), T(nullptr)}, "a"},
      {"concat", {T(""), T(nullptr)}, "NULL"},
      {"concat", {T("ab"), T("cd")}, "abcd"},
      // CAST to character and number types.
      {"cast_char", {T("abcdef"), N("3"), N("0")}, "abc"},
      {"cast_char", {T("ab"), N("4"), N("1")}, "ab  "},
      {"cast_char", {N("-12.5"), N("5"), N("0")}, "-12.5"},
      {"cast_char", {N("123456"), N("5"), N("0")}, "ORA-25137"},
      {"cast_char", {D("2024-03-05 00:00:00"), N("10"), N("0")}, "05/03/2024"},
      {"cast_char", {D("2024-03-05 00:00:00"), N("8"), N("0")}, "ORA-25137"},
      {"cast_number", {N("123.456"), N("5"), N("2")}, "123.46"},
      {"cast_number", {N("1234.5"), N("5"), N("2")}, "ORA-01438"},
      {"cast_number", {N("0.00049"), N("2"), N("5")}, ".00049"},
      {"cast_number", {N("0.0049"), N("2"), N("5")}, "ORA-01438"},
      {"cast_number", {T(" 42 "), N("3"), N("0")}, "42"},
      {"cast_number", {T("4x"), N("3"), N("0")}, "ORA-01722"},
      {"cast_number", {N("99.5"), N("0"), N("0")}, "99.5"},
      // Dates: arithmetic, month ends, rounding.
      {"date_add", {D("2024-02-28 12:00:00"), N("1.5")}, "2024-03-01 00:00:00"},
      {"date_add", {D("2024-03-01 00:00:00"), N("-1")}, "2024-02-29 00:00:00"},
      {"date_add", {D("2024-03-01 00:00:00"), N("0.00001")}, "2024-03-01 00:00:01"},
      {"date_add", {D("9999-12-31 00:00:00"), N("1")}, "ORA-01841"},
      {"date_diff", {D("2024-03-01 00:00:00"), D("2024-02-28 12:00:00")}, "1.5"},
      {"date_diff", {D("2024-01-01 00:00:00"), D("2024-01-02 00:00:00")}, "-1"},
      {"add_months", {D("2024-01-31 10:00:00"), N("1")}, "2024-02-29 10:00:00"},
      {"add_months", {D("2024-02-29 00:00:00"), N("1")}, "2024-03-31 00:00:00"},
      {"add_months", {D("2024-02-28 00:00:00"), N("1")}, "2024-03-28 00:00:00"},
      {"add_months", {D("2024-03-31 00:00:00"), N("-1")}, "2024-02-29 00:00:00"},
      {"add_months", {D("2024-05-15 00:00:00"), N("-1.9")}, "2024-04-15 00:00:00"},
      {"add_months", {D("9999-12-01 00:00:00"), N("1")}, "ORA-01841"},
      {"add_months", {T("31/01/2024"), N("1")}, "2024-02-29 00:00:00"},
      {"add_months", {T("2024-01-31 10:00:00"), N("1")}, "2024-02-29 10:00:00"},
      {"add_months", {T("31/01/2024"), N("1")}, "ORA-01843", kBrazil},
      {"last_day", {D("2023-02-10 08:30:00")}, "2023-02-28 08:30:00"},
      {"last_day", {D("2024-02-10 00:00:00")}, "2024-02-29 00:00:00"},
      {"months_between", {D("2024-03-31 00:00:00"), D("2024-02-29 00:00:00")}, "1"},
      {"months_between", {D("2024-03-15 00:00:00"), D("2024-01-31 00:00:00")}, "1.48387096774194"},
      {"months_between", {D("2024-01-01 12:00:00"), D("2024-02-01 00:00:00")}, "-1"},
      {"months_between", {D("2024-01-02 12:00:00"), D("2024-02-01 00:00:00")}, "-.951612903225806"},
      {"next_day", {D("2024-03-05 10:00:00"), T("mon")}, "2024-03-11 10:00:00"},
      {"next_day", {D("2024-03-04 00:00:00"), T("MONDAY")}, "2024-03-11 00:00:00"},
      {"next_day", {D("2024-03-04 00:00:00"), T("funday")}, "ORA-01846"},
      {"date_diff", {T("01/03/2024"), D("2024-02-28 00:00:00")}, "2"},
      {"months_between", {T("31/03/2024"), T("29/02/2024")}, "1"},
      {"trunc_date", {T("05/03/2024"), T("MM")}, "2024-03-01 00:00:00"},
      {"trunc_date", {D("2024-03-05 13:45:10")}, "2024-03-05 00:00:00"},
      {"trunc_date", {D("2024-03-05 13:45:10"), T("MM")}, "2024-03-01 00:00:00"},
      {"trunc_date", {D("2024-08-05 13:45:10"), T("Q")}, "2024-07-01 00:00:00"},
      {"trunc_date", {D("2024-03-05 13:45:10"), T("yyyy")}, "2024-01-01 00:00:00"},
      {"trunc_date", {D("2024-03-05 13:45:10"), T("HH24")}, "2024-03-05 13:00:00"},
      {"trunc_date", {D("2024-03-05 13:45:10"), T("D")}, "2024-03-03 00:00:00"},
      {"trunc_date", {D("2024-03-05 13:45:10"), T("IW")}, "2024-03-04 00:00:00"},
      {"trunc_date", {D("2024-03-05 13:45:10"), T("WW")}, "2024-03-04 00:00:00"},
      {"trunc_date", {D("2024-03-05 13:45:10"), T("CC")}, "2001-01-01 00:00:00"},
      {"trunc_date", {D("2024-03-05 13:45:10"), T("XX")}, "ORA-01821"},
      {"round_date", {D("2024-03-05 12:00:00")}, "2024-03-06 00:00:00"},
      {"round_date", {D("2024-03-16 00:00:00"), T("MM")}, "2024-04-01 00:00:00"},
      {"round_date", {D("2024-03-15 23:59:59"), T("MM")}, "2024-03-01 00:00:00"},
      {"round_date", {D("2024-07-01 00:00:00"), T("YYYY")}, "2025-01-01 00:00:00"},
      {"round_date", {D("2024-05-16 00:00:00"), T("Q")}, "2024-07-01 00:00:00"},
      {"round_date", {D("9999-12-31 00:00:00"), T("YYYY")}, "ORA-01841"},
      {"round", {D("2024-03-05 13:00:00"), T("DD")}, "2024-03-06 00:00:00"},
      {"trunc", {D("2024-03-05 13:00:00"), T("MM")}, "2024-03-01 00:00:00"},
  };
  return cases;
}

// The value as compared: numbers with SQLite's 15 significant digits in Oracle's text.
std::string Normalized(const std::string& value, bool numeric) {
  // Text results keep their exact form, because the spaces and trailing zeros made by a mask are
  // part of the answer.
  if (!numeric) return value;
  // A value that does not parse is returned as it came, so the failed comparison shows the
  // engine's own output.
  auto n = OracleNumber::Parse(value);
  if (!n) return value;
  // Rounded takes a count of decimals, so the position of the decimal point is subtracted to keep
  // 15 significant digits. One third keeps 15 decimals; the square root of 2 has one digit before
  // the point and keeps 14, giving 1.41421356237310, written without its last zero. Without this
  // the longer results of the server's numeric type would differ from SQLite's floating-point
  // ones.
  return n->Rounded(15 - n->Point()).ToText();
}

// Builds the label of a failure, such as round(N:'1.5', N:NULL). The kind letter separates calls
// that would otherwise read the same, like to_date with the number 20240105 and with the text.
std::string Described(const Case& c) {
  std::string out = c.function;
  out += "(";
  for (std::size_t i = 0; i < c.args.size(); ++i) {
    if (i) out += ", ";
    out += c.args[i].value ? std::string(1, c.args[i].kind) + ":'" + c.args[i].value + "'"
                           : std::string(1, c.args[i].kind) + ":NULL";
  }
  out += ")";
  // The date format alone marks a case with its own NLS, which is enough because kBrazil sets both
  // fields.
  if (*c.nls.date_format) out += " with NLS " + std::string(c.nls.date_format);
  return out;
}

// The ORA code of an error message ("ORA-01722: invalid number" -> "ORA-01722").
std::string OraCode(const std::string& message) {
  // Searches for the code instead of expecting it at the start, since an engine may put its own
  // words before it.
  const auto at = message.find("ORA-");
  // Nine characters are "ORA-" plus five digits. A message without a code keeps its full text
  // behind "error: ", so it cannot match an expected code and the cause shows in the failure.
  return at == std::string::npos ? "error: " + message : message.substr(at, 9);
}

// The SQLite half of the comparison: a private in-memory database with the Oracle functions
// registered on its connection. The NLS settings belong to that connection and outlast a call,
// which is why Eval sets them again for every case.
class SqliteSide {
 public:
  SqliteSide() {
    sqlite3_open(":memory:", &db_);
    // The clock is a callback that returns the same instant on each call, unlike the server's
    // clock, which keeps running after SetClock.
    RegisterOracleFunctions(db_, [] { return Now(); });
  }
  // sqlite3_close refuses to close while statements are open, so Eval has to finalize each
  // statement it prepares.
  ~SqliteSide() { sqlite3_close(db_); }

  std::string Eval(const Case& c) {
    // Starts from the defaults each time, so the settings of a kBrazil case do not carry over to
    // the next one.
    OracleNls nls;
    if (*c.nls.date_format) nls.date_format = c.nls.date_format;
    if (*c.nls.numeric_characters) {
      // For ",." the decimal mark becomes a comma and the group mark a point.
      nls.decimal = c.nls.numeric_characters[0];
      nls.group = c.nls.numeric_characters[1];
    }
    // Must come before the statement runs, and is called for default cases too, to undo what an
    // earlier case set.
    SetOracleNls(db_, nls);
    // Makes, for substr with three arguments, SELECT ORA_substr(?, ?, ?). SQLite ignores the case
    // of function names, so the lower-case name of the case fits.
    std::string sql = "SELECT ORA_" + std::string(c.function) + "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) sql += i ? ", ?" : "?";
    sql += ")";
    sqlite3_stmt* stmt = nullptr;
    // An unknown function or a wrong number of arguments already fails here. The statement pointer
    // is then null, so returning without finalizing leaks nothing.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
      return "error: " + std::string(sqlite3_errmsg(db_));
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      const Arg& a = c.args[i];
      // SQLite numbers its parameters from 1.
      const int k = static_cast<int>(i) + 1;
      // The null check is needed because building a std::string from a null pointer is undefined.
      const std::string v = a.value ? a.value : "";
      if (!a.value) {
        sqlite3_bind_null(stmt, k);
      } else if (a.kind == 'N' && v.find_first_of(".eE") == std::string::npos) {
        // A number without point or exponent is bound as an integer, so the functions see both of
        // SQLite's numeric types across the cases. The test for "e" matters for 1e10: stoll would
        // stop at the letter and yield 1.
        sqlite3_bind_int64(stmt, k, std::stoll(v));
      } else if (a.kind == 'N') {
        sqlite3_bind_double(stmt, k, std::stod(v));
      } else {
        // SQLite has no date type, so dates travel as ISO text. The length -1 means up to the
        // terminating zero, and SQLITE_TRANSIENT makes SQLite take its own copy.
        sqlite3_bind_text(stmt, k, a.value, -1, SQLITE_TRANSIENT);
      }
    }
    std::string out;
    // The functions run during this step, so an Oracle error appears here and not at prepare time.
    if (sqlite3_step(stmt) == SQLITE_ROW) {
      // Read before sqlite3_column_text, because the reported type is undefined once that call has
      // converted the value.
      const int type = sqlite3_column_type(stmt, 0);
      if (type == SQLITE_NULL) {
        out = "NULL";
      } else {
        // The pointer is valid only until the statement is finalized, so Normalized copies it into
        // a string first. The type of the result, not of the arguments, decides on rounding:
        // to_char_num returns text and stays untouched.
        out = Normalized(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                         type == SQLITE_INTEGER || type == SQLITE_FLOAT);
      }
    } else {
      // The message is taken before the finalize below, since later calls on the connection may
      // replace it.
      out = OraCode(sqlite3_errmsg(db_));
    }
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

using PgConn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using PgResult = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Opens a connection to the URL, optionally with another database on the same server. A failed
// attempt still yields a connection object, so callers check PQstatus and can read the reason from
// it.
PgConn Connect(const std::string& url, const std::string& database) {
  // The second "dbname" overrides the database named in the URL, because libpq lets the last value
  // of a repeated keyword win. With no database given, its key is null and ends the list early.
  const char* keys[] = {"dbname", database.empty() ? nullptr : "dbname", nullptr};
  const char* values[] = {url.c_str(), database.c_str(), nullptr};
  // The final 1 tells libpq to expand the first dbname as a connection string; with 0 the whole
  // URL would be taken as a database name.
  return PgConn(PQconnectdbParams(keys, values, 1), &PQfinish);
}

// PQexec accepts several statements in one string and returns the result of the last one run,
// which Install relies on. The result frees itself, even when the caller ignores it.
PgResult Exec(PGconn* conn, const std::string& sql) {
  return PgResult(PQexec(conn, sql.c_str()), &PQclear);
}

// Binary mode keeps the bytes unchanged, line ends included, because the version test hashes this
// text.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a new database of its own, so installing the built-ins in one test cannot affect
// another. Two connections are kept: admin_ on the database of the URL, which creates and drops,
// and conn_ inside the new database, where the built-ins live. A test calls Install first, then
// SetClock if its results depend on the date, and then Eval or its own queries.
class PgBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* url = std::getenv("VORNA_PG_URL");
    const char* require = std::getenv("VORNA_REQUIRE_PG");
    // An empty variable counts as unset. By default the test is then skipped, but
    // VORNA_REQUIRE_PG=1 makes it a failure, so a run that must cover PostgreSQL cannot pass by
    // skipping.
    if (!url || !*url) {
      if (require && std::string(require) == "1")
        FAIL() << "VORNA_REQUIRE_PG=1 but VORNA_PG_URL unset";
      GTEST_SKIP() << "VORNA_PG_URL is not set: no PostgreSQL server for this test";
    }
    url_ = url;
    admin_ = Connect(url_, "");
    ASSERT_EQ(PQstatus(admin_.get()), CONNECTION_OK) << PQerrorMessage(admin_.get());
    std::random_device rd;
    // A random name keeps runs that share a server apart. It holds just lower-case letters, digits
    // and underscores, so it needs no quoting in the statements below.
    database_ = "t_builtins_" + std::to_string(rd()) + std::to_string(rd() % 1000);
    PgResult r = Exec(admin_.get(), "CREATE DATABASE " + database_);
    ASSERT_EQ(PQresultStatus(r.get()), PGRES_COMMAND_OK) << PQerrorMessage(admin_.get());
    // Set after the creation succeeded, because TearDown also runs when SetUp skipped or failed,
    // and must then have nothing to drop.
    created_ = true;
    conn_ = Connect(url_, database_);
    ASSERT_EQ(PQstatus(conn_.get()), CONNECTION_OK) << PQerrorMessage(conn_.get());
    // Makes timestamps print as 2024-03-05 14:07:09, the form the expected values use, whatever
    // the server's default is.
    Exec(conn_.get(), "SET DateStyle = ISO");
  }

  void TearDown() override {
    // PostgreSQL will not drop a database that has sessions in it, so the test's own connection
    // closes first. FORCE ends sessions that are still there, and admin_ can issue the drop
    // because it is connected elsewhere.
    conn_.reset();
    if (created_) Exec(admin_.get(), "DROP DATABASE IF EXISTS " + database_ + " WITH (FORCE)");
  }

  // Runs the file in one transaction; returns the server's error, empty on success.
  std::string Install() {
    // The newline before COMMIT matters when the file ends in a "--" comment without a line end,
    // which would otherwise swallow the COMMIT.
    const std::string script = "BEGIN;\n" + ReadFile(VORNA_ORACLE_BUILTINS_SQL) + "\nCOMMIT;";
    PgResult r = Exec(conn_.get(), script);
    // On success this is the result of COMMIT. An error makes the server skip the rest of the
    // string, and the result is then the failed statement's.
    if (PQresultStatus(r.get()) == PGRES_COMMAND_OK) return {};
    // Copied before the ROLLBACK, which would overwrite the connection's message. The ROLLBACK
    // itself is needed because the skipped COMMIT leaves the session in a failed transaction that
    // refuses further queries.
    std::string error = PQerrorMessage(conn_.get());
    Exec(conn_.get(), "ROLLBACK");
    return error;
  }

  // One value as text (numbers normalized), or the ORA code of the error.
  std::string Eval(const Case& c) {
    // Runs before each case for the same reason as on SQLite: the setting stays in the session.
    // The strings go straight into SQL literals, so an Nls value must not contain a quote.
    const std::string set = std::string("SELECT vorna_ora.set_nls('") + c.nls.date_format + "', '" +
                            c.nls.numeric_characters + "')";
    PgResult nls = Exec(conn_.get(), set);
    if (PQresultStatus(nls.get()) != PGRES_TUPLES_OK)
      return "set_nls: " + std::string(PQerrorMessage(conn_.get()));
    // Makes, for substr with three arguments, SELECT vorna_ora.ora_substr($1::text, $2::numeric,
    // $3::numeric).
    std::string sql = "SELECT vorna_ora.ora_" + std::string(c.function) + "(";
    std::vector<Oid> types;
    std::vector<const char*> values;
    for (std::size_t i = 0; i < c.args.size(); ++i) {
      const Arg& a = c.args[i];
      // The cast selects the overload: round and trunc appear in the cases with numbers and with
      // dates, and PostgreSQL chooses between them by argument type. A NULL needs its type for the
      // same reason.
      const char* cast = a.kind == 'N' ? "::numeric" : a.kind == 'D' ? "::timestamp" : "::text";
      sql += (i ? ", $" : "$") + std::to_string(i + 1) + cast;
      // These type numbers must stay in step with the casts above: 1700 goes with numeric, 1114
      // with timestamp and 25 with text.
      types.push_back(a.kind == 'N' ? 1700 : a.kind == 'D' ? 1114 : 25);
      // A null pointer is how libpq sends NULL. The pointers are borrowed from the case, which
      // outlives the call.
      values.push_back(a.value);
    }
    sql += ")";
    // Null lengths and formats mean that the parameters are zero-terminated text, and the last 0
    // asks for the result as text too.
    PgResult r(PQexecParams(conn_.get(), sql.c_str(), static_cast<int>(values.size()), types.data(),
                            values.data(), nullptr, nullptr, 0),
               &PQclear);
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
      // The field is null when the error did not come from the server, such as a lost connection,
      // hence the check before making a string.
      const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
      const std::string sqlstate = state ? state : "";
      // Division by zero is the server's own error, which the connection reports as ORA-01476.
      if (sqlstate == "22012") return "ORA-01476";
      // VO001 is the state under which Oracle errors are expected. Another state, such as a
      // missing function, is returned with its full message, so it cannot pass for an expected
      // code.
      if (sqlstate != "VO001")
        return "server error " + sqlstate + ": " + PQerrorMessage(conn_.get());
      return OraCode(PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY));
    }
    // Has to come before the value is read, because PQgetvalue returns an empty string for NULL.
    if (PQgetisnull(r.get(), 0, 0)) return "NULL";
    const Oid type = PQftype(r.get(), 0);
    // Numeric and integer results are rounded as on the SQLite side; timestamps and text are
    // compared as they are.
    return Normalized(PQgetvalue(r.get(), 0, 0), type == 1700 || type == 23 || type == 20);
  }

  // Moves the server's SYSDATE to Now() (within the second the statement runs).
  void SetClock() {
    // Stores the difference in seconds: with the server at 10:20:00 on the same day, the offset to
    // Now() is 30. The final false keeps the setting for the session and not just the transaction.
    // The clock goes on running from there, which does not disturb the to_date rows, as they take
    // no more than year and month from it.
    const std::string sql =
        "SELECT set_config('vorna.sysdate_offset', (extract(epoch FROM timestamp '" +
        Now().ToIso() + "') - extract(epoch FROM statement_timestamp()::timestamp))::text, false)";
    PgResult r = Exec(conn_.get(), sql);
    // ASSERT leaves just this function, not the calling test, and needs a void return type. That
    // is why Install and Eval hand back their errors as strings instead.
    ASSERT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK) << PQerrorMessage(conn_.get());
  }

  std::string url_;
  std::string database_;
  // True once the database exists and TearDown has to drop it.
  bool created_ = false;
  // A unique_ptr with a function pointer as deleter has no default constructor, so the empty state
  // is spelled out. The deleter is not called for a null pointer.
  PgConn admin_{nullptr, &PQfinish};
  PgConn conn_{nullptr, &PQfinish};
};

TEST_F(PgBuiltins, BothEnginesGiveTheSameAnswers) {
  const auto start = std::chrono::steady_clock::now();
  // Comparing with an empty string prints the server's error when the install fails, and ASSERT
  // stops here, since every later call would fail as well.
  ASSERT_EQ(Install(), "");
  const auto ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  // Goes into the test report as information; no limit is checked.
  RecordProperty("install_ms", std::to_string(ms.count()));
  SetClock();
  SqliteSide sqlite;
  for (const Case& c : Cases()) {
    const std::string lite = sqlite.Eval(c);
    const std::string server = Eval(c);
    // Each engine is checked against the expected value separately, so a failure names the side
    // that is wrong, and EXPECT lets the remaining rows run.
    EXPECT_EQ(lite, c.expected) << "SQLite: " << Described(c);
    EXPECT_EQ(server, c.expected) << "PostgreSQL: " << Described(c);
  }
}

// The format masks and date units over a grid of values: both engines must agree.
TEST_F(PgBuiltins, MasksAndUnitsAgreeOverAGridOfValues) {
  // Expected values are not written down here: the test shows that the engines agree, while
  // Cases() ties them to Oracle's answers. The grid has 12 x 19 number calls, 6 x (10 + 2 x 11)
  // date calls and 9 x 5 parses, 465 in all.
  ASSERT_EQ(Install(), "");
  SetClock();
  SqliteSide sqlite;
  // Chosen for their edges: 999.995 grows a digit when rounded to two decimals, 0.05 and 0.0001
  // test leading zeros, and 1e10 is wider than the masks with four digits.
  const char* numbers[] = {"0",       "1",           "-1",     "0.5",         "-0.5", "12.345",
                           "999.995", "1234567.891", "0.0001", "-987654.321", "0.05", "1e10"};
  const char* number_masks[] = {"999",   "990",      "9990.99",      "FM9990.99", "9G999D99",
                                "S9999", "9999MI",   "FM9999PR",     "$9,999.00", "B9999",
                                "00.00", "9.99EEEE", "FM9.9999EEEE", "0XXX",      "99V99",
                                ".99",   "9,9",      "FMS990D0",     "999.999.9"};
  // Includes the first day of year 1, the last second of a century's 1999, and two days whose ISO
  // week belongs to another year: 2024-12-30 is in week 1 of 2025 and 2021-01-03 in week 53 of
  // 2020.
  const char* dates[] = {"2024-03-05 14:07:09", "2000-01-01 00:00:00", "1999-12-31 23:59:59",
                         "0001-01-01 00:00:00", "2024-12-30 12:00:00", "2021-01-03 00:30:00"};
  const char* date_masks[] = {
      "Dy DD Mon YYYY",          "fmDay DD Month", "D DDD Q WW W IW", "J CC SCC",  "SYYYY YYY YY Y",
      "HH HH12 AM PM A.M. p.m.", "SSSSS fmSSSSS",  "RM rm",           "FMDD FMMM", "DDTH"};
  const char* units[] = {"DD", "MM", "YYYY", "Q", "HH", "MI", "D", "IW", "WW", "W", "CC"};
  // Mixes valid and invalid input: 29 February of a year without one, day 0, a missing year, a
  // leading space. The years 49 and 99 lie on different sides of the point where RRRR changes
  // century.
  const char* texts[] = {"5/3/24",     " 05/03/2024", "05-MAR-2024", "31/12/99", "01/01/49",
                         "29/02/2023", "0/1/2024",    "05/03",       "1.2.3"};
  const char* text_masks[] = {"DD/MM/RRRR", "DD/MM/YY", "DD-MON-YYYY", "FXDD/MM/YYYY", "DD"};
  std::vector<Case> grid;
  for (const char* n : numbers)
    for (const char* m : number_masks) grid.push_back({"to_char_num", {N(n), T(m)}, ""});
  for (const char* d : dates) {
    for (const char* m : date_masks) grid.push_back({"to_char_date", {D(d), T(m)}, ""});
    for (const char* u : units) {
      grid.push_back({"trunc_date", {D(d), T(u)}, ""});
      grid.push_back({"round_date", {D(d), T(u)}, ""});
    }
  }
  for (const char* t : texts)
    for (const char* m : text_masks) grid.push_back({"to_date", {T(t), T(m)}, ""});
  // Errors are compared like values, so two refusals agree when their ORA codes are equal.
  // Ordinary server errors start with "server error" and do not match SQLite's text.
  for (const Case& c : grid) EXPECT_EQ(sqlite.Eval(c), Eval(c)) << Described(c);
}

// The version is the start of the md5 of the built-ins' text, generated after it, so any edit
// of the text makes a server that has an older copy reinstall it.
TEST_F(PgBuiltins, InstallIsRepeatableAndVersionedByContent) {
  // The second install runs over the objects of the first and must succeed too, as it would on a
  // server that is being upgraded.
  ASSERT_EQ(Install(), "");
  ASSERT_EQ(Install(), "");
  PgResult r = Exec(conn_.get(), "SELECT vorna_ora.builtins_version()");
  ASSERT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK) << PQerrorMessage(conn_.get());
  const std::string version = PQgetvalue(r.get(), 0, 0);
  ASSERT_EQ(version.size(), 16u);
  std::string text = ReadFile(VORNA_ORACLE_BUILTINS_SQL);
  // The last marker is taken, in case the same words occur earlier in the text. The match starts
  // at the newline before it, so the newline is cut off with the generated part and is not hashed.
  const auto generated = text.rfind("\n-- Generated: ");
  ASSERT_NE(generated, std::string::npos);
  // Ties the version the server reports to the quoted value in the generated part of the file.
  ASSERT_NE(text.find("'" + version + "'", generated), std::string::npos);
  text.erase(generated);
  const char* values[] = {text.c_str()};
  // Sent as a parameter, the text needs no escaping although it is full of quotes. The server
  // computes the hash over everything before the marker, and its first 16 characters must equal
  // the version.
  PgResult md5(PQexecParams(conn_.get(), "SELECT left(md5($1), 16)", 1, nullptr, values, nullptr,
                            nullptr, 0),
               &PQclear);
  ASSERT_EQ(PQresultStatus(md5.get()), PGRES_TUPLES_OK) << PQerrorMessage(conn_.get());
  EXPECT_EQ(version, PQgetvalue(md5.get(), 0, 0));
}

TEST_F(PgBuiltins, SysdateFollowsTheOffsetInWholeSeconds) {
  ASSERT_EQ(Install(), "");
  SetClock();
  // One statement reads both facts: the distance from Now() in seconds, and whether the value
  // equals itself cut to whole seconds, as an Oracle DATE holds no fractions.
  PgResult r =
      Exec(conn_.get(),
           "SELECT extract(epoch FROM vorna_ora.ora_sysdate() - timestamp '" + Now().ToIso() +
               "'), vorna_ora.ora_sysdate() = date_trunc('second', vorna_ora.ora_sysdate())");
  ASSERT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK) << PQerrorMessage(conn_.get());
  // The tolerance covers the time since SetClock: with 1.4 seconds passed and the fraction cut,
  // the difference is 1.
  EXPECT_LE(std::abs(std::stod(PQgetvalue(r.get(), 0, 0))), 2.0);
  EXPECT_STREQ(PQgetvalue(r.get(), 0, 1), "t");
}

TEST_F(PgBuiltins, BadNumericCharactersAreRefused) {
  ASSERT_EQ(Install(), "");
  // Both characters are the same here, so a decimal mark could not be told from a group mark in a
  // text like 1.234.
  PgResult r = Exec(conn_.get(), "SELECT vorna_ora.set_nls('DD/MM/YYYY', '..')");
  // A raised error arrives with this status; a set_nls that accepted the pair would return rows
  // instead.
  ASSERT_EQ(PQresultStatus(r.get()), PGRES_FATAL_ERROR);
  EXPECT_EQ(OraCode(PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY)), "ORA-12705");
}

}  // namespace
}  // namespace vorna::sql
