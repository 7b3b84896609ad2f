// Text helpers: Portuguese case mapping on UTF-8, trimming, replacement, comparison.
#include "platform/core/text.h"

#include <gtest/gtest.h>

namespace vorna::core {
namespace {

TEST(Text, CaseMappingCoversPortugueseLetters) {
  EXPECT_EQ(AnsiUpperCase("ação é último, pinguim"), "AÇÃO É ÚLTIMO, PINGUIM");
  EXPECT_EQ(AnsiUpperCase("áàâãéêíóôõúüç"), "ÁÀÂÃÉÊÍÓÔÕÚÜÇ");
  EXPECT_EQ(AnsiLowerCase("ÁÀÂÃÉÊÍÓÔÕÚÜÇ"), "áàâãéêíóôõúüç");
  EXPECT_EQ(AnsiLowerCase("NOTA FISCAL Nº 12"), "nota fiscal nº 12");
  // Non-letters of the same block and other scripts are left alone.
  EXPECT_EQ(AnsiUpperCase("÷×ß€"), "÷×ß€");
  EXPECT_EQ(AnsiLowerCase("÷×€"), "÷×€");
  // A truncated sequence is copied as it is.
  EXPECT_EQ(AnsiUpperCase(std::string("a\xC3")), std::string("A\xC3"));
}

TEST(Text, AsciiUpperCaseLeavesEveryOtherByte) {
  EXPECT_EQ(AsciiUpperCase("vorna_fis.nota$1#"), "VORNA_FIS.NOTA$1#");
  EXPECT_EQ(AsciiUpperCase("ação"), "AçãO");
  EXPECT_EQ(AsciiUpperCase(""), "");
}

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
  EXPECT_EQ(Trim(" \t\r\n abc d \x01"), "abc d");
  EXPECT_EQ(TrimLeft("  abc  "), "abc  ");
  EXPECT_EQ(TrimRight("  abc  "), "  abc");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim(""), "");
  EXPECT_EQ(Trim(" ção "), "ção");  // UTF-8 bytes are above ' ' and stay
}

TEST(Text, StringReplaceAll) {
  EXPECT_EQ(StringReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(StringReplaceAll("a-b-c", "-", ""), "abc");
  EXPECT_EQ(StringReplaceAll("D'AVILA", "'", "''"), "D''AVILA");
  EXPECT_EQ(StringReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(StringReplaceAll("abab", "ab", "b"), "bb");
}

TEST(Text, SameText) {
  EXPECT_TRUE(SameText("Ação", "AÇÃO"));
  EXPECT_TRUE(SameText("data_base", "Data_Base"));
  EXPECT_FALSE(SameText("abc", "abd"));
  EXPECT_FALSE(SameText("a", "ab"));
  EXPECT_FALSE(SameText("acao", "ação"));
}

}  // namespace
}  // namespace vorna::core
