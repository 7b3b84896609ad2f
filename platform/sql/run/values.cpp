// Value conversions shared by the connections (see values.h).
#include "platform/sql/run/values.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/text.h"
#include "platform/sql/functions/oracle_functions.h"

namespace vorna::sql {

// Converts values between core::Variant, their text and the storage types, raising Oracle's error
// numbers when a text or a name does not fit. The functions share no state, so they can be called
// in any order. The text readers try an exact, cheap reading first, then either fall back to a
// fuller parser or throw.
StorageType TypeOfValue(const core::Variant& v) {
  switch (v.Type()) {
    case core::VarType::Boolean:
    case core::VarType::Int32:
    case core::VarType::Int64:
      return StorageType::Integer;
    case core::VarType::Double:
      return StorageType::Float;
    case core::VarType::String:
      return StorageType::String;
    case core::VarType::Date:
      return StorageType::DateTime;
    case core::VarType::Bytes:
      return StorageType::Blob;
    default:
      return StorageType::Unknown;
  }
}

// Only the searched name is folded, so params must already be upper case: ":dept" and "Dept" both
// find "DEPT". The position counts from 0, and the first match wins.
std::size_t ParamPosition(const std::vector<std::string>& params, const std::string& name) {
  std::string key = name;
  if (!key.empty() && key[0] == ':') key.erase(0, 1);
  key = core::AsciiUpperCase(key);
  for (std::size_t i = 0; i < params.size(); ++i)
    if (params[i] == key) return i;
  throw OracleError::Make(1036, "illegal variable name/number");
}

std::string NumberText(const core::Variant& v) {
  if (v.Type() == core::VarType::Double) return OracleNumberText(v.AsFloat());
  return std::to_string(v.AsInt64());
}

// Text of a number column read as a number: Oracle's ORA-01722 when it is not one.
core::Variant NumberFromText(const char* t, std::size_t n, bool integer) {
  // Empty text must skip strtod: it would stop at its start, which equals t + 0, and pass the test
  // below as a 0.
  if (n > 0) {
    char* end = nullptr;
    double d = std::strtod(t, &end);  // sqlite3 ends the text with a terminator
    // The whole text has to be consumed: "12abc" stops after 2 of 5 characters and ends in
    // ORA-01722.
    if (end == t + n) {
      // "42.0" gives the integer 42, while 42.5 stays a double. The 9e18 bound keeps the cast
      // inside the int64 range.
      if (integer && std::nearbyint(d) == d && std::fabs(d) < 9e18)
        return core::Variant(static_cast<std::int64_t>(d));
      return core::Variant(d);
    }
  }
  throw OracleError::Make(1722, "invalid number");
}

static int Digits(const char* p, int n) {
  int v = 0;
  for (int k = 0; k < n; ++k) {
    // -1 cannot be mistaken for a value, since a sign or a blank is refused too.
    if (p[k] < '0' || p[k] > '9') return -1;
    v = v * 10 + (p[k] - '0');
  }
  return v;
}

// A date kept as text: "YYYY-MM-DD HH:MM:SS" and "YYYY-MM-DD" read in place; other forms
// (fractions of a second, 'T') go through the full parser.
core::DateTime DateFromText(const char* t, std::size_t n) {
  try {
    // The length test comes first because it keeps the fixed offsets below within the text.
    if (n == 19 || n == 10) {
      core::DateParts p;
      p.year = Digits(t, 4);
      p.month = Digits(t + 5, 2);
      p.day = Digits(t + 8, 2);
      bool ok = p.year >= 0 && p.month >= 0 && p.day >= 0 && t[4] == '-' && t[7] == '-';
      if (n == 19) {
        p.hour = Digits(t + 11, 2);
        p.minute = Digits(t + 14, 2);
        p.second = Digits(t + 17, 2);
        ok = ok && t[10] == ' ' && t[13] == ':' && t[16] == ':' && p.hour >= 0 && p.minute >= 0 &&
             p.second >= 0;
      }
      if (ok) return core::DateTime::FromParts(p);
    }
    return core::DateTime::ParseIso(std::string(t, n));
  } catch (const core::Exception&) {
    throw OracleError::Make(1861, "literal does not match format string");
  }
}

core::DateTime SysdateWithOffset(double offset_seconds) {
  double days = core::Clock::Now().Value() + offset_seconds / 86400.0;
  // The product can land just under a whole second, and floor would then lose one: 43199.9999999
  // becomes 43200 with the nudge, 43199 without.
  double seconds = std::floor(days * 86400.0 + 1e-6);
  return core::DateTime(seconds / 86400.0);
}

OracleError CannotConnect(const std::string& reason) {
  return OracleError::Make(
      12154, "TNS:could not resolve the connect identifier specified (" + reason + ")");
}

}  // namespace vorna::sql
