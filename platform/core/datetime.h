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
  static bool IsValidDate(int year, int month, int day);
  static int DaysInMonth(int year, int month);
  static bool IsLeapYear(int year);

  DateParts Parts() const;  // rounds to the nearest millisecond
  double Value() const { return value_; }
  DateTime DatePart() const;  // midnight of the same day
  double TimeFraction() const;

  // "YYYY-MM-DD HH:MM:SS", the storage form of the database; Parse accepts it, with
  // "YYYY-MM-DD" alone and an optional ".fff" fraction. Throws EConvertError otherwise.
  std::string ToIso() const;
  static DateTime ParseIso(const std::string& text);

  friend constexpr bool operator==(DateTime a, DateTime b) { return a.value_ == b.value_; }
  friend constexpr auto operator<=>(DateTime a, DateTime b) { return a.value_ <=> b.value_; }

 private:
  double value_ = 0.0;
};

// The local clock. Tests replace it with SetNow; ResetClock restores the machine clock.
class Clock {
 public:
  static DateTime Now();
  static void Set(std::function<DateTime()> now);
  static void Reset();
};

}  // namespace vorna::core
