// Argument conversion, results and registration for the Oracle built-ins.
#include "platform/sql/functions/function_args.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/errors.h"
#include "platform/sql/functions/date_format.h"
#include "platform/sql/functions/oracle_functions.h"

namespace vorna::sql::fn {

// Converts between SQLite values and the Oracle types the built-ins compute with, and registers
// those built-ins on a connection. Arguments come in through the ArgXxx functions, which return
// nullopt for NULL and raise for values that do not convert; results go out through the ResultXxx
// functions. Decimal character and date mask come from a per-thread NLS pointer that NlsScope sets
// around a call, so conversions depend on the scope in force. Failures are thrown as
// EConvertError, so callers need a handler such as Guarded before control returns to SQLite.
void Raise(const char* message) { throw core::EConvertError(message); }

namespace {
const OracleNls kDefaultNls;
// One pointer per thread, so connections running on different threads do not see each other's
// settings. Null selects the defaults.
thread_local const OracleNls* t_nls = nullptr;
}  // namespace

const OracleNls& CurrentNls() { return t_nls ? *t_nls : kDefaultNls; }

// Keeps the earlier pointer so that nested scopes restore it in reverse order. The scope does not
// own nls, which must outlive it.
NlsScope::NlsScope(const OracleNls* nls) : previous_(t_nls) { t_nls = nls; }
NlsScope::~NlsScope() { t_nls = previous_; }

std::string NumberText(const OracleNumber& n) {
  std::string text = n.ToText();
  const char decimal = CurrentNls().decimal;
  if (decimal != '.') std::replace(text.begin(), text.end(), '.', decimal);
  return text;
}

std::optional<OracleNumber> ParseNumberText(std::string_view text) {
  const char decimal = CurrentNls().decimal;
  if (decimal == '.') return OracleNumber::Parse(text);
  // With another decimal character a point is not accepted: under a comma, "1,5" is rewritten to
  // "1.5" and parsed, while "1.5" itself is not a number.
  if (text.find('.') != std::string_view::npos) return std::nullopt;
  std::string copy(text);
  std::replace(copy.begin(), copy.end(), decimal, '.');
  return OracleNumber::Parse(copy);
}

// Returns a reference into the NLS settings in force, so it must not be kept after those settings
// are gone. An empty mask falls back to the default one.
const std::string& DateMask() {
  const std::string& mask = CurrentNls().date_format;
  return mask.empty() ? kDefaultNls.date_format : mask;
}

bool IsNull(sqlite3_value* v) {
  const int type = sqlite3_value_type(v);
  if (type == SQLITE_NULL) return true;
  // Only TEXT counts as NULL when empty; a zero-length BLOB does not.
  return type == SQLITE_TEXT && sqlite3_value_bytes(v) == 0;
}

bool IsNumberValue(sqlite3_value* v) {
  const int type = sqlite3_value_type(v);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// Checks digits and separators only, so "2024-99-99 99:99:99" passes. Callers that need a real
// date must still parse it.
bool LooksLikeDate(std::string_view s) {
  if (s.size() != 19) return false;
  static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
  for (std::size_t i = 0; i < 19; ++i) {
    if (kShape[i] == 'd') {
      if (s[i] < '0' || s[i] > '9') return false;
    } else if (s[i] != kShape[i]) {
      return false;
    }
  }
  return true;
}

std::string RawText(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
      const double d = sqlite3_value_double(v);
      return std::isfinite(d) ? NumberText(OracleNumber::FromDouble(d)) : OracleNumberText(d);
    }
    case SQLITE_NULL:
      return {};
    default: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      // The byte count sets the length, so embedded zero bytes survive. SQLite gives a null
      // pointer for a zero-length BLOB, which becomes an empty string.
      return p ? std::string(p, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string();
    }
  }
}

// Only NULL yields nullopt, because bad text raises; a caller that has tested IsNull may
// dereference the result.
std::optional<OracleNumber> ArgNumber(sqlite3_value* v) {
  if (IsNull(v)) return std::nullopt;
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return OracleNumber::FromInt64(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
      return OracleNumber::FromDouble(sqlite3_value_double(v));
    default: {
      auto n = ParseNumberText(RawText(v));
      if (!n) Raise("ORA-01722: invalid number");
      return n;
    }
  }
}

std::optional<double> ArgDouble(sqlite3_value* v) {
  if (IsNull(v)) return std::nullopt;
  if (sqlite3_value_type(v) == SQLITE_FLOAT) {
    const double d = sqlite3_value_double(v);
    if (!std::isfinite(d)) Raise("ORA-01426: numeric overflow");
    return d;
  }
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return static_cast<double>(sqlite3_value_int64(v));
  return ArgNumber(v)->ToDouble();
}

std::optional<std::int64_t> ArgInteger(sqlite3_value* v) {
  if (IsNull(v)) return std::nullopt;
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_value_int64(v);
  const OracleNumber n = ArgNumber(v)->Truncated(0);
  std::int64_t out = 0;
  if (n.ToInt64(out)) return out;
  // A value that does not fit is pinned to the end of the range on its own side: 1e30 gives the
  // int64 maximum.
  return n.IsNegative() ? std::numeric_limits<std::int64_t>::min()
                        : std::numeric_limits<std::int64_t>::max();
}

std::optional<std::string> ArgText(sqlite3_value* v) {
  if (IsNull(v)) return std::nullopt;
  std::string s = RawText(v);
  // Only TEXT is treated as a date; a BLOB with the same bytes is returned unchanged.
  if (sqlite3_value_type(v) == SQLITE_TEXT && LooksLikeDate(s)) {
    try {
      return OracleFormatDate(core::DateTime::ParseIso(s), DateMask());
    } catch (const core::EConvertError&) {
      return s;  // shaped like a date but not one: plain text
    }
  }
  return s;
}

std::optional<core::DateTime> ArgDate(sqlite3_value* v) {
  if (IsNull(v)) return std::nullopt;
  if (IsNumberValue(v)) Raise("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
  const std::string s = RawText(v);
  // The storage form is tried before the mask, so stored dates are read alike whatever the
  // session's mask. Its failure is swallowed, and the error a user sees comes from
  // OracleParseDate.
  try {
    return core::DateTime::ParseIso(s);
  } catch (const core::EConvertError&) {
  }
  return OracleParseDate(s, DateMask());
}

void ResultNumber(sqlite3_context* ctx, const OracleNumber& n) {
  std::int64_t whole = 0;
  if (n.ToInt64(whole)) {
    sqlite3_result_int64(ctx, whole);
  } else {
    sqlite3_result_double(ctx, n.ToDouble());
  }
}

void ResultDouble(sqlite3_context* ctx, double d) {
  if (!std::isfinite(d)) Raise("ORA-01426: numeric overflow");
  // The limit lies just under 2^63, about 9.223e18, beyond which the cast to int64 would be
  // undefined. Larger whole values stay REAL.
  if (d == std::trunc(d) && std::fabs(d) < 9.2e18) {
    sqlite3_result_int64(ctx, static_cast<std::int64_t>(d));
  } else {
    sqlite3_result_double(ctx, d);
  }
}

void ResultText(sqlite3_context* ctx, const std::string& s) {
  if (s.empty()) {
    sqlite3_result_null(ctx);
  } else {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be destroyed
    // afterwards.
    sqlite3_result_text64(ctx, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
}

core::DateTime WholeSeconds(core::DateTime d) {
  // Rounding to the nearest second removes the small errors of a day fraction held in binary.
  const double seconds = std::round(d.Value() * 86400.0);
  return core::DateTime(seconds / 86400.0);
}

void ResultDate(sqlite3_context* ctx, core::DateTime d) {
  // Written as a negated range so that NaN, for which both comparisons are false, is rejected too.
  if (!(d.Value() >= -693593.0 && d.Value() < 2958466.0))  // 0001-01-01 .. 9999-12-31
    Raise("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  ResultText(ctx, WholeSeconds(d).ToIso());
}

core::DateTime Context::Now() const {
  core::DateParts p = (now ? now() : core::Clock::Now()).Parts();
  p.msec = 0;  // SYSDATE has whole seconds: truncate, never round up
  return core::DateTime::FromParts(p);
}

const Context& ContextOf(sqlite3_context* ctx) {
  return *static_cast<const Context*>(sqlite3_user_data(ctx));
}

// The context is stored as a bare pointer with no destructor, so it must outlive the functions
// registered on the connection.
int Register(sqlite3* db, const FunctionDef& def, Context* context) {
  int flags = SQLITE_UTF8;
  // The deterministic flag lets SQLite evaluate a call with constant arguments once and reuse the
  // answer.
  if (def.deterministic) flags |= SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  // Variadic functions get no argument check here; a body that needs a minimum must test argc
  // itself, as Decode does.
  if (def.max_args < 0)
    return sqlite3_create_function_v2(db, def.name, -1, flags, context, def.body, nullptr, nullptr,
                                      nullptr);
  // One registration for each count lets a body index argv up to that count; ORA_TRUNC_DATE is
  // registered for 1 and for 2.
  for (int n = def.min_args; n <= def.max_args; ++n) {
    const int rc = sqlite3_create_function_v2(db, def.name, n, flags, context, def.body, nullptr,
                                              nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  // Any other argument count answers as Oracle does (SQLite prefers the exact counts).
  return sqlite3_create_function_v2(
      db, def.name, -1, flags, context,
      [](sqlite3_context* ctx, int, sqlite3_value**) {
        sqlite3_result_error(ctx, "ORA-00909: invalid number of arguments", -1);
      },
      nullptr, nullptr, nullptr);
}

}  // namespace vorna::sql::fn
