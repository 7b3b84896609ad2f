// Numeric built-ins and the division operator. ROUND and TRUNC work on the decimal value;
// MOD, POWER and SQRT give decimal results (rounded to the precision of their operands or to
// 15 significant digits); division keeps the double.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/sql/functions/function_args.h"

namespace vorna::sql::fn {

// Date forms of ROUND and TRUNC (date_functions.cpp), used when a date reaches ORA_ROUND.
void RoundDate(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void TruncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv);

namespace {

using std::int64_t;

bool IsDateText(sqlite3_value* v) {
  return sqlite3_value_type(v) == SQLITE_TEXT && LooksLikeDate(RawText(v));
}

// Must not be called with NULL, since the result of ArgInteger is dereferenced unchecked. The
// clamp makes the narrowing to int fit, and it lies far enough out that the rounding result stays
// the same.
int Places(sqlite3_value* v) {
  const int64_t p = *ArgInteger(v);
  return static_cast<int>(std::clamp<int64_t>(p, -1000, 1000));
}

void RoundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool round) {
  // Comes before the NULL test and before argv[1] is read as a number, because for a date the
  // second argument is a format.
  if (IsDateText(argv[0])) return round ? RoundDate(ctx, argc, argv) : TruncDate(ctx, argc, argv);
  if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
  const int places = argc > 1 ? Places(argv[1]) : 0;
  // An integer has no decimals to drop, so it is returned as it came. Negative places still go
  // through the decimal path: ROUND(1250, -2) keeps "12", sees the 5 and gives 1300.
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && places >= 0)
    return sqlite3_result_value(ctx, argv[0]);
  const OracleNumber n = *ArgNumber(argv[0]);
  ResultNumber(ctx, round ? n.Rounded(places) : n.Truncated(places));
}

void Round(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  RoundOrTrunc(ctx, argc, argv, true);
}
void Trunc(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  RoundOrTrunc(ctx, argc, argv, false);
}

// Decimal places of a number's decimal form (0 for whole numbers).
int DecimalPlaces(const OracleNumber& n) {
  // 1.25 has three digits and point 1, so 2 places; 1200 is held as "12" with point 4, and the
  // negative difference becomes 0.
  const int places = static_cast<int>(n.Digits().size()) - n.Point();
  return places > 0 ? places : 0;
}

void Mod(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
      sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
    const int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
    // A zero divisor returns the dividend instead of raising an error; the decimal path below does
    // the same.
    if (b == 0) return sqlite3_result_int64(ctx, a);
    // The remainder by -1 is 0 for each integer, but computing it for the smallest int64 would
    // overflow.
    if (b == -1) return sqlite3_result_int64(ctx, 0);
    return sqlite3_result_int64(ctx, a % b);
  }
  const OracleNumber a = *ArgNumber(argv[0]), b = *ArgNumber(argv[1]);
  if (b.IsZero()) return ResultNumber(ctx, a);
  const double r = std::fmod(a.ToDouble(), b.ToDouble());
  // The remainder needs no more decimals than the operands. 5.3 mod 2 leaves 1.2999999999999998 in
  // binary, and one place makes it 1.3.
  const int places = std::max(DecimalPlaces(a), DecimalPlaces(b));
  ResultNumber(ctx, OracleNumber::FromDouble(r).Rounded(places));
}

void Abs(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    const int64_t v = sqlite3_value_int64(argv[0]);
    // The smallest int64 has no positive counterpart in int64, so it falls through to the decimal
    // path.
    if (v != std::numeric_limits<int64_t>::min()) return sqlite3_result_int64(ctx, v < 0 ? -v : v);
  }
  // Works on the double directly, so the value is not first cut to 15 significant digits.
  if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
    return ResultDouble(ctx, std::fabs(sqlite3_value_double(argv[0])));
  const OracleNumber n = *ArgNumber(argv[0]);
  ResultNumber(ctx, n.IsNegative() ? n.Negated() : n);
}

void Sign(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const OracleNumber n = *ArgNumber(argv[0]);
  sqlite3_result_int64(ctx, n.IsZero() ? 0 : (n.IsNegative() ? -1 : 1));
}

// Starts from the value cut toward zero and moves one unit outward only when the direction asks
// for it.
void CeilOrFloor(sqlite3_context* ctx, sqlite3_value* v, bool ceil) {
  if (IsNull(v)) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_result_value(ctx, v);
  const OracleNumber n = *ArgNumber(v);
  const OracleNumber whole = n.Truncated(0);
  if (n.IsInteger()) return ResultNumber(ctx, n);
  // Ceil moves positive values and floor negative ones: 2.1 is cut to 2 and ceil gives 3, while
  // ceil of -2.1 stays at -2 and floor gives -3.
  const bool away = ceil ? !n.IsNegative() : n.IsNegative();
  if (!away) return ResultNumber(ctx, whole);
  // One unit further from zero than the truncated value.
  std::int64_t w = 0;
  if (whole.ToInt64(w)) return sqlite3_result_int64(ctx, w + (n.IsNegative() ? -1 : 1));
  ResultDouble(ctx, whole.ToDouble() + (n.IsNegative() ? -1.0 : 1.0));
}

void Ceil(sqlite3_context* ctx, int, sqlite3_value** argv) { CeilOrFloor(ctx, argv[0], true); }
void Floor(sqlite3_context* ctx, int, sqlite3_value** argv) { CeilOrFloor(ctx, argv[0], false); }

[[noreturn]] void OutOfRange(sqlite3_value* v) {
  const std::string text = "ORA-01428: argument '" + RawText(v) + "' is out of range";
  Raise(text.c_str());
}

// The two argument checks come before std::pow, which would return NaN for a negative base with a
// fractional exponent and infinity for zero with a negative one. Without them those cases would be
// reported as an overflow.
void Power(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
  const OracleNumber base = *ArgNumber(argv[0]), exponent = *ArgNumber(argv[1]);
  if (base.IsNegative() && !exponent.IsInteger()) OutOfRange(argv[0]);
  if (base.IsZero() && exponent.IsNegative()) OutOfRange(argv[0]);
  const double r = std::pow(base.ToDouble(), exponent.ToDouble());
  if (!std::isfinite(r)) Raise("ORA-01426: numeric overflow");
  // The result passes through FromDouble, which keeps 15 significant digits and so drops binary
  // noise.
  ResultNumber(ctx, OracleNumber::FromDouble(r));
}

void Sqrt(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const OracleNumber n = *ArgNumber(argv[0]);
  // Keeps the NaN that std::sqrt gives for a negative number away from FromDouble, which would
  // raise a numeric overflow instead.
  if (n.IsNegative()) OutOfRange(argv[0]);
  ResultNumber(ctx, OracleNumber::FromDouble(std::sqrt(n.ToDouble())));
}

// a / b: exact for integers that divide, else the double quotient.
void Div(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER &&
      sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
    const int64_t a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
    if (b == 0) Raise("ORA-01476: divisor is equal to zero");
    // A divisor of -1 is left to the double path, since the smallest int64 divided by it overflows
    // in both % and /. 6 / 2 gives the integer 3, while 7 / 2 goes on and gives 3.5.
    if (b != -1 && a % b == 0) return sqlite3_result_int64(ctx, a / b);
  }
  const double a = *ArgDouble(argv[0]), b = *ArgDouble(argv[1]);
  // Covers the operands that skipped the integer branch, such as REAL or numeric text.
  if (b == 0.0) Raise("ORA-01476: divisor is equal to zero");
  ResultDouble(ctx, a / b);
}

}  // namespace

int RegisterNumericFunctions(sqlite3* db, Context* context) {
  // The numbers after each name are the fewest and most arguments it takes. ROUND and TRUNC accept
  // one because their places default to 0.
  const FunctionDef defs[] = {
      {"ORA_ROUND", 1, 2, Guarded<Round>}, {"ORA_TRUNC", 1, 2, Guarded<Trunc>},
      {"ORA_MOD", 2, 2, Guarded<Mod>},     {"ORA_ABS", 1, 1, Guarded<Abs>},
      {"ORA_SIGN", 1, 1, Guarded<Sign>},   {"ORA_CEIL", 1, 1, Guarded<Ceil>},
      {"ORA_FLOOR", 1, 1, Guarded<Floor>}, {"ORA_POWER", 2, 2, Guarded<Power>},
      {"ORA_SQRT", 1, 1, Guarded<Sqrt>},   {"ORA_DIV", 2, 2, Guarded<Div>},
  };
  for (const FunctionDef& def : defs) {
    // Stops at the first failure and returns its code; functions registered before it are not
    // removed here.
    if (int rc = Register(db, def, context); rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace vorna::sql::fn
