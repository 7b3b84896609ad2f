// Minimal Oracle built-ins used only while the full set (platform/sql/functions) is not in
// the tree: enough for the front end's own tests. Byte-based text handling, a few date masks.
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/datetime.h"
#include "platform/sql/functions/oracle_functions.h"

namespace vorna::sql {
namespace {

using core::DateTime;

std::string Text(sqlite3_value* v) {
  // Fetch the text before asking for the byte count: sqlite3_value_bytes then measures the UTF-8
  // form just produced, and building the string from pointer and length keeps embedded zero bytes.
  // A null pointer, as for SQL NULL, becomes an empty string.
  const unsigned char* t = sqlite3_value_text(v);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<std::size_t>(sqlite3_value_bytes(v)))
           : "";
}
bool IsNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }
// Empty text is returned as NULL, following Oracle, where a zero-length string is NULL.
// SQLITE_TRANSIENT makes SQLite take its own copy, needed because callers pass strings that die
// when they return.
void ResultText(sqlite3_context* c, const std::string& s) {
  if (s.empty())
    sqlite3_result_null(c);
  else
    sqlite3_result_text(c, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}
void Error(sqlite3_context* c, const char* msg) { sqlite3_result_error(c, msg, -1); }
// Floats go through OracleNumberText so that 0.5 reads as .5, as Oracle prints it; other types use
// SQLite's own text conversion.
std::string ValueText(sqlite3_value* v) {
  if (sqlite3_value_type(v) == SQLITE_FLOAT) return OracleNumberText(sqlite3_value_double(v));
  return Text(v);
}
// Dates travel between these functions as ISO text, and this is the way back in. Everything thrown
// is caught here because a C++ exception must not unwind through SQLite's C frames; callers turn
// false into NULL.
bool ToDate(sqlite3_value* v, DateTime& out) {
  try {
    out = DateTime::ParseIso(Text(v));
    return true;
  } catch (...) {
    return false;
  }
}

void Nvl(sqlite3_context* c, int, sqlite3_value** a) {
  sqlite3_result_value(c, IsNull(a[0]) ? a[1] : a[0]);
}
void Nvl2(sqlite3_context* c, int, sqlite3_value** a) {
  sqlite3_result_value(c, IsNull(a[0]) ? a[2] : a[1]);
}
void Coalesce(sqlite3_context* c, int n, sqlite3_value** a) {
  for (int i = 0; i < n; ++i)
    if (!IsNull(a[i])) return sqlite3_result_value(c, a[i]);
  sqlite3_result_null(c);
}
// a[0] is the subject, followed by search/result pairs and an optional default. With six arguments
// the loop tests i = 1 and 3, then stops at 5, which is below 6 and so is the default. With five
// there is no leftover and the result is NULL.
void Decode(sqlite3_context* c, int n, sqlite3_value** a) {
  int i = 1;
  for (; i + 1 < n; i += 2) {
    // Unlike SQL equality, NULL matches NULL here. When both sides look like numbers they are
    // compared as doubles, so '1.0' matches 1; otherwise the comparison is byte for byte.
    bool match = (IsNull(a[0]) && IsNull(a[i])) ||
                 (!IsNull(a[0]) && !IsNull(a[i]) &&
                  ((sqlite3_value_numeric_type(a[0]) != SQLITE_TEXT &&
                    sqlite3_value_numeric_type(a[i]) != SQLITE_TEXT)
                       ? sqlite3_value_double(a[0]) == sqlite3_value_double(a[i])
                       : Text(a[0]) == Text(a[i])));
    if (match) return sqlite3_result_value(c, a[i + 1]);
  }
  if (i < n) return sqlite3_result_value(c, a[i]);
  sqlite3_result_null(c);
}
void Concat(sqlite3_context* c, int, sqlite3_value** a) {
  ResultText(c, ValueText(a[0]) + ValueText(a[1]));
}
void Div(sqlite3_context* c, int, sqlite3_value** a) {
  // NULL is tested before zero, so NULL divided by 0 gives NULL, not an error. The quotient is
  // computed in doubles, so 7 / 2 is 3.5 where SQLite's own integer division gives 3.
  if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(c);
  double d = sqlite3_value_double(a[1]);
  if (d == 0) return Error(c, "ORA-01476: divisor is equal to zero");
  sqlite3_result_double(c, sqlite3_value_double(a[0]) / d);
}
// Counts bytes, not characters: an accented letter stored as two UTF-8 bytes adds 2.
void Length(sqlite3_context* c, int, sqlite3_value** a) {
  std::string s = ValueText(a[0]);
  if (IsNull(a[0]) || s.empty()) return sqlite3_result_null(c);
  sqlite3_result_int64(c, static_cast<sqlite3_int64>(s.size()));
}
void Substr(sqlite3_context* c, int n, sqlite3_value** a) {
  if (IsNull(a[0]) || IsNull(a[1])) return sqlite3_result_null(c);
  std::string s = ValueText(a[0]);
  long long len = static_cast<long long>(s.size());
  long long start = sqlite3_value_int64(a[1]);
  if (start == 0) start = 1;
  // A negative start counts back from the end: for 'ABCDE' and -2 it becomes 5 - 2 + 1 = 4, which
  // yields 'DE'.
  if (start < 0) start = len + start + 1;
  // This check also keeps the offset given to s.substr within the string; beyond it, substr would
  // throw. A count that is too long needs no check, since substr stops at the end.
  if (start < 1 || start > len) return sqlite3_result_null(c);
  long long count = n > 2 ? sqlite3_value_int64(a[2]) : len;
  if (count < 1) return sqlite3_result_null(c);
  ResultText(c, s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count)));
}
void Trim(sqlite3_context* c, int, sqlite3_value** a) {
  std::string s = ValueText(a[0]);
  std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  // Text made up only of spaces has no first non-space, so it ends as NULL through ResultText.
  ResultText(c, b == std::string::npos ? "" : s.substr(b, e - b + 1));
}
void Upper(sqlite3_context* c, int, sqlite3_value** a) {
  std::string s = ValueText(a[0]);
  // The cast to unsigned char matters: toupper is undefined for the negative values that bytes
  // above 127 can have as plain char.
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  ResultText(c, s);
}
void Sysdate(sqlite3_context* c, int, sqlite3_value**) {
  // The user data is the clock that RegisterOracleFunctions put on the heap; an empty function
  // falls back to the system clock wrapper.
  auto* now = static_cast<std::function<DateTime()>*>(sqlite3_user_data(c));
  ResultText(c, ((*now) ? (*now)() : core::Clock::Now()).ToIso());
}
void DateAdd(sqlite3_context* c, int, sqlite3_value** a) {
  DateTime d;
  if (IsNull(a[0]) || IsNull(a[1]) || !ToDate(a[0], d)) return sqlite3_result_null(c);
  double v = d.Value() + sqlite3_value_double(a[1]);
  // Values are in days, so the sum is rounded to a whole second (1/86400 of a day). Without it, a
  // fraction such as 1/24 could land just short of the intended second.
  ResultText(c, DateTime(std::round(v * 86400.0) / 86400.0).ToIso());
}
void DateDiff(sqlite3_context* c, int, sqlite3_value** a) {
  DateTime x, y;
  if (!ToDate(a[0], x) || !ToDate(a[1], y)) return sqlite3_result_null(c);
  sqlite3_result_double(c, x.Value() - y.Value());
}
void TruncDate(sqlite3_context* c, int, sqlite3_value** a) {
  DateTime d;
  if (!ToDate(a[0], d)) return sqlite3_result_null(c);
  ResultText(c, d.DatePart().ToIso());
}
// Power of ten for the digits argument, 1 when it is absent. Negative digits work too: rounding
// 1234 to -2 scales by 0.01 to 12.34, rounds to 12 and divides back to 1200.
double Scale(sqlite3_value** a, int n) {
  return n > 1 ? std::pow(10.0, sqlite3_value_int64(a[1])) : 1.0;
}
void Round(sqlite3_context* c, int n, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(c);
  double f = Scale(a, n), v = sqlite3_value_double(a[0]) * f;
  // The small nudge away from zero repairs halves that binary storage leaves slightly low: 1.005 *
  // 100 is 100.49999999999999, which would round to 100, but with the nudge gives 101 and so 1.01.
  sqlite3_result_double(c, std::round(v + (v >= 0 ? 1e-9 : -1e-9)) / f);
}
void Trunc(sqlite3_context* c, int n, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(c);
  double f = Scale(a, n);
  sqlite3_result_double(c, std::trunc(sqlite3_value_double(a[0]) * f) / f);
}
// Shared by Greatest and Least. One NULL anywhere makes the result NULL, so the loop visits all
// arguments. Comparisons are strict, so the first of equal values wins, and the winner is returned
// with its original type.
void Extreme(sqlite3_context* c, int n, sqlite3_value** a, bool greatest) {
  int best = 0;
  for (int i = 0; i < n; ++i) {
    if (IsNull(a[i])) return sqlite3_result_null(c);
    bool numeric = sqlite3_value_numeric_type(a[i]) != SQLITE_TEXT;
    bool better = numeric ? (greatest ? sqlite3_value_double(a[i]) > sqlite3_value_double(a[best])
                                      : sqlite3_value_double(a[i]) < sqlite3_value_double(a[best]))
                          : (greatest ? Text(a[i]) > Text(a[best]) : Text(a[i]) < Text(a[best]));
    if (better) best = i;
  }
  sqlite3_result_value(c, a[best]);
}
void Greatest(sqlite3_context* c, int n, sqlite3_value** a) { Extreme(c, n, a, true); }
void Least(sqlite3_context* c, int n, sqlite3_value** a) { Extreme(c, n, a, false); }
void ToNumber(sqlite3_context* c, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(c);
  std::string s = Text(a[0]);
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  // strtod leaves end at the first character it could not use, so '12abc' is rejected instead of
  // being read as 12.
  if (s.empty() || (end && *end)) return Error(c, "ORA-01722: invalid number");
  sqlite3_result_double(c, d);
}
void ToCharNum(sqlite3_context* c, int, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(c);
  // Integers skip the double conversion, which would lose digits beyond 2^53.
  if (sqlite3_value_type(a[0]) == SQLITE_INTEGER)
    return ResultText(c, std::to_string(sqlite3_value_int64(a[0])));
  ResultText(c, ValueText(a[0]));
}
// DD/MM/YYYY HH24:MI:SS masks only.
std::string FormatMask(DateTime d, const std::string& mask) {
  core::DateParts p = d.Parts();
  std::string out;
  char buf[8];
  for (std::size_t i = 0; i < mask.size();) {
    // compare clips at the end of the mask, so a token cut short there does not match and its
    // letters are copied literally. Matching is case-sensitive.
    auto at = [&](const char* m) { return mask.compare(i, std::strlen(m), m) == 0; };
    if (at("YYYY")) {
      std::snprintf(buf, sizeof buf, "%04d", p.year);
      out += buf;
      i += 4;
    } else if (at("HH24")) {
      std::snprintf(buf, sizeof buf, "%02d", p.hour);
      out += buf;
      i += 4;
    } else if (at("DD")) {
      std::snprintf(buf, sizeof buf, "%02d", p.day);
      out += buf;
      i += 2;
    } else if (at("MM")) {
      std::snprintf(buf, sizeof buf, "%02d", p.month);
      out += buf;
      i += 2;
    } else if (at("MI")) {
      std::snprintf(buf, sizeof buf, "%02d", p.minute);
      out += buf;
      i += 2;
    } else if (at("SS")) {
      std::snprintf(buf, sizeof buf, "%02d", p.second);
      out += buf;
      i += 2;
    } else
      out += mask[i++];
  }
  return out;
}
void ToCharDate(sqlite3_context* c, int n, sqlite3_value** a) {
  DateTime d;
  if (!ToDate(a[0], d)) return sqlite3_result_null(c);
  ResultText(c, FormatMask(d, n > 1 ? Text(a[1]) : "DD/MM/YYYY"));
}
// Walks the mask with i and the input with si, filling date parts as tokens are met. Fields the
// mask omits keep the defaults set below: 1 January 1900, at midnight.
void ToDateFn(sqlite3_context* c, int n, sqlite3_value** a) {
  if (IsNull(a[0])) return sqlite3_result_null(c);
  std::string s = Text(a[0]), mask = n > 1 ? Text(a[1]) : "DD/MM/YYYY";
  core::DateParts p{};
  p.year = 1900;
  p.month = 1;
  p.day = 1;
  std::size_t si = 0;
  // Reads at most width digits and stops early at a non-digit, so '5/3/2024' fits DD/MM/YYYY: DD
  // takes 5, the slash is skipped, MM takes 3. With no digit it returns 0.
  auto num = [&](std::size_t width) {
    int v = 0;
    std::size_t k = 0;
    while (k < width && si < s.size() && std::isdigit(static_cast<unsigned char>(s[si])))
      v = v * 10 + (s[si++] - '0'), ++k;
    return v;
  };
  for (std::size_t i = 0; i < mask.size();) {
    auto at = [&](const char* m) { return mask.compare(i, std::strlen(m), m) == 0; };
    if (at("YYYY")) {
      p.year = num(4);
      i += 4;
    } else if (at("HH24")) {
      p.hour = num(2);
      i += 4;
    } else if (at("DD")) {
      p.day = num(2);
      i += 2;
    } else if (at("MM")) {
      p.month = num(2);
      i += 2;
    } else if (at("MI")) {
      p.minute = num(2);
      i += 2;
    } else if (at("SS")) {
      p.second = num(2);
      i += 2;
    } else {
      ++i;
      // A literal in the mask consumes one input character whatever it is, so '05-03-2024' also
      // parses with slashes in the mask.
      if (si < s.size()) ++si;
    }
  }
  try {
    ResultText(c, DateTime::FromParts(p).ToIso());
  } catch (...) {
    Error(c, "ORA-01843: not a valid month");
  }
}

struct Fn {
  const char* name;
  // Argument count that SQLite enforces; -1 accepts any number, and the function then looks at n
  // itself.
  int args;
  void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

}  // namespace

std::string OracleNumberText(double value) {
  // Whole values below 1e15 print without point or exponent; the rest get 15 significant digits,
  // which hides binary noise such as 0.1 + 0.2.
  if (std::nearbyint(value) == value && std::fabs(value) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", value);
    return buf;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  std::string s = buf;
  // Oracle omits the zero before the point: 0.5 becomes .5 and -0.5 becomes -.5.
  if (s.compare(0, 2, "0.") == 0)
    s.erase(0, 1);
  else if (s.compare(0, 3, "-0.") == 0)
    s.erase(1, 1);
  return s;
}

int RegisterOracleFunctions(sqlite3* db, std::function<core::DateTime()> now) {
  static const Fn fns[] = {
      {"ORA_NVL", 2, Nvl},
      {"ORA_NVL2", 3, Nvl2},
      {"ORA_COALESCE", -1, Coalesce},
      {"ORA_DECODE", -1, Decode},
      {"ORA_CONCAT", 2, Concat},
      {"ORA_DIV", 2, Div},
      {"ORA_LENGTH", 1, Length},
      {"ORA_SUBSTR", -1, Substr},
      {"ORA_TRIM", 1, Trim},
      {"ORA_UPPER", 1, Upper},
      {"ORA_DATE_ADD", 2, DateAdd},
      {"ORA_DATE_DIFF", 2, DateDiff},
      {"ORA_TRUNC_DATE", -1, TruncDate},
      {"ORA_ROUND", -1, Round},
      {"ORA_TRUNC", -1, Trunc},
      {"ORA_GREATEST", -1, Greatest},
      {"ORA_LEAST", -1, Least},
      {"ORA_TO_NUMBER", -1, ToNumber},
      {"ORA_TO_CHAR_NUM", -1, ToCharNum},
      {"ORA_TO_CHAR_DATE", -1, ToCharDate},
      {"ORA_TO_DATE", -1, ToDateFn},
  };
  for (const Fn& f : fns) {
    // The deterministic flag lets SQLite reuse a result for equal arguments. ORA_SYSDATE is
    // registered separately without it, because its value changes with the clock.
    int rc = sqlite3_create_function_v2(db, f.name, f.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                        nullptr, f.fn, nullptr, nullptr, nullptr);
    // Stops at the first failure; functions registered before it stay on the connection.
    if (rc != SQLITE_OK) return rc;
  }
  // Allocated only after the loop, so an early return leaks nothing. SQLite owns it from the next
  // call on: the destructor callback runs when the function is replaced, the connection closes or
  // this registration fails, so it must not be deleted here.
  auto* clock = new std::function<core::DateTime()>(std::move(now));
  return sqlite3_create_function_v2(
      db, "ORA_SYSDATE", 0, SQLITE_UTF8, clock, Sysdate, nullptr, nullptr,
      [](void* p) { delete static_cast<std::function<core::DateTime()>*>(p); });
}

}  // namespace vorna::sql
