// Display-format translation, the choice of writer by extension, the split of records into
// sheets and the text cut to a cell's length.
#include <gtest/gtest.h>

#include "platform/gridexport/export_error.h"
#include "platform/gridexport/export_layout.h"
#include "platform/gridexport/memory_source.h"
#include "platform/gridexport/number_format.h"
#include "platform/gridexport/spreadsheet_writer.h"
#include "platform/gridexport/text_encoding.h"

namespace vorna::gridexport {
namespace {

// Each pattern must translate to the exact Excel code. A comma among the digit places only
// switches grouping on, so "#,###,###,##0.00" and "##,##0.00" shrink to the same "#,##0.00", while
// "00,000" already has enough digits and stays. Anything that is not a digit place comes out in
// double quotes.
TEST(GridExportFormat, NumberPatternsBecomeExcelCodes) {
  struct Case {
    const char* delphi;
    const char* excel;
  } cases[] = {
      {"", "General"},
      {"0", "0"},
      {",0.00", "#,##0.00"},
      {"#,###,###,##0.00", "#,##0.00"},
      {"##,##0.00", "#,##0.00"},
      {",0.00 %", "#,##0.00\" %\""},  // '%' is a literal in the pattern: no scaling
      {"0.0#", "0.0#"},
      {"#.##", "#.##"},
      {"000", "000"},
      {"00,000", "00,000"},
      {",#", "#,###"},
      {"R$ ,0.00", "\"R$ \"#,##0.00"},
      {"'Total: ',0", "\"Total: \"#,##0"},
      {"0.00;(0.00)", "0.00;\"(\"0.00\")\""},
      {",0;;'zero'", "#,##0;-#,##0;\"zero\""},  // empty negative section: positive with minus
      {"0.00E+00", "0.00E+00"},
      {"0 '\"'", "0\" \"\\\""},  // a literal double quote is escaped
  };
  // All cases share this line, so the streamed pattern is what identifies a failing one; EXPECT
  // lets the remaining cases run.
  for (const auto& c : cases) EXPECT_EQ(ExcelNumberFormat(c.delphi), c.excel) << c.delphi;
}

// Minutes are "nn" in the source pattern but "mm" in Excel, which tells them from months by the
// neighbouring hours or seconds. An empty pattern gives the date alone, whereas "c" adds the time.
TEST(GridExportFormat, DatePatternsBecomeExcelCodes) {
  struct Case {
    const char* delphi;
    const char* excel;
  } cases[] = {
      {"", "dd/mm/yyyy"},
      {"dd/mm/yyyy", "dd/mm/yyyy"},
      {"dd/mm/yyyy hh:nn:ss", "dd/mm/yyyy hh:mm:ss"},
      {"dd/mm/yy hh:nn", "dd/mm/yy hh:mm"},
      {"c", "dd/mm/yyyy hh:mm:ss"},
      {"ddddd t", "dd/mm/yyyy hh:mm"},
      {"mmm/yyyy", "mmm/yyyy"},
      {"hh:nn:ss.zzz", "hh:mm:ss.000"},
      {"hh:nn am/pm", "hh:mm AM/PM"},
      {"'Emitida em' dd/mm", "\"Emitida em\" dd/mm"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExcelDateFormat(c.delphi), c.excel) << c.delphi;
}

TEST(GridExportFormat, WriterChosenByExtensionInAnyCase) {
  EXPECT_EQ(FormatForPath("/tmp/notas.xlsx"), SpreadsheetFormat::Xlsx);
  EXPECT_EQ(FormatForPath("/tmp/notas.XLSX"), SpreadsheetFormat::Xlsx);
  EXPECT_EQ(FormatForPath("/tmp/notas.Xls"), SpreadsheetFormat::Xls);
  EXPECT_EQ(FormatForPath("/tmp/notas.csv"), SpreadsheetFormat::Unsupported);
  EXPECT_EQ(FormatForPath("/tmp/notas"), SpreadsheetFormat::Unsupported);
  // A dot in a folder name must not count as the extension of the file.
  EXPECT_EQ(FormatForPath("/tmp/dir.xls/notas"), SpreadsheetFormat::Unsupported);
}

// The header takes one row of every sheet, so a limit of 65536 leaves room for 65535 records.
TEST(GridExportFormat, RecordsSplitIntoSheetsUnderAHeaderRow) {
  // No records still produce one sheet, with a row count of zero.
  auto sheets = ExportLayout::SplitIntoSheets(0, 65536);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0].row_count, 0);

  // The largest count that fits one sheet: 65535 records plus the header fill all 65536 rows.
  sheets = ExportLayout::SplitIntoSheets(65535, 65536);
  ASSERT_EQ(sheets.size(), 1u);

  sheets = ExportLayout::SplitIntoSheets(140000, 65536);
  ASSERT_EQ(sheets.size(), 3u);
  EXPECT_EQ(sheets[0].name, "Planilha1");
  EXPECT_EQ(sheets[2].name, "Planilha3");
  // first_row is a zero-based record index: the first sheet holds records 0 to 65534, so the
  // second begins at 65535. The third gets the remaining 8930.
  EXPECT_EQ(sheets[1].first_row, 65535);
  EXPECT_EQ(sheets[1].row_count, 65535);
  EXPECT_EQ(sheets[2].row_count, 140000 - 2 * 65535);

  // Several grids: a named one continues as "<name> (2)", unnamed ones count sheet positions.
  MemorySource big, small;
  // Only the number of rows matters for planning, so the rows are left without cells. The 70000
  // records spill 4465 onto a second sheet.
  big.rows.assign(70000, {});
  small.rows.assign(3, {});
  const auto plan = PlanSheets({{"Notas", &big}, {"", &small}}, 65536);
  ASSERT_EQ(plan.size(), 2u);
  ASSERT_EQ(plan[0].size(), 2u);
  EXPECT_EQ(plan[0][1].name, "Notas (2)");
  EXPECT_EQ(plan[0][1].row_count, 70000 - 65535);
  ASSERT_EQ(plan[1].size(), 1u);
  // The two "Notas" sheets hold positions 1 and 2, so the unnamed grid is numbered 3 rather than
  // 1.
  EXPECT_EQ(plan[1][0].name, "Planilha3");
  // The unnamed second grid would also be called "Planilha2", and a duplicate sheet name is
  // refused. A null source and an empty list raise the same exception type.
  EXPECT_THROW(PlanSheets({{"Planilha2", &small}, {"", &small}}, 65536), ExportError);
  EXPECT_THROW(PlanSheets({{"X", nullptr}}, 65536), ExportError);
  EXPECT_THROW(PlanSheets({}, 65536), ExportError);
}

// Excel counts a 29 February 1900 that never existed as serial 60. So 28 February is 59 and 1
// March is 61, and later dates carry the extra day.
TEST(GridExportFormat, DatesMapToExcelSerialsWithThe1900LeapDay) {
  double serial = 0;
  ASSERT_TRUE(ExportLayout::ExcelSerial(core::DateTime::FromDate(2024, 3, 15), serial));
  EXPECT_EQ(serial, 45366.0);
  ASSERT_TRUE(ExportLayout::ExcelSerial(core::DateTime::FromDate(1900, 3, 1), serial));
  EXPECT_EQ(serial, 61.0);
  ASSERT_TRUE(ExportLayout::ExcelSerial(core::DateTime::FromDate(1900, 2, 28), serial));
  EXPECT_EQ(serial, 59.0);
  ASSERT_TRUE(ExportLayout::ExcelSerial(core::DateTime::FromDate(1900, 1, 1), serial));
  EXPECT_EQ(serial, 1.0);
  // Serial 1 is the earliest date accepted; before it the function returns false, so callers must
  // check the result before using the serial.
  EXPECT_FALSE(ExportLayout::ExcelSerial(core::DateTime::FromDate(1899, 12, 31), serial));
}

TEST(GridExportFormat, TextIsCleanedAndCutWithoutSplittingACharacter) {
  // U+FFFD itself counts as valid, so text that was already repaired passes the check.
  EXPECT_TRUE(IsCleanUtf8("S\xC3\xA3o \xEF\xBF\xBD \xF0\x9F\xA5\xA9"));
  EXPECT_FALSE(IsCleanUtf8("a\xFF"));
  EXPECT_FALSE(IsCleanUtf8("\xED\xA0\x80"));  // an encoded surrogate is not UTF-8
  // The bytes are valid, but the character exceeds the limit of 1: the check covers length as well
  // as encoding.
  EXPECT_FALSE(IsCleanUtf8("\xF0\x9F\xA5\xA9", 1));
  EXPECT_EQ(CleanUtf8("S\xC3\xA3o"), "S\xC3\xA3o");
  // The literal is split because "b" is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_EQ(CleanUtf8("a\xFF"
                      "b"),
            "a\xEF\xBF\xBD"
            "b");                                // invalid byte → U+FFFD
  EXPECT_EQ(CleanUtf8("\xC3"), "\xEF\xBF\xBD");  // truncated sequence
  EXPECT_EQ(CleanUtf8("abcdef", 4), "abcd");
  // U+1F969 takes two UTF-16 units: with room for three, it does not fit after "ab".
  EXPECT_EQ(CleanUtf8("ab\xF0\x9F\xA5\xA9", 3), "ab");
  // Half a surrogate pair is never emitted: "ab" plus the pair needs four units, so the whole
  // character is dropped.
  EXPECT_EQ(ToUtf16("ab\xF0\x9F\xA5\xA9", 3), u"ab");
  EXPECT_EQ(ToUtf16("\xC3\xA7\xE2\x82\xAC\xF0\x9F\xA5\xA9"), u"ç€\U0001F969");
}

}  // namespace
}  // namespace vorna::gridexport
