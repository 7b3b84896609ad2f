// Date built-ins: SYSDATE, date arithmetic, ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN and the
// date forms of ROUND and TRUNC. Dates are handled in whole seconds, as Oracle's DATE.
#include <algorithm>
#include <cmath>

#include "platform/core/errors.h"
#include "platform/sql/functions/function_args.h"
#include "platform/sql/functions/utf8_text.h"

namespace vorna::sql::fn {

// Each SQL date function here reads its arguments through the ArgXxx helpers, reduces dates to
// whole seconds, and computes on a linear count of seconds or on calendar fields before ResultDate
// writes the storage form. The bodies test for NULL first, because they then dereference the
// optionals those helpers return. ROUND and TRUNC share Period, which yields the start of the
// enclosing period and of the next one; TRUNC returns the first and ROUND chooses between them.
// Errors are thrown by Raise and reach SQL through the Guarded wrapper applied at registration.
void RoundDate(sqlite3_context* ctx, int argc, sqlite3_value** argv);
void TruncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv);

namespace {

using core::DateParts;
using core::DateTime;
using std::int64_t;

constexpr int64_t kDay = 86400;

// C++ division truncates toward zero, so a negative remainder needs one more step down. For b > 0,
// FloorDiv(-1, 86400) gives -1, where plain division gives 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b) < 0 ? 1 : 0); }

// Seconds on a linear scale (day 0 = 1899-12-30), whatever the sign of the day count.
int64_t ToSeconds(DateTime d) {
  const DateParts p = WholeSeconds(d).Parts();
  // FromDate gives midnight, a whole day number, so the cast loses nothing. 1900-01-01 06:00:00 is
  // day 2 and becomes 2 * 86400 + 21600 = 194400.
  const auto days = static_cast<int64_t>(DateTime::FromDate(p.year, p.month, p.day).Value());
  return days * kDay + p.hour * 3600 + p.minute * 60 + p.second;
}

DateTime FromSeconds(int64_t s) {
  // Flooring keeps rest within 0..86399 for negative counts too: s = -1 gives day -1 and rest
  // 86399, which is 1899-12-29 23:59:59.
  const int64_t days = FloorDiv(s, kDay);
  const int64_t rest = s - days * kDay;
  DateParts p = DateTime(static_cast<double>(days)).Parts();
  p.hour = static_cast<int>(rest / 3600);
  p.minute = static_cast<int>(rest / 60 % 60);
  p.second = static_cast<int>(rest % 60);
  p.msec = 0;
  return DateTime::FromParts(p);
}

DateTime Midnight(int year, int month, int day) { return DateTime::FromDate(year, month, day); }

int WeekDay(DateTime d) {  // 0 = Sunday
  const int64_t days = FloorDiv(ToSeconds(d), kDay);
  // Day 0 was a Saturday, hence the 6. The inner remainder can be as low as -6, so 7 is added
  // before the last modulo: day -1 gives (-1 + 13) % 7 = 5, a Friday.
  return static_cast<int>(((days % 7) + 7 + 6) % 7);
}

enum class Unit {
  Day,
  Month,
  Year,
  Quarter,
  Hour,
  Minute,
  Week,
  IsoWeek,
  YearWeek,
  MonthWeek,
  Century
};

// Matches the whole mask without regard to case. The argument must not be NULL, since the text is
// dereferenced unchecked; TruncDate and RoundDate test it before calling.
Unit UnitOf(sqlite3_value* v) {
  const std::string f = utf8::Upper(*ArgText(v));
  if (f == "DD" || f == "DDD" || f == "J") return Unit::Day;
  if (f == "MM" || f == "MON" || f == "MONTH" || f == "RM") return Unit::Month;
  if (f == "YYYY" || f == "SYYYY" || f == "YEAR" || f == "SYEAR" || f == "YYY" || f == "YY" ||
      f == "Y" || f == "RRRR" || f == "RR")
    return Unit::Year;
  if (f == "Q") return Unit::Quarter;
  if (f == "HH" || f == "HH12" || f == "HH24") return Unit::Hour;
  if (f == "MI") return Unit::Minute;
  if (f == "D" || f == "DY" || f == "DAY") return Unit::Week;
  if (f == "IW") return Unit::IsoWeek;
  if (f == "WW") return Unit::YearWeek;
  if (f == "W") return Unit::MonthWeek;
  if (f == "CC" || f == "SCC") return Unit::Century;
  Raise("ORA-01821: date format not recognized");
}

void PeriodBounds(DateTime d, Unit unit, DateTime& start, DateTime& next);

// Start of the period holding d, and the start of the next one.
void Period(DateTime d, Unit unit, DateTime& start, DateTime& next) {
  // The marker lies far outside the date range, so the handler below can tell whether start was
  // assigned before the exception. This works only while PeriodBounds sets start before it
  // computes next.
  const DateTime unset(-1e9);
  start = unset;
  try {
    PeriodBounds(d, unit, start, next);
  } catch (const core::EConvertError&) {
    if (start == unset)
      Raise("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    next = start;  // the next period lies past year 9999
  }
}

void PeriodBounds(DateTime d, Unit unit, DateTime& start, DateTime& next) {
  const DateParts p = d.Parts();
  auto days = [](DateTime x, int64_t n) { return FromSeconds(ToSeconds(x) + n * kDay); };
  switch (unit) {
    case Unit::Day:
      start = Midnight(p.year, p.month, p.day);
      next = days(start, 1);
      return;
    case Unit::Month:
      start = Midnight(p.year, p.month, 1);
      next = p.month == 12 ? Midnight(p.year + 1, 1, 1) : Midnight(p.year, p.month + 1, 1);
      return;
    case Unit::Quarter: {
      // Integer division finds the first month of the quarter: August gives 7 / 3 * 3 + 1 = 7.
      const int first = (p.month - 1) / 3 * 3 + 1;
      start = Midnight(p.year, first, 1);
      next = first == 10 ? Midnight(p.year + 1, 1, 1) : Midnight(p.year, first + 3, 1);
      return;
    }
    case Unit::Year:
      start = Midnight(p.year, 1, 1);
      next = Midnight(p.year + 1, 1, 1);
      return;
    case Unit::Century: {
      // Centuries begin in years ending in 01, so 2000 gives 1999 / 100 * 100 + 1 = 1901, while
      // 2001 starts its own.
      const int first = (p.year - 1) / 100 * 100 + 1;
      start = Midnight(first, 1, 1);
      next = Midnight(first + 100, 1, 1);
      return;
    }
    case Unit::Hour:
      // Floors on the linear scale, so 14:37:20 becomes 14:00:00 for dates before day 0 as well.
      start = FromSeconds(FloorDiv(ToSeconds(d), 3600) * 3600);
      next = FromSeconds(ToSeconds(start) + 3600);
      return;
    case Unit::Minute:
      start = FromSeconds(FloorDiv(ToSeconds(d), 60) * 60);
      next = FromSeconds(ToSeconds(start) + 60);
      return;
    case Unit::Week:
    case Unit::IsoWeek:
    case Unit::YearWeek:
    case Unit::MonthWeek: {
      const DateTime day = Midnight(p.year, p.month, p.day);
      // The four week units differ only in the weekday on which a week begins. YearWeek and
      // MonthWeek take the weekday of the first day of the year or month.
      int first_weekday = 0;  // Sunday
      if (unit == Unit::IsoWeek) first_weekday = 1;
      if (unit == Unit::YearWeek) first_weekday = WeekDay(Midnight(p.year, 1, 1));
      if (unit == Unit::MonthWeek) first_weekday = WeekDay(Midnight(p.year, p.month, 1));
      // Steps back 0 to 6 days to the latest first_weekday on or before the day. With Monday as
      // first day, a Wednesday goes back (3 - 1 + 7) % 7 = 2 days and a Sunday goes back 6.
      start = days(day, -((WeekDay(day) - first_weekday + 7) % 7));
      next = days(start, 7);
      return;
    }
  }
}

void Sysdate(sqlite3_context* ctx, int, sqlite3_value**) { ResultDate(ctx, ContextOf(ctx).Now()); }

// date + n days (n may carry a fraction); n + date is accepted too.
void DateAdd(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
  sqlite3_value* date = argv[0];
  sqlite3_value* days = argv[1];
  // Two numbers are not swapped; ArgDate then rejects the first one with ORA-00932.
  if (IsNumberValue(date) && !IsNumberValue(days)) std::swap(date, days);
  const double n = *ArgDouble(days);
  // The whole range of years 1 to 9999 spans about 3.65 million days, so no larger n can give a
  // valid date. Testing here also keeps the product below within what llround can return.
  if (std::fabs(n) > 4e6)
    Raise("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  // The fraction is rounded to the nearest second, so n = 1/3 adds exactly 28800 seconds although
  // a double cannot hold 1/3 exactly.
  const int64_t s = ToSeconds(*ArgDate(date)) + std::llround(n * kDay);
  // Day -693593 is 0001-01-01 and day 2958466 is the one after 9999-12-31, so the upper bound is
  // exclusive. The test must precede FromSeconds, which splits the value into calendar fields.
  if (s < -693593 * kDay || s >= 2958466 * kDay)
    Raise("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  ResultDate(ctx, FromSeconds(s));
}

// a - b in days, with the fraction of a day.
void DateDiff(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
  const int64_t s = ToSeconds(*ArgDate(argv[0])) - ToSeconds(*ArgDate(argv[1]));
  // Whole days are returned as INTEGER; 36 hours apart is 129600 seconds and gives REAL 1.5.
  if (s % kDay == 0) return sqlite3_result_int64(ctx, s / kDay);
  sqlite3_result_double(ctx, static_cast<double>(s) / kDay);
}

void AddMonths(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
  const DateTime d = *ArgDate(argv[0]);
  // The clamp keeps the sum below from overflowing. 200000 months is more than 16000 years, so a
  // clamped count still fails the range test. ArgInteger has already dropped any fraction of a
  // month.
  const int64_t n = std::clamp<int64_t>(*ArgInteger(argv[1]), -200000, 200000);
  const DateParts p = WholeSeconds(d).Parts();
  // Counts months from year 0, so January of year 1 is 12 and December 9999 is 119999, the two
  // ends accepted below. 2024-01-31 plus 1 gives 24289, which splits back into year 2024 and month
  // 2.
  const int64_t total = static_cast<int64_t>(p.year) * 12 + (p.month - 1) + n;
  if (total < 12 || total >= 10000 * 12)
    Raise("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  DateParts r = p;
  r.year = static_cast<int>(total / 12);
  r.month = static_cast<int>(total % 12) + 1;
  const int last = DateTime::DaysInMonth(r.year, r.month);
  // A month end stays a month end: 2024-02-29 plus one month is 2024-03-31. A day the target month
  // lacks is cut to its last: 2023-01-30 plus one month is 2023-02-28.
  if (p.day == DateTime::DaysInMonth(p.year, p.month) || p.day > last) r.day = last;
  r.msec = 0;
  ResultDate(ctx, DateTime::FromParts(r));
}

void LastDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  DateParts p = WholeSeconds(*ArgDate(argv[0])).Parts();
  // Only the day changes; the time of day is kept, so 2024-02-10 08:00:00 becomes 2024-02-29
  // 08:00:00.
  p.day = DateTime::DaysInMonth(p.year, p.month);
  ResultDate(ctx, DateTime::FromParts(p));
}

// Whole months when the days of month agree or both are month ends; otherwise the
// difference of days and times over a 31-day month.
void MonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
  const DateParts a = WholeSeconds(*ArgDate(argv[0])).Parts();
  const DateParts b = WholeSeconds(*ArgDate(argv[1])).Parts();
  const int64_t months = (static_cast<int64_t>(a.year) - b.year) * 12 + (a.month - b.month);
  const bool a_last = a.day == DateTime::DaysInMonth(a.year, a.month);
  const bool b_last = b.day == DateTime::DaysInMonth(b.year, b.month);
  // The time of day plays no part in this case, so two dates on the 15th at different hours are
  // still whole months apart.
  if (a.day == b.day || (a_last && b_last)) return sqlite3_result_int64(ctx, months);
  const double seconds_a = a.hour * 3600.0 + a.minute * 60.0 + a.second;
  const double seconds_b = b.hour * 3600.0 + b.minute * 60.0 + b.second;
  // The fraction may be negative and then reduces the month count: 2024-03-15 against 2024-01-31
  // at the same time gives 2 - 16 / 31, about 1.484.
  const double fraction = ((a.day - b.day) + (seconds_a - seconds_b) / kDay) / 31.0;
  ResultDouble(ctx, static_cast<double>(months) + fraction);
}

// NEXT_DAY(d, 'MONDAY' | 'MON' ...): the first later date on that weekday, same time.
void NextDay(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(ctx);
  static const char* const kNames[] = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                       "THURSDAY", "FRIDAY", "SATURDAY"};
  const std::string name = utf8::Upper(*ArgText(argv[1]));
  int target = -1;
  for (int k = 0; k < 7 && target < 0; ++k) {
    const std::string full = kNames[k];
    // Accepts the full English name or exactly its first three letters; other abbreviations leave
    // target at -1 and raise.
    if (name == full || name == full.substr(0, 3)) target = k;
  }
  if (target < 0) Raise("ORA-01846: not a valid day of the week");
  const DateTime d = WholeSeconds(*ArgDate(argv[0]));
  int ahead = (target - WeekDay(d) + 7) % 7;
  // The result must be later than d, so the same weekday moves a full week on. From Friday to
  // Monday is (1 - 5 + 7) % 7 = 3 days.
  if (ahead == 0) ahead = 7;
  const int64_t s = ToSeconds(d) + ahead * kDay;
  // Only the upper end needs a test because the date moves forward only.
  if (s >= 2958466 * kDay)
    Raise("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  ResultDate(ctx, FromSeconds(s));
}

}  // namespace

void TruncDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
  const DateTime d = WholeSeconds(*ArgDate(argv[0]));
  DateTime start, next;
  Period(d, argc > 1 ? UnitOf(argv[1]) : Unit::Day, start, next);
  ResultDate(ctx, start);
}

// Rounds to the nearer end of the period, halves going up (noon, the 16th, July 1st...).
void RoundDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(ctx);
  const DateTime d = WholeSeconds(*ArgDate(argv[0]));
  const Unit unit = argc > 1 ? UnitOf(argv[1]) : Unit::Day;
  DateTime start, next;
  Period(d, unit, start, next);
  const DateParts p = d.Parts();
  bool up = false;
  switch (unit) {
    case Unit::Month:
      up = p.day >= 16;
      break;
    case Unit::Year:
      up = p.month >= 7;
      break;
    case Unit::Quarter:
      // The middle of a quarter is the 16th of its second month: 2024-05-16 goes up to July 1st
      // and 2024-05-15 goes back to April 1st.
      up = (p.month - 1) % 3 > 1 || ((p.month - 1) % 3 == 1 && p.day >= 16);
      break;
    case Unit::Century:
      // 1951 gives 50 and goes up to 2001; 1950 gives 49 and goes back to 1901.
      up = (p.year - 1) % 100 >= 50;
      break;
    default:
      // Days, hours, minutes and weeks compare twice the elapsed time with the period's length,
      // which avoids halving: noon gives 86400 >= 86400 and goes up.
      up = (ToSeconds(d) - ToSeconds(start)) * 2 >= ToSeconds(next) - ToSeconds(start);
  }
  // Period leaves next equal to start when the following period is out of range, so there is no
  // date to round up to.
  if (up && next == start)
    Raise("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
  ResultDate(ctx, up ? next : start);
}

int RegisterDateFunctions(sqlite3* db, Context* context) {
  // SYSDATE alone turns the deterministic flag off, since the clock gives a new answer between
  // calls and SQLite must not reuse an old one.
  const FunctionDef defs[] = {
      {"ORA_SYSDATE", 0, 0, Guarded<Sysdate>, false},
      {"ORA_DATE_ADD", 2, 2, Guarded<DateAdd>},
      {"ORA_DATE_DIFF", 2, 2, Guarded<DateDiff>},
      {"ORA_ADD_MONTHS", 2, 2, Guarded<AddMonths>},
      {"ORA_LAST_DAY", 1, 1, Guarded<LastDay>},
      {"ORA_MONTHS_BETWEEN", 2, 2, Guarded<MonthsBetween>},
      {"ORA_NEXT_DAY", 2, 2, Guarded<NextDay>},
      {"ORA_TRUNC_DATE", 1, 2, Guarded<TruncDate>},
      {"ORA_ROUND_DATE", 1, 2, Guarded<RoundDate>},
  };
  for (const FunctionDef& def : defs) {
    if (int rc = Register(db, def, context); rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace vorna::sql::fn
