// Job model rules: which prints land, overprinting, page breaks, styles and characters.
#include "platform/textprint/job.h"

#include <gtest/gtest.h>

#include "platform/textprint/style.h"

namespace vorna::textprint {
namespace {

// Line text comes back as code points and is encoded here, so offsets into the result count bytes
// from 0 while columns count from 1. The two agree only while the line is ASCII: byte 165 is then
// column 166.
std::string Line(const Grid& grid, int line) { return EncodeUtf8(grid.LineText(line)); }

TEST(Job, PlacementRules) {
  struct Case {
    int columns;
    int line;
    int column;
    bool kept;
  };
  // With the default page of 72 lines, a line number may still run to 999, so 73 and 84 are kept
  // and 1000 is not. The column limit is the job's own width: 171 is refused at 170 columns, 1000
  // at 999.
  const Case cases[] = {
      {170, 1, 1, true},   {170, 72, 170, true},  {170, 0, 1, false},  {170, -3, 5, false},
      {170, 1, 0, false},  {170, 1, 171, false},  {170, 73, 1, true},  {170, 84, 10, true},
      {170, 999, 1, true}, {170, 1000, 1, false}, {999, 1, 999, true}, {999, 1, 1000, false},
  };
  for (const Case& c : cases) {
    JobSettings settings;
    settings.columns = c.columns;
    Job job(settings);
    EXPECT_EQ(job.Print(c.line, c.column, 0, "X"), c.kept)
        << "line " << c.line << " column " << c.column << " of " << c.columns;
    // A refused print leaves no trace: the page is only created by the first print that is kept,
    // so the count stays 0.
    EXPECT_EQ(job.PageCount(), c.kept ? 1 : 0);
    if (c.kept) {
      EXPECT_EQ(job.PageAt(0).Resolve(settings).At(c.line, c.column).ch, U'X');
    }
  }
  Job job{JobSettings{}};
  // Empty text is refused even at a valid position, and it creates no page either.
  EXPECT_FALSE(job.Print(5, 5, 0, ""));
  EXPECT_EQ(job.PageCount(), 0);
}

TEST(Job, TextPastTheLastColumnIsCutOff) {
  JobSettings settings;
  Job job(settings);
  // Five characters from column 168 fill 168, 169 and 170 with A, B and C; D and E would need 171
  // and 172. Losing the tail is not a refusal, so Print still returns true.
  ASSERT_TRUE(job.Print(3, 168, 0, "ABCDE"));
  const Grid grid = job.PageAt(0).Resolve(settings);
  EXPECT_EQ(grid.Columns(), 170);
  EXPECT_EQ(Line(grid, 3).substr(165), "  ABC");
  // Reading a cell beyond the width gives a blank instead of failing.
  EXPECT_EQ(grid.At(3, 171).ch, U' ');
}

TEST(Job, LaterPrintsReplaceEarlierOnesCellByCell) {
  JobSettings settings;
  settings.columns = 10;
  Job job(settings);
  // The first print fills columns 1 to 6, and the second replaces only C and D in columns 3 and 4.
  job.Print(2, 1, 0, "ABCDEF");
  job.Print(2, 3, kBold, "xy");
  EXPECT_EQ(Line(job.PageAt(0).Resolve(settings), 2), "ABxyEF    ");
  job.Print(2, 5, kPitch12, " Z");  // a blank replaces too
  const Grid grid = job.PageAt(0).Resolve(settings);
  EXPECT_EQ(Line(grid, 2), "ABxy Z    ");
  // A cell takes its style together with its character from the last print that covered it. Column
  // 4 is therefore bold, the blank in column 5 carries the pitch of the third print, and column 1
  // still has the style of the first.
  EXPECT_EQ(grid.At(2, 4), (Cell{U'y', kBold}));
  EXPECT_EQ(grid.At(2, 5), (Cell{U' ', kPitch12}));
  EXPECT_EQ(grid.At(2, 1), (Cell{U'A', 0}));
  // The order of arrival decides, not the order of columns.
  Job reversed(settings);
  reversed.Print(1, 3, 0, "xy");
  reversed.Print(1, 1, 0, "ABCDEF");
  EXPECT_EQ(Line(reversed.PageAt(0).Resolve(settings), 1), "ABCDEF    ");
}

TEST(Job, PrintsComeInAnyOrderAndAreSortedByLineColumnAndArrival) {
  Job job{JobSettings{}};
  job.Print(43, 26, 0, "total");
  job.Print(21, 5, 0, "item");
  job.Print(43, 9, 0, "desconto");
  job.Print(21, 5, 0, "again");
  job.Print(1, 150, 0, "head");
  std::vector<std::string> order;
  for (const PrintItem* item : job.PageAt(0).SortedItems())
    order.push_back(std::to_string(item->line) + ":" + std::to_string(item->column) + ":" +
                    std::string(item->text));
  EXPECT_EQ(order, (std::vector<std::string>{"1:150:head", "21:5:item", "21:5:again",
                                             "43:9:desconto", "43:26:total"}));
}

TEST(Job, PagesFollowNewPage) {
  JobSettings settings;
  Job job(settings);
  EXPECT_EQ(job.PageCount(), 0);
  job.Print(1, 1, 0, "one");
  EXPECT_EQ(job.PageCount(), 1);
  job.NewPage();
  EXPECT_EQ(job.PageCount(), 2);
  job.Print(1, 1, 0, "two");
  // Two page breaks in a row leave an empty page between them, which is kept and counted: one page
  // from the first print plus three breaks makes 4.
  job.NewPage();
  job.NewPage();
  job.Print(2, 1, 0, "four");
  ASSERT_EQ(job.PageCount(), 4);
  EXPECT_EQ(Line(job.PageAt(0).Resolve(settings), 1).substr(0, 3), "one");
  EXPECT_EQ(Line(job.PageAt(1).Resolve(settings), 1).substr(0, 3), "two");
  EXPECT_TRUE(job.PageAt(2).Empty());
  EXPECT_EQ(Line(job.PageAt(3).Resolve(settings), 2).substr(0, 4), "four");
  // Page indexes start at 0, so 4 is the first one past the end of a four-page job.
  EXPECT_THROW(job.PageAt(4), std::out_of_range);
}

TEST(Job, StylesAreKeptInCells) {
  JobSettings settings;
  Job job(settings);
  job.Print(4, 5, kExpanded, "EMPRESA");
  job.Print(11, 5, kPitch17, "VENDA");
  job.Print(48, 103, kPitch12 | 1024, "ABC1234");  // unknown bits are dropped
  const Grid grid = job.PageAt(0).Resolve(settings);
  EXPECT_EQ(grid.At(4, 5), (Cell{U'E', kExpanded}));
  // A styled character still takes one cell: the seven letters of EMPRESA fill columns 5 to 11
  // even when expanded, and column 12 stays a default cell.
  EXPECT_EQ(grid.At(4, 11), (Cell{U'A', kExpanded}));
  EXPECT_EQ(grid.At(11, 9), (Cell{U'A', kPitch17}));
  EXPECT_EQ(grid.At(48, 109), (Cell{U'4', kPitch12}));
  EXPECT_EQ(grid.At(4, 12), Cell{});
}

TEST(Job, CellsHoldCharactersNotBytes) {
  JobSettings settings;
  settings.columns = 12;
  Job job(settings);
  job.Print(1, 1, 0, "AÇÃO é");
  // Base letters and combining marks are joined, so five code points give three cells. The literal
  // is split because a hex escape takes every hex digit after it, and the A would otherwise become
  // part of the escape.
  job.Print(2, 1, 0,
            "C\xCC\xA7"
            "A"
            "\xCC\x83"
            "O");  // combining cedilla and tilde
  // Each control character becomes one blank and none is removed: ESC, tab, CR, LF and DEL give
  // five blanks, so the nine input bytes fill nine cells.
  job.Print(3, 1, 0,
            "a\x1B"
            "E\tb\r\nc\x7F");             // control characters
  job.Print(4, 1, 0, "caf\xE9!");         // a Latin-1 byte, not UTF-8
  // The last byte starts a two-byte sequence that never ends, so it is read by itself as Latin-1,
  // which gives Ã as the fifth cell.
  job.Print(5, 1, 0, "n\xC2\xBA 7\xC3");  // "nº 7" and a sequence cut short
  const Grid grid = job.PageAt(0).Resolve(settings);
  EXPECT_EQ(Line(grid, 1), "AÇÃO é      ");
  EXPECT_EQ(grid.At(1, 2).ch, U'Ç');
  EXPECT_EQ(grid.At(1, 6).ch, U'é');
  EXPECT_EQ(Line(grid, 2), "ÇÃO         ");
  EXPECT_EQ(Line(grid, 3), "a E b  c    ");
  EXPECT_EQ(Line(grid, 4), "café!       ");
  EXPECT_EQ(Line(grid, 5), "nº 7Ã       ");
  // The kept text is UTF-8 with one character per cell.
  const std::vector<PrintItem>& items = job.PageAt(0).Items();
  EXPECT_EQ(items[0].text, "AÇÃO é");
  // The six characters take nine bytes in UTF-8, so the size of the text cannot stand in for the
  // number of cells.
  EXPECT_EQ(items[0].cells, 6u);
  EXPECT_FALSE(items[0].ascii);
  EXPECT_EQ(items[0].CodePoints(), U"AÇÃO é");
  EXPECT_EQ(items[2].text, "a E b  c ");
  EXPECT_TRUE(items[2].ascii);
  EXPECT_EQ(items[3].text, "café!");
  EXPECT_EQ(items[4].cells, 5u);
}

TEST(Job, EveryControlCharacterIsBlankedAtAnyPosition) {
  // Each ASCII byte at each position of texts shorter than a word, one word, and two whole
  // words and a tail.
  Job job{JobSettings{}};
  for (const std::size_t size : {1u, 5u, 7u, 8u, 17u})
    for (int b = 0; b < 128; ++b)
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, 'x');
        text[at] = static_cast<char>(b);
        // The same job takes every case, so its page keeps growing and the newest print is the
        // last item. The zero byte is tested as well: it has to become a blank and not end the
        // text.
        ASSERT_TRUE(job.Print(1, 1, 0, text));
        std::string expected = text;
        if (b < 0x20 || b == 0x7F) expected[at] = ' ';
        const PrintItem& item = job.PageAt(0).Items().back();
        ASSERT_EQ(item.text, expected) << b << " at " << at << " of " << size;
        ASSERT_EQ(item.cells, size);
        ASSERT_TRUE(item.ascii);
      }
}

TEST(Job, EncodesLongTextWhole) {
  // Longer than a page line: written through room of its own.
  std::string expected;
  // Characters of one, two and three bytes are mixed: 1000 times "a€" and 2000 times "ç" make 4000
  // characters in 8000 bytes.
  for (int i = 0; i < 3000; ++i) expected += i % 3 ? "ç" : "a€";
  std::u32string text;
  for (int i = 0; i < 3000; ++i) text += i % 3 ? U"ç" : U"a€";
  EXPECT_EQ(EncodeUtf8(text), expected);
  // The clef lies above U+FFFF and needs four bytes, the one length the long text does not cover.
  EXPECT_EQ(EncodeUtf8(U"𝄞 x"), "𝄞 x");
}

TEST(Job, KeptTextSurvivesLongJobs) {
  // Enough text to fill many blocks of the job's store, and one print longer than a block.
  JobSettings settings;
  Job job(settings);
  const auto textOf = [](int n) { return "print " + std::to_string(n) + std::string(60, 'x'); };
  for (int n = 0; n < 4000; ++n) {
    // The break comes before prints 99, 199 and so on to 3999, which is 40 breaks and 41 pages.
    // The first page holds 99 prints, and the last holds print 3999 and the two that follow the
    // loop.
    if (n % 100 == 99) job.NewPage();
    job.Print(1 + n % 60, 1, 0, textOf(n));
  }
  const std::string huge(200 * 1024, 'h');
  job.Print(2, 2, 0, huge);
  job.Print(3, 3, 0,
            "\xC2\x85"
            "after");               // a C1 control, blanked: the text is plain ASCII
  // The texts are read only after the move, so one that still depended on the old job would show
  // up here.
  const Job moved(std::move(job));  // pages and prints go along
  EXPECT_EQ(moved.PageCount(), 41);
  int n = 0;
  for (int p = 0; p < moved.PageCount(); ++p)
    for (const PrintItem& item : moved.PageAt(p).Items()) {
      if (n < 4000) {
        ASSERT_EQ(item.text, textOf(n)) << n;
        ASSERT_EQ(item.cells, item.text.size());
      } else if (n == 4000) {
        // The item holds all 204800 characters although the line has room for 169 from column 2;
        // the cut at the page width is not made in the kept text.
        EXPECT_EQ(item.text, huge);
      } else {
        EXPECT_EQ(item.text, " after");
        EXPECT_TRUE(item.ascii);
        // The control character came in as two bytes but gives one blank, so with "after" there
        // are six cells.
        EXPECT_EQ(item.cells, 6u);
      }
      ++n;
    }
  EXPECT_EQ(n, 4002);
}

TEST(Job, LinesBeyondThePageLengthStayOnTheSheet) {
  JobSettings settings;
  Job job(settings);
  job.Print(1, 1, 0, "first");
  EXPECT_EQ(job.PageLines(), 72);
  job.NewPage();
  job.Print(84, 10, 0, "Motorista");
  job.Print(76, 86, 0, "resumo");
  EXPECT_EQ(job.PageCount(), 2);
  // The job's page length is at least the 72 lines of the settings and grows to the deepest line
  // on any page.
  EXPECT_EQ(job.PageLines(), 84);
  EXPECT_EQ(job.PageAt(1).LastLine(), 84);
  const Grid grid = job.PageAt(1).Resolve(settings);
  EXPECT_EQ(grid.Lines(), 84);
  EXPECT_EQ(grid.At(84, 10).ch, U'M');
  EXPECT_EQ(grid.At(76, 86).ch, U'r');
}

TEST(Job, SettingsAreValidated) {
  // Each case starts from valid defaults and changes what it names, so an error can only come from
  // that change.
  auto with = [](auto change) {
    JobSettings s;
    change(s);
    return s;
  };
  EXPECT_THROW(Job(with([](JobSettings& s) { s.lines = 0; })), TextPrintError);
  EXPECT_THROW(Job(with([](JobSettings& s) { s.columns = 1000; })), TextPrintError);
  EXPECT_THROW(Job(with([](JobSettings& s) { s.defaultCpi = 11; })), TextPrintError);
  EXPECT_THROW(Job(with([](JobSettings& s) { s.linesPerInch = 7; })), TextPrintError);
  // The comma operator lets one expression set both values; together they show that the checks
  // accept more than the defaults.
  EXPECT_NO_THROW(Job(with([](JobSettings& s) { s.defaultCpi = 10, s.linesPerInch = 8; })));
}

}  // namespace
}  // namespace vorna::textprint
