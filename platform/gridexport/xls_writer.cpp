// WriteXls: the grid as a BIFF8 workbook in an OLE2 compound file. The sheets are built
// first (collecting the shared strings), then the workbook globals with the string table,
// and each sheet's position is patched into its BOUNDSHEET record.
#include <map>

#include "platform/gridexport/biff_buffer.h"
#include "platform/gridexport/compound_file.h"
#include "platform/gridexport/export_error.h"
#include "platform/gridexport/export_layout.h"
#include "platform/gridexport/number_format.h"
#include "platform/gridexport/spreadsheet_writer.h"
#include "platform/gridexport/sst_table.h"
#include "platform/gridexport/text_encoding.h"

#include <cmath>
#include <cstring>

namespace vorna::gridexport {
namespace {

constexpr int kXlsMaxRows = 65536;
constexpr int kXlsMaxColumns = 256;
constexpr std::uint16_t kFirstCustomFormat = 164;
constexpr std::uint16_t kFirstCellXf = 16;  // 15 style XFs and the default cell XF come first
constexpr std::uint16_t kDefaultCellXf = 15;

// Record identifiers.
enum : std::uint16_t {
  kBof = 0x0809,
  kEof = 0x000A,
  kInterfaceHdr = 0x00E1,
  kMms = 0x00C1,
  kInterfaceEnd = 0x00E2,
  kCodePage = 0x0042,
  kDsf = 0x0161,
  kTabId = 0x013D,
  kFnGroupCount = 0x009C,
  kWindowProtect = 0x0019,
  kProtect = 0x0012,
  kPassword = 0x0013,
  kProt4Rev = 0x01AF,
  kProt4RevPass = 0x01BC,
  kWindow1 = 0x003D,
  kBackup = 0x0040,
  kHideObj = 0x008D,
  kDateMode = 0x0022,
  kPrecision = 0x000E,
  kRefreshAll = 0x01B7,
  kBookBool = 0x00DA,
  kFont = 0x0031,
  kFormat = 0x041E,
  kXf = 0x00E0,
  kStyle = 0x0293,
  kUsesElfs = 0x0160,
  kBoundSheet = 0x0085,
  kCountry = 0x008C,
  kCalcMode = 0x000D,
  kCalcCount = 0x000C,
  kRefMode = 0x000F,
  kIteration = 0x0011,
  kDelta = 0x0010,
  kSaveRecalc = 0x005F,
  kGuts = 0x0080,
  kDefaultRowHeight = 0x0225,
  kWsBool = 0x0081,
  kDefColWidth = 0x0055,
  kColInfo = 0x007D,
  kDimensions = 0x0200,
  kRow = 0x0208,
  kLabelSst = 0x00FD,
  kNumber = 0x0203,
  kBlank = 0x0201,
  kBoolErr = 0x0205,
  kWindow2 = 0x023E,
  kPane = 0x0041,
};

void Simple16(BiffBuffer& b, std::uint16_t id, std::uint16_t value) {
  b.Begin(id);
  b.U16(value);
  b.End();
}

void Bof(BiffBuffer& b, std::uint16_t type) {
  b.Begin(kBof);
  b.U16(0x0600);  // BIFF8
  b.U16(type);    // 0x0005 workbook globals, 0x0010 worksheet
  b.U16(0x0DBB);  // build
  b.U16(0x07CC);  // year
  b.U32(0);       // file history
  b.U32(0x06);    // lowest version that can read the file
  b.End();
}

void Eof(BiffBuffer& b) {
  b.Begin(kEof);
  b.End();
}

std::uint16_t BuiltInFormat(const std::string& code) {
  static const std::map<std::string, std::uint16_t> kBuiltIn = {
      {kExcelGeneralFormat, 0}, {"0", 1}, {"0.00", 2}, {"#,##0", 3}, {"#,##0.00", 4}};
  auto it = kBuiltIn.find(code);
  return it == kBuiltIn.end() ? 0xFFFF : it->second;
}

std::uint8_t HorizontalAlignment(Alignment a) {
  switch (a) {
    case Alignment::Left:
      return 1;
    case Alignment::Center:
      return 2;
    case Alignment::Right:
      return 3;
    case Alignment::Default:
      break;
  }
  return 0;
}

void Xf(BiffBuffer& b, std::uint16_t font, std::uint16_t format, bool style, std::uint8_t align,
        std::uint8_t used) {
  b.Begin(kXf);
  b.U16(font);
  b.U16(format);
  b.U16(style ? 0xFFF5 : 0x0001);                 // locked; a style XF has no parent (0xFFF)
  b.U8(static_cast<std::uint8_t>(0x20 | align));  // bottom, horizontal alignment
  b.U8(0);                                        // rotation
  b.U8(0);                                        // indent, shrink, reading order
  b.U8(used);
  b.U32(0);       // borders
  b.U32(0);       // border colours, no fill
  b.U16(0x20C0);  // pattern colours: system foreground and background
  b.End();
}

void Font(BiffBuffer& b, bool bold) {
  b.Begin(kFont);
  b.U16(200);                // 10 points, in twips
  b.U16(bold ? 0x0001 : 0);  // bit 0 repeats the weight for older readers
  b.U16(0x7FFF);             // automatic colour
  b.U16(bold ? 700 : 400);
  b.U16(0);  // no super/subscript
  b.U8(0);   // no underline
  b.U8(0);   // family
  b.U8(0);   // character set
  b.U8(0);
  b.UnicodeString8(u"Arial");
  b.End();
}

struct Sheet {
  SheetRange range;
  BiffBuffer records;
};

// A worksheet substream: settings, column widths, rows of cells in blocks of 32 rows.
void WriteSheet(const WorkbookSheet& grid, const ExportLayout& layout,
                const std::vector<std::uint16_t>& xf_of_style, SstTable& sst, Sheet& sheet,
                bool first_sheet) {
  const GridSource& source = *grid.source;
  BiffBuffer& b = sheet.records;
  const auto& columns = layout.Columns();
  const auto ncols = static_cast<std::uint16_t>(columns.size());
  const int nrows = sheet.range.row_count + 1;

  Bof(b, 0x0010);
  Simple16(b, kCalcMode, 1);
  Simple16(b, kCalcCount, 100);
  Simple16(b, kRefMode, 1);
  Simple16(b, kIteration, 0);
  b.Begin(kDelta);
  b.F64(0.001);
  b.End();
  Simple16(b, kSaveRecalc, 1);
  b.Begin(kGuts);
  for (int i = 0; i < 4; ++i) b.U16(0);
  b.End();
  b.Begin(kDefaultRowHeight);
  b.U16(0);
  b.U16(0x00FF);
  b.End();
  Simple16(b, kWsBool, 0x04C1);
  Simple16(b, kDefColWidth, 8);
  for (std::uint16_t c = 0; c < ncols; ++c) {
    // Width in 1/256 of the width of '0' in the default font (7 pixels for Arial 10).
    const double px = std::max(0, columns[c].width_px);
    b.Begin(kColInfo);
    b.U16(c);
    b.U16(c);
    b.U16(static_cast<std::uint16_t>(std::min(65535.0, std::floor(px * 256.0 / 7.0 + 0.5))));
    b.U16(kDefaultCellXf);
    b.U16(0);
    b.U16(0);
    b.End();
  }
  b.Begin(kDimensions);
  b.U32(0);
  b.U32(static_cast<std::uint32_t>(nrows));
  b.U16(0);
  b.U16(ncols);
  b.U16(0);
  b.End();

  ExportCell cell;
  for (int block = 0; block < nrows; block += 32) {
    const int block_end = std::min(nrows, block + 32);
    for (int r = block; r < block_end; ++r) {
      b.Begin(kRow);
      b.U16(static_cast<std::uint16_t>(r));
      b.U16(0);
      b.U16(ncols);
      b.U16(0x00FF);  // default height
      b.U16(0);
      b.U16(0);
      b.U32(0x000F0100);
      b.End();
    }
    for (int r = block; r < block_end; ++r) {
      const auto row = static_cast<std::uint16_t>(r);
      for (std::uint16_t c = 0; c < ncols; ++c) {
        if (r == 0) {
          cell.kind = columns[c].caption.empty() ? CellKind::Blank : CellKind::Text;
          cell.text = columns[c].caption;
          cell.style = columns[c].header_style;
        } else {
          layout.Resolve(source.Value(sheet.range.first_row + r - 1, columns[c].source_index), c,
                         cell);
        }
        const std::uint16_t xf = xf_of_style[static_cast<size_t>(cell.style)];
        switch (cell.kind) {
          case CellKind::Blank:
            b.Begin(kBlank);
            b.U16(row);
            b.U16(c);
            b.U16(xf);
            b.End();
            break;
          case CellKind::Number:
            b.Begin(kNumber);
            b.U16(row);
            b.U16(c);
            b.U16(xf);
            b.F64(cell.number);
            b.End();
            break;
          case CellKind::Boolean:
            b.Begin(kBoolErr);
            b.U16(row);
            b.U16(c);
            b.U16(xf);
            b.U8(cell.number != 0.0 ? 1 : 0);
            b.U8(0);  // a Boolean, not an error
            b.End();
            break;
          case CellKind::Text:
            b.Begin(kLabelSst);
            b.U16(row);
            b.U16(c);
            b.U16(xf);
            b.U32(sst.Add(cell.text));
            b.End();
            break;
        }
      }
    }
  }

  b.Begin(kWindow2);
  // Grid, headings, zeros, outline; selected if first; frozen without a split line.
  std::uint16_t options = first_sheet ? 0x06B6 : 0x04B6;
  if (grid.freeze_header) options |= 0x0108;
  b.U16(options);
  b.U16(0);     // top row
  b.U16(0);     // left column
  b.U16(0x40);  // gridline colour
  b.U16(0);
  b.U16(0);  // zoom in page-break preview
  b.U16(0);  // zoom in normal view
  b.U32(0);
  b.End();
  if (grid.freeze_header) {
    b.Begin(kPane);
    b.U16(0);  // no columns frozen
    b.U16(1);  // the header row frozen
    b.U16(1);  // first row shown below it
    b.U16(0);  // first column shown
    b.U8(2);   // the active pane is the lower one
    b.U8(0);
    b.End();
  }
  Eof(b);
}

}  // namespace

void WriteXls(const std::string& path, const GridSource& source) {
  WriteXls(path, std::vector<WorkbookSheet>{{{}, &source, false, false}});
}

void WriteXls(const std::string& path, const std::vector<WorkbookSheet>& grids) {
  const auto plan = PlanSheets(grids, kXlsMaxRows);
  std::vector<ExportLayout> layouts;
  layouts.reserve(grids.size());
  for (const WorkbookSheet& g : grids) layouts.emplace_back(*g.source, kXlsMaxColumns, "XLS");
  const auto out = CreateOutputFile(path);

  // Number formats and cell XFs of every grid's styles, one after the other.
  std::vector<std::pair<std::uint16_t, std::u16string>> custom_formats;
  std::map<std::string, std::uint16_t> format_index;
  std::vector<const CellStyle*> styles;
  std::vector<std::vector<std::uint16_t>> xf_of_style(grids.size());
  for (size_t g = 0; g < grids.size(); ++g) {
    for (const CellStyle& style : layouts[g].Styles()) {
      const std::string& code = style.num_format;
      if (BuiltInFormat(code) == 0xFFFF && !format_index.count(code)) {
        const auto f = static_cast<std::uint16_t>(kFirstCustomFormat + custom_formats.size());
        custom_formats.emplace_back(f, ToUtf16(code, 255));
        format_index.emplace(code, f);
      }
      xf_of_style[g].push_back(static_cast<std::uint16_t>(kFirstCellXf + styles.size()));
      styles.push_back(&style);
    }
  }

  SstTable sst;
  std::vector<Sheet> sheets;
  for (size_t g = 0; g < grids.size(); ++g) {
    for (const SheetRange& range : plan[g]) {
      sheets.push_back(Sheet{range, {}});
      WriteSheet(grids[g], layouts[g], xf_of_style[g], sst, sheets.back(), sheets.size() == 1);
    }
  }

  BiffBuffer g;
  Bof(g, 0x0005);
  Simple16(g, kInterfaceHdr, 1200);
  Simple16(g, kMms, 0);
  g.Begin(kInterfaceEnd);
  g.End();
  Simple16(g, kCodePage, 1200);  // UTF-16
  Simple16(g, kDsf, 0);
  g.Begin(kTabId);
  for (size_t i = 0; i < sheets.size(); ++i) g.U16(static_cast<std::uint16_t>(i + 1));
  g.End();
  Simple16(g, kFnGroupCount, 14);
  Simple16(g, kWindowProtect, 0);
  Simple16(g, kProtect, 0);
  Simple16(g, kPassword, 0);
  Simple16(g, kProt4Rev, 0);
  Simple16(g, kProt4RevPass, 0);
  g.Begin(kWindow1);
  g.U16(0x0168);  // position and size, in twips
  g.U16(0x001E);
  g.U16(0x3A98);
  g.U16(0x2328);
  g.U16(0x0038);  // scroll bars and sheet tabs shown
  g.U16(0);       // active sheet
  g.U16(0);       // first visible tab
  g.U16(1);       // selected sheets
  g.U16(0x0258);  // tab bar width ratio
  g.End();
  Simple16(g, kBackup, 0);
  Simple16(g, kHideObj, 0);
  Simple16(g, kDateMode, 0);  // 1900 date system
  Simple16(g, kPrecision, 1);
  Simple16(g, kRefreshAll, 0);
  Simple16(g, kBookBool, 0);
  // Fonts 0, 2 and 3 regular, 1 bold (the header). There is no font 4 in this numbering.
  Font(g, false);
  Font(g, true);
  Font(g, false);
  Font(g, false);
  for (const auto& [index, code] : custom_formats) {
    g.Begin(kFormat);
    g.U16(index);
    g.UnicodeString16(code);
    g.End();
  }
  Xf(g, 0, 0, true, 0, 0x00);  // Normal style
  for (int i = 1; i < 15; ++i) Xf(g, 0, 0, true, 0, 0xF4);
  Xf(g, 0, 0, false, 0, 0x00);  // default cell XF
  for (const CellStyle* s : styles) {
    std::uint16_t f = BuiltInFormat(s->num_format);
    if (f == 0xFFFF) f = format_index.at(s->num_format);
    Xf(g, s->bold ? 1 : 0, f, false, HorizontalAlignment(s->align), 0xFC);
  }
  g.Begin(kStyle);
  g.U16(0x8000);  // built-in style on XF 0
  g.U8(0);        // Normal
  g.U8(0xFF);
  g.End();
  Simple16(g, kUsesElfs, 1);
  std::vector<std::size_t> sheet_offset_fields;
  for (const Sheet& s : sheets) {
    g.Begin(kBoundSheet);
    sheet_offset_fields.push_back(g.Size());
    g.U32(0);  // patched below
    g.U8(0);   // visible
    g.U8(0);   // worksheet
    g.UnicodeString8(ToUtf16(s.range.name, 31));
    g.End();
  }
  g.Begin(kCountry);
  g.U16(55);
  g.U16(55);
  g.End();
  sst.Write(g);
  Eof(g);

  std::size_t offset = g.Size();
  for (size_t i = 0; i < sheets.size(); ++i) {
    g.Patch32(sheet_offset_fields[i], static_cast<std::uint32_t>(offset));
    offset += sheets[i].records.Size();
  }
  std::vector<std::uint8_t>& stream = g.Bytes();
  stream.reserve(offset);
  for (Sheet& s : sheets) {
    stream.insert(stream.end(), s.records.Bytes().begin(), s.records.Bytes().end());
    std::vector<std::uint8_t>().swap(s.records.Bytes());
  }
  if (!WriteCompoundFile(*out, u"Workbook", stream))
    ThrowWriteError(path, std::strerror(out->Error()));
  CommitOutputFile(*out, path);
}

}  // namespace vorna::gridexport
