// The orvinata page: 20 item rows per page, carried-forward subtotals, asterisks and footers
// on continued pages, the SUFRAMA mark, load-level rows, the carrier rules, customers without
// tax numbers and the classification list; golden files for each page of a three-page invoice.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "module/mirror/mirror_text.h"
#include "platform/core/format.h"
#include "tests/mirror/mirror_fixture.h"

namespace vorna::mirror_test {
namespace {

using hostdb::SeedCase;

class OrvinataTest : public MirrorTest {
 protected:
  void SetUp() override {
    MirrorTest::SetUp();
    // Needs the form that the base SetUp creates. The number is expected back padded to six
    // digits, as "004242".
    form_->SetHostDocumentNumber(4242);
  }
  std::shared_ptr<const textprint::Job> Run(const std::vector<std::int64_t>& keys) {
    return RunLayout("orvinata", keys);
  }
  // The invoice's item count (products only, as the seed leaves them).
  std::int64_t Items(std::int64_t key) {
    // Lets a test confirm that its seed case really has the item count that its page arithmetic
    // assumes.
    return Scalar(
               "SELECT COUNT(*) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = " +
               K(key))
        .AsInt64();
  }
  // Adds up the first rows in item order and stops early when there are fewer. For an invoice of
  // 21 items, a count of 20 gives the subtotal its first page carries forward.
  double SumItems(std::int64_t key, int first) {
    auto st = conn_->Prepare(
        "SELECT VALOR_TOTAL FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = " +
        K(key) + " ORDER BY SEQUENCIAL_ITEM_SAIDA");
    double sum = 0;
    for (int i = 0; i < first && st->Step(); ++i) sum += st->Value(0).AsFloat();
    return sum;
  }
  static std::string Money(double v, int width, const char* pattern = "###,###,##0.00") {
    // The padding is part of the expected text, so the width has to match the printed cell
    // exactly.
    return module::mirror::AlignRight(core::FormatFloat(pattern, v), width);
  }
  // Adds to the product template a row that stands for the whole load (TIPO 3).
  void AddLoadLevelRow() {
    auto& modelo = *form_->FindQuery("Q_Item_Nota_MetodoC");
    std::string sql = modelo.SqlText();
    const std::string tail = ") LINHAS";
    // Inserts before the last ") LINHAS", inside the parenthesis, so the outer query handles the
    // extra row like any other item. The constants must match the other branches in number and
    // order of columns. If the marker were not found, insert would throw.
    sql.insert(sql.rfind(tail),
               "UNION ALL\nSELECT NULL, 'FRETE DA CARGA', 0, '', '', '', 'NULL', 0, 0, 75.5, 0, 0, "
               "1, NULL, '', '', 0, 3, '', 0, 0, 3, 0 FROM DUAL\n");
    modelo.ClearSql();
    modelo.AddSql(sql);
  }
};

// The server time of the heading changes from run to run.
std::string MaskTime(const std::string& dump) {
  // Matches a whole dump line only: "20;152;0;14:05:09" is replaced, while the same time in
  // another cell or style stays and shows up as a golden difference.
  static const std::regex time("20;152;0;[0-9]{2}:[0-9]{2}:[0-9]{2}");
  std::stringstream in(dump);
  std::string out;
  for (std::string line; std::getline(in, line);)
    out +=
        (std::regex_match(line, time) ? std::string("20;152;0;<hora do servidor>") : line) + "\n";
  return out;
}

TEST_F(OrvinataTest, GoldenPagesOfAThreePageInvoice) {
  const std::int64_t key = CaseKey(SeedCase::kItens60);
  auto job = Run({key});
  ASSERT_TRUE(job);
  // 60 items at 20 rows a page.
  ASSERT_EQ(job->PageCount(), 3);
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    CompareGolden("orvinata_itens60_p" + std::to_string(p + 1) + ".txt",
                  MaskTime(Dump(job->PageAt(p))));
  }
  // Nothing was compared in this mode, so the run is reported as skipped rather than passed.
  if (UpdatingGolden()) GTEST_SKIP() << "golden files rewritten";
}

TEST_F(OrvinataTest, TwentyRowsFitOnOnePage) {
  const std::int64_t key = CaseKey(SeedCase::kItens20);
  ASSERT_EQ(Items(key), 20);
  auto job = Run({key});
  ASSERT_EQ(job->PageCount(), 1);
  const textprint::Page& page = job->PageAt(0);
  EXPECT_TRUE(PrintsWith(page, "A TRANSPORTAR").empty());
  EXPECT_TRUE(PrintsWith(page, "*").empty());
  EXPECT_FALSE(PrintAt(page, 89, 153));
  EXPECT_TRUE(PrintAt(page, 51, 1));  // the twentieth row
  EXPECT_FALSE(PrintAt(page, 52, 1));
  EXPECT_EQ(TextAt(page, 77, 2).find('-') != std::string::npos, true);  // classifications at 77
}

// One row too many for a page, the smallest case that exercises both sides of the carry: page one
// closes with the subtotal of 20 rows and page two opens with it before row 21.
TEST_F(OrvinataTest, TwentyOneRowsCarryTheSubtotalForward) {
  const std::int64_t key = CaseKey(SeedCase::kItens21);
  ASSERT_EQ(Items(key), 21);
  SetNota(key, "NOTA_SAIDA = 777");
  auto job = Run({key});
  ASSERT_EQ(job->PageCount(), 2);
  const double subtotal = SumItems(key, 20);
  // Either caption has 13 characters, so with 43 dots the text fills columns 8 to 63 and stops
  // short of the amount.
  const std::string dots(43, '.');

  const textprint::Page& p1 = job->PageAt(0);
  EXPECT_TRUE(PrintAt(p1, 51, 1));
  EXPECT_EQ(TextAt(p1, 52, 8), "A TRANSPORTAR" + dots);
  EXPECT_EQ(PrintAt(p1, 52, 8)->style, 32u);
  // Nine wide from column 66 here, ten wide from column 65 on the next page: both amounts end at
  // column 74.
  EXPECT_EQ(TextAt(p1, 52, 66), Money(subtotal, 9, "##,###,##0.00"));
  EXPECT_EQ(PrintAt(p1, 52, 66)->style, 32u);
  // The ten totals cells are masked on a page that continues, because the real totals belong to
  // the last page.
  for (int line : {60, 63})
    for (int column : {3, 40, 77, 115, 145})
      EXPECT_EQ(TextAt(p1, line, column), "**********") << line << "/" << column;
  EXPECT_EQ(TextAt(p1, 67, 3), std::string(20, '*'));
  EXPECT_EQ(TextAt(p1, 67, 89), "**");
  EXPECT_EQ(TextAt(p1, 69, 75), std::string(20, '*'));
  EXPECT_EQ(TextAt(p1, 72, 3), "**");
  EXPECT_EQ(TextAt(p1, 72, 150), "**********");
  EXPECT_EQ(TextAt(p1, 89, 153), "01 / 02");
  EXPECT_EQ(TextAt(p1, 90, 151), "004242");
  EXPECT_EQ(TextAt(p1, 5, 148), "000777");

  const textprint::Page& p2 = job->PageAt(1);
  EXPECT_EQ(TextAt(p2, 4, 110), "XX");
  // The continuation page shows the host's document number here, while the company heading and the
  // invoice number of page one are absent.
  EXPECT_EQ(TextAt(p2, 4, 155), "004242");
  EXPECT_FALSE(PrintAt(p2, 5, 148));  // no company heading, no invoice number
  EXPECT_FALSE(PrintAt(p2, 4, 5));
  EXPECT_TRUE(PrintAt(p2, 15, 2));  // the addressee again
  EXPECT_EQ(TextAt(p2, 32, 8), "DE TRANSPORTE" + dots);
  EXPECT_EQ(TextAt(p2, 32, 65), Money(subtotal, 10));
  EXPECT_TRUE(PrintAt(p2, 33, 1));  // the 21st row
  EXPECT_FALSE(PrintAt(p2, 34, 1));
  EXPECT_EQ(TextAt(p2, 89, 153), "02 / 02");
  // The same cell that held asterisks on page one now shows the product total, taken from the
  // invoice row and not added up from its items.
  EXPECT_EQ(TextAt(p2, 60, 145),
            Money(Scalar("SELECT TOTAL_PRODUTOS FROM VORNA_MAT.NOTA_SAIDA WHERE "
                         "SEQUENCIAL_NOTA_SAIDA = " +
                         K(key))
                      .AsFloat(),
                  10));
  EXPECT_TRUE(PrintsWith(p2, "*").empty());
  EXPECT_TRUE(PrintAt(p2, 78, 2));  // classifications from 78 on a multi-page invoice
  EXPECT_FALSE(PrintAt(p2, 77, 2));
}

// An exact multiple of 20 must not open a third, empty page or print a closing subtotal on the
// second.
TEST_F(OrvinataTest, FortyRowsMakeExactlyTwoPages) {
  const std::int64_t key = CaseKey(SeedCase::kItens40);
  ASSERT_EQ(Items(key), 40);
  auto job = Run({key});
  ASSERT_EQ(job->PageCount(), 2);
  EXPECT_EQ(PrintsWith(job->PageAt(0), "A TRANSPORTAR").size(), 1u);
  EXPECT_TRUE(PrintsWith(job->PageAt(1), "A TRANSPORTAR").empty());
  EXPECT_TRUE(PrintAt(job->PageAt(1), 52, 1));  // the 40th row, after the carried line
  EXPECT_EQ(TextAt(job->PageAt(1), 89, 153), "02 / 02");
}

// A page closed on a subtotal of 0 carries nothing: the next page has no carried-forward line
// anywhere, and its rows keep their lines.
TEST_F(OrvinataTest, ZeroSubtotalCarriesNothingForward) {
  const std::int64_t key = CaseKey(SeedCase::kItens40);
  ASSERT_EQ(Items(key), 40);
  auto st = conn_->Prepare(
      "SELECT SEQUENCIAL_ITEM_SAIDA FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE "
      "SEQUENCIAL_NOTA_SAIDA = " +
      K(key) + " ORDER BY SEQUENCIAL_ITEM_SAIDA");
  std::int64_t vigesimo = 0;
  // Leaves the key of the twentieth item in vigesimo, the last row of page one.
  for (int i = 0; i < 20 && st->Step(); ++i) vigesimo = st->Value(0).AsInt64();
  // Releases the query before the UPDATE changes the table it reads.
  st.reset();
  // Comparing keys selects exactly the first 20 rows, because items are listed in the order of
  // that same key.
  Exec("UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET VALOR_TOTAL = 0 WHERE SEQUENCIAL_NOTA_SAIDA = " +
       K(key) + " AND SEQUENCIAL_ITEM_SAIDA <= " + K(vigesimo));
  ASSERT_EQ(SumItems(key, 20), 0.0);
  // Rows 21 to 40 keep their values, so only the carried subtotal is zero and not the whole
  // invoice.
  ASSERT_GT(SumItems(key, 40), 0.0);
  auto job = Run({key});
  ASSERT_EQ(job->PageCount(), 2);
  // The closing line is still printed on page one with a zero amount; only the opening line on the
  // next page is dropped.
  EXPECT_EQ(PrintsWith(job->PageAt(0), "A TRANSPORTAR").size(), 1u);
  const textprint::Page& p2 = job->PageAt(1);
  EXPECT_TRUE(PrintsWith(p2, "DE TRANSPORTE").empty());
  EXPECT_TRUE(PrintAt(p2, 32, 1));  // the 21st row on the first item line
  EXPECT_TRUE(PrintAt(p2, 51, 1));  // the 40th row
  EXPECT_FALSE(PrintAt(p2, 52, 1));
}

// Prints a SUFRAMA invoice and an ordinary one in the same run, in that order, so a mark left over
// from the first would wrongly suppress the rate on the second.
TEST_F(OrvinataTest, SuframaMarkIsEvaluatedPerInvoice) {
  const std::int64_t suframa = CaseKey(SeedCase::kSuframaValido);
  const std::int64_t plain = CaseKey(SeedCase::kItens1);
  SetNota(suframa, "NOTA_SAIDA = 900001");
  SetNota(plain, "NOTA_SAIDA = 900002");
  auto job = Run({suframa, plain});
  ASSERT_EQ(job->PageCount(), 2);
  EXPECT_TRUE(PrintAt(job->PageAt(0), 32, 1));
  // The product row itself is there, as the line before shows; only its rate cell at column 160
  // stays empty.
  EXPECT_FALSE(PrintAt(job->PageAt(0), 32, 160));
  EXPECT_EQ(PrintsWith(job->PageAt(0), "Desconto Referente ICMS Suframa").size(), 1u);
  EXPECT_TRUE(PrintAt(job->PageAt(1), 32, 160));

  // A registration past its validity prints the rates.
  Exec(
      "UPDATE VORNA_FIN.CLIENTE SET DATA_VALIDADE_SUFRAMA = TO_DATE('01/01/2000', 'DD/MM/YYYY') "
      "WHERE SUFRAMA IS "
      "NOT NULL");
  // RunLayout clears the work table first, so this run contains the SUFRAMA invoice alone.
  job = Run({suframa});
  EXPECT_TRUE(PrintAt(job->PageAt(0), 32, 160));
}

TEST_F(OrvinataTest, LoadLevelRowOnTheFirstInvoiceOfTheLoadOnly) {
  const std::int64_t first = CaseKey(SeedCase::kItens1);
  const std::int64_t second = CaseKey(SeedCase::kDescontos);
  // Negative loading orders place the two invoices ahead of any in the load with an order of zero
  // or more, with -2 the lower of the pair.
  SetNota(first, "NOTA_SAIDA = 900001, ORIGEM = 'A', ORDEM_CARREGAMENTO = -2");
  // Copies the first invoice's load number, so both belong to the same load and the row could
  // appear on either page.
  SetNota(second,
          "NOTA_SAIDA = 900002, ORIGEM = 'A', ORDEM_CARREGAMENTO = -1, SEQUENCIAL_ROMANEIO = "
          "(SELECT SEQUENCIAL_ROMANEIO FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
              K(first) + ")");
  // The template has to be changed before the run, since the layout takes its item rows from it.
  AddLoadLevelRow();
  auto job = Run({first, second});
  ASSERT_EQ(job->PageCount(), 2);
  const std::vector<Print> onFirst = PrintsWith(job->PageAt(0), "FRETE DA CARGA");
  ASSERT_EQ(onFirst.size(), 1u);
  EXPECT_EQ(onFirst[0].column, 11);
  // 75.5 is printed with two decimals and padded to ten characters, so five spaces come first.
  EXPECT_EQ(TextAt(job->PageAt(0), onFirst[0].line, 65), "     75,50");
  EXPECT_TRUE(PrintsWith(job->PageAt(1), "FRETE DA CARGA").empty());
  // The amount is searched for as well as the caption, so a row printed without its description
  // would also be caught.
  EXPECT_TRUE(PrintsWith(job->PageAt(1), "75,50").empty());
}

// A tax number of "." and a state registration of "0" count as not filled in and leave their cells
// unprinted, while ordinary values appear as stored.
TEST_F(OrvinataTest, CarrierDocumentsThatAreNotPrinted) {
  const std::int64_t key = CaseKey(SeedCase::kFreteCif);
  const std::string transportadora =
      "(SELECT SEQUENCIAL_TRANSPORTADORA FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
      K(key) + ")";
  Exec(
      "UPDATE VORNA_VEN.TRANSPORTADORA SET CGC = '.', INSCRICAO_ESTADUAL = '0' "
      "WHERE SEQUENCIAL_TRANSPORTADORA = " +
      transportadora);
  const textprint::Page& page = OnePage(key, "orvinata");
  // Something is still printed at the start of the carrier line, so the empty cells below are not
  // due to the whole block being absent.
  EXPECT_TRUE(PrintAt(page, 67, 2));
  EXPECT_FALSE(PrintAt(page, 67, 135));
  EXPECT_FALSE(PrintAt(page, 69, 135));
  EXPECT_FALSE(PrintAt(page, 72, 90));  // gross weight only for "E"

  Exec(
      "UPDATE VORNA_VEN.TRANSPORTADORA SET CGC = '12345678000199', INSCRICAO_ESTADUAL = '1' "
      "WHERE SEQUENCIAL_TRANSPORTADORA = " +
      transportadora);
  // This run replaces the job behind the earlier page reference, so only the new one is used from
  // here on.
  const textprint::Page& again = OnePage(key, "orvinata");
  EXPECT_EQ(TextAt(again, 67, 135), "12345678000199");
  EXPECT_EQ(TextAt(again, 69, 135), "1");
}

// Customer type 'E' gets placeholder tax numbers and printed weights. An invoice of 21 items is
// used so that the continuation page is covered too.
TEST_F(OrvinataTest, CustomerWithoutTaxNumbers) {
  const std::int64_t key = CaseKey(SeedCase::kItens21);
  Exec(
      "UPDATE VORNA_FIN.CLIENTE SET TIPO_PESSOA = 'E' WHERE CODIGO_CLIENTE = (SELECT "
      "CODIGO_CLIENTE FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
      K(key) + ")");
  SetNota(key, "PESO_BRUTO = 1234.5, PESO_LIQUIDO = 1000");
  auto job = Run({key});
  ASSERT_EQ(job->PageCount(), 2);
  // The placeholder on page one differs from the one on the continuation page, so each is compared
  // character by character.
  EXPECT_EQ(TextAt(job->PageAt(0), 15, 110), "00.000.000/0000-0        0");
  EXPECT_EQ(TextAt(job->PageAt(0), 20, 115), "ISENTO");
  EXPECT_EQ(TextAt(job->PageAt(1), 15, 110), "00.000.000/0000-00");
  EXPECT_EQ(TextAt(job->PageAt(1), 20, 115), "ISENTO");
  // Weights have no thousands separator: 1234.5 becomes "1234,50" padded to ten characters.
  EXPECT_EQ(TextAt(job->PageAt(1), 72, 90), "   1234,50");
  EXPECT_EQ(TextAt(job->PageAt(1), 72, 150), "   1000,00");
}

TEST_F(OrvinataTest, NineClassificationsListEight) {
  const std::int64_t key = CaseKey(SeedCase::kItens20);
  auto st = conn_->Prepare(
      "SELECT SEQUENCIAL_PRODUTO FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = " +
      K(key) + " ORDER BY SEQUENCIAL_ITEM_SAIDA");
  std::vector<std::int64_t> produtos;
  while (st->Step()) produtos.push_back(st->Value(0).AsInt64());
  // The keys are already collected, so the query is released before the same products are updated.
  st.reset();
  // Every product of the invoice in one of nine classifications of its own.
  for (int i = 0; i < 9; ++i)
    Exec(
        "INSERT INTO VORNA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, "
        "CODIGO_CLASSIFICACAO, CODIGO_NCM, DESCRICAO) VALUES (:I, :C, :N, 'TESTE')",
        {{"I", std::int64_t{9000 + i}},
         {"C", std::string("Z") + std::to_string(i)},
         {"N", std::string("0000000") + std::to_string(i)}});
  // The index modulo nine spreads the products over all nine classifications; indexes 0, 9 and 18
  // all map to the one coded Z0.
  for (std::size_t i = 0; i < produtos.size(); ++i)
    Exec("UPDATE VORNA_VEN.PRODUTO SET ID_CLASSIFICACAO_FISCAL = :I WHERE SEQUENCIAL_PRODUTO = :P",
         {{"I", std::int64_t{9000 + static_cast<int>(i % 9)}}, {"P", produtos[i]}});
  const textprint::Page& page = OnePage(key, "orvinata");
  int listed = 0;
  for (int line = 77; line <= 84; ++line) {
    const std::string text = TextAt(page, line, 2);
    // Eleven characters fit a two-character code, a dash and an eight-digit number, as in
    // "Z3-00000003". The order of the entries is not checked.
    EXPECT_TRUE(text.size() == 11 && text[0] == 'Z' && text[2] == '-') << line << " " << text;
    ++listed;
  }
  EXPECT_EQ(listed, 8);
  // The ninth classification is dropped and must not spill onto the lines below the list.
  EXPECT_FALSE(PrintAt(page, 85, 2));
  EXPECT_FALSE(PrintAt(page, 86, 2));
}

TEST_F(OrvinataTest, HeadingCells) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  // The demo's codes carry their dot already.
  EXPECT_EQ(TextAt(OnePage(key, "orvinata"), 11, 62).find(".."), std::string::npos);
  // A code stored without a dot and with spaces around it must come out trimmed, with the dot
  // after its first digit. The check above covers codes that already have one, which must not get
  // a second.
  Exec("UPDATE VORNA_VEN.NATUREZA_OPERACAO SET CODIGO_NATUREZA = ' 5101 '");
  const textprint::Page& page = OnePage(key, "orvinata");
  EXPECT_EQ(TextAt(page, 11, 62), "5.101");
  EXPECT_EQ(PrintAt(page, 4, 5)->style, 8u);
  EXPECT_EQ(PrintAt(page, 5, 148)->style, 8u);
  EXPECT_TRUE(
      std::regex_match(TextAt(page, 20, 152), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")));
  // The product row.
  EXPECT_EQ(module::mirror::Length(TextAt(page, 32, 1)), 5u);
  // The description has an upper limit rather than a fixed width, unlike the neighbouring cells;
  // 27 characters from column 11 end at column 37.
  EXPECT_LE(module::mirror::Length(TextAt(page, 32, 11)), 27u);
  EXPECT_EQ(module::mirror::Length(TextAt(page, 32, 69)), 12u);
  EXPECT_EQ(module::mirror::Length(TextAt(page, 32, 160)), 2u);
  EXPECT_EQ(TextAt(page, 32, 145).size(), 10u);
}

}  // namespace
}  // namespace vorna::mirror_test
