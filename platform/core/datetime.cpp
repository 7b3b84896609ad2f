// Calendar arithmetic for DateTime (proleptic Gregorian, day 0 = 1899-12-30).
#include "platform/core/datetime.h"

#include <chrono>
#include <cmath>
#include <cstdio>  // snprintf
#include <mutex>

#include "platform/core/errors.h"

namespace vorna::core {
namespace {

// Days from 0000-03-01 based civil calendar (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day falls at the end and January and February belong
  // to the year before.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted first: year -1 gives -400 / 400
  // = -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: April
  // gives 155 / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days; the last term moves the origin from 0000-03-01 to
  // 1970-01-01.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil; z counts days from 1970-01-01 and may be negative.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out so that 365 divides evenly into years. The last day of an era, 146096,
  // gives (146096 - 100 + 4 - 1) / 365 = 399, not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// Comes to -25569, so 1970-01-01 is the DateTime 25569.
const std::int64_t kEpochUnixDays = DaysFromCivil(1899, 12, 30);  // relative to 1970-01-01
constexpr double kMsPerDay = 86400000.0;

std::mutex g_clock_mutex;
// Empty means the machine clock; g_clock_mutex guards it.
std::function<DateTime()> g_clock;

}  // namespace

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DateTime::DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool DateTime::IsValidDate(int y, int m, int d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

DateTime DateTime::FromDate(int y, int m, int d) { return FromParts({y, m, d, 0, 0, 0, 0}); }

DateTime DateTime::FromParts(const DateParts& p) {
  if (!IsValidDate(p.year, p.month, p.day)) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Invalid argument to date encode: %04d-%02d-%02d", p.year,
                  p.month, p.day);
    throw EConvertError(buf);
  }
  if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59 ||
      p.msec < 0 || p.msec > 999) {
    throw EConvertError("Invalid argument to time encode");
  }
  const double days = static_cast<double>(
      DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) -
      kEpochUnixDays);
  const double frac = ((p.hour * 60.0 + p.minute) * 60.0 + p.second) / 86400.0 + p.msec / kMsPerDay;
  // Before day 0 the fraction counts away from zero, as the platform encodes it.
  return DateTime(days < 0 ? days - frac : days + frac);
}

DateParts DateTime::Parts() const {
  // Beyond 0001-01-01 .. 9999-12-31 (or NaN) there are no calendar fields.
  if (!(value_ > -693594.0 && value_ < 2958466.0)) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Invalid date value: %g", value_);
    throw EConvertError(buf);
  }
  // Work in whole milliseconds so 23:59:59.9995 rolls over cleanly.
  double whole = std::trunc(value_);
  // The distance from the whole day is the time of day on both sides of day 0.
  double frac = std::fabs(value_ - whole);
  std::int64_t ms = std::llround(frac * kMsPerDay);
  std::int64_t day = static_cast<std::int64_t>(whole);
  if (ms >= 86400000) {
    // Rounds up to the next midnight, which is the next day on both sides of day 0
    // (-1.9999999999 is 1899-12-29 23:59:59.99999, so it becomes 1899-12-30).
    ms -= 86400000;
    day += 1;
  }
  DateParts p;
  CivilFromDays(day + kEpochUnixDays, p.year, p.month, p.day);
  p.hour = static_cast<int>(ms / 3600000);
  p.minute = static_cast<int>(ms / 60000 % 60);
  p.second = static_cast<int>(ms / 1000 % 60);
  p.msec = static_cast<int>(ms % 1000);
  return p;
}

// Goes through Parts, so a value that rounds up to midnight gives the following day, the same one
// ToIso prints.
DateTime DateTime::DatePart() const {
  DateParts p = Parts();
  return FromDate(p.year, p.month, p.day);
}

int DateTime::DayOfWeek() const {
  const DateParts p = Parts();
  const std::int64_t n =
      DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) -
      kEpochUnixDays;
  // The second remainder brings a negative result into 0 to 6: for day -10, -4 % 7 is -4, then 3,
  // which gives 4, a Wednesday.
  return static_cast<int>(((n + 6) % 7 + 7) % 7) + 1;  // day 0 was a Saturday
}

DateTime DateTime::FromTime(int hour, int minute, int second, int msec) {
  return FromParts({1899, 12, 30, hour, minute, second, msec});
}

DateTime DateTime::AddDays(double days) const {
  // Work on the linear time line so a negative date plus a few hours stays consistent.
  return FromLinear(ToLinear() + days);
}

double DateTime::ToLinear() const {
  const double whole = std::trunc(value_);
  // The difference is negative here, so subtracting it adds the time of day: -1 - (-0.25) = -0.75.
  return value_ < 0 ? whole - (value_ - whole) : value_;
}

DateTime DateTime::FromLinear(double linear) {
  // The floor, not truncation, keeps the fraction positive: -0.25 gives day -1 and 0.75, stored as
  // -1.75, which is 1899-12-29 18:00.
  const double day = std::floor(linear);
  const double frac = linear - day;
  return DateTime(day < 0 ? day - frac : day + frac);
}

double DateTime::TimeFraction() const { return std::fabs(value_ - std::trunc(value_)); }

// Milliseconds are dropped, not rounded: 10:00:00.900 prints as 10:00:00.
std::string DateTime::ToIso() const {
  DateParts p = Parts();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour,
                p.minute, p.second);
  return buf;
}

DateTime DateTime::ParseIso(const std::string& s) {
  auto bad = [&] { return EConvertError("'" + s + "' is not a valid date and time"); };
  // Exactly `n` digits at `pos`.
  auto digits = [&](std::size_t pos, std::size_t n) {
    if (pos + n > s.size()) throw bad();
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
      if (s[i] < '0' || s[i] > '9') throw bad();
      v = v * 10 + (s[i] - '0');
    }
    return v;
  };
  auto expect = [&](std::size_t pos, char c) {
    if (pos >= s.size() || s[pos] != c) throw bad();
  };
  DateParts p;
  p.year = digits(0, 4);
  expect(4, '-');
  p.month = digits(5, 2);
  expect(7, '-');
  p.day = digits(8, 2);
  // With the date alone, the time fields keep their default of zero. Anything longer needs the
  // time down to the seconds.
  if (s.size() > 10) {
    if (s[10] != ' ' && s[10] != 'T') throw bad();
    p.hour = digits(11, 2);
    expect(13, ':');
    p.minute = digits(14, 2);
    expect(16, ':');
    p.second = digits(17, 2);
    std::size_t pos = 19;
    if (pos < s.size()) {
      expect(pos, '.');
      int frac = 0;
      int n = 0;
      for (++pos; pos < s.size(); ++pos, ++n) {
        if (s[pos] < '0' || s[pos] > '9') throw bad();
        // Digits after the third are checked but not used, so ".1239" gives 123.
        if (n < 3) frac = frac * 10 + (s[pos] - '0');
      }
      if (n == 0) throw bad();
      // Scales a short fraction to milliseconds: ".5" becomes 500.
      for (; n < 3; ++n) frac *= 10;
      p.msec = frac;
    }
  }
  // FromParts checks the ranges; its error is replaced by one that quotes the whole text.
  try {
    return FromParts(p);
  } catch (const EConvertError&) {
    throw bad();
  }
}

DateTime Clock::Now() {
  std::function<DateTime()> replaced;
  {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    replaced = g_clock;
  }
  // The copy is called after the lock is released, so a replacement clock may itself use Clock
  // without a deadlock.
  if (replaced) return replaced();
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  // Fills a local structure, unlike localtime, whose result is shared between threads.
  localtime_r(&t, &local);
  const int ms =
      static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return DateTime::FromParts({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                              local.tm_min, local.tm_sec, ms});
}

void Clock::Set(std::function<DateTime()> now) {
  std::lock_guard<std::mutex> lock(g_clock_mutex);
  g_clock = std::move(now);
}

// An empty function makes Now fall back to the machine clock.
void Clock::Reset() { Set(nullptr); }

}  // namespace vorna::core
