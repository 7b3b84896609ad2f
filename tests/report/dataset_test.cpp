// The in-memory data set and the display text of values.
#include <gtest/gtest.h>

#include "platform/core/datetime.h"
#include "platform/report/display_format.h"
#include "platform/report/memory_dataset.h"
#include "platform/report/report_error.h"

namespace vorna::report {
namespace {

// Drives the in-memory data set through its cursor moves and its field and row errors, then turns
// values into text with FormatValue. Field names match in any letter case, and the cursor never
// leaves the records of a filled set: after the last one Eof turns true while reads still give
// that record.
TEST(MemoryDataSet, CursorStaysOnTheLastRecordAtEof) {
  MemoryDataSet ds;
  ds.AddField("Codigo", FieldType::Integer);
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(ds.FieldValue("CODIGO").IsNull()) << "an empty set reads Null";
  ds.AppendRow({7});
  ds.AppendRow({8});
  EXPECT_FALSE(ds.Eof()) << "a filled set starts on its first record";
  EXPECT_EQ(ds.FieldValue("codigo"), core::Variant(7));
  ds.Next();
  ds.Next();
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.FieldValue("CODIGO"), core::Variant(8));
  ds.Next();
  EXPECT_EQ(ds.FieldValue("CODIGO"), core::Variant(8));
  ds.First();
  EXPECT_EQ(ds.FieldValue("CODIGO"), core::Variant(7));
}

TEST(MemoryDataSet, Errors) {
  MemoryDataSet ds;
  ds.AddField("A", FieldType::String);
  // "a" clashes with "A", because names differing in letter case are the same field, whatever the
  // type.
  EXPECT_THROW(ds.AddField("a", FieldType::Integer), EReportError);
  // Two values for one field: the row must match the field list.
  EXPECT_THROW(ds.AppendRow({1, 2}), EReportError);
  EXPECT_THROW(ds.FieldValue("B"), EReportError);
  EXPECT_THROW(ds.GetFieldType("B"), EReportError);
  EXPECT_FALSE(ds.HasField("B"));
  ds.AppendRow({"x"});
  // The field list is closed once a row exists, so all fields come before the first AppendRow.
  EXPECT_THROW(ds.AddField("C", FieldType::String), EReportError);
}

TEST(DisplayFormat, ValuesByTypeAndFormat) {
  const core::DateTime when = core::DateTime::FromParts({2024, 4, 20, 14, 5, 9});
  const core::DateTime day = core::DateTime::FromDate(2024, 4, 20);
  struct Case {
    core::Variant value;
    FieldType type;
    const char* format;
    const char* text;
  } cases[] = {
      {core::Variant::Null(), FieldType::Float, "#,##0.00", ""},
      {1234567.5, FieldType::Float, "#,###,###,##0.00", "1.234.567,50"},
      {0.5, FieldType::Float, ",0.00", "0,50"},
      {12.25, FieldType::Float, "", "12,25"},
      {42, FieldType::Integer, "", "42"},
      {3, FieldType::Integer, "00", "03"},
      {when, FieldType::DateTime, "", "20/04/2024 14:05:09"},
      {day, FieldType::Date, "", "20/04/2024"},
      {when, FieldType::DateTime, "dd/mm/yyyy", "20/04/2024"},
      {"texto", FieldType::String, "#,##0.00", "texto"},
      {"12,5", FieldType::Float, "0.00", "12,50"},
      {true, FieldType::Boolean, "", "True"},
  };
  for (const auto& c : cases) {
    // Masks are written with comma and point in the US manner, but the text comes out as
    // 1.234.567,50. The string "12,5" in a Float field is read with a decimal comma and gives
    // 12,50.
    EXPECT_EQ(FormatValue(c.value, c.type, c.format), c.text) << c.value << " " << c.format;
  }
}

}  // namespace
}  // namespace vorna::report
