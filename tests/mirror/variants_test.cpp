// The brastelune and tuplo pages: the reference rules they leave out, the tuplo positions on
// its taller form, and one golden page each.
#include <gtest/gtest.h>

#include "tests/mirror/mirror_fixture.h"

namespace vorna::mirror_test {
namespace {

using hostdb::SeedCase;

using VariantsTest = MirrorTest;

// Item columns: code, description, quantity, classification, tax situation, unit, weight,
// unit value, total, ICMS rate.
struct Layout {
  const char* name;
  // Page line of the first product row. Products take one line each, so the row after n products
  // is firstItemLine + n.
  int firstItemLine;
  // Print column of each field, in the order given above the struct: index 2 is the quantity, 6
  // the weight, 9 the ICMS rate.
  int columns[10];
};
const Layout kBrastelune{"brastelune", 21, {5, 15, 60, 70, 76, 84, 97, 113, 135, 149}};
const Layout kTuplo{"tuplo", 31, {11, 20, 79, 86, 91, 99, 109, 124, 145, 157}};

// Both pages are printed from the same invoice, so the two golden files differ only by what the
// layouts do with it.
TEST_F(VariantsTest, GoldenPages) {
  CompareGolden("brastelune_pauta.txt",
                Dump(OnePage(CaseKey(SeedCase::kAcimaPauta), "brastelune")));
  CompareGolden("tuplo_pauta.txt", Dump(OnePage(CaseKey(SeedCase::kAcimaPauta), "tuplo")));
  // Comes after both comparisons, so one updating run handles both files and is reported as
  // skipped instead of passed.
  if (UpdatingGolden()) GTEST_SKIP() << "golden files rewritten";
}

TEST_F(VariantsTest, SuframaRowIsAnItemLineOfZeros) {
  const std::int64_t key = CaseKey(SeedCase::kSuframaValido);
  SetNota(key, "ORIGEM = 'A'");
  const int items = static_cast<int>(
      Scalar("SELECT COUNT(*) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = " +
             K(key))
          .AsInt64());
  for (const Layout& l : {kBrastelune, kTuplo}) {
    SCOPED_TRACE(l.name);
    const textprint::Page& page = OnePage(key, l.name);
    const int line = l.firstItemLine + items;  // the discount row after the products
    // Seven blanks: the code field is expected at its full width even though the row has no
    // product code.
    EXPECT_EQ(TextAt(page, line, l.columns[0]), "       ");
    EXPECT_EQ(TextAt(page, line, l.columns[1]), "DESCONTO SUFRAMA");
    EXPECT_FALSE(PrintAt(page, line, l.columns[2]));  // quantity 0
    // Zeros look different from field to field: the weight has no digit before the comma, the two
    // amounts have one, and the rate has a single decimal.
    EXPECT_EQ(TextAt(page, line, l.columns[6]), "    ,00");
    EXPECT_EQ(TextAt(page, line, l.columns[7]), "      0,00");
    EXPECT_EQ(TextAt(page, line, l.columns[8]), "      0,00");
    EXPECT_EQ(TextAt(page, line, l.columns[9]), "0,0");
    // The reference layout's wording for this discount must not appear as well;
    // NoBlankLineAfterTheObservationsAndNoCifClause shows that the same invoice does print it
    // there.
    EXPECT_TRUE(PrintsWith(page, "Desconto Referente ICMS Suframa").empty());
  }
}

// Quantity 7 and weight 0 make the two values distinguishable, so the text in the weight column
// tells which one the layout printed.
TEST_F(VariantsTest, WeightColumnAlwaysShowsTheWeight) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  Exec(
      "UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET QUANTIDADE = 7, PESO = 0 "
      "WHERE SEQUENCIAL_NOTA_SAIDA = " +
      K(key));
  // The subquery is compared with =, so the invoice is expected to have a single product.
  Exec(
      "UPDATE VORNA_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA_FATURAMENTO = 'CX' WHERE "
      "SEQUENCIAL_PRODUTO = (SELECT SEQUENCIAL_PRODUTO FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE "
      "SEQUENCIAL_NOTA_SAIDA = " +
      K(key) + ")");
  for (const Layout& l : {kBrastelune, kTuplo}) {
    const textprint::Page& page = OnePage(key, l.name);
    EXPECT_EQ(TextAt(page, l.firstItemLine, l.columns[6]), "    ,00") << l.name;
    EXPECT_EQ(TextAt(page, l.firstItemLine, l.columns[2]), "    007") << l.name;
  }
  // The reference layout shows the billed quantity there.
  EXPECT_EQ(TextAt(OnePage(key), 21, 97), "    007");
}

TEST_F(VariantsTest, NoBlankLineAfterTheObservationsAndNoCifClause) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  // There is no WHERE, so the item gets this observation whatever its ICMS group is.
  Exec("UPDATE VORNA_FIS.GRUPO_ICMS SET OBSERVACAO_FISCAL = 'OBS FISCAL'");
  SetNota(key, "FRETE = 150, OBSERVACOES_CORPO = NULL");
  // Reference: item on 21, blank line after the items, observation on 23, a blank line, the
  // clause on 25.
  const textprint::Page& calvero = OnePage(key);
  EXPECT_EQ(TextAt(calvero, 23, 9), "OBS FISCAL");
  // Shows that this invoice does produce the clause on the reference page; without it, the absence
  // checked below would prove nothing.
  EXPECT_EQ(PrintsWith(calvero, "VENDA SOB. CLAUSULA CIF").size(), 1u);
  for (const Layout& l : {kBrastelune, kTuplo}) {
    const textprint::Page& page = OnePage(key, l.name);
    EXPECT_EQ(TextAt(page, l.firstItemLine + 2, 9), "OBS FISCAL") << l.name;
    EXPECT_TRUE(PrintsWith(page, "VENDA SOB. CLAUSULA CIF").empty()) << l.name;
  }
  // A non-product row of the reference layout prints its text at column 9; here it is an item.
  const std::int64_t suframa = CaseKey(SeedCase::kSuframaValido);
  SetNota(suframa, "ORIGEM = 'A'");
  EXPECT_EQ(PrintsWith(OnePage(suframa), "Desconto Referente ICMS Suframa").size(), 1u);
}

TEST_F(VariantsTest, TuploPositions) {
  const std::int64_t key = CaseKey(SeedCase::kAcimaPauta);
  // A five-digit number, to show the padding to six digits: 31337 is expected as 031337.
  SetNota(key, "NOTA_SAIDA = 31337");
  const textprint::Page& page = OnePage(key, "tuplo");
  // No company heading.
  for (int line = 4; line <= 8; ++line) EXPECT_FALSE(PrintAt(page, line, 5)) << line;
  EXPECT_EQ(TextAt(page, 1, 127), "031337");
  // The styles are compared as whole values, so an additional style bit would fail the test too.
  EXPECT_EQ(PrintAt(page, 1, 127)->style, 8u);
  EXPECT_EQ(PrintAt(page, 11, 12)->style, 64u);
  // Only the presence of a print is checked at these line and column pairs; the texts that matter
  // are compared separately.
  for (const auto& [line, column] : std::initializer_list<std::pair<int, int>>{
           {11, 58}, {15, 12},  {15, 110}, {15, 149}, {18, 12},  {18, 86}, {18, 120}, {18, 149},
           {20, 12}, {20, 66},  {20, 97},  {31, 11},  {31, 157}, {58, 23}, {58, 141}, {61, 23},
           {61, 52}, {61, 141}, {65, 12},  {65, 101}, {70, 15},  {70, 25}, {70, 120}, {70, 141}})
    EXPECT_TRUE(PrintAt(page, line, column)) << line << "/" << column;
  EXPECT_EQ(TextAt(page, 61, 52), "0,00");
  EXPECT_EQ(PrintAt(page, 65, 106)->style, 32u);
  EXPECT_EQ(TextAt(page, 74, 10), "Pauta Fiscal:");
  EXPECT_EQ(TextAt(page, 75, 10), "Produto   Valor Pauta");
  EXPECT_TRUE(PrintAt(page, 76, 10));
  // rfind with position 0 can match only at the start, so this is a prefix test and the rest of
  // the text may vary with the data.
  EXPECT_EQ(TextAt(page, 75, 85).rfind("Nat. Op.", 0), 0u);
  EXPECT_TRUE(PrintAt(page, 76, 86));
  EXPECT_EQ(TextAt(page, 80, 10).rfind("Pedido ", 0), 0u);
  EXPECT_EQ(TextAt(page, 81, 10).rfind("Romaneio ", 0), 0u);
  EXPECT_EQ(TextAt(page, 82, 30).rfind("Vencimento ", 0), 0u);
  EXPECT_EQ(TextAt(page, 83, 10).rfind("Representante ", 0), 0u);
  EXPECT_EQ(TextAt(page, 84, 10).rfind("Motorista: ", 0), 0u);
  EXPECT_EQ(page.LastLine(), 84);
  // Nothing left at the reference positions of the lower half.
  for (int line : {43, 45, 48, 50, 52, 59}) EXPECT_FALSE(PrintAt(page, line, 26)) << line;
  // A customer's registration and a carrier's address, which this invoice lacks.
  const std::int64_t cif = CaseKey(SeedCase::kFreteCif);
  const textprint::Page& other = OnePage(cif, "tuplo");
  for (const auto& [line, column] :
       std::initializer_list<std::pair<int, int>>{{65, 133}, {67, 12}, {67, 87}, {67, 127}})
    EXPECT_TRUE(PrintAt(other, line, column)) << line << "/" << column;
}

TEST_F(VariantsTest, TuploGuidelineListWrapsAtLine79) {
  const std::int64_t key = CaseKey(SeedCase::kAcimaPauta);
  KeepItems(key, 13);
  const textprint::Page& page = OnePage(key, "tuplo");
  EXPECT_EQ(PrintsWith(page, "Pauta Fiscal:").size(), 1u);
  int entries = 0;
  for (int column : {10, 34, 58}) {
    EXPECT_EQ(TextAt(page, 75, column), "Produto   Valor Pauta") << column;
    for (int line = 76; line <= 79; ++line) entries += PrintAt(page, line, column) ? 1 : 0;
  }
  EXPECT_EQ(entries, 12);
  // 82 is where a fourth column would start (58 + 24); the thirteenth item must not open one.
  EXPECT_FALSE(PrintAt(page, 75, 82));
}

}  // namespace
}  // namespace vorna::mirror_test
