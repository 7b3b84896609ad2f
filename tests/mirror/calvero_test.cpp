// The calvero page on invoices of the demo database, some adjusted inside the test's
// transaction: whole pages against committed golden files, and the edge cases by cell.
#include <gtest/gtest.h>

#include "module/mirror/mirror_text.h"
#include "platform/core/format.h"
#include "tests/mirror/mirror_fixture.h"

namespace vorna::mirror_test {
namespace {

using hostdb::SeedCase;
using module::mirror::AlignRight;
using module::mirror::Length;

using CalveroTest = MirrorTest;

TEST_F(CalveroTest, GoldenPages) {
  const std::pair<SeedCase, const char*> cases[] = {
      {SeedCase::kDescontos, "calvero_descontos.txt"},
      {SeedCase::kAcimaPauta, "calvero_pauta.txt"},
      {SeedCase::kObservacaoLonga, "calvero_observacao_longa.txt"},
  };
  // The trace adds the file name to a failure, since the three cases share one comparison.
  for (const auto& [c, file] : cases) {
    SCOPED_TRACE(file);
    CompareGolden(file, Dump(OnePage(CaseKey(c))));
  }
  // Skips after the loop, so that all three files are written first. A run that rewrites its own
  // expectations proves nothing and is therefore not reported as passed.
  if (UpdatingGolden()) GTEST_SKIP() << "golden files rewritten";
}

TEST_F(CalveroTest, HeadingCellsAndStyles) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  // The number is shorter than its cell and is expected with leading zeros, 4321 as 004321. The
  // description is padded to 50 characters, more than the heading prints, to show where it is cut.
  SetNota(key, "NOTA_SAIDA = 4321");
  Exec("UPDATE VORNA_VEN.NATUREZA_OPERACAO SET DESCRICAO = RPAD('VENDA DE PRODUCAO', 50, 'X')");
  const textprint::Page& page = OnePage(key);
  EXPECT_EQ(PrintAt(page, 5, 148)->text, "004321");
  EXPECT_EQ(PrintAt(page, 5, 148)->style, 8u);
  EXPECT_EQ(PrintAt(page, 4, 5)->style, 8u);
  EXPECT_EQ(PrintAt(page, 11, 5)->style, 64u);
  EXPECT_EQ(PrintAt(page, 11, 5)->text, "VENDA DE PRODUCAOXXXXXXXXXXXXXXXXXXXXXXX");
  EXPECT_EQ(PrintAt(page, 48, 103)->style, 32u);
  EXPECT_EQ(PrintAt(page, 13, 5)->style, 0u);
}

TEST_F(CalveroTest, InvoiceWithoutItemsPrintsDiscountsOfZero) {
  const textprint::Page& page = OnePage(CaseKey(SeedCase::kItens0));
  for (int line = 21; line <= 42; ++line) EXPECT_FALSE(PrintAt(page, line, 5)) << line;
  // The discount rows do not depend on there being items: both print with their rates and a value
  // of zero, right-aligned in ten characters.
  EXPECT_EQ(TextAt(page, 22, 9), "DESCONTO (3,00%) :");
  EXPECT_EQ(TextAt(page, 22, 135), "      0,00");
  EXPECT_EQ(TextAt(page, 23, 9), "DESCONTO (1,50%) :");
  EXPECT_EQ(TextAt(page, 23, 135), "      0,00");
}

TEST_F(CalveroTest, ServiceItemHasAnEmptyCode) {
  const std::int64_t key = CaseKey(SeedCase::kServicosEProdutos);
  SetNota(key, "ORIGEM = 'M'");
  const textprint::Page& page = OnePage(key);
  // Three products on 21 to 23, then the two services.
  EXPECT_EQ(TextAt(page, 24, 5), "       ");
  // This description fits its cell. The second service's is cut after 40 characters, counted as
  // characters and not bytes, since its Ç takes two bytes in UTF-8.
  EXPECT_EQ(TextAt(page, 24, 15), "FRETE REFRIGERADO - ENTREGA EXPRESSA");
  EXPECT_EQ(TextAt(page, 24, 97), "    ,00");  // no billing unit: the weight
  EXPECT_EQ(TextAt(page, 24, 135), "    180,00");
  EXPECT_EQ(TextAt(page, 25, 5), "       ");
  EXPECT_EQ(TextAt(page, 25, 15), "SERVIÇO DE DESOSSA E PORCIONAMENTO CONFO");
  // The last product, one line above the services, does have a code. The blank cells therefore
  // belong to the services and not to the whole column.
  EXPECT_NE(TextAt(page, 23, 5), "       ");
}

TEST_F(CalveroTest, SuframaRowPrintsTextAndValueOnOneLine) {
  const std::int64_t key = CaseKey(SeedCase::kSuframaValido);
  const double valor = Scalar(
                           "SELECT VALOR FROM VORNA_MAT.NOTA_SAIDA_DESCONTO WHERE TIPO = 'SF' "
                           "AND SEQUENCIAL_NOTA_SAIDA = " +
                           K(key))
                           .AsFloat();
  // The item count is read from the database, so the expected line follows the seed data: with two
  // products on 21 and 22 the discount row would be on 23.
  const int items = static_cast<int>(
      Scalar("SELECT COUNT(*) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = " +
             K(key))
          .AsInt64());
  // A zero or absent discount would make the comparison of the printed value meaningless, so the
  // test stops here.
  ASSERT_GT(valor, 0);
  const textprint::Page& page = OnePage(key);
  const int line = 21 + items;  // after the products
  EXPECT_EQ(TextAt(page, line, 9), "Desconto Referente ICMS Suframa");
  // The value stands in column 140 on the same line as its text, right-aligned in ten characters.
  EXPECT_EQ(TextAt(page, line, 140), AlignRight(core::FormatFloat("###,###,##0.00", valor), 10));
}

TEST_F(CalveroTest, NonProductRowWithoutTextPrintsNothingButTakesALine) {
  const std::int64_t key = CaseKey(SeedCase::kSuframaValido);
  const int items = static_cast<int>(
      Scalar("SELECT COUNT(*) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = " +
             K(key))
          .AsInt64());
  // The host's template with a null body text on the discount row.
  auto& modelo = *form_->FindQuery("Q_Item_Nota_MetodoC");
  std::string sql = modelo.SqlText();
  const std::string literal = "'Desconto Referente ICMS Suframa',";
  // If the template no longer holds this literal, find returns npos and replace throws, so the
  // test fails instead of running on an unchanged query.
  sql.replace(sql.find(literal), literal.size(), "NULL,");
  modelo.ClearSql();
  modelo.AddSql(sql);
  NoFiscalObservations();
  // A body text gives the test a visible mark below the discount row, from which the number of
  // lines taken above it can be read.
  SetNota(key, "OBSERVACOES_CORPO = 'CORPO'");
  const textprint::Page& page = OnePage(key);
  EXPECT_TRUE(PrintsWith(page, "Suframa").empty());
  // Column 140 is where the discount value prints. Nothing there means that the value is held back
  // together with its text.
  for (const Print& p : Prints(page)) EXPECT_NE(p.column, 140) << p.line << " " << p.text;
  // Products, the discount row's empty line, the blank after the items, then the body text.
  EXPECT_EQ(TextAt(page, 21 + items + 2, 9), "CORPO");
}

TEST_F(CalveroTest, QuantityZero) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  Exec(
      "UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET QUANTIDADE = 0, PESO = 12.5 "
      "WHERE SEQUENCIAL_NOTA_SAIDA = " +
      K(key));
  // This invoice has a single item, so the subquery yields one product and can be compared with an
  // equals sign.
  const std::string produto =
      "(SELECT SEQUENCIAL_PRODUTO FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA "
      "= " +
      K(key) + ")";
  // The unit is a piece of SQL, so a text carries its own quotes and NULL goes in without them.
  struct Case {
    const char* unidade;
    const char* coluna97;
  };
  for (const Case c : {Case{"'CX'", "    000"}, Case{"NULL", "  12,50"}}) {
    Exec("UPDATE VORNA_VEN.PRODUTO SET CODIGO_UNIDADE_MEDIDA_FATURAMENTO = " +
         std::string(c.unidade) + " WHERE SEQUENCIAL_PRODUTO = " + produto);
    const textprint::Page& page = OnePage(key);
    // Column 60 prints nothing for a zero quantity. Column 97 depends on the billing unit: with
    // one it shows the quantity, 000, and without one the weight, 12,50.
    EXPECT_FALSE(PrintAt(page, 21, 60)) << c.unidade;
    EXPECT_EQ(TextAt(page, 21, 97), c.coluna97) << c.unidade;
  }
}

TEST_F(CalveroTest, BodyTextPieces) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  NoFiscalObservations();
  // The freight clause is printed in column 9 as well. Without freight it stays away, and the
  // lines collected below are the body text alone.
  SetNota(key, "FRETE = 0");
  // One item on 21; the blank line after the items; the body text from 23.
  struct Case {
    std::string corpo;
    std::vector<std::string> lines;
  };
  // The text is cut every 140 characters. 141 characters give a full line and a single B; 500
  // characters give three full lines, and the remaining 80 Ds are not printed.
  const Case cases[] = {
      {std::string(140, 'A') + "B", {std::string(140, 'A'), "B"}},
      {std::string(140, 'A') + std::string(140, 'B') + std::string(140, 'C') + std::string(80, 'D'),
       {std::string(140, 'A'), std::string(140, 'B'), std::string(140, 'C')}},
  };
  for (const Case& c : cases) {
    SetNota(key, "OBSERVACOES_CORPO = '" + c.corpo + "'");
    const textprint::Page& page = OnePage(key);
    std::vector<std::string> printed;
    for (const Print& p : Prints(page))
      if (p.column == 9 && p.line >= 23 && p.line <= 40) printed.push_back(p.text);
    EXPECT_EQ(printed, c.lines) << c.corpo.size();
    for (std::size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(TextAt(page, 23 + static_cast<int>(i), 9), c.lines[i]);
    // Searches the whole page, so the dropped rest cannot have moved to a line outside the range
    // collected above.
    EXPECT_TRUE(PrintsWith(page, "DDD").empty());
  }
}

TEST_F(CalveroTest, CarriageReturnSplitsTheBodyText) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  // The update has no condition, so the fiscal text is found whichever tax group the item belongs
  // to.
  Exec("UPDATE VORNA_FIS.GRUPO_ICMS SET OBSERVACAO_FISCAL = 'OBS FISCAL'");
  SetNota(key, "OBSERVACOES_CORPO = 'AB' || CHR(13) || CHR(10) || 'CD'");
  const textprint::Page& page = OnePage(key);
  // The carriage return ends the first line, and the line feed after it does not show up at the
  // start of the second.
  EXPECT_EQ(TextAt(page, 23, 9), "AB");
  EXPECT_EQ(TextAt(page, 24, 9), "CD");
  EXPECT_EQ(TextAt(page, 25, 9), "OBS FISCAL");  // one lower, plus the caller's advance
}

TEST_F(CalveroTest, BlankLineBeforeTheFreightClauseBelowNineteenBodyLines) {
  const std::int64_t key = CaseKey(SeedCase::kItens20);
  NoFiscalObservations();
  SetNota(key, "FRETE = 150");
  // Items are removed as the table goes, so it runs from the most items down.
  const std::pair<int, int> cases[] = {{20, 42}, {19, 41}, {18, 41}, {17, 40}};
  // Twenty items fill 21 to 40, one blank follows and the clause is on 42; nineteen put it on 41.
  // Eighteen end on 38 and get a second blank, so the clause is on 41 again, and seventeen put it
  // on 40.
  for (const auto& [items, clauseLine] : cases) {
    KeepItems(key, items);
    const textprint::Page& page = OnePage(key);
    auto clause = PrintsWith(page, "VENDA SOB. CLAUSULA CIF");
    // Stops the test when the clause is missing or doubled, because the checks below index the
    // first match.
    ASSERT_EQ(clause.size(), 1u) << items;
    EXPECT_EQ(clause[0].line, clauseLine) << items;
    EXPECT_EQ(clause[0].column, 9);
    EXPECT_EQ(clause[0].text,
              "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ 150,00");
  }
}

TEST_F(CalveroTest, SummaryListAndOrderBlockNeedOriginAAndAState) {
  struct Case {
    SeedCase c;
    const char* ajuste;
    bool summaryAndList;
    bool orderBlock;
  };
  // The customer without a state loses the summary and the list but keeps the order block, and
  // origin M loses both. The last case changes the invoice that the first one prints unchanged, so
  // it has to come after it.
  const Case cases[] = {
      {SeedCase::kAcimaPauta, nullptr, true, true},
      {SeedCase::kClienteSemUf, nullptr, false, true},
      {SeedCase::kAcimaPauta, "ORIGEM = 'M'", false, false},
  };
  for (const Case& c : cases) {
    const std::int64_t key = CaseKey(c.c);
    // A null adjustment means that the invoice is printed as seeded.
    if (c.ajuste) SetNota(key, c.ajuste);
    const textprint::Page& page = OnePage(key);
    SCOPED_TRACE(std::to_string(key) + (c.ajuste ? c.ajuste : ""));
    EXPECT_EQ(PrintAt(page, 54, 85).has_value(), c.summaryAndList);
    EXPECT_EQ(PrintAt(page, 53, 10).has_value(), c.summaryAndList);
    EXPECT_EQ(PrintAt(page, 59, 10).has_value(), c.orderBlock);
    EXPECT_EQ(PrintAt(page, 60, 30).has_value(), c.orderBlock);
  }
}

TEST_F(CalveroTest, ThirteenGuidelineProductsListTwelve) {
  const std::int64_t key = CaseKey(SeedCase::kAcimaPauta);
  // One product more than the list can hold: three columns of four lines, 55 to 58, make twelve
  // entries.
  KeepItems(key, 13);
  const textprint::Page& page = OnePage(key);
  EXPECT_EQ(PrintsWith(page, "Pauta Fiscal:").size(), 1u);
  EXPECT_EQ(TextAt(page, 53, 10), "Pauta Fiscal:");
  EXPECT_EQ(PrintsWith(page, "Produto   Valor Pauta").size(), 3u);
  int entries = 0;
  for (int column : {10, 34, 58}) {
    EXPECT_EQ(TextAt(page, 54, column), "Produto   Valor Pauta") << column;
    for (int line = 55; line <= 58; ++line) {
      // The cell must exist before its text is read through the optional, so a missing entry stops
      // the test here.
      ASSERT_TRUE(PrintAt(page, line, column)) << line << "/" << column;
      EXPECT_EQ(Length(PrintAt(page, line, column)->text), 7u);
      // Each entry is a code of 7 characters and, 9 columns further on, a value of 12.
      EXPECT_EQ(Length(PrintAt(page, line, column + 9)->text), 12u);
      ++entries;
    }
  }
  EXPECT_EQ(entries, 12);
  // The columns are 24 apart, so a fourth one for the thirteenth product would start at 82.
  for (int line = 53; line <= 58; ++line) EXPECT_FALSE(PrintAt(page, line, 82)) << line;
}

TEST_F(CalveroTest, FreightOfTheTotals) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  SetNota(key, "FRETE = 123.45, UF = 'SP'");
  // The freight table's type for the class of the (last) item decides when freight is not
  // printed on the invoice by the sales parameters; in SP class 2 ("F") has a row without a
  // type, which reads 1.
  Exec("UPDATE VORNA_VEN.PARAMETRO_VENDA SET IMPRIME_FRETE_NOTA = 0");
  const std::string produto =
      "(SELECT SEQUENCIAL_PRODUTO FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA "
      "= " +
      K(key) + ")";
  // Run while the freight table still has its rows: only class S turns the printed freight to
  // zero.
  const std::pair<const char*, const char*> classes[] = {
      {"C", "123,45"}, {"S", "0,00"}, {"F", "123,45"}};
  for (const auto& [classe, expected] : classes) {
    Exec("UPDATE VORNA_VEN.PRODUTO SET CLASSE_FRETE = '" + std::string(classe) +
         "' WHERE SEQUENCIAL_PRODUTO = " + produto);
    EXPECT_EQ(TextAt(OnePage(key), 45, 26), expected) << classe;
  }
  // With the freight table empty just the sales parameter is left to decide: 0 prints no freight
  // and 1 prints the 123,45.
  Exec("DELETE VORNA_VEN.TABELA_FRETE");
  const std::pair<int, const char*> cases[] = {{0, "0,00"}, {1, "123,45"}};
  for (const auto& [imprime, expected] : cases) {
    Exec("UPDATE VORNA_VEN.PARAMETRO_VENDA SET IMPRIME_FRETE_NOTA = " + std::to_string(imprime));
    const textprint::Page& page = OnePage(key);
    EXPECT_EQ(TextAt(page, 45, 26), expected) << imprime;
    // The neighbouring amount in column 60 stays at zero in both cases, so the freight does not
    // move there when it is left out.
    EXPECT_EQ(TextAt(page, 45, 60), "0,00");
  }
}

TEST_F(CalveroTest, EmptyCustomerTaxNumberPrintsItsSeparators) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  const std::string cliente =
      "(SELECT CODIGO_CLIENTE FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + K(key) +
      ")";
  // The mask is chosen by the type of person. With no digits to fill it only the separators
  // remain, and the company mask has a slash that the personal one lacks.
  const std::pair<const char*, const char*> cases[] = {{"J", "../-"}, {"F", "..-"}};
  for (const auto& [tipo, expected] : cases) {
    Exec("UPDATE VORNA_FIN.CLIENTE SET CGC = NULL, TIPO_PESSOA = '" + std::string(tipo) +
         "' WHERE CODIGO_CLIENTE = " + cliente);
    EXPECT_EQ(TextAt(OnePage(key), 13, 115), expected) << tipo;
  }
}

TEST_F(CalveroTest, InvoiceWithoutCarrier) {
  const textprint::Page& page = OnePage(CaseKey(SeedCase::kSemTransportadora));
  EXPECT_EQ(TextAt(page, 48, 9), "O PROPRIO");
  EXPECT_EQ(TextAt(page, 48, 94), "2");
  for (int column : {9, 79, 124, 138}) EXPECT_FALSE(PrintAt(page, 50, column)) << column;
}

TEST_F(CalveroTest, ThirtyItemsOverprintTheTotals) {
  const std::int64_t key = CaseKey(SeedCase::kItens40);
  KeepItems(key, 30);
  RunCalvero({key});
  ASSERT_EQ(job_->PageCount(), 1);
  const textprint::Page& page = job_->PageAt(0);
  EXPECT_TRUE(PrintAt(page, 50, 5));   // the thirtieth item
  EXPECT_TRUE(PrintAt(page, 43, 5));   // an item on the totals line
  EXPECT_TRUE(PrintAt(page, 43, 26));  // and the totals all the same
  EXPECT_TRUE(PrintAt(page, 48, 9));
}

}  // namespace
}  // namespace vorna::mirror_test
