// SubstituiTexto and TextoEmUmaLinha.
#include "module/session/texto.h"

#include <gtest/gtest.h>

namespace vorna::module {
namespace {

TEST(SubstituiTexto, ReplacesLeftToRightWithoutOverlapsOrRescanning) {
  struct Case {
    const char* texto;
    const char* busca;
    const char* troca;
    const char* esperado;
  } cases[] = {
      {"a:b:c", ":", "::", "a::b::c"},
      {"a::b:::c", "::", ":", "a:b::c"},  // "::" then ":" left over
      {"aaaa", "aa", "b", "bb"},
      {"aaa", "aa", "a", "aa"},          // no rescanning of the result
      {"Abc abc", "abc", "x", "Abc x"},  // case-sensitive
      {"texto", "", "x", "texto"},       // empty search: unchanged
      {"", "a", "b", ""},
      {"fim", "fim", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SubstituiTexto(c.texto, c.busca, c.troca), c.esperado) << c.texto;
}

TEST(TextoEmUmaLinha, JoinsTrimmedLinesWithOneSpace) {
  EXPECT_EQ(TextoEmUmaLinha("  x  \r\n\r\n y"), "x  y");  // an empty line leaves two spaces
  EXPECT_EQ(TextoEmUmaLinha("a\nb\rc\r\nd"), "a b c d");
  EXPECT_EQ(TextoEmUmaLinha("\tRua A, 10\t\r\n"), "Rua A, 10");
  EXPECT_EQ(TextoEmUmaLinha(""), "");
  EXPECT_EQ(TextoEmUmaLinha("\r\n\r\n"), "");
  EXPECT_EQ(TextoEmUmaLinha("  um  só\ttexto \t"), "um  só\ttexto");  // one line: trimmed
  EXPECT_EQ(TextoEmUmaLinha(" \t "), "");
}

}  // namespace
}  // namespace vorna::module
