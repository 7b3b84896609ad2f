// WriteXlsx: the grid as an Office Open XML workbook through libxlsxwriter, rows streamed
// in constant-memory mode; and the choice of writer by extension.
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/core/text.h"
#include "platform/gridexport/export_error.h"
#include "platform/gridexport/export_layout.h"
#include "platform/gridexport/number_format.h"
#include "platform/gridexport/spreadsheet_writer.h"
#include "platform/gridexport/text_encoding.h"

namespace vorna::gridexport {
namespace {

// Turns one or more grids into a single workbook file, and picks a spreadsheet format from a
// path's extension. Sheet ranges and layouts are worked out before the output file is created;
// each grid's formats are then added to the workbook ahead of its sheets, which are filled row by
// row. Headers and cells refer to formats by style index, so a format list is only valid with the
// layout it was built from. Library error codes become exceptions carrying the path, and the
// output is committed only after the workbook has closed without error.
struct WorkbookDeleter {
  void operator()(lxw_workbook* wb) const { lxw_workbook_free(wb); }
};

uint8_t LxwAlign(Alignment a) {
  switch (a) {
    case Alignment::Left:
      return LXW_ALIGN_LEFT;
    case Alignment::Center:
      return LXW_ALIGN_CENTER;
    case Alignment::Right:
      return LXW_ALIGN_RIGHT;
    case Alignment::Default:
      break;
  }
  return LXW_ALIGN_NONE;
}

void Check(lxw_error err, const std::string& path) {
  if (err != LXW_NO_ERROR) ThrowWriteError(path, lxw_strerror(err));
}

// The cell formats of one grid's styles, added to the workbook.
std::vector<lxw_format*> AddFormats(lxw_workbook* wb, const ExportLayout& layout,
                                    const std::string& path) {
  // A style with nothing to say is no format at all: the cell stays without a style index.
  std::vector<lxw_format*> formats;
  // The result has one slot per style, in the layout's order, because WriteSheet indexes it by
  // style number; a plain style therefore pushes nullptr rather than being left out.
  for (const CellStyle& s : layout.Styles()) {
    if (s.num_format == kExcelGeneralFormat && s.align == Alignment::Default && !s.bold) {
      formats.push_back(nullptr);
      continue;
    }
    // The workbook owns the format, so these raw pointers are valid only until it is closed or
    // freed.
    lxw_format* f = workbook_add_format(wb);
    if (!f) ThrowWriteError(path, "memória insuficiente");
    if (s.num_format != kExcelGeneralFormat) format_set_num_format(f, s.num_format.c_str());
    if (s.align != Alignment::Default) format_set_align(f, LxwAlign(s.align));
    if (s.bold) format_set_bold(f);
    formats.push_back(f);
  }
  return formats;
}

void WriteSheet(lxw_workbook* wb, const WorkbookSheet& grid, const SheetRange& sheet,
                const ExportLayout& layout, const std::vector<lxw_format*>& formats,
                const std::string& path) {
  const GridSource& source = *grid.source;
  const auto& columns = layout.Columns();
  lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.c_str());
  if (!ws) ThrowWriteError(path, "não foi possível criar a planilha \"" + sheet.name + "\"");
  for (size_t c = 0; c < columns.size(); ++c) {
    const auto col = static_cast<lxw_col_t>(c);
    // Negative widths are raised to 0 before the cast; cast directly, -1 would become 4294967295
    // pixels.
    Check(worksheet_set_column_pixels(
              ws, col, col, static_cast<uint32_t>(std::max(0, columns[c].width_px)), nullptr),
          path);
  }
  if (grid.freeze_header) worksheet_freeze_panes(ws, 1, 0);
  if (grid.autofilter && !columns.empty()) {
    // Row 0 is the header, so the last data row has index row_count: 5 rows and 3 columns give
    // rows 0 to 5 and columns 0 to 2. With no columns, size() - 1 would wrap around, hence the
    // empty check.
    Check(worksheet_autofilter(ws, 0, 0, static_cast<lxw_row_t>(sheet.row_count),
                               static_cast<lxw_col_t>(columns.size() - 1)),
          path);
  }
  // In constant-memory mode a row is flushed once a later one is written, so the header has to
  // come before the data and rows must be written in ascending order.
  for (size_t c = 0; c < columns.size(); ++c) {
    Check(worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c),
                                 CleanUtf8(columns[c].caption).c_str(),
                                 formats[static_cast<size_t>(columns[c].header_style)]),
          path);
  }
  // One cell object serves the whole sheet, so Resolve must set the kind, the style and the value
  // that kind uses, or the previous cell's would carry over.
  ExportCell cell;
  for (int r = 0; r < sheet.row_count; ++r) {
    const auto row = static_cast<lxw_row_t>(r + 1);
    for (size_t c = 0; c < columns.size(); ++c) {
      // With first_row 1000, r = 0 reads source row 1000 and lands in sheet row 1, just below the
      // header.
      layout.Resolve(source.Value(sheet.first_row + r, columns[c].source_index),
                     static_cast<int>(c), cell);
      const auto col = static_cast<lxw_col_t>(c);
      lxw_format* f = formats[static_cast<size_t>(cell.style)];
      lxw_error err = LXW_NO_ERROR;
      switch (cell.kind) {
        case CellKind::Blank:
          break;  // an absent cell is an empty cell
        case CellKind::Number:
          err = worksheet_write_number(ws, row, col, cell.number, f);
          break;
        case CellKind::Boolean:
          err = worksheet_write_boolean(ws, row, col, cell.number != 0.0, f);
          break;
        case CellKind::Text:
          if (IsCleanUtf8(cell.text)) {
            err = worksheet_write_string(ws, row, col, cell.text.c_str(), f);
          } else {
            err = worksheet_write_string(ws, row, col, CleanUtf8(cell.text).c_str(), f);
          }
          break;
      }
      Check(err, path);
    }
  }
}

}  // namespace

void WriteXlsx(const std::string& path, const GridSource& source) {
  WriteXlsx(path, std::vector<WorkbookSheet>{{{}, &source, false, false}});
}

void WriteXlsx(const std::string& path, const std::vector<WorkbookSheet>& grids) {
  const auto plan = PlanSheets(grids, LXW_ROW_MAX);
  std::vector<ExportLayout> layouts;
  layouts.reserve(grids.size());
  for (const WorkbookSheet& g : grids) layouts.emplace_back(*g.source, LXW_COL_MAX, "XLSX");
  const auto out = CreateOutputFile(path);

  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  std::unique_ptr<lxw_workbook, WorkbookDeleter> wb(
      workbook_new_opt(out->WritePath().c_str(), &options));
  if (!wb) ThrowCreateError(path, "memória insuficiente");

  for (size_t g = 0; g < grids.size(); ++g) {
    const auto formats = AddFormats(wb.get(), layouts[g], path);
    for (const SheetRange& sheet : plan[g])
      WriteSheet(wb.get(), grids[g], sheet, layouts[g], formats, path);
  }

  // workbook_close frees the workbook whether or not it succeeds, so ownership is released first;
  // otherwise the deleter would free it a second time.
  lxw_error err = workbook_close(wb.release());
  if (err != LXW_NO_ERROR) ThrowWriteError(path, lxw_strerror(err));
  CommitOutputFile(*out, path);
}

SpreadsheetFormat FormatForPath(const std::string& path) {
  const auto slash = path.find_last_of('/');
  const auto dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: in "/data.v2/report" the dot is at 5 and
  // the slash at 8, so the path has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return SpreadsheetFormat::Unsupported;
  const std::string ext = core::AsciiUpperCase(path.substr(dot));
  if (ext == ".XLSX") return SpreadsheetFormat::Xlsx;
  if (ext == ".XLS") return SpreadsheetFormat::Xls;
  return SpreadsheetFormat::Unsupported;
}

}  // namespace vorna::gridexport
