// Oracle built-in functions registered on an SQLite connection.
//
// The translator emits an Oracle built-in NAME as the SQLite function ORA_NAME with the same
// arguments (NVL -> ORA_NVL, DECODE -> ORA_DECODE, SUBSTR -> ORA_SUBSTR...), or as SQLite's own
// COALESCE/CASE/substr/trim where that gives the same result for the argument types
// (translate/expressions.cpp). Where the argument type decides the meaning it emits a typed
// variant:
//   TO_CHAR(number[, fmt])   -> ORA_TO_CHAR_NUM      TO_CHAR(date[, fmt]) -> ORA_TO_CHAR_DATE
//   TRUNC(number[, n])       -> ORA_TRUNC            TRUNC(date[, fmt])   -> ORA_TRUNC_DATE
//   ROUND(number[, n])       -> ORA_ROUND            ROUND(date[, fmt])   -> ORA_ROUND_DATE
// Operators with Oracle meaning:
//   a || b                   -> ORA_CONCAT(a, b)     (NULL operands ignored; numbers as TO_CHAR;
//                                                    text and integers concatenate natively)
//   a / b                    -> ORA_DIV(a, b)        (7/2 = 3.5; b = 0 raises ORA-01476)
//   date + n, date - n       -> ORA_DATE_ADD(date, n) / ORA_DATE_ADD(date, -n)
//   date - date              -> ORA_DATE_DIFF(a, b)  (days, with fraction)
//   SYSDATE                  -> ORA_SYSDATE()
// Dates are TEXT "YYYY-MM-DD HH:MM:SS" in the database; date results are returned that way.
// Empty strings are NULL everywhere (a function that would return '' returns NULL).
// A function fails with sqlite3_result_error carrying an "ORA-nnnnn: text" message.
//
// Registered names: ORA_NVL, ORA_NVL2, ORA_COALESCE, ORA_NULLIF, ORA_DECODE, ORA_GREATEST,
// ORA_LEAST, ORA_CONCAT, ORA_TO_CHAR_NUM, ORA_TO_CHAR_DATE, ORA_TO_DATE, ORA_TO_NUMBER, ORA_ROUND,
// ORA_TRUNC, ORA_ROUND_DATE, ORA_TRUNC_DATE, ORA_MOD, ORA_ABS, ORA_SIGN, ORA_CEIL, ORA_FLOOR,
// ORA_POWER, ORA_SQRT, ORA_DIV, ORA_SUBSTR, ORA_INSTR, ORA_LENGTH, ORA_UPPER, ORA_LOWER,
// ORA_INITCAP, ORA_TRIM, ORA_LTRIM, ORA_RTRIM, ORA_LPAD, ORA_RPAD, ORA_REPLACE,
// ORA_TRANSLATE, ORA_CHR, ORA_ASCII, ORA_SYSDATE, ORA_DATE_ADD, ORA_DATE_DIFF,
// ORA_ADD_MONTHS, ORA_LAST_DAY, ORA_MONTHS_BETWEEN, ORA_NEXT_DAY, and ORA_TO_CHAR for an
// argument of unknown type (a date value is formatted as a date, a number as a number, other
// text is returned as it is). A call with an argument count the function does not take
// fails with "ORA-00909: invalid number of arguments".
// Collation ORA_CHAR: Oracle's blank-padded comparison, for two CHAR operands ('a ' = 'a').
// Argument forms that differ from Oracle's syntax:
//   TRIM([LEADING|TRAILING|BOTH] [c] FROM s) -> ORA_TRIM(s [, c [, 'LEADING'|'TRAILING'|'BOTH']])
// Session defaults (SetOracleNls changes them): NLS_DATE_FORMAT 'DD/MM/RRRR' (TO_CHAR(date)
// and TO_DATE(text) without a mask, a date in ||), NLS_NUMERIC_CHARACTERS '.,' (D and G, and
// implicit number <-> text conversions). Month and day names are English and weeks start on
// Sunday.
// Numbers arrive as INTEGER, REAL or numeric TEXT (other text raises ORA-01722); a result
// is INTEGER when it is a whole number inside int64, else REAL. A REAL is taken as its
// 15-significant-digit decimal, so ROUND(2.675, 2) = 2.68 and 0.1 + 0.2 prints ".3".
// A TEXT argument shaped exactly "YYYY-MM-DD HH:MM:SS" is a date value: || and the string
// functions show it by the default mask, and ORA_TO_CHAR_NUM / ORA_TRUNC / ORA_ROUND treat
// it as the date forms do. ORA_TO_CHAR_NUM of other text without a mask returns the text
// unchanged (Oracle's TO_CHAR of character data).
#pragma once

#include <functional>
#include <string>

#include "platform/core/datetime.h"

struct sqlite3;

namespace vorna::sql {

// now: the server clock (SYSDATE); when empty the local clock is used.
// Returns SQLITE_OK or an SQLite error code.
int RegisterOracleFunctions(sqlite3* db, std::function<core::DateTime()> now = {});

// National-language settings of a session (ALTER SESSION SET NLS_...).
struct OracleNls {
  char decimal = '.';                      // NLS_NUMERIC_CHARACTERS, first character (D)
  char group = ',';                        // and second character (G)
  std::string date_format = "DD/MM/RRRR";  // NLS_DATE_FORMAT
};

// Changes the settings the functions registered on db use from their next call on:
// implicit number <-> text conversions, TO_CHAR/TO_NUMBER without a mask, D and G, and the
// default date mask. Call it on the connection's thread (a server routine may). Returns false
// when RegisterOracleFunctions has not run on db; an empty date_format means the default.
bool SetOracleNls(sqlite3* db, const OracleNls& nls);
// The settings in force on db (the defaults when the functions are not registered there).
OracleNls GetOracleNls(sqlite3* db);

// Oracle's text for a number with no format mask: "3", "3.5", ".5", "-.25",
// "1000000000000000000000"; scientific ("1.0E+100") only beyond 64 characters. The value
// is taken with 15 significant digits. NaN gives "Nan", infinities "~" and "-~".
std::string OracleNumberText(double value);

// Oracle date format masks (DD, MM, YYYY, YY, RR, HH24, HH, MI, SS, MON, MONTH, DY, DAY,
// D, DDD, Q, AM/PM, literals in quotes, punctuation) used by TO_CHAR and TO_DATE.
// TO_DATE accepts '/' where the mask has '-' and the reverse. Throw core::EConvertError
// with an ORA- message ("ORA-01843: not a valid month"...) on bad input.
// An empty mask means the default 'DD/MM/RRRR'. OracleParseDate takes the current year and
// month for elements the mask lacks (as Oracle does) from core::Clock::Now().
std::string OracleFormatDate(core::DateTime value, const std::string& mask);
core::DateTime OracleParseDate(const std::string& text, const std::string& mask);

}  // namespace vorna::sql
