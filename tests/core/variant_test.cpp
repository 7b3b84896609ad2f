// Variant: types, conversions with the module's format settings, their error texts, equality.
#include "platform/core/variant.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/errors.h"

namespace vorna::core {
namespace {

// Checks how Variant picks its stored type, converts between types, words its errors, compares and
// prints. The tests build values directly and compare them with literals, so they share no state
// and can run in any order. At supplies the expected dates, with left-out time parts at zero.
// ErrorOf turns a failed conversion into its message, so that a table of cases can check whole
// texts.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime::FromParts({y, mo, d, h, mi, s, 0});
}

// Runs `f` and returns the EVariantError message, or "" when nothing was thrown.
template <typename F>
std::string ErrorOf(F f) {
  // Only EVariantError is caught, so another exception type escapes and fails the calling test. A
  // conversion that wrongly succeeds gives "", which matches none of the expected messages.
  try {
    f();
  } catch (const EVariantError& e) {
    return e.what();
  }
  return "";
}

TEST(Variant, TypesAndNull) {
  EXPECT_EQ(Variant().Type(), VarType::Unassigned);
  EXPECT_EQ(Variant::Null().Type(), VarType::Null);
  EXPECT_TRUE(VarIsNull(Variant::Null()));
  // Unassigned and Null are separate states: a default Variant is empty but not null. An empty
  // string and a zero are values, so they are not null either.
  EXPECT_FALSE(VarIsNull(Variant()));
  EXPECT_TRUE(VarIsEmpty(Variant()));
  EXPECT_FALSE(VarIsNull(Variant("")));
  EXPECT_FALSE(VarIsNull(Variant(0)));
  EXPECT_EQ(Variant(true).Type(), VarType::Boolean);
  EXPECT_EQ(Variant(7).Type(), VarType::Int32);
  EXPECT_EQ(Variant(std::int64_t{7}).Type(), VarType::Int64);
  EXPECT_EQ(Variant(1.5).Type(), VarType::Double);
  EXPECT_EQ(Variant(1.5f).Type(), VarType::Double);
  EXPECT_EQ(Variant("x").Type(), VarType::String);
  EXPECT_EQ(Variant(std::string("x")).Type(), VarType::String);
  EXPECT_EQ(Variant(DateTime(1.0)).Type(), VarType::Date);
  EXPECT_EQ(Variant(Bytes{1, 2}).Type(), VarType::Bytes);
  // Other integer types keep their width.
  EXPECT_EQ(Variant(5LL).Type(), VarType::Int64);
  EXPECT_EQ(Variant(short{5}).Type(), VarType::Int32);
  // Unsigned 32-bit values go to Int64 because their upper half does not fit Int32.
  EXPECT_EQ(Variant(5U).Type(), VarType::Int64);
  EXPECT_EQ(Variant(std::size_t{3}).Type(), VarType::Int64);
  EXPECT_EQ(Variant(1ULL << 40).AsInt64(), 1LL << 40);
  EXPECT_EQ(Variant(-(1LL << 40)).AsInt64(), -(1LL << 40));
  // ~0ULL is 2^64 - 1, beyond the Int64 maximum of 2^63 - 1, so it is held as a Double. 1ULL << 40
  // above still fits and stays an integer.
  EXPECT_EQ(Variant(~0ULL).Type(), VarType::Double);
  EXPECT_TRUE(Variant(1.5).IsNumeric());
  EXPECT_FALSE(Variant("1").IsNumeric());
}

TEST(Variant, NullAndEmptyConvertToZeroValues) {
  for (const Variant& v : {Variant(), Variant::Null()}) {
    EXPECT_EQ(v.AsFloat(), 0.0);
    EXPECT_EQ(v.AsInteger(), 0);
    EXPECT_EQ(v.AsString(), "");
    EXPECT_FALSE(v.AsBoolean());
    EXPECT_TRUE(v.AsBytes().empty());
    EXPECT_EQ(VarToStr(v), "");
  }
}

TEST(Variant, NumbersAndText) {
  EXPECT_EQ(Variant("12,5").AsFloat(), 12.5);
  EXPECT_EQ(Variant(" -3 ").AsFloat(), -3);
  EXPECT_EQ(Variant(12.5).AsString(), "12,5");
  // The binary sum is 0.30000000000000004; the text must drop that noise as well as use the
  // decimal comma.
  EXPECT_EQ(Variant(0.1 + 0.2).AsString(), "0,3");
  EXPECT_EQ(Variant(-42).AsString(), "-42");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold. Going through a double in either
  // direction would yield 9007199254740992.
  EXPECT_EQ(Variant(std::int64_t{9007199254740993}).AsString(), "9007199254740993");
  EXPECT_EQ(Variant("9007199254740993").AsInt64(), 9007199254740993);
  EXPECT_EQ(Variant("42").AsInteger(), 42);
  EXPECT_EQ(Variant(" +42 ").AsInteger(), 42);
  // Text with a fraction is accepted for an integer and rounded: 12.5 lies halfway and goes to the
  // even 12.
  EXPECT_EQ(Variant("12,5").AsInteger(), 12);
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant(false).AsString(), "False");
  // True counts as -1 in every numeric conversion, also when it starts as the text "true".
  EXPECT_EQ(Variant(true).AsInteger(), -1);
  EXPECT_EQ(Variant(true).AsFloat(), -1.0);
  EXPECT_EQ(Variant("true").AsInteger(), -1);
  EXPECT_EQ(Variant(DateTime(45402.5)).AsFloat(), 45402.5);
}

TEST(Variant, IntegerConversionRoundsHalfToEven) {
  // Exact halves go to the even neighbour, on both sides of zero: 2.5 gives 2, while 3.5 gives 4.
  // Other fractions go to the nearest integer.
  const struct {
    double in;
    std::int32_t out;
  } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.6, 3}, {7, 7}};
  for (const auto& c : cases) EXPECT_EQ(Variant(c.in).AsInteger(), c.out) << c.in;
}

TEST(Variant, Booleans) {
  EXPECT_TRUE(Variant("True").AsBoolean());
  EXPECT_TRUE(Variant("TRUE").AsBoolean());
  EXPECT_FALSE(Variant("false").AsBoolean());
  EXPECT_TRUE(Variant("1").AsBoolean());
  EXPECT_FALSE(Variant("0").AsBoolean());
  EXPECT_TRUE(Variant(-1).AsBoolean());
  EXPECT_FALSE(Variant(0.0).AsBoolean());
}

TEST(Variant, Dates) {
  // Slashed dates are read day first, so this is 5 March. The dashed form below is read year
  // first.
  EXPECT_EQ(Variant("05/03/2024").AsDateTime(), At(2024, 3, 5));
  EXPECT_EQ(Variant("05/03/2024 13:45").AsDateTime(), At(2024, 3, 5, 13, 45));
  EXPECT_EQ(Variant("2024-03-05 13:45:10").AsDateTime(), At(2024, 3, 5, 13, 45, 10));
  EXPECT_EQ(Variant(45356.5).AsDateTime(), DateTime(45356.5));
  // A date at midnight prints without a time; with a time set, the seconds are printed even when
  // they are zero.
  EXPECT_EQ(Variant(At(2024, 3, 5)).AsString(), "05/03/2024");
  EXPECT_EQ(Variant(At(2024, 3, 5, 13, 45)).AsString(), "05/03/2024 13:45:00");
}

TEST(Variant, ImpossibleConversionsNameBothTypes) {
  // Each row pairs a value with a conversion that must fail. "1.5" fails because the decimal
  // separator is a comma, 5000000000 exceeds the Int32 maximum of 2147483647, and 1e300 is outside
  // Int64. The message names the stored type first, then the requested one.
  const struct {
    Variant value;
    std::function<void(const Variant&)> convert;
    const char* message;
  } cases[] = {
      {Variant("abc"), [](const Variant& v) { v.AsFloat(); },
       "Could not convert variant of type (String) into type (Double)"},
      {Variant("1.5"), [](const Variant& v) { v.AsFloat(); },
       "Could not convert variant of type (String) into type (Double)"},
      {Variant("abc"), [](const Variant& v) { v.AsInteger(); },
       "Could not convert variant of type (String) into type (Integer)"},
      {Variant("abc"), [](const Variant& v) { v.AsInt64(); },
       "Could not convert variant of type (String) into type (Int64)"},
      {Variant("abc"), [](const Variant& v) { v.AsBoolean(); },
       "Could not convert variant of type (String) into type (Boolean)"},
      {Variant("32/01/2026"), [](const Variant& v) { v.AsDateTime(); },
       "Could not convert variant of type (String) into type (Date)"},
      {Variant(Bytes{1}), [](const Variant& v) { v.AsFloat(); },
       "Could not convert variant of type (Array Byte) into type (Double)"},
      {Variant(1.5), [](const Variant& v) { v.AsBytes(); },
       "Could not convert variant of type (Double) into type (Array Byte)"},
      {Variant(std::int64_t{5000000000}), [](const Variant& v) { v.AsInteger(); },
       "Could not convert variant of type (Int64) into type (Integer)"},
      {Variant(1e300), [](const Variant& v) { v.AsInt64(); },
       "Could not convert variant of type (Double) into type (Int64)"},
      {Variant("1e30"), [](const Variant& v) { v.AsInt64(); },
       "Could not convert variant of type (String) into type (Int64)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf([&] { c.convert(c.value); }), c.message) << c.value;
  }
  // EVariantError is one of the module's exceptions.
  EXPECT_THROW(Variant("x").AsFloat(), Exception);
}

TEST(Variant, Equality) {
  EXPECT_EQ(Variant(1), Variant(std::int64_t{1}));
  EXPECT_EQ(Variant(1), Variant(1.0));
  EXPECT_EQ(Variant(std::int64_t{1} << 53), Variant(9007199254740992.0));
  // Converting the integer to double would round 2^53 + 1 down to 2^53 and make these equal, so
  // the comparison has to be exact.
  EXPECT_NE(Variant(std::int64_t{9007199254740993}), Variant(9007199254740992.0));
  EXPECT_NE(Variant(1.5), Variant(1));
  EXPECT_NE(Variant(1e300), Variant(1));
  EXPECT_EQ(Variant::Null(), Variant::Null());
  EXPECT_NE(Variant::Null(), Variant());
  EXPECT_NE(Variant("1"), Variant(1));
  // Equality does not go through the conversions: true differs from -1 although AsInteger returns
  // -1 for it, just as "1" differs from 1.
  EXPECT_NE(Variant(true), Variant(-1));
  EXPECT_EQ(Variant("a"), Variant(std::string("a")));
  EXPECT_EQ(Variant(DateTime(2.0)), Variant(DateTime(2.0)));
}

TEST(Variant, PrintsTypeAndValue) {
  std::ostringstream os;
  os << Variant("abc") << ' ' << Variant(12.5) << ' ' << Variant::Null() << ' ' << Variant(7) << ' '
     << Variant(At(2024, 3, 5));
  // Numbers keep the decimal comma here, but dates print year first with the time even at
  // midnight, unlike AsString. An Int32 is labelled Integer, as in the error texts.
  EXPECT_EQ(os.str(), "String(\"abc\") Double(12,5) Null Integer(7) Date(2024-03-05 00:00:00)");
}

}  // namespace
}  // namespace vorna::core
