// Field types: the ordinals that travel as numbers, and the classes every layer asks about.
#include "platform/core/field_type.h"

#include <gtest/gtest.h>

namespace vorna::core {
namespace {

TEST(FieldType, OrdinalsAreThePlatformOnes) {
  // The values are written out because reordering or inserting an enumerator would silently change
  // the numbers exchanged, and the compiler wouldn't notice.
  EXPECT_EQ(static_cast<int>(FieldType::String), 1);
  EXPECT_EQ(static_cast<int>(FieldType::Boolean), 5);
  EXPECT_EQ(static_cast<int>(FieldType::Float), 6);
  EXPECT_EQ(static_cast<int>(FieldType::DateTime), 11);
  EXPECT_EQ(static_cast<int>(FieldType::Memo), 16);
  EXPECT_EQ(static_cast<int>(FieldType::LargeInt), 25);
}

TEST(FieldType, Classes) {
  struct Case {
    FieldType t;
    bool integer, numeric, datetime, blob;
  };
  // In this table an integer type is also numeric, while the reverse doesn't hold: Float, Currency
  // and BCD are numeric only. Date and time types and blobs are neither, and Unknown and String
  // belong to no class at all.
  const Case cases[] = {
      {FieldType::Unknown, false, false, false, false},
      {FieldType::String, false, false, false, false},
      {FieldType::Smallint, true, true, false, false},
      {FieldType::AutoInc, true, true, false, false},
      {FieldType::LargeInt, true, true, false, false},
      // A boolean is stored as 0/1 but shows as text and aligns left.
      {FieldType::Boolean, false, false, false, false},
      {FieldType::Float, false, true, false, false},
      {FieldType::Currency, false, true, false, false},
      {FieldType::BCD, false, true, false, false},
      {FieldType::Date, false, false, true, false},
      {FieldType::Time, false, false, true, false},
      {FieldType::DateTime, false, false, true, false},
      {FieldType::Memo, false, false, false, true},
      {FieldType::Graphic, false, false, false, true},
  };
  for (const Case& c : cases) {
    // Names the type in failure output, since the four checks below are the same lines for every
    // row.
    SCOPED_TRACE(FieldTypeName(c.t));
    EXPECT_EQ(IsInteger(c.t), c.integer);
    EXPECT_EQ(IsNumeric(c.t), c.numeric);
    EXPECT_EQ(IsDateTime(c.t), c.datetime);
    EXPECT_EQ(IsBlob(c.t), c.blob);
  }
}

}  // namespace
}  // namespace vorna::core
