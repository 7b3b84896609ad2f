// FormatFloat, FloatToStr, FormatDateTime and the strict parsers with the module settings
// (decimal ",", thousands ".", dates "dd/mm/yyyy").
#include "platform/core/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "platform/core/errors.h"

namespace vorna::core {
namespace {

struct FloatCase {
  double value;
  const char* pattern;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FloatCase; without it a failing row would be shown as raw bytes.
void PrintTo(const FloatCase& c, std::ostream* os) {
  *os << c.value << " with \"" << c.pattern << "\"";
}

// One test body serves the four tables below; the name of a table shows up in the names of its
// cases.
class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, Renders) {
  const FloatCase& c = GetParam();
  EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected);
}

// The patterns of the mirror layouts, with the worked examples they are documented with.
INSTANTIATE_TEST_SUITE_P(
    MirrorPatterns, FormatFloatTest,
    ::testing::Values(
        FloatCase{1234.5, "###,###,##0.00", "1.234,50"}, FloatCase{5, "00#.###", "005"},
        FloatCase{0.5, "###.00", ",50"}, FloatCase{0, "#######", ""},
        FloatCase{1234567, "#######", "1234567"}, FloatCase{123456789, "#######", "123456789"},
        FloatCase{0, "###,###,##0.00", "0,00"},
        FloatCase{987654321.987, "###,###,##0.00", "987.654.321,99"},
        FloatCase{12.5, "00#.###", "012,5"}, FloatCase{1.2345, "00#.###", "001,235"},
        FloatCase{1234.5, "00#.###", "1234,5"}, FloatCase{0, "00#.###", "000"},
        FloatCase{12.5, "#####.00", "12,50"}, FloatCase{0, "#####.00", ",00"},
        FloatCase{17, "#0.0", "17,0"}, FloatCase{0.25, "#0.0", "0,3"},
        FloatCase{5, "##0.00", "5,00"}, FloatCase{150.5, "#,###,##0.00", "150,50"},
        FloatCase{1500.5, "#,###,##0.00", "1.500,50"}, FloatCase{0.994, "###.00", ",99"},
        FloatCase{0.996, "###.00", "1,00"}, FloatCase{123, "000000", "000123"},
        FloatCase{1, "00", "01"}, FloatCase{123, "00", "123"}, FloatCase{1234, "#####", "1234"},
        FloatCase{1234.5, "##,###.000", "1.234,500"}, FloatCase{0.5, "##,###.000", ",500"},
        FloatCase{18, "#0", "18"}, FloatCase{7.5, "#0", "8"}, FloatCase{0, "#0", "0"},
        FloatCase{1234567.5, "##,###,##0.00", "1.234.567,50"},
        FloatCase{1234567.5, "#,###,###0.000", "1.234.567,500"},
        FloatCase{12.3456, "###0.000", "12,346"}));

// Display formats of the grids and footers.
INSTANTIATE_TEST_SUITE_P(
    DisplayFormats, FormatFloatTest,
    ::testing::Values(
        FloatCase{1234567.891, "#,###,###,##0.00", "1.234.567,89"},
        FloatCase{0, "#,###,###,##0.00", "0,00"},
        FloatCase{-1234.5, "#,###,###,##0.00", "-1.234,50"},
        FloatCase{12345.678, "##,##0.00", "12.345,68"}, FloatCase{1234.5, ",0.00", "1.234,50"},
        FloatCase{0.125, ",0.00", "0,13"}, FloatCase{-0.125, ",0.00", "-0,13"},
        FloatCase{1234567.5, ",0.00", "1.234.567,50"}, FloatCase{1234.5678, ",0.000", "1.234,568"},
        FloatCase{0, ",0.000", "0,000"}, FloatCase{18, ",0.00 %", "18,00 %"},
        FloatCase{7.5, ",0.00 %", "7,50 %"}, FloatCase{3, "Total:,0", "Total:3"},
        FloatCase{1234, "Total:,0", "Total:1.234"}, FloatCase{0, "Total:,0", "Total:0"},
        FloatCase{12.5, "0", "13"}, FloatCase{13.5, "0", "14"}, FloatCase{-12.5, "0", "-13"},
        FloatCase{0, "0", "0"}, FloatCase{4304, "0", "4304"}));

// Rounding is decided on the shortest decimal text of the double, half away from zero.
INSTANTIATE_TEST_SUITE_P(
    DecimalRounding, FormatFloatTest,
    ::testing::Values(FloatCase{2.675, "0.00", "2,68"}, FloatCase{1.005, "0.00", "1,01"},
                      FloatCase{-2.675, "0.00", "-2,68"}, FloatCase{0.285, "0.00", "0,29"},
                      FloatCase{1.0049999, "0.00", "1,00"}, FloatCase{9.995, "0.00", "10,00"},
                      FloatCase{999.5, "0", "1000"},
                      FloatCase{0.1 + 0.2, "0.0000000000000000", "0,3000000000000000"},
                      FloatCase{0.0004, "0.000", "0,000"}, FloatCase{0.0005, "0.000", "0,001"},
                      FloatCase{1e15, ",0", "1.000.000.000.000.000"},
                      FloatCase{123456789012.345, ",0.00", "123.456.789.012,35"},
                      // A value that rounds to zero prints without a minus sign.
                      FloatCase{-0.4, "0", "0"}, FloatCase{-0.001, "0.00", "0,00"},
                      FloatCase{-0.0, "0.00", "0,00"}));

// A "#" place prints only when it has a digit to show, so 2 with "0.##" gives "2" without a comma.
// The section is chosen after rounding: -0.001 becomes zero and prints the third one. An empty
// section falls back to the first, with a minus sign for negative values. "E+" shows the
// exponent's sign in both directions, "E-" only when it is negative.
INSTANTIATE_TEST_SUITE_P(
    PatternLanguage, FormatFloatTest,
    ::testing::Values(
        FloatCase{1.5, "0.##", "1,5"}, FloatCase{2, "0.##", "2"}, FloatCase{1.5, "0.0#", "1,5"},
        FloatCase{1, "0.0#", "1,0"}, FloatCase{1.256, "0.0#", "1,26"},
        // Sections: positive; negative; zero. The negative section prints no minus sign.
        FloatCase{5, "0.00;(0.00);'zero'", "5,00"}, FloatCase{-5, "0.00;(0.00);'zero'", "(5,00)"},
        FloatCase{0, "0.00;(0.00);'zero'", "zero"}, FloatCase{-0.001, "0.00;(0.00);'zero'", "zero"},
        FloatCase{-5, "0.00;", "-5,00"}, FloatCase{0, "0.00;;", "0,00"},
        FloatCase{-5, "0.00;(0.00)", "(5,00)"}, FloatCase{0, "0.00;(0.00)", "0,00"},
        // Quoted and plain literals; ';' and digits inside quotes are literal.
        FloatCase{1234.5, "'R$ ',0.00", "R$ 1.234,50"}, FloatCase{7, "\"N;0#\" 0", "N;0# 7"},
        FloatCase{-3, "Total:,0", "-Total:3"}, FloatCase{42, "0 kg", "42 kg"},
        FloatCase{12.5, ".00", "12,50"}, FloatCase{0.5, ".00", ",50"},
        // Exponent forms.
        FloatCase{1234.5, "0.00E+00", "1,23E+03"}, FloatCase{0.000123, "0.00E+00", "1,23E-04"},
        FloatCase{1234.5, "0.00E-00", "1,23E03"}, FloatCase{0.000123, "0.00e-0", "1,23e-4"},
        FloatCase{0, "0.00E+00", "0,00E+00"}));

TEST(FormatFloat, EmptyPatternIsGeneralForm) {
  EXPECT_EQ(FormatFloat("", 12.5), "12,5");
  EXPECT_EQ(FormatFloat("", -3), "-3");
}

// What "0.00" and its kin must print: the shortest digits that read back as `v`, rounded
// half away from zero at `places`, written out in full.
std::string FixedOracle(double v, int places) {
  // Seventeen digits, a point and an exponent such as e-308 are the most the shortest form needs,
  // so 64 characters suffice. The sign is dropped here and put back at the end, which makes
  // rounding up mean away from zero.
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  // to_chars writes no terminating zero, so the length comes from res.ptr.
  const std::string text(buf, res.ptr);  // d.ddde+XX
  const std::size_t e = text.find('e');
  std::string digits;
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') digits += text[i];
  // The digits now stand without a point, and this says where it belongs: 1234.5 is 1.2345e+03, so
  // digits 12345 with point 4.
  int point = std::stoi(text.substr(e + 1)) + 1;  // digits before the decimal point
  if (point < 1) {                                // 0.000ddd
    // Leading zeros bring the point to just after the first digit: 0.005 is 5e-03 with point -2,
    // and three zeros make 0005 with point 1.
    digits.insert(0, static_cast<std::size_t>(1 - point), '0');
    point = 1;
  }
  // Digits to keep on both sides of the point: 2.675 at 2 places keeps 3 of 2675.
  const std::size_t keep = static_cast<std::size_t>(point + places);
  // Short numbers are filled out: 12.5 at 3 places turns 125 into 12500.
  if (digits.size() < keep) digits.append(keep - digits.size(), '0');
  // The first dropped digit decides alone, because rounding works on the decimal text: for 2.675
  // it is the 5, though the double itself lies slightly below the tie.
  const bool up = digits.size() > keep && digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    // Carries through trailing nines: 9.995 at 2 places keeps 999, which becomes 000, and the 1
    // put in front moves the point to give 10,00.
    std::size_t i = keep;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(0, "1");
      ++point;
    } else {
      ++digits[i - 1];
    }
  }
  std::string out = digits.substr(0, static_cast<std::size_t>(point));
  // Strips leading zeros but spares the last digit: for a lone 0 the search gives npos, and min
  // limits the erase to size - 1.
  out.erase(0, std::min(out.find_first_not_of('0'), out.size() - 1));
  if (places > 0) out += "," + digits.substr(static_cast<std::size_t>(point));
  // Tested on the rounded digits, so -0.001 at 2 places prints 0,00 while -0.005 prints -0,01.
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  return (std::signbit(v) && !zero ? "-" : "") + out;
}

TEST(FormatFloat, FixedPlacesAgreeWithRoundingTheShortestDigits) {
  // Exact decimals (amounts as stored, ties such as 2.675 among them) and arbitrary doubles,
  // both signs, at 0 to 6 places.
  std::mt19937_64 random(20261215);
  const char* patterns[] = {"0", "0.0", "0.00", "0.000", "0.0000", "0.00000", "0.000000"};
  int checked = 0;
  for (int n = 0; n < 40000; ++n) {
    // The engine's sequence is fixed by the C++ standard and reduced with %, not with a
    // distribution, whose results may differ between libraries, so a failure can be repeated
    // elsewhere.
    const int places = static_cast<int>(random() % 7);
    double v;
    switch (n % 4) {
      case 0:  // an integer count of some decimal unit
        v = static_cast<double>(random() % 100000000000ULL) /
            std::pow(10.0, static_cast<double>(random() % 8));
        break;
      case 1:  // a tie at one place past the pattern
        // For 2 places and 267 this is 2675 / 1000 = 2.675, a tie in decimal that a double mostly
        // can't hold exactly.
        v = (static_cast<double>(random() % 1000000) * 10 + 5) / std::pow(10.0, places + 1);
        break;
      case 2:  // any double of some magnitude
        // The shift leaves 53 bits, which a double holds exactly; ldexp then only moves the
        // exponent.
        v = std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80));
        break;
      default:  // results of arithmetic on amounts
        v = static_cast<double>(random() % 1000000) / 100 * 0.07;
        break;
    }
    if (random() % 2) v = -v;
    ASSERT_EQ(FormatFloat(patterns[places], v), FixedOracle(v, places))
        << v << " at " << places << " places";
    ++checked;
  }
  EXPECT_EQ(checked, 40000);
  EXPECT_EQ(FormatFloat("0.00", 2.675), "2,68");
  EXPECT_EQ(FormatFloat("0.00", -0.005), "-0,01");
  EXPECT_EQ(FormatFloat("0.00", 4503599627370.49), "4503599627370,49");
}

TEST(FormatFloat, PlainPatternsPrintAsWithALiteral) {
  // A pattern of placeholders alone is printed by its own short path; an empty quoted literal
  // sends the same pattern through the general one, and both must agree.
  std::mt19937_64 random(15122026);
  const char* patterns[] = {
      "###,###,##0.00", "##0.00", "#,##0.000", "00#.###", "#######",        "###.00", "0",
      "0000",           "#,#",    "#.#0#",     "0.",      "#,##0;(#,##0);-"};
  for (const char* pattern : patterns)
    for (int n = 0; n < 3000; ++n) {
      double v = static_cast<double>(random() % 2000000000) /
                 std::pow(10.0, static_cast<double>(random() % 9));
      if (n % 3 == 0) v = -v;
      // Set after the sign change, so this is plain 0 without a minus; it makes sure that the
      // third section of the last pattern is used.
      if (n % 50 == 0) v = 0;
      // The literal is added at the end and so falls into the last section; it prints nothing and
      // changes only the path taken.
      ASSERT_EQ(FormatFloat(pattern, v), FormatFloat(std::string(pattern) + "''", v))
          << pattern << " " << v;
    }
}

TEST(FormatFloat, ManyPatternsInTurn) {
  // More patterns than are kept read: each still gets its own layout.
  for (int round = 0; round < 3; ++round)
    for (int places = 0; places < 12; ++places) {
      // Three rounds come back to the same twelve patterns, so one that was dropped in between
      // must be read again and still give its own number of zeros.
      std::string pattern = "#,##0";
      if (places > 0) pattern += "." + std::string(static_cast<std::size_t>(places), '0');
      std::string expected = "1.234";
      if (places > 0) expected += "," + std::string(static_cast<std::size_t>(places), '0');
      EXPECT_EQ(FormatFloat(pattern, 1234), expected) << pattern;
    }
  // Long literals and very long numbers.
  const std::string words(200, 'x');
  EXPECT_EQ(FormatFloat("'" + words + "' 0.00", 1.5), words + " 1,50");
  const std::string huge = FormatFloat("#,##0", 1e300);
  // 1e300 has 301 digits: one leading digit and 100 groups of three, hence 100 separators.
  EXPECT_EQ(huge.size(), 301u + 100u);
  EXPECT_EQ(huge.substr(0, 6), "1.000.");
}

TEST(FormatFloat, NonFiniteValues) {
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
  EXPECT_EQ(FormatFloat("0.00", std::nan("")), "NAN");
}

TEST(FormatFloat, UsesTheGivenSeparators) {
  FormatSettings us;
  us.decimal_separator = '.';
  us.thousand_separator = ',';
  // The separators in the settings affect the output only. The pattern keeps "," for grouping and
  // "." for the decimals whatever they are.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, us), "1,234.50");
  EXPECT_EQ(FloatToStr(12.5, us), "12.5");
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 prints 0,3. Plain notation ends between
// 123456789012345 and 1E15, whose sixteenth integer digit is one too many, and at the small end
// between 0,0001 and 1E-5.
TEST(FloatToStr, GeneralFormWithFifteenDigits) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {12.5, "12,5"},
      {3, "3"},
      {-1234.5, "-1234,5"},
      {0, "0"},
      {1e-5, "1E-5"},
      {0.0001, "0,0001"},
      {0.1 + 0.2, "0,3"},
      {1.0 / 3, "0,333333333333333"},
      {2.675, "2,675"},
      {1e15, "1E15"},
      {123456789012345, "123456789012345"},
      {1e20, "1E20"},
      {1.5e-7, "1,5E-7"},
      {-2.5e-10, "-2,5E-10"},
      {0.999999999999999999, "1"},
      {45402.75, "45402,75"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.expected) << c.value;
}

TEST(FloatToStrF, FixedNumberGeneralExponent) {
  // The third argument counts significant digits; the fourth counts decimals or, where an exponent
  // is written, its least number of digits. Number groups the thousands and Fixed doesn't.
  EXPECT_EQ(FloatToStrF(1234567.5, FloatFormat::Number, 20, 2), "1.234.567,50");
  EXPECT_EQ(FloatToStrF(1234567.5, FloatFormat::Fixed, 20, 2), "1234567,50");
  EXPECT_EQ(FloatToStrF(-12.3, FloatFormat::Fixed, 20, 2), "-12,30");
  EXPECT_EQ(FloatToStrF(0.5, FloatFormat::Number, 20, 0), "1");
  EXPECT_EQ(FloatToStrF(2.675, FloatFormat::Fixed, 20, 2), "2,68");
  EXPECT_EQ(FloatToStrF(0.004, FloatFormat::Fixed, 20, 2), "0,00");
  EXPECT_EQ(FloatToStrF(-0.004, FloatFormat::Fixed, 20, 2), "0,00");
  EXPECT_EQ(FloatToStrF(999.5, FloatFormat::Number, 20, 0), "1.000");
  // The precision acts first: four digits make 123.456 into 123.5, then two decimals pad it to
  // 123,50.
  EXPECT_EQ(FloatToStrF(123.456, FloatFormat::Fixed, 4, 2), "123,50");
  // Six integer digits don't fit in a precision of four, so Fixed changes to exponent form.
  EXPECT_EQ(FloatToStrF(123456, FloatFormat::Fixed, 4, 2), "1,235E5");
  EXPECT_EQ(FloatToStrF(1234.5, FloatFormat::Exponent, 4, 2), "1,235E+03");
  EXPECT_EQ(FloatToStrF(-0.00012, FloatFormat::Exponent, 3, 0), "-1,20E-4");
  EXPECT_EQ(FloatToStrF(0, FloatFormat::Exponent, 2, 2), "0,0E+00");
  EXPECT_EQ(FloatToStrF(1e-5, FloatFormat::General, 15, 2), "1E-05");
  EXPECT_EQ(FloatToStrF(123.456, FloatFormat::General, 4, 0), "123,5");
}

TEST(StrToFloat, AcceptsTheModuleForm) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"12,5", 12.5},   {"  -3 ", -3},
      {"+1,5E2", 150},  {",5", 0.5},
      {"5,", 5},        {"0", 0},
      {"1e-3", 0.001},  {"\t7\n", 7},
      {"-0,25", -0.25}, {"123456789012345678", 123456789012345678.0},
  };
  for (const auto& c : cases) {
    // -1 isn't among the expected values, so a call that returns true without storing a result is
    // caught.
    double v = -1;
    EXPECT_TRUE(TryStrToFloat(c.text, v)) << c.text;
    EXPECT_EQ(v, c.expected) << c.text;
    EXPECT_EQ(StrToFloat(c.text), c.expected) << c.text;
  }
}

TEST(StrToFloat, RejectsAnythingElse) {
  // Grouped text such as 1.234,5 is refused, so the output of a pattern with thousands separators
  // can't be read back here. 1e999 overflows and is refused too, not turned into infinity.
  for (const char* text : {"abc", "1.5", "1.234,5", "", "   ", "1,2,3", "12a", "--1", "1e", "1 000",
                           ",", "-", "+", "e5", "1e+", "0x10", "1e999", "inf", "NaN"}) {
    double v = 42;
    EXPECT_FALSE(TryStrToFloat(text, v)) << text;
    // A failed parse must leave the caller's value alone, so a default kept in it survives.
    EXPECT_EQ(v, 42) << "output changed for " << text;
  }
  try {
    StrToFloat("abc");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
}

TEST(StrToFloat, RoundTripsWhatFloatToStrWrites) {
  // These values need no more than fifteen digits, so FloatToStr loses nothing of them; a value
  // such as 1.0 / 3 would come back slightly different.
  for (double v : {12.5, -0.001, 1234567.891, 1e-5, 3.0, 0.1, 45402.75}) {
    EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(v)), v) << v;
  }
}

// ---- dates -----------------------------------------------------------------------------------

DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime::FromParts({y, mo, d, h, mi, s, ms});
}

TEST(FormatDateTime, Patterns) {
  // Month, minute, second and millisecond have one digit and the hour is past noon, so padded,
  // unpadded and twelve-hour forms give different text.
  const DateTime sat = At(2024, 4, 20, 13, 5, 9, 7);  // a Saturday
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"dd/mm/yyyy", "20/04/2024"},
      {"d/m/yy", "20/4/24"},
      {"hh:nn:ss", "13:05:09"},
      {"h:n:s", "13:5:9"},
      {"hh:mm", "13:05"},  // m after h is minutes
      {"hh:mm dd/mm", "13:05 20/04"},
      {"dd/mm/yyyy hh:nn:ss.zzz", "20/04/2024 13:05:09.007"},
      {"s.z", "9.7"},
      {"ddd dddd", "sáb sábado"},
      {"mmm mmmm", "abr abril"},
      {"MMMM", "abril"},
      {"c", "20/04/2024 13:05:09"},
      {"t", "13:05"},
      {"tt", "13:05:09"},
      {"ddddd", "20/04/2024"},
      {"dddddd", "sábado, 20 de abril de 2024"},
      {"hh:nn am/pm", "01:05 pm"},
      {"h AM/PM", "1 PM"},
      {"h a/p", "1 p"},
      {"h ampm", "1 PM"},
      {"'Data:' dd", "Data: 20"},
      {"\"em\" yyyy", "em 2024"},
      {"'hh' hh", "hh 13"},
      {"yyyy-mm-dd", "2024-04-20"},
      {"y yyy", "24 2024"},
  };
  // In "hh:mm dd/mm" the first mm is minutes and the second is the month again, since a day field
  // came between. Quoted text is copied, so 'hh' in quotes doesn't count as an hour.
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, sat), c.expected) << c.pattern;
}

TEST(FormatDateTime, TwelveHourClockAndSeparators) {
  // Hour 0 and hour 12 both print as 12; only am or pm tells them apart.
  EXPECT_EQ(FormatDateTime("h:nn am/pm", At(2024, 1, 1, 0, 30)), "12:30 am");
  EXPECT_EQ(FormatDateTime("h:nn am/pm", At(2024, 1, 1, 12, 0)), "12:00 pm");
  EXPECT_EQ(FormatDateTime("c", At(2024, 4, 20)), "20/04/2024");
  EXPECT_EQ(FormatDateTime("", At(2024, 4, 20)), "20/04/2024");
  FormatSettings dashes;
  // "/" and ":" in a pattern stand for these settings; they aren't literal characters.
  dashes.date_separator = '-';
  dashes.time_separator = '.';
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", At(2024, 4, 20, 8, 1), dashes), "20-04-2024 08.01");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", At(1899, 12, 29)), "29/12/1899");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", At(1, 1, 1)), "01/01/0001");
}

TEST(DateTimeToStr, DateAndTimeOnlyWhenNotMidnight) {
  EXPECT_EQ(DateTimeToStr(At(2024, 4, 20)), "20/04/2024");
  EXPECT_EQ(DateTimeToStr(At(2024, 4, 20, 9, 30)), "20/04/2024 09:30:00");
  // The milliseconds are dropped; rounding would show midnight of the next day.
  EXPECT_EQ(DateTimeToStr(At(2024, 4, 20, 23, 59, 59, 999)), "20/04/2024 23:59:59");
}

class DateParsingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A date without a year takes the current one, so the clock is fixed in 2026 to give "05/03" a
    // known result.
    Clock::Set([] { return At(2026, 7, 15, 10); });
  }
  // The clock is shared by the whole process, so leaving it fixed would affect later tests.
  void TearDown() override { Clock::Reset(); }
};

TEST_F(DateParsingTest, ValidDates) {
  // Two-digit years up to 49 are read as 20xx and from 50 on as 19xx. Three digits are taken as
  // they stand: 024 is the year 24.
  const struct {
    const char* text;
    DateTime expected;
  } cases[] = {
      {"05/03/2024", At(2024, 3, 5)},    {"5/3/2024", At(2024, 3, 5)},
      {"5/3/24", At(2024, 3, 5)},        {"05/03/49", At(2049, 3, 5)},
      {"05/03/50", At(1950, 3, 5)},      {"05/03/75", At(1975, 3, 5)},
      {"01/01/00", At(2000, 1, 1)},      {"29/02/2024", At(2024, 2, 29)},
      {" 01/01/2000  ", At(2000, 1, 1)}, {"31/12/9999", At(9999, 12, 31)},
      {"05/03/024", At(24, 3, 5)},       {"05/03", At(2026, 3, 5)},
  };
  for (const auto& c : cases) {
    DateTime d;
    EXPECT_TRUE(TryStrToDate(c.text, d)) << c.text;
    EXPECT_EQ(d, c.expected) << c.text;
    EXPECT_EQ(StrToDate(c.text), c.expected) << c.text;
  }
}

TEST_F(DateParsingTest, InvalidDates) {
  // Among the near misses are a day or month out of range, a wrong separator, a three-digit day, a
  // five-digit year, a blank inside, and a time after the date, which only the date-and-time
  // parser takes.
  for (const char* text : {"32/01/2026",
                           "29/02/2023",
                           "31/04/2024",
                           "00/01/2024",
                           "01/13/2024",
                           "01/00/2024",
                           "2024-03-05",
                           "05/03/2024x",
                           "05-03-2024",
                           "",
                           "  ",
                           "5//2024",
                           "05/03/20245",
                           "a/b/c",
                           "05/03/",
                           "005/03/2024",
                           "05/03/0000",
                           "05 /03/2024",
                           "05/03/2024 10:00",
                           "29/02/2100"}) {
    DateTime d(123.0);
    EXPECT_FALSE(TryStrToDate(text, d)) << text;
    EXPECT_EQ(d.Value(), 123.0) << "output changed for " << text;
  }
  try {
    StrToDate("32/01/2026");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'32/01/2026' is not a valid date");
  }
}

TEST_F(DateParsingTest, DateAndOptionalTime) {
  // A time alone falls on day 0, 1899-12-30. 12:10 am is ten past midnight, and the digits after
  // the seconds are a decimal fraction, so .25 is 250 ms, not 25.
  const struct {
    const char* text;
    DateTime expected;
  } cases[] = {
      {"05/03/2024", At(2024, 3, 5)},
      {"05/03/2024 13:45", At(2024, 3, 5, 13, 45)},
      {"05/03/2024 13:45:10", At(2024, 3, 5, 13, 45, 10)},
      {"05/03/2024   1:45:10.25", At(2024, 3, 5, 1, 45, 10, 250)},
      {"05/03/2024 01:45 PM", At(2024, 3, 5, 13, 45)},
      {"05/03/2024 12:10 am", At(2024, 3, 5, 0, 10)},
      {"05/03/2024 23:59:59.999", At(2024, 3, 5, 23, 59, 59, 999)},
      {"13:45", At(1899, 12, 30, 13, 45)},
      {"29/12/1899 06:00", At(1899, 12, 29, 6)},
  };
  for (const auto& c : cases) {
    DateTime d;
    EXPECT_TRUE(TryStrToDateTime(c.text, d)) << c.text;
    EXPECT_EQ(d, c.expected) << c.text;
  }
  EXPECT_EQ(At(1899, 12, 29, 6).Value(), -1.25);
  // A time needs at least hours and minutes, with a blank between it and the date; PM doesn't go
  // with hour 13.
  for (const char* text : {"05/03/2024 25:00", "05/03/2024 13", "05/03/202413:45",
                           "05/03/2024 13:60", "05/03/2024 13:45:61", "05/03/2024 13:45 xm",
                           "05/03/2024 13:45 PM", "abc", "", "05/03/2024 13:45:"}) {
    DateTime d;
    EXPECT_FALSE(TryStrToDateTime(text, d)) << text;
  }
  try {
    StrToDateTime("abc");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid date and time");
  }
}

TEST_F(DateParsingTest, FormatAndParseRoundTrip) {
  // Whole seconds, because the text has no milliseconds. Year 1 is written as 0001; with two
  // digits it would be read back as 2001.
  for (DateTime d : {At(2024, 2, 29, 23, 59, 59), At(1899, 12, 29, 6, 30), At(1, 1, 1),
                     At(2026, 7, 15, 0, 0, 1)}) {
    EXPECT_EQ(StrToDateTime(DateTimeToStr(d)), d) << d.ToIso();
  }
}

}  // namespace
}  // namespace vorna::core
