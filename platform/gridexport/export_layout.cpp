// Columns, styles, sheets and cell values shared by the XLSX and XLS writers.
#include "platform/gridexport/export_layout.h"

#include <cmath>
#include <set>

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/gridexport/export_error.h"
#include "platform/gridexport/number_format.h"

namespace vorna::gridexport {

using core::FieldType;
using core::VarType;

// Turns a grid into what a spreadsheet writer needs: the visible columns with their styles, the
// split of rows into sheets, and the kind, value and style of each cell. The constructor fixes
// columns and styles up front, and Resolve then only picks among them for each value. Dates take
// their own path, through ResolveDate and ExcelSerial. PlanSheets applies the split to several
// grids and checks the names across the whole workbook.
ExportLayout::ExportLayout(const GridSource& source, int max_columns,
                           const std::string& format_name) {
  const int count = source.ColumnCount();
  for (int i = 0; i < count; ++i) {
    GridColumn gc = source.Column(i);
    if (!gc.visible) continue;
    ExportColumn c;
    // Hidden columns leave gaps, so the grid's index is kept apart from the position in columns_.
    c.source_index = i;
    c.caption = gc.caption;
    c.kind = gc.kind;
    c.width_px = gc.width_px;
    c.header_style = StyleIndex({kExcelGeneralFormat, gc.header_alignment, true});
    // Booleans travel as 0/1 and export as numbers.
    const bool numeric = core::IsNumeric(gc.kind) || gc.kind == FieldType::Boolean;
    c.value_style =
        StyleIndex({numeric ? ExcelNumberFormat(gc.display_format) : kExcelGeneralFormat,
                    gc.alignment, false});
    if (core::IsDateTime(gc.kind) && !gc.display_format.empty()) {
      c.date_pattern = gc.display_format;
      // A pattern set on the column applies with or without a time part, so both styles are the
      // same.
      c.date_style = c.datetime_style =
          StyleIndex({ExcelDateFormat(gc.display_format), gc.alignment, false});
    } else {
      c.date_style = StyleIndex({kExcelDateFormat, gc.alignment, false});
      c.datetime_style = StyleIndex({kExcelDateTimeFormat, gc.alignment, false});
    }
    columns_.push_back(std::move(c));
  }
  if (static_cast<int>(columns_.size()) > max_columns) {
    throw ExportError("A grade tem " + std::to_string(columns_.size()) +
                      " colunas visíveis, e o formato " + format_name + " aceita no máximo " +
                      std::to_string(max_columns) + ".");
  }
}

// Equal styles share one index, which is the position in styles_. Entries are only appended, so
// indexes handed out earlier stay valid.
int ExportLayout::StyleIndex(const CellStyle& style) {
  auto key = std::make_tuple(style.num_format, style.align, style.bold);
  auto it = style_index_.find(key);
  if (it != style_index_.end()) return it->second;
  int index = static_cast<int>(styles_.size());
  styles_.push_back(style);
  style_index_.emplace(std::move(key), index);
  return index;
}

// With 65536 rows per sheet, 100000 rows give sheets of 65535 and 34465 rows. The second sheet of
// "X" is named "X (2)". max_sheet_rows must be at least 2, or the loop would not advance.
std::vector<SheetRange> ExportLayout::SplitIntoSheets(int row_count, int max_sheet_rows,
                                                      const std::string& name, int first_number) {
  const int per_sheet = max_sheet_rows - 1;  // the header takes one row
  std::vector<SheetRange> sheets;
  int first = 0;
  // The body runs once even for zero rows, so an empty grid still gets a sheet with its header.
  do {
    SheetRange s;
    const int n = static_cast<int>(sheets.size());
    if (name.empty()) {
      s.name = "Planilha" + std::to_string(first_number + n);
    } else {
      s.name = n == 0 ? name : name + " (" + std::to_string(n + 1) + ")";
    }
    s.first_row = first;
    s.row_count = std::min(per_sheet, row_count - first);
    first += s.row_count;
    sheets.push_back(std::move(s));
  } while (first < row_count);
  return sheets;
}

std::vector<std::vector<SheetRange>> PlanSheets(const std::vector<WorkbookSheet>& grids,
                                                int max_sheet_rows) {
  std::vector<std::vector<SheetRange>> plan;
  std::set<std::string> names;  // sheet names compare without regard to case
  int position = 1;
  for (const WorkbookSheet& g : grids) {
    if (g.source == nullptr) throw ExportError("A planilha não tem dados para exportar.");
    plan.push_back(
        ExportLayout::SplitIntoSheets(g.source->RowCount(), max_sheet_rows, g.name, position));
    for (const SheetRange& s : plan.back()) {
      if (!names.insert(core::AsciiUpperCase(s.name)).second)
        throw ExportError("Há duas planilhas com o nome \"" + s.name + "\".");
      // Counts every sheet, not every grid: if the first grid splits into two, an unnamed second
      // grid starts at "Planilha3".
      ++position;
    }
  }
  if (plan.empty()) throw ExportError("A pasta de trabalho não tem planilhas.");
  return plan;
}

bool ExportLayout::ExcelSerial(core::DateTime date, double& serial) {
  const double v = date.Value();
  if (!std::isfinite(v) || v < 2.0) return false;  // before 1900-01-01
  // Excel counts a 29 February 1900 that did not exist, so earlier days are one lower there:
  // 1900-01-01 is 2 here and 1 in Excel, and 1900-02-28 is 60 here and 59 there. Serial 60 is
  // never produced for a whole day.
  serial = v < 61.0 ? v - 1.0 : v;                 // 1900-03-01 is 61 in both counts
  return true;
}

void ExportLayout::ResolveDate(core::DateTime date, const ExportColumn& column,
                               ExportCell& out) const {
  const double v = date.Value();
  if (!std::isfinite(v)) {
    out.kind = CellKind::Blank;
    out.style = column.value_style;
    return;
  }
  const double frac = v - std::floor(v);
  // The time is rounded to milliseconds, and the remainder turns a fraction that rounds up to a
  // full day into no time. A fraction of 0.5 gives 43200000 and counts as a time.
  const bool has_time = std::llround(frac * 86400000.0) % 86400000 != 0;
  double serial = 0;
  if (ExcelSerial(date, serial)) {
    out.kind = CellKind::Number;
    out.number = serial;
    out.style = has_time ? column.datetime_style : column.date_style;
    return;
  }
  // Dates before 1900 have no serial and go out as text, in the column's pattern if it has one.
  out.kind = CellKind::Text;
  out.style = column.value_style;
  out.text = column.date_pattern.empty() ? core::DateTimeToStr(date)
                                         : core::FormatDateTime(column.date_pattern, date);
}

// `col` counts exported columns, not grid columns. Number and text are set only where the kind
// needs them, so a reused cell may still hold an older value in the other; read them by kind.
void ExportLayout::Resolve(const core::Variant& value, int col, ExportCell& out) const {
  const ExportColumn& column = columns_[static_cast<size_t>(col)];
  out.style = column.value_style;
  switch (value.Type()) {
    case VarType::Unassigned:
    case VarType::Null:
    case VarType::Bytes:  // pictures and other binary data have no cell form
      out.kind = CellKind::Blank;
      return;
    case VarType::Boolean:
      out.kind = CellKind::Boolean;
      out.number = value.AsBoolean() ? 1.0 : 0.0;
      return;
    case VarType::Date:
      ResolveDate(value.AsDateTime(), column, out);
      return;
    case VarType::Int32:
    case VarType::Int64:
    case VarType::Double: {
      const double d = value.AsFloat();
      // A date column may deliver its value as a plain number, which is then taken as a day count.
      if (core::IsDateTime(column.kind)) {
        ResolveDate(core::DateTime(d), column, out);
      } else if (std::isfinite(d)) {
        out.kind = CellKind::Number;
        out.number = d;
      } else {
        // A spreadsheet number cannot be infinite or NaN; keep what the grid shows.
        out.kind = CellKind::Text;
        out.text = std::isnan(d) ? "NAN" : (d > 0 ? "INF" : "-INF");
      }
      return;
    }
    case VarType::String:
      out.text = value.AsString();
      out.kind = out.text.empty() ? CellKind::Blank : CellKind::Text;
      return;
  }
  out.kind = CellKind::Blank;
}

}  // namespace vorna::gridexport
