// ExportLayout: what both spreadsheet writers share. It picks the exported columns (the
// visible ones, in display order), the cell styles (number format, alignment, bold) that
// they need, how the records are spread over sheets, and turns each grid value into a
// spreadsheet cell: numbers as numbers with the column's format, dates as date serials with
// a date format, text as text, NULL as an empty cell.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/variant.h"
#include "platform/gridexport/grid_source.h"
#include "platform/gridexport/spreadsheet_writer.h"

namespace vorna::gridexport {

struct CellStyle {
  std::string num_format;  // Excel code; "General" for none
  Alignment align = Alignment::Default;
  bool bold = false;
};

enum class CellKind { Blank, Number, Text, Boolean };

struct ExportCell {
  CellKind kind = CellKind::Blank;
  double number = 0.0;  // Number (a date as its Excel serial) and Boolean (0 or 1)
  std::string text;     // Text, UTF-8 as the source gave it
  int style = 0;        // index into ExportLayout::Styles()
};

struct ExportColumn {
  int source_index = 0;  // column of the GridSource
  std::string caption;
  core::FieldType kind = core::FieldType::String;
  int width_px = 64;
  int header_style = 0;
  int value_style = 0;       // numbers, text and empty cells
  int date_style = 0;        // a date without time of day
  int datetime_style = 0;    // a date with a time of day
  std::string date_pattern;  // the column's FormatDateTime pattern, for dates kept as text
};

// A run of records written to one sheet, under a header row.
struct SheetRange {
  std::string name;
  int first_row = 0;
  int row_count = 0;
};

// The sheets of a workbook: for each grid of `grids`, its runs of records as
// SplitIntoSheets gives them, unnamed grids numbered by their sheets' positions. Throws
// ExportError when a grid has no source or two sheets would share a name.
std::vector<std::vector<SheetRange>> PlanSheets(const std::vector<WorkbookSheet>& grids,
                                                int max_sheet_rows);

class ExportLayout {
 public:
  // Reads the columns of `source`. Throws ExportError when more columns are visible than
  // `max_columns`, naming the format in the message.
  ExportLayout(const GridSource& source, int max_columns, const std::string& format_name);

  const std::vector<ExportColumn>& Columns() const { return columns_; }
  const std::vector<CellStyle>& Styles() const { return styles_; }

  // Records split into sheets of at most max_sheet_rows rows each, header row included:
  // "Planilha<first_number>", "Planilha<first_number + 1>", ... or, for a named grid,
  // "<name>", "<name> (2)", ... A grid without records gives one sheet with the header.
  static std::vector<SheetRange> SplitIntoSheets(int row_count, int max_sheet_rows,
                                                 const std::string& name = {},
                                                 int first_number = 1);

  // The spreadsheet cell for `value` in exported column `col`. Never throws.
  void Resolve(const core::Variant& value, int col, ExportCell& out) const;

  // Excel serial of a date (1900 date system, with its fictitious 29 February 1900). False
  // for dates before 1 January 1900, which the system cannot hold; such dates are written
  // as text.
  static bool ExcelSerial(core::DateTime date, double& serial);

 private:
  int StyleIndex(const CellStyle& style);
  void ResolveDate(core::DateTime date, const ExportColumn& column, ExportCell& out) const;

  std::vector<ExportColumn> columns_;
  std::vector<CellStyle> styles_;
  std::map<std::tuple<std::string, Alignment, bool>, int> style_index_;
};

}  // namespace vorna::gridexport
