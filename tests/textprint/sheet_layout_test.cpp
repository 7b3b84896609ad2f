// Physical layout: pitch widths, overlap resolution across pitches, the right edge, and
// agreement with the cell grid for default-pitch pages.
#include "platform/textprint/sheet_layout.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/textprint/style.h"

namespace vorna::textprint {
namespace {

// Each test prints into a Job, passes one of its pages to LayoutPage and checks the runs that come
// back. Positions are whole units counted from the left edge, 1020 to the inch, so a 20 cpi column
// is 51 units. The two Describe functions turn runs into strings such as "1@153+51:Z" (line, x,
// advance, text), which lets one comparison cover a whole page; style is not part of the string.
// The last test needs no worked numbers: it checks random pages against the Grid that Resolve
// returns.
std::string Describe(const TextRun& r) {
  return std::to_string(r.line) + "@" + std::to_string(r.x) + "+" + std::to_string(r.advance) +
         ":" + EncodeUtf8(r.text);
}

std::vector<std::string> Describe(const std::vector<TextRun>& runs) {
  std::vector<std::string> out;
  for (const TextRun& r : runs) out.push_back(Describe(r));
  return out;
}

TEST(SheetLayout, EachStylePrintsAtItsPitchFromItsColumn) {
  struct Case {
    unsigned style;
    int advance;
  };
  // Default 20 cpi: a column is 51 units (1/20").
  const Case cases[] = {{0, 51},
                        {kBold | kItalic, 51},
                        {kExpanded, 102},
                        {kPitch10, 102},
                        {kPitch12, 85},
                        {kPitch15, 68},
                        {kPitch17, 60},
                        {kPitch20, 51},
                        {kPitch12 | kPitch17, 60},
                        {kExpanded | kPitch12, 170}};
  // The start x is 10 * 51 in every case because columns are counted in the default pitch; the
  // style changes only the advance. Expanded doubles it (85 becomes 170), and 12 and 17 cpi
  // together give 1020 / 17 = 60.
  for (const Case& c : cases) {
    JobSettings settings;
    Job job(settings);
    job.Print(7, 11, c.style, "AB");
    const auto runs = LayoutPage(job.PageAt(0), settings);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].x, 10 * 51) << c.style;
    EXPECT_EQ(runs[0].advance, c.advance) << c.style;
    EXPECT_EQ(runs[0].line, 7);
  }
  // A 10 cpi default makes every column 102 units wide.
  JobSettings wide;
  wide.defaultCpi = 10;
  Job job(wide);
  job.Print(1, 3, 0, "X");
  EXPECT_EQ(LayoutPage(job.PageAt(0), wide)[0].x, 204);
  EXPECT_EQ(SheetWidth(wide), 170 * 102);
}

TEST(SheetLayout, LaterPrintsHideWhatTheyCoverAcrossPitches) {
  JobSettings settings;
  Job job(settings);
  job.Print(1, 1, kPitch12, "ABCDEF");  // characters 85 units wide from x 0
  job.Print(1, 4, 0, "Z");              // x 153..204 covers B (85..170) and C (170..255)
  job.Print(2, 1, kExpanded, "GHI");    // G 0..102, H 102..204, I 204..306
  job.Print(2, 3, 0, "x  ");            // x covers H and its blanks (153..255) cover I
  EXPECT_EQ(Describe(LayoutPage(job.PageAt(0), settings)),
            (std::vector<std::string>{"1@0+85:A", "1@153+51:Z", "1@255+85:DEF", "2@0+102:G",
                                      "2@102+51:x"}));
}

TEST(SheetLayout, CharactersPastTheRightEdgeAreCutOff) {
  JobSettings settings;
  Job job(settings);
  // Column 165 starts at 164 * 51 = 8364 and the sheet ends at 170 * 51 = 8670. A character that
  // does not fit whole is dropped.
  job.Print(1, 165, kExpanded, "ABCDEF");  // 306 units of room: three expanded characters
  job.Print(2, 170, 0, "XY");
  job.Print(3, 168, kPitch10, "PQ");  // 153 units of room: one 10 cpi character
  EXPECT_EQ(Describe(LayoutPage(job.PageAt(0), settings)),
            (std::vector<std::string>{"1@8364+102:ABC", "2@8619+51:X", "3@8517+102:P"}));
}

TEST(SheetLayout, DefaultPitchPagesMatchTheCellGrid) {
  // The fixed seed gives the same jobs on every run, so a failing round can be repeated.
  std::mt19937 random(20240501);
  JobSettings settings;
  settings.columns = 40;
  settings.lines = 6;
  for (int round = 0; round < 50; ++round) {
    Job job(settings);
    for (int k = 0; k < 25; ++k) {
      std::string text;
      const int length = 1 + static_cast<int>(random() % 12);
      for (int i = 0; i < length; ++i) text += "AB C"[random() % 4];
      job.Print(1 + static_cast<int>(random() % 6), 1 + static_cast<int>(random() % 40),
                (random() % 3) ? 0u : kBold, text);
    }
    const Grid grid = job.PageAt(0).Resolve(settings);
    Grid drawn(grid.Lines(), grid.Columns());
    for (const TextRun& run : LayoutPage(job.PageAt(0), settings)) {
      // Without this check the division by 51 below would round a misplaced run into a column.
      ASSERT_EQ(run.x % 51, 0);
      for (std::size_t i = 0; i < run.text.size(); ++i)
        if (run.text[i] != U' ')
          drawn.Ref(run.line, run.x / 51 + 1 + static_cast<int>(i)) = Cell{run.text[i], run.style};
    }
    for (int line = 1; line <= grid.Lines(); ++line)
      for (int column = 1; column <= grid.Columns(); ++column) {
        // Blanks were not drawn above, so a blank that carries a style in the grid must count as
        // an empty cell.
        Cell expected = grid.At(line, column);
        if (expected.ch == U' ') expected = Cell{};
        ASSERT_EQ(drawn.At(line, column), expected)
            << "round " << round << " at " << line << "," << column;
      }
  }
}

}  // namespace
}  // namespace vorna::textprint
