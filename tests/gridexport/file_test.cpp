// Round trip of both spreadsheet writers through independent readers (openpyxl for XLSX,
// xlrd for XLS, run by read_back.py): every cell's type, value and number format, the
// header row, widths, hidden columns, sheet splitting, and the failure paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/gridexport/export_error.h"
#include "platform/gridexport/spreadsheet_writer.h"
#include "tests/gridexport/memory_source.h"

namespace vorna::gridexport {
namespace {

namespace fs = std::filesystem;
using core::DateTime;
using core::FieldType;
using core::Variant;
using testing::MemorySource;

// ---- reading back ---------------------------------------------------------------------

std::string Unhex(const std::string& h) {
  // A lone "-" stands for an empty string. The lines are split at whitespace, so a truly empty
  // value would vanish and shift the values after it.
  if (h == "-") return {};
  std::string out;
  // Takes two hex digits per byte, so "4b47" becomes "KG". An odd digit left at the end is
  // ignored.
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

// The type codes are s for text, n number, d date, b boolean and e empty. The default 'e' matters:
// a cell the reader does not report is compared as a default ReadCell.
struct ReadCell {
  char type = 'e';
  std::string value;  // text, number as printed, date as YYYY-MM-DDTHH:MM:SS
  std::string format;
  bool bold = false;
  std::string align;
};

// Cells are keyed by zero-based row and column, with the header in row 0. The counts are one past
// the highest index reported, so they include the header.
struct ReadSheet {
  std::string name;
  std::string pane = "-";    // first unfrozen cell
  std::string filter = "-";  // autofilter range (XLSX)
  std::map<int, double> widths;
  std::map<std::pair<int, int>, ReadCell> cells;
  int rows = 0, cols = 0;
};

struct ReadBook {
  std::vector<ReadSheet> sheets;
  std::vector<std::string> warnings;
};

// values_only: cell types and values a row at a time (fast enough for large XLS files).
ReadBook ReadBack(const std::string& path, bool values_only = false) {
  // The quotes keep a path with spaces in one piece, though a quote inside the path would end them
  // early. Error output is merged into the same stream so that a Python traceback ends up in the
  // exception below.
  const std::string cmd = std::string(GRIDEXPORT_PYTHON) + " " + GRIDEXPORT_READER + " '" + path +
                          "'" + (values_only ? " --values" : "") + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) throw std::runtime_error("cannot run the reader");
  std::string text;
  // Reads to the end before pclose. A reader left with a full pipe would block on writing while
  // pclose waits for it to finish.
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  const int status = pclose(p);
  if (status != 0) throw std::runtime_error("reader failed:\n" + text.substr(0, 4000));

  ReadBook book;
  std::istringstream in(text);
  std::string line;
  // Each line is a tag followed by values separated by whitespace. Names, texts and formats arrive
  // in hex because they may hold spaces or line breaks.
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string tag;
    ls >> tag;
    if (tag == "sheet") {
      int index;
      std::string name;
      ls >> index >> name;
      // The index in the line is read but not used for placing: sheets are appended as they come.
      // The reader must therefore announce them in order and before any line that refers to them,
      // or at() throws.
      book.sheets.push_back({Unhex(name), "-", "-", {}, {}, 0, 0});
    } else if (tag == "pane") {
      int sheet;
      ls >> sheet;
      ls >> book.sheets.at(sheet).pane;
    } else if (tag == "filter") {
      int sheet;
      ls >> sheet;
      ls >> book.sheets.at(sheet).filter;
    } else if (tag == "width") {
      int sheet, col;
      double w;
      ls >> sheet >> col >> w;
      book.sheets.at(sheet).widths[col] = w;
    } else if (tag == "cell") {
      int sheet, row, col, bold;
      ReadCell c;
      std::string value, format;
      ls >> sheet >> row >> col >> c.type >> value >> format >> bold >> c.align;
      // Only text is hex-coded. Numbers, dates and booleans are taken as printed.
      c.value = c.type == 's' ? Unhex(value) : value;
      c.format = Unhex(format);
      c.bold = bold != 0;
      ReadSheet& s = book.sheets.at(sheet);
      s.cells[{row, col}] = c;
      s.rows = std::max(s.rows, row + 1);
      s.cols = std::max(s.cols, col + 1);
    } else if (tag == "row") {
      // The form used with --values: one line holds a whole row, each item being a type letter, a
      // separator character and the value. Format, boldness and alignment keep their defaults, so
      // a test that checks those must read without values_only.
      int sheet, row;
      ls >> sheet >> row;
      ReadSheet& s = book.sheets.at(sheet);
      std::string item;
      int col = 0;
      for (; ls >> item; ++col) {
        ReadCell c;
        c.type = item[0];
        c.value = c.type == 's' ? Unhex(item.substr(2)) : item.substr(2);
        s.cells[{row, col}] = c;
      }
      s.rows = std::max(s.rows, row + 1);
      // col is already one past the last item here, so it needs no + 1 as in the "cell" branch.
      s.cols = std::max(s.cols, col);
    } else if (tag == "warning") {
      std::string w;
      ls >> w;
      book.warnings.push_back(Unhex(w));
    } else {
      // Since error output is merged in, a stray message from a run that otherwise succeeded also
      // ends here and does not pass unnoticed.
      throw std::runtime_error("unexpected reader output: " + line);
    }
  }
  return book;
}

// ---- the case table -------------------------------------------------------------------

struct Expect {
  Variant value;       // what the grid holds
  char type;           // what the reader must see: s n d b e
  std::string text;    // expected text, number or date (ISO); empty for e
  std::string format;  // expected number format; unchecked when empty
};

// The table is written by column, but index r across all columns forms one record. Every column
// therefore needs the same number of cells.
struct ColumnCase {
  GridColumn column;
  std::string reader_align;  // expected horizontal alignment of the data cells
  std::vector<Expect> cells;
};

// Without a time the value is midnight, which the writers show as a plain date when the column has
// no format of its own.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime::FromParts({y, mo, d, h, mi, s, 0});
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

GridColumn Col(std::string caption, FieldType kind, std::string fmt, int width,
               Alignment align = Alignment::Default) {
  GridColumn c;
  c.caption = std::move(caption);
  c.kind = kind;
  c.display_format = std::move(fmt);
  c.width_px = width;
  c.alignment = align;
  return c;
}

// Ten columns, one of them hidden, with five cells each. A new record means one more cell in every
// column, and the row count of 6 in the test below changes with it.
std::vector<ColumnCase> Cases() {
  const Variant null = Variant::Null();
  // Each of these three strings is larger than the 8,224 data bytes a BIFF8 record can hold, so in
  // XLS they must run on into continuation records. They cover one-byte text, two-byte text and
  // surrogate pairs.
  const std::string latin_long = Repeat("Fraldinha bovina resfriada ", 400);  // 10,800 bytes
  const std::string wide_long = Repeat("ç€", 5000);                           // 10,000 UTF-16 units
  const std::string emoji_long = Repeat("\xF0\x9F\xA5\xA9", 6000);            // 12,000 units, pairs
  GridColumn hidden = Col("Oculta", FieldType::Integer, "0", 50);
  // The expectations listed for this column are not compared, since the test skips it. Its value 7
  // only shows that a filled hidden column takes up no place in the sheet.
  hidden.visible = false;
  // The formats change on the way: extra grouping marks collapse to "#,##0.00", and "nn" for
  // minutes becomes "mm". The percent sign is quoted because a bare one makes a spreadsheet
  // multiply by 100, so 18 would show as 1800 %. Null, empty text and bytes all give an empty
  // cell, and 40,000 characters are cut to 32,767.
  return {
      {Col("Nota Saída", FieldType::Integer, "0", 90, Alignment::Right),
       "right",
       {{Variant(std::int32_t{1001}), 'n', "1001", "0"},
        {Variant(std::int32_t{0}), 'n', "0", "0"},
        {Variant(std::int64_t{9007199254740}), 'n', "9007199254740", "0"},
        {null, 'e', "", ""},
        {Variant(std::int32_t{-5}), 'n', "-5", "0"}}},
      {Col("Cliente / Fornecedor", FieldType::String, "", 135),
       "general",
       {{Variant("Açougue São João Ltda."), 's', "Açougue São João Ltda.", "General"},
        {Variant(""), 'e', "", ""},
        {Variant(latin_long), 's', latin_long, "General"},
        {Variant("Preço € – \xF0\x9F\xA5\xA9 carne"), 's', "Preço € – \xF0\x9F\xA5\xA9 carne",
         "General"},
        {Variant("linha1\nlinha2"), 's', "linha1\nlinha2", "General"}}},
      {Col("Observação", FieldType::String, "", 200, Alignment::Left),
       "left",
       {{Variant(wide_long), 's', wide_long, ""},
        {Variant(std::string(40000, 'x')), 's', std::string(32767, 'x'), ""},  // cell limit
        {null, 'e', "", ""},
        {Variant(emoji_long), 's', emoji_long, ""},
        {Variant("Açougue São João Ltda."), 's', "Açougue São João Ltda.", ""}}},  // shared
      {Col("Valor Total", FieldType::Float, "#,###,###,##0.00", 85),
       "general",
       {{Variant(1234567.891), 'n', "1234567.891", "#,##0.00"},
        {Variant(-0.5), 'n', "-0.5", "#,##0.00"},
        {Variant(0.0), 'n', "0", "#,##0.00"},
        {null, 'e', "", ""},
        {Variant(1e15), 'n', "1e+15", "#,##0.00"}}},
      {hidden,
       "",
       {{Variant(std::int32_t{7}), 'e', "", ""},
        {null, 'e', "", ""},
        {null, 'e', "", ""},
        {null, 'e', "", ""},
        {null, 'e', "", ""}}},
      {Col("Peso Bruto", FieldType::Float, "##,##0.00", 80),
       "general",
       {{Variant(10.25), 'n', "10.25", "#,##0.00"},
        {Variant(25000.0), 'n', "25000", "#,##0.00"},
        {null, 'e', "", ""},
        {Variant(0.125), 'n', "0.125", "#,##0.00"},
        {Variant(std::int32_t{3}), 'n', "3", "#,##0.00"}}},
      {Col("Alíquota", FieldType::Float, ",0.00 %", 70, Alignment::Center),
       "center",
       {{Variant(18.0), 'n', "18", "#,##0.00\" %\""},
        {Variant(7.5), 'n', "7.5", "#,##0.00\" %\""},
        {Variant(0.0), 'n', "0", "#,##0.00\" %\""},
        {null, 'e', "", ""},
        {Variant(std::int32_t{12}), 'n', "12", "#,##0.00\" %\""}}},
      {Col("Emissão", FieldType::DateTime, "", 75),
       "general",
       {{Variant(At(2024, 3, 15)), 'd', "2024-03-15T00:00:00", "dd/mm/yyyy"},
        {Variant(At(2024, 3, 15, 14, 30, 5)), 'd', "2024-03-15T14:30:05", "dd/mm/yyyy hh:mm:ss"},
        {null, 'e', "", ""},
        {Variant(At(1999, 12, 31)), 'd', "1999-12-31T00:00:00", "dd/mm/yyyy"},
        {Variant(At(2000, 2, 29, 23, 59, 59)), 'd', "2000-02-29T23:59:59", "dd/mm/yyyy hh:mm:ss"}}},
      {Col("Data Cancelamento", FieldType::DateTime, "dd/mm/yyyy hh:nn", 130),
       "general",
       {{null, 'e', "", ""},
        {Variant(At(2023, 11, 2, 8, 5, 0)), 'd', "2023-11-02T08:05:00", "dd/mm/yyyy hh:mm"},
        {Variant(At(2023, 11, 3)), 'd', "2023-11-03T00:00:00", "dd/mm/yyyy hh:mm"},
        {null, 'e', "", ""},
        {Variant(""), 'e', "", ""}}},
      {Col("Quantidade", FieldType::Integer, "", 60),
       "general",
       {{Variant(std::int64_t{42}), 'n', "42", "General"},
        {Variant(true), 'b', "1", ""},
        {Variant(false), 'b', "0", ""},
        {Variant(core::Bytes{1, 2, 3}), 'e', "", ""},
        {Variant(std::int32_t{-1}), 'n', "-1", "General"}}},
  };
}

MemorySource SourceOf(const std::vector<ColumnCase>& cases) {
  MemorySource src;
  for (const auto& c : cases) src.columns.push_back(c.column);
  // Turns the columns into records. The length comes from the first column, so the table must not
  // be empty and no other column may be shorter.
  for (size_t r = 0; r < cases[0].cells.size(); ++r) {
    std::vector<Variant> row;
    for (const auto& c : cases) row.push_back(c.cells[r].value);
    src.rows.push_back(std::move(row));
  }
  return src;
}

// ---- fixtures -------------------------------------------------------------------------

class GridExportDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs apart. For a parameterized test the name
    // has the form "Test/Xlsx", so the slash adds a folder level and create_directories is needed
    // to make both.
    dir_ = fs::temp_directory_path() /
           ("gridexport_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left, since tests compare the full
    // listing of the folder.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    // directory_iterator gives no particular order, so the names are sorted before tests compare
    // them. Temporary files are listed like any others, which is how leftovers show up.
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
};

// Both function members are filled with the same overloaded name. The type of each pointer picks
// the overload: a single grid source, or a list of sheets.
struct Writer {
  const char* name;
  const char* ext;
  void (*write)(const std::string&, const GridSource&);
  void (*write_book)(const std::string&, const std::vector<WorkbookSheet>&);
};

class GridExportFile : public GridExportDir, public ::testing::WithParamInterface<Writer> {};

// Each TEST_P below runs once per writer, with "Xlsx" or "Xls" at the end of its name.
INSTANTIATE_TEST_SUITE_P(Formats, GridExportFile,
                         ::testing::Values(Writer{"Xlsx", ".xlsx", &WriteXlsx, &WriteXlsx},
                                           Writer{"Xls", ".xls", &WriteXls, &WriteXls}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(GridExportFile, EveryCellReadsBackWithItsTypeValueAndFormat) {
  const auto cases = Cases();
  const std::string path = Path(std::string("notas") + GetParam().ext);
  GetParam().write(path, SourceOf(cases));

  const ReadBook book = ReadBack(path);
  // The streamed part is evaluated only when the check fails, and then there is at least one
  // warning, so index 0 exists.
  EXPECT_TRUE(book.warnings.empty()) << book.warnings[0];
  ASSERT_EQ(book.sheets.size(), 1u);
  const ReadSheet& sheet = book.sheets[0];
  EXPECT_EQ(sheet.name, "Planilha1");
  EXPECT_EQ(sheet.rows, 6);

  // Counts visible columns only. The hidden one is fifth in the table, so "Peso Bruto", at index 5
  // there, is expected in sheet column 4.
  int out_col = 0;
  for (const auto& c : cases) {
    if (!c.column.visible) continue;
    SCOPED_TRACE(c.column.caption);
    const ReadCell& header = sheet.cells.at({0, out_col});
    EXPECT_EQ(header.type, 's');
    EXPECT_EQ(header.value, c.column.caption);
    EXPECT_TRUE(header.bold);
    EXPECT_EQ(header.align, "center");
    ASSERT_TRUE(sheet.widths.count(out_col));
    // Widths are in characters of 7 pixels: 90 pixels give about 12.857. The tolerance covers
    // rounding, as XLS stores widths in steps of 1/256 of a character.
    EXPECT_NEAR(sheet.widths.at(out_col), c.column.width_px / 7.0, 0.02);

    for (size_t r = 0; r < c.cells.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r + 1));
      const Expect& e = c.cells[r];
      // Data starts at sheet row 1, below the header. A cell missing from the map counts as empty,
      // so both ways of leaving a cell blank satisfy type 'e'.
      auto it = sheet.cells.find({static_cast<int>(r) + 1, out_col});
      const ReadCell cell = it == sheet.cells.end() ? ReadCell{} : it->second;
      // Stops here on a wrong type, because the next step would call std::stod on text that may
      // not be a number.
      ASSERT_EQ(cell.type, e.type) << cell.value.substr(0, 80);
      if (e.type == 'n') {
        // Compares as numbers, so a reader printing 1e+15 in another notation still matches.
        EXPECT_EQ(std::stod(cell.value), std::stod(e.text));
      } else if (e.type != 'e') {
        // EXPECT_TRUE with a shortened message, because EXPECT_EQ would print strings of many
        // thousand bytes in full.
        EXPECT_TRUE(cell.value == e.text)
            << "got " << cell.value.size() << " bytes: " << cell.value.substr(0, 80);
      }
      if (!e.format.empty()) {
        EXPECT_EQ(cell.format, e.format);
      }
      if (e.type != 'e') {
        EXPECT_FALSE(cell.bold);
        EXPECT_EQ(cell.align, c.reader_align);
      }
    }
    ++out_col;
  }
  EXPECT_EQ(sheet.cols, out_col) << "the hidden column must be left out";
  // The export is the only entry in the folder, so no temporary file was left beside it.
  EXPECT_EQ(Listing(), std::vector<std::string>{std::string("notas") + GetParam().ext});
}

TEST_P(GridExportFile, EmptyGridGivesTheHeaderRowOnly) {
  MemorySource src;
  src.columns = {Col("Nota Saída", FieldType::Integer, "0", 90)};
  const std::string path = Path(std::string("vazio") + GetParam().ext);
  GetParam().write(path, src);
  const ReadBook book = ReadBack(path);
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].rows, 1);
  EXPECT_EQ(book.sheets[0].cells.at({0, 0}).value, "Nota Saída");
}

// Two grids in one workbook: the data under a frozen, filtered header, and a named sheet
// whose single value column mixes text, numbers and dates, each keeping its own styles.
TEST_P(GridExportFile, SeveralGridsEachWithItsOwnSheetAndHeaderOptions) {
  MemorySource dados;
  dados.columns = {Col("C.N.P.J.", FieldType::String, "", 100),
                   Col("Valor", FieldType::Float, "#,##0.00", 80),
                   Col("Emissão", FieldType::DateTime, "", 75)};
  dados.rows = {{Variant("01234567000189"), Variant(10.5), Variant(At(2024, 1, 2))},
                {Variant("98765432000110"), Variant(-3.0), Variant(At(2024, 12, 31))}};
  MemorySource filtro;
  filtro.columns = {Col("Filtro", FieldType::String, "", 120),
                    Col("Valor", FieldType::String, "", 300)};
  // The column is declared as text, yet its values are an integer and a date. The checks on rows 2
  // and 3 show that the writers go by each value's own type.
  filtro.rows = {{Variant("Empresa"), Variant("1 - Frigorífico")},
                 {Variant("Linhas"), Variant(std::int32_t{2})},
                 {Variant("Exportado em"), Variant(At(2025, 6, 7, 8, 9, 10))}};

  const std::string path = Path(std::string("livro") + GetParam().ext);
  // The empty name is replaced by the default "Planilha1". The first sheet has both header options
  // on, the second both off. The sources are passed by address and must live until the call
  // returns.
  GetParam().write_book(path, {{"", &dados, true, true}, {"Filtro", &filtro, false, false}});
  const ReadBook book = ReadBack(path);
  EXPECT_TRUE(book.warnings.empty()) << book.warnings[0];
  ASSERT_EQ(book.sheets.size(), 2u);
  const ReadSheet& d = book.sheets[0];
  const ReadSheet& f = book.sheets[1];
  EXPECT_EQ(d.name, "Planilha1");
  EXPECT_EQ(f.name, "Filtro");
  EXPECT_EQ(d.pane, "A2");
  EXPECT_EQ(f.pane, "-");
  // The filter range is reported for XLSX only. A1:C3 spans three columns and the header with its
  // two records.
  if (std::string(GetParam().ext) == ".xlsx") {
    EXPECT_EQ(d.filter, "A1:C3");
    EXPECT_EQ(f.filter, "-");
  }
  // Stays text, so the leading zero survives.
  EXPECT_EQ(d.cells.at({1, 0}).type, 's');
  EXPECT_EQ(d.cells.at({1, 0}).value, "01234567000189");
  EXPECT_EQ(d.cells.at({2, 1}).format, "#,##0.00");
  EXPECT_EQ(d.cells.at({2, 2}).value, "2024-12-31T00:00:00");
  EXPECT_TRUE(f.cells.at({0, 1}).bold);
  EXPECT_EQ(f.cells.at({1, 1}).value, "1 - Frigorífico");
  EXPECT_EQ(f.cells.at({2, 1}).type, 'n');
  EXPECT_EQ(f.cells.at({2, 1}).value, "2");
  EXPECT_EQ(f.cells.at({3, 1}).type, 'd');
  EXPECT_EQ(f.cells.at({3, 1}).value, "2025-06-07T08:09:10");
  // With no format on the column, a date that has a time gets the default one with seconds.
  EXPECT_EQ(f.cells.at({3, 1}).format, "dd/mm/yyyy hh:mm:ss");
  EXPECT_FALSE(f.cells.at({3, 1}).bold);

  // Two sheets of the same name (in any capitalisation) are refused before any file is made.
  const std::string twice = Path(std::string("duas") + GetParam().ext);
  // The names differ only in capitals, and the message quotes the second one as it was given.
  // ADD_FAILURE catches the case where nothing is thrown.
  try {
    GetParam().write_book(twice, {{"Filtro", &dados}, {"FILTRO", &filtro}});
    ADD_FAILURE() << "no error";
  } catch (const ExportError& e) {
    EXPECT_STREQ(e.what(), "Há duas planilhas com o nome \"FILTRO\".");
  }
  EXPECT_FALSE(fs::exists(twice));
}

TEST_P(GridExportFile, FailuresThrowAClearErrorAndLeaveTheTargetAlone) {
  const auto cases = Cases();
  const std::string ext = GetParam().ext;

  // A folder that does not exist.
  const std::string missing = Path("nao_existe/notas" + ext);
  try {
    GetParam().write(missing, SourceOf(cases));
    ADD_FAILURE() << "no error";
  } catch (const ExportError& e) {
    // Checks only the beginning of the message, as what follows the colon is left open. rfind with
    // position 0 is a starts-with test.
    EXPECT_EQ(
        std::string(e.what()).rfind("Não foi possível criar o arquivo \"" + missing + "\": ", 0),
        0u)
        << e.what();
  }

  // The target is a folder: the file is written but cannot take its place.
  fs::create_directory(Path("pasta" + ext));
  EXPECT_THROW(
      {
        try {
          // The inner handler checks the text and rethrows, so that EXPECT_THROW still sees the
          // exception.
          GetParam().write(Path("pasta" + ext), SourceOf(cases));
        } catch (const ExportError& e) {
          EXPECT_EQ(std::string(e.what()).rfind("Não foi possível gravar o arquivo", 0), 0u);
          throw;
        }
      },
      ExportError);

  // The source fails half-way: its error passes through and an existing file survives.
  const std::string target = Path("notas" + ext);
  // The temporary stream is closed at the end of this statement, so the old contents are on disk
  // before the export starts.
  std::ofstream(target) << "previous contents";
  MemorySource failing = SourceOf(cases);
  failing.fail_at_row = 3;
  EXPECT_THROW(GetParam().write(target, failing), std::runtime_error);
  std::ifstream in(target);
  std::string contents((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(contents, "previous contents");

  // A successful export replaces it, keeping its permissions.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  GetParam().write(target, SourceOf(cases));
  EXPECT_EQ(ReadBack(target).sheets.size(), 1u);
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Covers every attempt in this test at once. The folder "pasta" made above is still there and
  // belongs in the list.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"notas" + ext, "pasta" + ext}))
      << "no temporary file may remain";
}

TEST_F(GridExportDir, XlsRefusesMoreThan256VisibleColumns) {
  MemorySource src;
  // 258 columns with the first one hidden leave 257 visible, one over the limit. Hiding another
  // below brings the count to exactly 256.
  for (int i = 0; i < 258; ++i)
    src.columns.push_back(Col("C" + std::to_string(i), FieldType::Integer, "", 40));
  src.columns[0].visible = false;
  const std::string path = Path("largo.xls");
  try {
    WriteXls(path, src);
    ADD_FAILURE() << "no error";
  } catch (const ExportError& e) {
    EXPECT_STREQ(e.what(),
                 "A grade tem 257 colunas visíveis, e o formato XLS aceita no máximo 256.");
  }
  EXPECT_TRUE(Listing().empty());
  // 256 visible columns fit.
  src.columns[1].visible = false;
  // Records hold a value for every column, hidden ones included, hence 258 values although only
  // 256 are written.
  src.rows.assign(2, std::vector<Variant>(258, Variant(std::int32_t{1})));
  WriteXls(path, src);
  EXPECT_EQ(ReadBack(path).sheets.at(0).cols, 256);
}

// 70,000 records do not fit one XLS sheet: they continue on a second one, each under its own
// header. The stream (about 8 MB) needs more FAT sectors than the header lists, so the
// compound file's DIFAT chain is read too; 70,000 distinct strings fill many SST records.
TEST_F(GridExportDir, XlsSplitsLargeGridsAcrossSheets) {
  MemorySource src;
  src.columns = {Col("Texto", FieldType::String, "", 80)};
  for (int c = 0; c < 4; ++c)
    src.columns.push_back(Col("V" + std::to_string(c), FieldType::Float, ",0.00", 60));
  const int rows = 70000;
  for (int r = 0; r < rows; ++r) {
    std::vector<Variant> row;
    row.reserve(5);
    // The two endings alternate between text that fits in one byte per character and text with
    // "€", which does not, so the string table mixes both BIFF8 encodings.
    row.emplace_back("Linha " + std::to_string(r) + (r % 2 ? " ção" : " €"));
    // Each value is different and ends in a quarter, which a double holds exactly: r = 2 and c = 3
    // give 23.25. A misplaced cell is noticed and the comparison can be exact.
    for (int c = 0; c < 4; ++c) row.emplace_back(r * 10.0 + c + 0.25);
    src.rows.push_back(std::move(row));
  }
  const std::string path = Path("grande.xls");
  WriteXls(path, src);
  // The header lists 109 FAT sectors, each with 128 entries for sectors of 512 bytes, which covers
  // 7,143,424 bytes. Only a larger file needs the DIFAT chain, so this guards the purpose of the
  // test.
  ASSERT_GT(fs::file_size(path), 109u * 128u * 512u);

  const ReadBook book = ReadBack(path, true);
  EXPECT_TRUE(book.warnings.empty()) << book.warnings[0];
  ASSERT_EQ(book.sheets.size(), 2u);
  EXPECT_EQ(book.sheets[1].name, "Planilha2");
  // A sheet holds 65,536 rows: the header and 65,535 records. The other 4,465 go to the second
  // sheet, which has 4,466 rows with its own header.
  EXPECT_EQ(book.sheets[0].rows, 65536);
  EXPECT_EQ(book.sheets[1].rows, rows - 65535 + 1);
  // Counted over 350,000 cells and checked once, so a systematic error does not print a failure
  // for each cell.
  int mismatches = 0;
  for (int r = 0; r < rows; ++r) {
    // Record 65534 is in the last row of the first sheet, and record 65535 in row 1 of the second.
    const ReadSheet& s = book.sheets[r < 65535 ? 0 : 1];
    const int sr = (r < 65535 ? r : r - 65535) + 1;
    if (s.cells.at({sr, 0}).value != src.rows[r][0].AsString()) ++mismatches;
    for (int c = 1; c < 5; ++c) {
      const ReadCell& cell = s.cells.at({sr, c});
      if (cell.type != 'n' || std::stod(cell.value) != src.rows[r][c].AsFloat()) ++mismatches;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(book.sheets[1].cells.at({0, 0}).value, "Texto");
}

}  // namespace
}  // namespace vorna::gridexport
