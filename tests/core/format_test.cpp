// FormatFloat, FloatToStr, FormatDateTime and the strict parsers with the module settings.
#include "platform/core/format.h"

#include <gtest/gtest.h>

#include "platform/core/errors.h"

namespace vorna::core {
namespace {

struct FloatCase {
  double value;
  const char* pattern;
  const char* expected;
};

class FormatFloatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FormatFloatTest, Renders) {
  const FloatCase& c = GetParam();
  EXPECT_EQ(FormatFloat(c.pattern, c.value), c.expected)
      << "value " << c.value << " pattern \"" << c.pattern << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatFloatTest,
    ::testing::Values(
        FloatCase{1234.5, "###,###,##0.00", "1.234,50"}, FloatCase{5, "00#.###", "005"},
        FloatCase{0.5, "###.00", ",50"}, FloatCase{0, "#######", ""},
        FloatCase{2.675, "0.00", "2,68"}));

}  // namespace
}  // namespace vorna::core
