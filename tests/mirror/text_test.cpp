// The mirror's text routines, the tax-number rule, the number patterns the layouts use and
// the split print of body texts.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "module/mirror/espelho_page.h"
#include "module/mirror/espelho_steps.h"
#include "module/mirror/mirror_text.h"

namespace vorna::module::mirror {
namespace {

// Checks the text routines directly, without a database or a form: tables pair inputs with the
// exact expected output, and a failure names the input. Utf8 turns the code points of the accent
// table into the byte strings StripAccents takes. RecordingPrinter stands in for the printer in
// the split print test, which also follows the line cursor and the line count that PrintSplitText
// changes through its reference arguments.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Two bytes cover the accented Latin letters: Ç is U+00C7, so 0xC7 >> 6 = 3 gives 0xC3, and
    // the low six bits, 7, give 0x87.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Three bytes reach up to U+FFFF, enough for the table: ” is U+201D and becomes E2 80 9D. A
    // code point above that would need a fourth byte, which is not built here.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

struct AlignCase {
  const char* text;
  // A target for padding and not a limit: "123456" at width 5 comes back whole. As " 12 " has
  // length 4, width 6 adds two spaces to the trimmed "12", and the result is only four characters
  // long.
  int width;
  const char* right;
  const char* left;
};

TEST(MirrorText, AlignRightAndLeft) {
  const AlignCase cases[] = {
      {"12", 5, "   12", "12   "},
      {" 12 ", 6, "  12", "12  "},  // padding counts the untrimmed
                                    // length
      {"12345", 5, "12345", "12345"},
      {"123456", 5, "123456", "123456"},
      {"  ab  ", 3, "ab", "ab"},
      {"", 3, "   ", "   "},
      {"ÇÃO", 5, "  ÇÃO", "ÇÃO  "},  // characters, not bytes
  };
  for (const AlignCase& c : cases) {
    EXPECT_EQ(AlignRight(c.text, c.width), c.right) << c.text << "/" << c.width;
    EXPECT_EQ(AlignLeft(c.text, c.width), c.left) << c.text << "/" << c.width;
  }
}

TEST(MirrorText, TrimSpacesTrimsTheSpaceCharacterOnly) {
  EXPECT_EQ(TrimSpaces("  a b  "), "a b");
  EXPECT_EQ(TrimSpaces("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimSpaces("   "), "");
}

// Positions start at 1 and the count is in characters. A start past the end or a count of 0 gives
// an empty string, and a count that is too large, npos included, stops at the end.
TEST(MirrorText, CopyCountsCharacters) {
  EXPECT_EQ(Copy("AÇÃOB", 2, 3), "ÇÃO");
  EXPECT_EQ(Copy("abc", 4, 2), "");
  EXPECT_EQ(Copy("abc", 2, 99), "bc");
  EXPECT_EQ(Copy("AÇÃOB", 5, 9), "B");
  EXPECT_EQ(Copy("AÇÃOB", 6, 1), "");
  EXPECT_EQ(Copy("AÇÃOB", 2, 0), "");
  EXPECT_EQ(Copy("AÇÃOB", 3, std::string::npos), "ÃOB");
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  EXPECT_EQ(Copy("a\xFF"
                 "b",
                 2, 1),
            "ÿ");  // a byte read as Latin-1 comes out as UTF-8
  EXPECT_EQ(Copy("\xFF"
                 "ÇÃ",
                 2, 2),
            "ÇÃ");
  // A byte that is not valid UTF-8 counts as one character, in line with how Copy steps over it.
  EXPECT_EQ(Length("a\xFFÇ"), 3u);
  EXPECT_EQ(Length("ÇÃO"), 3u);
}

TEST(MirrorText, StripAccentsWholeTable) {
  // The keys are char32_t strings so that the loop meets whole characters and not single UTF-8
  // bytes. Characters mapped to a space are replaced, not removed, so the text keeps its length in
  // characters.
  const std::vector<std::pair<std::u32string, char>> table = {
      {U"\"'£¤©¬±¶¼½¾¿Þ÷þ”†‡", ' '},
      {U"ÀÁÂÃÄÅÆ", 'A'},
      {U"¦ªàáâãäåæ", 'a'},
      {U"Ç", 'C'},
      {U"¢ç", 'c'},
      {U"Ð", 'D'},
      {U"ÈÉÊË", 'E'},
      {U"èéêë", 'e'},
      {U"¡ÌÍÎÏ", 'I'},
      {U"ìíîï", 'i'},
      {U"Ñ", 'N'},
      {U"ñ", 'n'},
      {U"ÒÓÔÕÖØ", 'O'},
      {U"§°ºòóôõöø", 'o'},
      {U"ÙÚÛ", 'U'},
      {U"µùúû", 'u'},
      {U"ÝŸ", 'Y'},
      {U"¥ýÿ", 'y'},
      {U"Œ", 'R'},
      {U"œŠ", 'S'},
      {U"Ž", 'Z'},
      {U"ž", 'z'},
      {U"ß", 'b'},
      {U"ƒ", 'f'},
      {U"²", '2'},
      {U"³", '3'},
  };
  for (const auto& [chars, to] : table) {
    for (char32_t c : chars) {
      const std::string in = Utf8(c);
      EXPECT_EQ(StripAccents(in), std::string(1, to)) << "U+" << std::hex << unsigned(c);
    }
  }
  // Characters outside the table pass through unchanged, Ü and ü among them.
  EXPECT_EQ(StripAccents("Ü ü « » ´ ABC 123"), "Ü ü « » ´ ABC 123");
  EXPECT_EQ(StripAccents("AÇOUGUE SÃO JOÃO \"N°1\""), "ACOUGUE SAO JOAO  No1 ");
}

TEST(MirrorText, CustomerTaxNumber) {
  // Only "J" selects the company layout; an empty type takes the personal one. The separators
  // print even when digits run out, so "1234" becomes "12.34./-".
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"12345678000190", "J", "12.345.678/0001-90"},
      {"12345678901", "F", "123.456.789-01"},
      {"", "J", "../-"},
      {"", "F", "..-"},
      {"", "", "..-"},
      {"1234", "J", "12.34./-"},
  };
  for (const auto& [digits, tipo, expected] : cases)
    EXPECT_EQ(FormataCgcCliente(digits, tipo), expected) << digits << "/" << tipo;
}

TEST(MirrorText, NumberPatternsOfTheLayouts) {
  // A 0 forces a digit and a # drops it when there is nothing to show: 5 under "00#.###" prints
  // 005, while 0 under "#######" prints nothing. The patterns use a comma for groups and a point
  // for decimals, and the output swaps them.
  const std::tuple<const char*, double, const char*> cases[] = {
      {"###,###,##0.00", 1234.5, "1.234,50"},
      {"###,###,##0.00", 0, "0,00"},
      {"00#.###", 5, "005"},
      {"00#.###", 0, "000"},
      {"00#.###", 12.5, "012,5"},
      {"###.00", 0.5, ",50"},
      {"#####.00", 0, ",00"},
      {"#######", 0, ""},
      {"#######", 1234, "1234"},
      {"#0.0", 12, "12,0"},
      {"000000", 123, "000123"},
      {"##0.00", 3, "3,00"},
      {"#,###,##0.00", 1234567.891, "1.234.567,89"},
  };
  for (const auto& [pattern, value, expected] : cases)
    EXPECT_EQ(Fmt(pattern, value), expected) << pattern << " " << value;
}

// Records the prints it receives.
class RecordingPrinter : public contract::EspelhoTextPrinter {
 public:
  void BeginJob() override {}
  void PrintText(int line, int column, std::string_view text) override {
    prints.emplace_back(line, column, text);
  }
  // The style is dropped, so a styled print is recorded like a plain one.
  void PrintTextStyled(int line, int column, unsigned, std::string_view text) override {
    prints.emplace_back(line, column, text);
  }
  void NewPage() override {}
  void EndJob() override {}
  bool Preview() const override { return true; }
  int PageLines() const override { return 72; }
  int PageColumns() const override { return 170; }
  int DefaultPitch() const override { return 20; }
  std::vector<std::tuple<int, int, std::string>> prints;
};

TEST(MirrorText, PrintSplitText) {
  struct Case {
    const char* text;
    std::vector<std::tuple<int, int, std::string>> prints;
    int cursorAfter;
  };
  const Case cases[] = {
      {"AB\r\nCD", {{30, 9, "AB"}, {31, 9, "CD"}}, 31},
      {"AB\r", {{30, 9, "AB"}}, 31},
      {"\r\rX", {{32, 9, "X"}}, 32},
      {"A\nB", {{30, 9, "AB"}}, 30},
      {"", {}, 30},
      {"AÇÃO\r\n«É»", {{30, 9, "ACAO"}, {31, 9, "«E»"}}, 31},
  };
  for (const Case& c : cases) {
    RecordingPrinter printer;
    int cursor = 30, count = 5;
    PrintSplitText(printer, c.text, cursor, count);
    EXPECT_EQ(printer.prints, c.prints) << c.text;
    EXPECT_EQ(cursor, c.cursorAfter) << c.text;
    // The count grows by as many lines as the cursor moved and keeps its earlier value: "AB\r\nCD"
    // takes the cursor from 30 to 31 and the count from 5 to 6.
    EXPECT_EQ(count, 5 + (c.cursorAfter - 30)) << c.text;
  }
}

}  // namespace
}  // namespace vorna::module::mirror
