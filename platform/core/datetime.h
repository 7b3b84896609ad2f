// DateTime: days since 1899-12-30 as a double; the fraction is the time of day.
// Conversion to and from calendar fields, and the replaceable local clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vorna::core {

struct DateParts {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0, msec = 0;
};

class DateTime {
 public:
  constexpr DateTime() = default;
  constexpr explicit DateTime(double days) : value_(days) {}

  // Throws EConvertError when a field is out of range (month 13, 31 April, hour 24...).
  static DateTime FromParts(const DateParts& p);
  static DateTime FromDate(int year, int month, int day);
  // Time of day on day 0 (1899-12-30); throws EConvertError like FromParts.
  static DateTime FromTime(int hour, int minute, int second = 0, int msec = 0);
  static bool IsValidDate(int year, int month, int day);
  static int DaysInMonth(int year, int month);
  static bool IsLeapYear(int year);

  // Calendar fields, rounded to the nearest millisecond. Throws EConvertError for a value
  // outside 0001-01-01 .. 9999-12-31 or not a number.
  DateParts Parts() const;
  double Value() const { return value_; }
  DateTime DatePart() const;  // midnight of the same day
  double TimeFraction() const;
  int DayOfWeek() const;  // 1 = Sunday ... 7 = Saturday

  // Before day 0 the stored value keeps the time of day as a positive fraction counted away
  // from zero (-1.25 is 1899-12-29 06:00). The linear form is plain elapsed days since
  // 1899-12-30 00:00 (-0.75 for that instant), so differences and additions are exact
  // arithmetic on it. For dates from day 0 on, both forms are the same number.
  double ToLinear() const;
  static DateTime FromLinear(double linear_days);
  DateTime AddDays(double days) const;  // e.g. AddDays(1.0 / 24) is one hour later

  // "YYYY-MM-DD HH:MM:SS", the storage form of the database; Parse accepts it, with
  // "YYYY-MM-DD" alone and an optional ".fff" fraction. Throws EConvertError otherwise.
  std::string ToIso() const;
  static DateTime ParseIso(const std::string& text);

  friend constexpr bool operator==(DateTime a, DateTime b) { return a.value_ == b.value_; }
  // Ordered by instant, so 1899-12-29 06:00 (-1.25) comes after 1899-12-29 00:00 (-1.0).
  friend auto operator<=>(DateTime a, DateTime b) { return a.ToLinear() <=> b.ToLinear(); }

 private:
  double value_ = 0.0;
};

// The local clock. Tests replace it with Clock::Set; Clock::Reset restores the machine clock.
class Clock {
 public:
  static DateTime Now();
  static void Set(std::function<DateTime()> now);
  static void Reset();
};

}  // namespace vorna::core
