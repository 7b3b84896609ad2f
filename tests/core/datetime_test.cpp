// DateTime: day numbers since 1899-12-30, calendar fields, the database's ISO form, the clock.
#include "platform/core/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "platform/core/errors.h"

namespace vorna::core {
namespace {

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime::FromParts({y, mo, d, h, mi, s, ms});
}

void ExpectParts(DateTime v, const DateParts& e) {
  const DateParts p = v.Parts();
  EXPECT_EQ(p.year, e.year) << v.Value();
  EXPECT_EQ(p.month, e.month) << v.Value();
  EXPECT_EQ(p.day, e.day) << v.Value();
  EXPECT_EQ(p.hour, e.hour) << v.Value();
  EXPECT_EQ(p.minute, e.minute) << v.Value();
  EXPECT_EQ(p.second, e.second) << v.Value();
  EXPECT_EQ(p.msec, e.msec) << v.Value();
}

TEST(DateTime, DayNumbers) {
  const struct {
    int y, m, d;
    double days;
  } cases[] = {
      {1899, 12, 30, 0},    {1899, 12, 31, 1},       {1900, 1, 1, 2},     {1899, 12, 29, -1},
      {1800, 1, 1, -36522}, {2000, 2, 29, 36585},    {2024, 3, 5, 45356}, {2024, 4, 20, 45402},
      {1, 1, 1, -693593},   {9999, 12, 31, 2958465},
  };
  // Both directions are checked exactly: 1900-01-01 is 2 because day 0 is 1899-12-30. The last two
  // rows are the first and last days that have calendar fields.
  for (const auto& c : cases) {
    EXPECT_EQ(DateTime::FromDate(c.y, c.m, c.d).Value(), c.days) << c.y << "-" << c.m;
    ExpectParts(DateTime(c.days), {c.y, c.m, c.d, 0, 0, 0, 0});
  }
}

TEST(DateTime, NegativeDaysKeepTheTimeAsAPositiveFraction) {
  // The whole part carries the sign and the fraction counts forward from midnight: -1.25 is day -1
  // at 06:00, not a quarter day before it.
  EXPECT_EQ(At(1899, 12, 29, 6).Value(), -1.25);
  ExpectParts(DateTime(-1.25), {1899, 12, 29, 6, 0, 0, 0});
  ExpectParts(DateTime(-36522.5), {1800, 1, 1, 12, 0, 0, 0});
  // Between -1 and 0 the day is 1899-12-30, as the platform reads it.
  ExpectParts(DateTime(-0.5), {1899, 12, 30, 12, 0, 0, 0});
  EXPECT_DOUBLE_EQ(DateTime(-1.25).TimeFraction(), 0.25);
  // DatePart cuts toward zero; rounding down would give -2, the wrong day.
  EXPECT_EQ(DateTime(-1.25).DatePart().Value(), -1.0);
  EXPECT_EQ(DateTime(45402.75).DatePart().Value(), 45402.0);
}

TEST(DateTime, LeapYears) {
  EXPECT_TRUE(DateTime::IsLeapYear(2000));
  EXPECT_TRUE(DateTime::IsLeapYear(2024));
  EXPECT_FALSE(DateTime::IsLeapYear(1900));
  EXPECT_FALSE(DateTime::IsLeapYear(2023));
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(2100, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
  EXPECT_NO_THROW(DateTime::FromDate(2024, 2, 29));
  // From 28 February to 1 March is 2 days across a leap day and 1 in 1900, a century year not
  // divisible by 400.
  EXPECT_EQ(DateTime::FromDate(2024, 3, 1).Value() - DateTime::FromDate(2024, 2, 28).Value(), 2);
  EXPECT_EQ(DateTime::FromDate(1900, 3, 1).Value() - DateTime::FromDate(1900, 2, 28).Value(), 1);
  for (auto [y, m, d] : {std::tuple{2023, 2, 29},
                         {1900, 2, 29},
                         {2024, 4, 31},
                         {2024, 13, 1},
                         {2024, 0, 1},
                         {0, 1, 1},
                         {10000, 1, 1}}) {
    EXPECT_THROW(DateTime::FromDate(y, m, d), EConvertError) << y << "-" << m << "-" << d;
  }
  EXPECT_THROW(At(2024, 1, 1, 24), EConvertError);
  EXPECT_THROW(At(2024, 1, 1, 10, 60), EConvertError);
  EXPECT_THROW(At(2024, 1, 1, 10, 0, 0, 1000), EConvertError);
}

TEST(DateTime, LastMillisecondStaysOnItsDay) {
  // The years lie on both sides of day 0 and reach back to year 1, where the large day number
  // leaves fewer bits of the double for the time.
  for (int y : {2024, 1899, 1800, 1}) {
    const DateTime v = At(y, 2, 28, 23, 59, 59, 999);
    ExpectParts(v, {y, 2, 28, 23, 59, 59, 999});
    EXPECT_EQ(v.DatePart(), DateTime::FromDate(y, 2, 28));
  }
  ExpectParts(At(1899, 12, 29, 23, 59, 59, 999), {1899, 12, 29, 23, 59, 59, 999});
  // Less than half a millisecond before midnight rounds to the next day, on both sides of 0.
  ExpectParts(DateTime(45402.9999999999), {2024, 4, 21, 0, 0, 0, 0});
  // Day -1 with a time of 0.9999999999 is about 9 microseconds short of midnight. The carry leads
  // to day 0, so upward, although the raw number has a minus sign.
  ExpectParts(DateTime(-1.9999999999), {1899, 12, 30, 0, 0, 0, 0});
  ExpectParts(DateTime(-2.9999999999), {1899, 12, 29, 0, 0, 0, 0});
}

TEST(DateTime, PartsRoundTripAcrossTheRange) {
  // Every field survives FromParts -> Parts, including negative days and leap days.
  for (int y = 1; y <= 9999; y += 37) {
    for (int m = 1; m <= 12; m += 5) {
      const int d = DateTime::DaysInMonth(y, m);
      // The time fields are derived from the year and month so that they vary, and the remainders
      // keep them in range: year 38, month 6 gives 20:26:14.178.
      const int h = (y + m) % 24, mi = (y * 7) % 60, s = (y * 13) % 60, ms = (y * 31) % 1000;
      ExpectParts(At(y, m, d, h, mi, s, ms), {y, m, d, h, mi, s, ms});
    }
  }
}

TEST(DateTime, DayFractionsAreExactForTheClockCheck) {
  // Three hours is exactly 0.125 day; one second more is not.
  const DateTime server = At(2024, 4, 20, 12);
  // Eighths of a day are exact in binary, so plain equality holds: 0.5 - 0.125 = 0.375, which is
  // 09:00.
  EXPECT_EQ(server.Value() - 0.125, At(2024, 4, 20, 9).Value());
  EXPECT_GT(server.Value() - 0.125, At(2024, 4, 20, 8, 59, 59).Value());
  EXPECT_EQ(At(2024, 4, 20, 3).TimeFraction(), 0.125);
}

TEST(DateTime, LinearArithmeticAndOrder) {
  // The linear form makes the fraction run the same way on both sides of 0: -1 + 0.25 = -0.75.
  // Adding to the raw value would go wrong there: -1.958 (23:00) plus two hours gives -1.875,
  // which reads as 21:00 of the same day.
  EXPECT_EQ(DateTime(-1.25).ToLinear(), -0.75);
  EXPECT_EQ(DateTime::FromLinear(-0.75).Value(), -1.25);
  EXPECT_EQ(DateTime(45402.5).ToLinear(), 45402.5);
  ExpectParts(At(1899, 12, 29, 23).AddDays(2.0 / 24), {1899, 12, 30, 1, 0, 0, 0});
  ExpectParts(At(1899, 12, 30, 1).AddDays(-2.0 / 24), {1899, 12, 29, 23, 0, 0, 0});
  ExpectParts(At(2024, 2, 28, 12).AddDays(1), {2024, 2, 29, 12, 0, 0, 0});
  // Order follows time, not the raw numbers: -1.25 is six hours after -1.
  EXPECT_LT(DateTime::FromDate(1899, 12, 29), At(1899, 12, 29, 6));
  EXPECT_LT(At(1899, 12, 29, 23), DateTime::FromDate(1899, 12, 30));
  EXPECT_LT(At(2024, 1, 1), At(2024, 1, 1, 0, 0, 0, 1));
}

TEST(DateTime, NoCalendarFieldsOutsideTheRange) {
  // -693594 and 2958466 lie one day outside. NaN compares false with both bounds, so a test
  // written as v < low || v > high would let it through.
  for (double v : {-693594.0, 2958466.0, 1e300, -1e300, std::nan("")})
    EXPECT_THROW(DateTime(v).Parts(), EConvertError) << v;
  // Numerically below the first day, yet it is noon on 0001-01-01 and so inside the range.
  EXPECT_NO_THROW(DateTime(-693593.5).Parts());
  EXPECT_NO_THROW(DateTime(2958465.999).Parts());
}

TEST(DateTime, DayOfWeek) {
  EXPECT_EQ(DateTime::FromDate(2024, 4, 20).DayOfWeek(), 7);  // Saturday
  EXPECT_EQ(DateTime::FromDate(2024, 4, 21).DayOfWeek(), 1);  // Sunday
  EXPECT_EQ(DateTime::FromDate(1899, 12, 30).DayOfWeek(), 7);
  // This is -1.75 and still Friday: the weekday comes from the day part, while rounding the number
  // would give day -2.
  EXPECT_EQ(At(1899, 12, 29, 18).DayOfWeek(), 6);
}

TEST(DateTime, IsoForm) {
  EXPECT_EQ(At(2024, 3, 5, 13, 45, 10).ToIso(), "2024-03-05 13:45:10");
  EXPECT_EQ(At(2024, 3, 5).ToIso(), "2024-03-05 00:00:00");
  EXPECT_EQ(At(1899, 12, 29, 6).ToIso(), "1899-12-29 06:00:00");
  // Milliseconds are cut off, not rounded, so the text stays on its day.
  EXPECT_EQ(At(2024, 3, 5, 23, 59, 59, 999).ToIso(), "2024-03-05 23:59:59");
  EXPECT_EQ(DateTime::ParseIso("2024-03-05 13:45:10"), At(2024, 3, 5, 13, 45, 10));
  EXPECT_EQ(DateTime::ParseIso("2024-03-05"), At(2024, 3, 5));
  EXPECT_EQ(DateTime::ParseIso("2024-03-05T13:45:10.5"), At(2024, 3, 5, 13, 45, 10, 500));
  EXPECT_EQ(DateTime::ParseIso("1899-12-29 06:00:00"), DateTime(-1.25));
  for (DateTime v : {At(2024, 2, 29, 23, 59, 59), At(1, 1, 1), At(1899, 12, 29, 18, 30, 1)})
    EXPECT_EQ(DateTime::ParseIso(v.ToIso()), v) << v.ToIso();
  // Field widths are fixed, a time needs its seconds, and blanks, signs or trailing text are
  // refused.
  for (const char* bad :
       {"2024-3-05", "2024-02-30", "2024-03-05 24:00:00", "2024-03-05 13:45", "+024-03-05",
        "2024-03-05 13:45:10.", "2024-03-05x", "", "2024-03-05 1:45:10", " 2024-03-05",
        "2024-03-05 13:45:10 ", "2024/03/05"}) {
    EXPECT_THROW(DateTime::ParseIso(bad), EConvertError) << bad;
  }
  try {
    DateTime::ParseIso("2024-02-30");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'2024-02-30' is not a valid date and time");
  }
}

TEST(Clock, CanBeReplacedAndRestored) {
  const DateTime fixed = At(2024, 4, 20, 12);
  Clock::Set([&] { return fixed; });
  EXPECT_EQ(Clock::Now(), fixed);
  // A replacement may itself change the clock without dead-locking.
  Clock::Set([&] {
    // The swap takes effect for the next call; the running function still delivers its own result,
    // so the first Now gives day 1 and the second gives fixed.
    Clock::Set([&] { return fixed; });
    return DateTime(1.0);
  });
  EXPECT_EQ(Clock::Now(), DateTime(1.0));
  EXPECT_EQ(Clock::Now(), fixed);
  // The installed functions refer to the local variable fixed, so the clock must be reset before
  // the test returns.
  Clock::Reset();
  const DateTime now = Clock::Now();
  EXPECT_GT(now.Value(), DateTime::FromDate(2020, 1, 1).Value());
  EXPECT_LT(now.Value(), DateTime::FromDate(2200, 1, 1).Value());
}

}  // namespace
}  // namespace vorna::core
