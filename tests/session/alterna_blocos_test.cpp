// Optional statement blocks on text: switching, round trips, malformed texts and a seeded
// random run that checks termination and the round-trip and unchanged-on-malformed rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "module/session/alterna_blocos_sql.h"

namespace vorna::module {
namespace {

const char* kNotaSaida =
    "SELECT :NOTA_SAIDA P1 FROM VORNA_MAT.NOTA_SAIDA\r\n"
    "WHERE 1 = 1\r\n"
    "/*NOTA_SAIDA(I)*/     AND NOTA_SAIDA.NOTA_SAIDA               = :NOTA_SAIDA "
    "/*NOTA_SAIDA(F)*/\r\n"
    "/*DATA_EMISSAO(I)*/   AND NOTA_SAIDA.DATA_EMISSAO             BETWEEN :DATA_INICIAL AND "
    ":DATA_FINAL /*DATA_EMISSAO(F)*/\r\n"
    "/*EMPRESA(I)*/        AND NOTA_SAIDA.CODIGO_EMPRESA           = :EMPRESA /*EMPRESA(F)*/\r\n";

TEST(AlternaBlocosTexto, SwitchesOffWithDoubledColonsAndBackExactly) {
  const std::string off = AlternaBlocosTexto(kNotaSaida, {"DATA_EMISSAO", "EMPRESA"}, false);
  EXPECT_NE(off.find("/*DATA_EMISSAO(R)   AND NOTA_SAIDA.DATA_EMISSAO             BETWEEN "
                     "::DATA_INICIAL AND ::DATA_FINAL DATA_EMISSAO(R)*/"),
            std::string::npos)
      << off;
  EXPECT_NE(
      off.find(
          "/*EMPRESA(R)        AND NOTA_SAIDA.CODIGO_EMPRESA           = ::EMPRESA EMPRESA(R)*/"),
      std::string::npos);
  // The other block and the select list are untouched.
  EXPECT_NE(off.find("/*NOTA_SAIDA(I)*/"), std::string::npos);
  EXPECT_NE(off.find("SELECT :NOTA_SAIDA P1"), std::string::npos);
  EXPECT_EQ(AlternaBlocosTexto(off, {"EMPRESA", "DATA_EMISSAO"}, true), kNotaSaida);
}

TEST(AlternaBlocosTexto, EveryBlockOfTheNameSwitchesAndNoOpsLeaveTheText) {
  const std::string two = "a /*B(I)*/ x = :x /*B(F)*/ b /*B(I)*/ y = :y /*B(F)*/";
  const std::string off = AlternaBlocosTexto(two, {"B"}, false);
  EXPECT_EQ(off, "a /*B(R) x = ::x B(R)*/ b /*B(R) y = ::y B(R)*/");
  EXPECT_EQ(AlternaBlocosTexto(off, {"B"}, false), off);       // already off
  EXPECT_EQ(AlternaBlocosTexto(two, {"B"}, true), two);        // already on
  EXPECT_EQ(AlternaBlocosTexto(two, {"b", "C"}, false), two);  // names are case-sensitive
  EXPECT_EQ(AlternaBlocosTexto(off, {"B"}, true), two);
}

TEST(AlternaBlocosTexto, NameThatEndsAnotherNameStillSwitches) {
  // "A(R)*/" is the tail of "XA(R)*/"; the A block must still switch on.
  const std::string t = "/*XA(R) k = ::k XA(R)*/ /*A(R) a = ::a A(R)*/";
  EXPECT_EQ(AlternaBlocosTexto(t, {"A"}, true), "/*XA(R) k = ::k XA(R)*/ /*A(I)*/ a = :a /*A(F)*/");
}

TEST(AlternaBlocosTexto, MalformedTextsComeBackUnchanged) {
  struct Case {
    const char* texto;
    bool incluir;
  } cases[] = {
      {"x /*A(F)*/ y /*A(I)*/ z /*A(F)*/", false},           // closing before opening
      {"x A(R)*/ y /*A(R) z A(R)*/", true},                  // same, off form
      {"/*A(I)*/ a /*A(I)*/ b /*A(F)*/ c /*A(F)*/", false},  // nested, same name
      {"/*A(I)*/ a /*A(R) b A(R)*/ c /*A(F)*/", true},       // off block inside an on block
      {"/*A(R) a /*A(I)*/ b /*A(F)*/ A(R)*/", false},        // on block inside an off block
      {"/*A(I)*/ a = :a", false},                            // never closed
      {"/*A(R)*/", true},                                    // markers overlap
      {"/*A(I)*/ q A(R)*/ /*A(F)*/", false},                 // would end its own comment
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AlternaBlocosTexto(c.texto, {"A"}, c.incluir), c.texto) << c.texto;
    // A malformed name leaves the whole statement as it was, well-formed names included.
    const std::string with_b = std::string("/*B(I)*/ b /*B(F)*/ ") + c.texto;
    EXPECT_EQ(AlternaBlocosTexto(with_b, {"B", "A"}, c.incluir), with_b) << c.texto;
  }
  EXPECT_EQ(AlternaBlocosTexto("/*A:B(I)*/ x /*A:B(F)*/", {"A:B"}, false),
            "/*A:B(I)*/ x /*A:B(F)*/");
  // Markers of two names overlapping: switching A would spoil the stray XA marker.
  const std::string overlap = "/*A(I)*/ a /*XA(F)*/*A(F)*/";
  EXPECT_EQ(AlternaBlocosTexto(overlap, {"A", "XA"}, false), overlap);
}

// Random texts built from marker pieces, colons, quotes and filler. Every call must end and
// be idempotent; a text whose first A marker is a closing one comes back unchanged; a text
// with no off blocks that changes when switched off comes back exactly when switched on.
TEST(AlternaBlocosTexto, SeededRandomTextsEndAndKeepTheRules) {
  const std::vector<std::string> pieces = {
      "/*A(I)*/", "/*A(F)*/", "/*A(R)", "A(R)*/",  "/*B(I)*/", "/*B(F)*/", "/*B(R)",
      "B(R)*/",   ":",        "::",     ":x",      " ",        "x",        "'",
      "*/",       "/*",       "\r\n",   "XA(R)*/", "AB"};
  std::mt19937 rng(20240611);
  int changed = 0;
  for (int iter = 0; iter < 20000; ++iter) {
    std::string t;
    const int len = static_cast<int>(rng() % 12);
    for (int i = 0; i < len; ++i) t += pieces[rng() % pieces.size()];
    const bool incluir = rng() % 2;
    const std::vector<std::string> names =
        rng() % 2 ? std::vector<std::string>{"A"} : std::vector<std::string>{"B", "A"};
    const std::string once = AlternaBlocosTexto(t, names, incluir);
    if (once != t) ++changed;
    EXPECT_EQ(AlternaBlocosTexto(once, names, incluir), once) << t;
    const auto close = t.find("/*A(F)*/");
    const auto open = std::min(t.find("/*A(I)*/"), t.find("/*A(R)"));
    if (close != std::string::npos && close < open) {
      EXPECT_EQ(once, t) << t;
    }
    const bool no_off_blocks = t.find("(R)") == std::string::npos;
    if (!incluir && no_off_blocks && once != t) {
      EXPECT_EQ(AlternaBlocosTexto(once, names, true), t) << t;
    }
  }
  EXPECT_GT(changed, 100);  // the generator does reach well-formed texts
}

// Well-formed statements with random content: off then on gives the text back byte for byte,
// and the names switched off have no on block left while the others keep theirs.
TEST(AlternaBlocosTexto, SeededRandomWellFormedStatementsRoundTrip) {
  const std::vector<std::string> content = {
      "AND X = :X", " ", "'a:b'", "::lit", "\r\n", "N", "Y BETWEEN :D1 AND :D2", "1"};
  const std::vector<std::string> names = {"NOTA_SAIDA", "DATA_EMISSAO", "EMPRESA",
                                          "CODIGO_CLIENTE"};
  std::mt19937 rng(7);
  for (int iter = 0; iter < 5000; ++iter) {
    std::string t = "SELECT * FROM T WHERE 1 = 1\r\n";
    const int blocks = static_cast<int>(rng() % 6);
    for (int b = 0; b < blocks; ++b) {
      const std::string& n = names[rng() % names.size()];
      t += "/*" + n + "(I)*/ ";
      const int parts = static_cast<int>(rng() % 4);
      for (int p = 0; p < parts; ++p) t += content[rng() % content.size()];
      t += " /*" + n + "(F)*/\r\n";
    }
    std::vector<std::string> pick;
    for (const auto& n : names)
      if (rng() % 2) pick.push_back(n);
    const std::string off = AlternaBlocosTexto(t, pick, false);
    for (const auto& n : names) {
      const bool picked = std::find(pick.begin(), pick.end(), n) != pick.end();
      const bool had = t.find("/*" + n + "(I)*/") != std::string::npos;
      EXPECT_EQ(off.find("/*" + n + "(I)*/") != std::string::npos, had && !picked) << t;
    }
    EXPECT_EQ(AlternaBlocosTexto(off, pick, true), t) << t;
  }
}

}  // namespace
}  // namespace vorna::module
