// Oracle built-in functions registered on an SQLite connection.
//
// The translator emits each Oracle built-in NAME as the SQLite function ORA_NAME with the
// same arguments (NVL -> ORA_NVL, DECODE -> ORA_DECODE, SUBSTR -> ORA_SUBSTR...), except where
// the argument type decides the meaning; there it emits a typed variant:
//   TO_CHAR(number[, fmt])   -> ORA_TO_CHAR_NUM      TO_CHAR(date[, fmt]) -> ORA_TO_CHAR_DATE
//   TRUNC(number[, n])       -> ORA_TRUNC            TRUNC(date[, fmt])   -> ORA_TRUNC_DATE
//   ROUND(number[, n])       -> ORA_ROUND            ROUND(date[, fmt])   -> ORA_ROUND_DATE
// Operators with Oracle meaning:
//   a || b                   -> ORA_CONCAT(a, b)     (NULL operands ignored; numbers as TO_CHAR)
//   a / b                    -> ORA_DIV(a, b)        (7/2 = 3.5; b = 0 raises ORA-01476)
//   date + n, date - n       -> ORA_DATE_ADD(date, n) / ORA_DATE_ADD(date, -n)
//   date - date              -> ORA_DATE_DIFF(a, b)  (days, with fraction)
//   SYSDATE                  -> ORA_SYSDATE()
// Dates are TEXT "YYYY-MM-DD HH:MM:SS" in the database; date results are returned that way.
// Empty strings are NULL everywhere (a function that would return '' returns NULL).
// A function fails with sqlite3_result_error carrying an "ORA-nnnnn: text" message.
#pragma once

#include <functional>
#include <string>

#include "platform/core/datetime.h"

struct sqlite3;

namespace vorna::sql {

// now: the server clock (SYSDATE); when empty the local clock is used.
// Returns SQLITE_OK or an SQLite error code.
int RegisterOracleFunctions(sqlite3* db, std::function<core::DateTime()> now = {});

// Oracle's text for a number with no format mask: "3", "3.5", ".5", "-.25", "1.0E+21"...
std::string OracleNumberText(double value);

// Oracle date format masks (DD, MM, YYYY, YY, RR, HH24, HH, MI, SS, MON, MONTH, DY, DAY,
// D, DDD, Q, AM/PM, literals in quotes, punctuation) used by TO_CHAR and TO_DATE.
// TO_DATE accepts '/' where the mask has '-' and the reverse. Throw core::EConvertError
// with an ORA- message ("ORA-01843: not a valid month"...) on bad input.
std::string OracleFormatDate(core::DateTime value, const std::string& mask);
core::DateTime OracleParseDate(const std::string& text, const std::string& mask);

}  // namespace vorna::sql
