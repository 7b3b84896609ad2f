// The selmuro page: the items SQL kept or switched by the billing setting, the IPI columns,
// the subtotal block by item count, volumes and weights, the freight and ICMS area variants
// and the notices; one golden page.
#include <gtest/gtest.h>

#include "module/mirror/mirror_text.h"
#include "tests/mirror/mirror_fixture.h"

namespace vorna::mirror_test {
namespace {

using hostdb::SeedCase;

// Lays out one invoice with the "selmuro" template and checks texts by line and column. A test
// updates the invoice, its items or the settings first and calls Page afterwards, once for each
// state it wants to see. Where a setting is read through Q_Parametros, PrepareRun has to come
// between the update and Page, so that the query is opened on the new value.
class SelmuroTest : public MirrorTest {
 protected:
  const textprint::Page& Page(std::int64_t key) { return OnePage(key, "selmuro"); }
  // There is no WHERE, so the assignments reach every row of the table and hold whichever company
  // the invoice belongs to.
  void Parametros(const std::string& assignments) {
    Exec("UPDATE VORNA_VEN.PARAMETRO_VENDA SET " + assignments);
  }
  void Calculo(const std::string& value) {
    Exec("UPDATE VORNA.CONFIG_VORNA SET CALCULO_FATURAMENTO = '" + value + "'");
  }
  // Puts the invoice's customer in `uf` and the invoice's state with it.
  void Estado(std::int64_t key, const std::string& uf) { SetNota(key, "UF = '" + uf + "'"); }
  // Finds the state of the company that issued the invoice, which lets a test pick the same state
  // or a different one without knowing the seed data.
  std::string UfEmpresa(std::int64_t key) {
    return Scalar(
               "SELECT E.UF FROM VORNA_FIS.EMPRESA E, VORNA_MAT.NOTA_SAIDA N WHERE "
               "E.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND N.SEQUENCIAL_NOTA_SAIDA = " +
               K(key))
        .AsString();
  }
};

TEST_F(SelmuroTest, GoldenPage) {
  const std::int64_t key = CaseKey(SeedCase::kDescontos);
  CompareGolden("selmuro_descontos.txt", Dump(Page(key)));
  // A run that rewrites the golden file proves nothing about the page, so it is reported as
  // skipped and not as passed.
  if (UpdatingGolden()) GTEST_SKIP() << "golden files rewritten";
}

TEST_F(SelmuroTest, ItemsSqlIsSwitchedOnlyByMethodsCAndF) {
  const std::int64_t key = CaseKey(SeedCase::kServicosEProdutos);
  SetNota(key, "ORIGEM = 'M'");  // the service template would list the services
  const std::string servico = "FRETE REFRIGERADO";
  struct Case {
    const char* calculo;
    bool services;
  };
  for (const Case c : {Case{"METODO_B", false}, Case{"METODO_C", true}, Case{"METODO_F", true}}) {
    Calculo(c.calculo);
    // The host's items query starts on the product template each time.
    auto& items = *form_->FindQuery("Q_Item_Nota");
    // Without this reset the SQL switched in by METODO_C would still be there for METODO_F, and
    // that case would pass without any switch of its own.
    items.ClearSql();
    items.AddSql(form_->FindQuery("Q_Item_Nota_MetodoC")->SqlText());
    // The service text must be absent exactly when `services` is false: METODO_B expects an empty
    // list, METODO_C and METODO_F a filled one.
    EXPECT_EQ(PrintsWith(Page(key), servico).empty(), !c.services) << c.calculo;
  }
}

TEST_F(SelmuroTest, IpiColumns) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  Exec(
      "UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET ALIQUOTA_IPI = 5, VALOR_IPI = 12.34, "
      "ALIQUOTA_ICMS = 12 WHERE SEQUENCIAL_NOTA_SAIDA = " +
      K(key));
  SetNota(key, "IMPOSTO_ICMS_SUBSTITUICAO = 7, VALOR_TOTAL_IPI = 12.34");
  struct Case {
    int ipi;
    int icms, unitValue, total;
    int stColumn;
  };
  for (const Case c : {Case{0, 159, 121, 147, 120}, Case{1, 142, 103, 127, 116}}) {
    Parametros("IMPRIME_IPI_NOTA = " + std::to_string(c.ipi));
    // Has to follow Parametros: the run reads IMPRIME_IPI_NOTA from the opened query, not from the
    // updated table row.
    form_->PrepareRun(0, 1, static_cast<double>(key));  // Q_Parametros open on the company
    const textprint::Page& page = Page(key);
    SCOPED_TRACE(c.ipi);
    EXPECT_EQ(TextAt(page, 28, c.icms), "12,00");
    // Only the width is checked for the total and the unit value, since this test does not set
    // those amounts.
    EXPECT_EQ(TextAt(page, 28, c.total).size(), 10u);
    EXPECT_EQ(TextAt(page, 28, c.unitValue).size(), 10u);
    EXPECT_EQ(TextAt(page, 45, c.stColumn), "7,00");
    EXPECT_EQ(TextAt(page, 47, c.stColumn), "12,34");
    if (c.ipi) {
      EXPECT_EQ(TextAt(page, 28, 148), "5,00");
      EXPECT_EQ(TextAt(page, 28, 154), "   12,34");
      EXPECT_EQ(TextAt(page, 28, 70).size(), 12u);
    } else {
      EXPECT_FALSE(PrintAt(page, 28, 148));
      EXPECT_FALSE(PrintAt(page, 28, 154));
      EXPECT_EQ(TextAt(page, 28, 77).size(), 12u);
    }
    EXPECT_EQ(TextAt(page, 26, 65), "NCM");
  }
}

TEST_F(SelmuroTest, SubtotalBlockAndObservationsByItemCount) {
  const std::int64_t key = CaseKey(SeedCase::kItens20);
  Exec("UPDATE VORNA_FIS.GRUPO_ICMS SET OBSERVACAO_FISCAL = 'OBS FISCAL'");
  // A body as wide as a piece: on a line of the block it would hide its label and value.
  const std::string corpo = "CORPO" + std::string(145, '-');
  SetNota(key, "OBSERVACOES_CORPO = '" + corpo + "'");
  // The discount belongs to the order behind the invoice, not to the invoice row. Its 10 appears
  // as "10,00%" in the label of the block's second line.
  Exec(
      "UPDATE VORNA_VEN.PEDIDO SET DESCONTO_PROMOCIONAL = 10 WHERE SEQUENCIAL_PEDIDO = (SELECT "
      "SEQUENCIAL_PEDIDO FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
      K(key) + ")");
  struct Case {
    int items;
    int block;
    int observation;
  };
  // Items are removed as the table goes, so it runs from the most items down. The body starts
  // below the block whatever the count.
  for (const Case c :
       {Case{13, 37, 41}, Case{12, 36, 40}, Case{11, 36, 40}, Case{10, 38, 42}, Case{9, 35, 39}}) {
    KeepItems(key, c.items);
    const textprint::Page& page = Page(key);
    SCOPED_TRACE(c.items);
    EXPECT_EQ(TextAt(page, c.block, 121), "SUBTOTAL.........: ");
    EXPECT_EQ(TextAt(page, c.block + 1, 121), "DESCONTO (10,00%) :");
    EXPECT_EQ(TextAt(page, c.block + 2, 147), ".................");
    EXPECT_EQ(TextAt(page, c.block + 3, 121), "VALOR TOTAL......: ");
    for (const Print& p : Prints(page)) {  // nothing from the left runs into the label
      if (p.line == c.block + 3 && p.column < 121) {
        // Column plus length is the first free column. A text at column 9 may hold 111 characters,
        // giving 120 and leaving one blank before the label; with 112 it reaches 121 and fails.
        EXPECT_LT(p.column + static_cast<int>(p.text.size()), 121) << p.column << " " << p.text;
      }
    }
    EXPECT_EQ(TextAt(page, c.observation, 9), corpo);
    EXPECT_EQ(TextAt(page, c.observation + 1, 9), "OBS FISCAL");
  }
}

// The body text prints in pieces of 150 characters, each character once; the fourth piece
// onwards is left out.
TEST_F(SelmuroTest, BodyTextPiecesDoNotOverlap) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  // Fiscal observations follow the body text, so one of them could land on line l + 3, which has
  // to stay empty here.
  NoFiscalObservations();
  std::string corpo;
  // Ten of each letter in turn makes the pieces differ: the first starts with A, the second with
  // P, the third with E. Of the 460 characters, 450 fill three pieces and the last ten would be
  // the fourth.
  for (int i = 0; i < 460; ++i) corpo += static_cast<char>('A' + (i / 10) % 26);
  SetNota(key, "OBSERVACOES_CORPO = '" + corpo + "'");
  const textprint::Page& page = Page(key);
  const std::vector<Print> first = PrintsWith(page, corpo.substr(0, 150));
  ASSERT_EQ(first.size(), 1u);
  // The starting line is taken from the page, because it depends on the number of items above it.
  const int l = first[0].line;
  EXPECT_EQ(first[0].text, corpo.substr(0, 150));
  EXPECT_EQ(TextAt(page, l + 1, 9), corpo.substr(150, 150));
  EXPECT_EQ(TextAt(page, l + 2, 9), corpo.substr(300, 150));
  EXPECT_FALSE(PrintAt(page, l + 3, 9));
}

TEST_F(SelmuroTest, VolumesAndWeights) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  // A kind of volume made only of spaces counts as empty and prints as DIVERSOS. The two weights
  // differ, so a mix-up between net and gross would show.
  SetNota(key, "ESPECIE_VOLUMES = '   ', PESO_LIQUIDO = 321.5, PESO_BRUTO = 400");
  Exec("UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET PESO = 0 WHERE SEQUENCIAL_NOTA_SAIDA = " + K(key));
  const textprint::Page& page = Page(key);
  EXPECT_EQ(TextAt(page, 54, 34), "DIVERSOS");
  EXPECT_EQ(TextAt(page, 54, 130), "400,000");
  EXPECT_EQ(TextAt(page, 54, 148), "321,500");  // the items weigh nothing
  // Once the items carry a weight it replaces the invoice's 321.5 as the net weight.
  Exec("UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET PESO = 12.25 WHERE SEQUENCIAL_NOTA_SAIDA = " +
       K(key));
  EXPECT_EQ(TextAt(Page(key), 54, 148), "12,250");
}

TEST_F(SelmuroTest, FreightServiceLines) {
  const std::int64_t key = CaseKey(SeedCase::kFreteCif);
  SetNota(key, "FRETE = 200");
  struct Case {
    const char* parametros;
    bool interestadual;
    std::vector<std::pair<int, std::string>> lines;  // column 10 from line 57
  };
  // The base is PERCENTUAL_BASE of the freight: 40% of 200 gives 80,00. Within one state the base
  // and the retained ICMS lines are dropped, and the closing line moves up from 61 to 59. With the
  // print flag at 0 or a negative percentage nothing of the block appears.
  const Case cases[] = {
      {"PERCENTUAL_BASE = 40, IMPRIME_FRETE_NOTA = 1",
       true,
       {{57, "SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)"},
        {58, "VALOR DA PRESTACAO R$              200,00"},
        {59, "BASE DE CALCULO    R$               80,00"},
        {60, "ICMS A SER RETIDO  R$ "},
        {61, "RESPONSAVEL PELO ICMS - SELMURO INDUSTRIA DE ALIMENTOS LTDA"}}},
      {"PERCENTUAL_BASE = 40, IMPRIME_FRETE_NOTA = 1",
       false,
       {{57, "SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)"},
        {58, "VALOR DA PRESTACAO R$              200,00"},
        {59, "RESPONSAVEL PELO ICMS - SELMURO INDUSTRIA DE ALIMENTOS LTDA"}}},
      {"PERCENTUAL_BASE = 40, IMPRIME_FRETE_NOTA = 0", true, {}},
      {"PERCENTUAL_BASE = -5, IMPRIME_FRETE_NOTA = 1", true, {}},
  };
  for (const Case& c : cases) {
    Parametros(c.parametros);
    // SP serves as the other state unless the company itself is in SP, when RJ is used, so the two
    // always differ.
    Estado(key, c.interestadual ? (UfEmpresa(key) == "SP" ? "RJ" : "SP") : UfEmpresa(key));
    const textprint::Page& page = Page(key);
    SCOPED_TRACE(std::string(c.parametros) + (c.interestadual ? " interestadual" : ""));
    std::vector<std::pair<int, std::string>> printed;
    for (const Print& p : Prints(page))
      if (p.column == 10 && p.line >= 57 && p.line <= 61) printed.emplace_back(p.line, p.text);
    // Must stop the test on a mismatch, as the loop below indexes c.lines by the size of
    // `printed`.
    ASSERT_EQ(printed.size(), c.lines.size());
    for (std::size_t i = 0; i < printed.size(); ++i) {
      EXPECT_EQ(printed[i].first, c.lines[i].first);
      // Compares the start of the text only, so the amount after "ICMS A SER RETIDO  R$ " is left
      // unchecked.
      EXPECT_EQ(printed[i].second.rfind(c.lines[i].second, 0), 0u) << printed[i].second;
    }
  }
}

TEST_F(SelmuroTest, IcmsSummaryWithTheFreightLine) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  SetNota(key, "FRETE = 100, UF = 'SP'");
  Exec(
      "UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET VALOR_TOTAL = 1000, ALIQUOTA_ICMS = 12 "
      "WHERE SEQUENCIAL_NOTA_SAIDA = " +
      K(key));
  Exec("UPDATE VORNA_VEN.TABELA_FRETE SET ALIQUOTA_ICMS = 10");
  Parametros("PERCENTUAL_BASE = 0, IMPRIME_FRETE_NOTA = 1");
  const textprint::Page& page = Page(key);
  EXPECT_EQ(TextAt(page, 57, 10),
            "Nat. Op. Base Calculo dos PRODUTOS   Valor do ICMS PRODUTOS  Aliquota");
  // The freight taken out of the products' figures.
  EXPECT_EQ(TextAt(page, 58, 19), "      900,00");
  // The products' tax is 12% of 1000, or 120, less the freight's own 10% of 100, or 10, which
  // leaves 110. The base drops in the same way from 1000 to 900.
  EXPECT_EQ(TextAt(page, 58, 57), "      110,00");
  EXPECT_EQ(TextAt(page, 58, 74), "12,00");
  EXPECT_EQ(TextAt(page, 59, 10), "Base Cálculo FRETE:");
  EXPECT_EQ(TextAt(page, 59, 30), "   100,00");
  EXPECT_EQ(TextAt(page, 59, 58), "    10,00");
  EXPECT_EQ(TextAt(page, 59, 74), "10,00");

  // Neither freight on the invoice nor the billed-freight category: figures as they are and
  // no freight line.
  Parametros("PERCENTUAL_BASE = 0, IMPRIME_FRETE_NOTA = 0");
  const textprint::Page& plain = Page(key);
  EXPECT_EQ(TextAt(plain, 58, 19), "    1.000,00");
  EXPECT_EQ(TextAt(plain, 58, 57), "      120,00");
  EXPECT_FALSE(PrintAt(plain, 59, 10));
}

TEST_F(SelmuroTest, NoticesForOriginAAndTheSoapActivity) {
  const std::int64_t key = CaseKey(SeedCase::kAcimaPauta);
  SetNota(key, "ORIGEM = 'A'");
  const std::string empresa =
      "(SELECT CODIGO_EMPRESA FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + K(key) +
      ")";
  Exec("UPDATE VORNA_FIS.EMPRESA SET RAMO_ATIVIDADE = 'SOAP' WHERE CODIGO_EMPRESA = " + empresa);
  const textprint::Page& page = Page(key);
  EXPECT_EQ(TextAt(page, 62, 10),
            "FAVOR DEVOLVER O CANHOTO CARIMBADO E ASSINADO POR EXTENSO E DATADO.");
  // Only the opening word is compared here and in the next lines, because the numbers and names
  // after it come from the seed data.
  EXPECT_EQ(TextAt(page, 63, 10).rfind("Pedido ", 0), 0u);
  EXPECT_EQ(TextAt(page, 64, 10).rfind("Romaneio ", 0), 0u);
  EXPECT_EQ(TextAt(page, 65, 30).rfind("Vencimento ", 0), 0u);
  EXPECT_EQ(TextAt(page, 66, 10).rfind("Representante ", 0), 0u);
  // Below the representative rather than over it.
  EXPECT_EQ(TextAt(page, 67, 10),
            "O DESTINATARIO DEVERA, COM RELACAO AS OPERACOES C/ MERCADORIAS RECEBIDAS");
  EXPECT_EQ(TextAt(page, 69, 10), "DO RICMS.");
  EXPECT_TRUE(PrintsWith(page, "Motorista").empty());

  // Without origin A the five lines from 62 to 66 are gone, and the activity notice moves up by
  // five: it starts on 62 instead of 67 and ends on 64 instead of 69.
  SetNota(key, "ORIGEM = 'M'");
  const textprint::Page& other = Page(key);
  EXPECT_TRUE(PrintsWith(other, "FAVOR DEVOLVER").empty());
  EXPECT_TRUE(PrintsWith(other, "Representante").empty());
  EXPECT_EQ(TextAt(other, 62, 10).rfind("O DESTINATARIO", 0), 0u);
  EXPECT_EQ(TextAt(other, 64, 10), "DO RICMS.");
}

TEST_F(SelmuroTest, FiscalStampLine) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  SetNota(key, "SELO_FISCAL = 'AB123'");
  Parametros("UTILIZA_SELO_FISCAL = 1");
  form_->PrepareRun(0, 1, static_cast<double>(key));
  EXPECT_EQ(TextAt(Page(key), 24, 9), "ESTA NF ACOMPANHA SELO FISCAL N. AB123");
  // The invoice keeps its stamp number, so the missing line can only come from the setting.
  Parametros("UTILIZA_SELO_FISCAL = 0");
  form_->PrepareRun(0, 1, static_cast<double>(key));
  EXPECT_FALSE(PrintAt(Page(key), 24, 9));
}

}  // namespace
}  // namespace vorna::mirror_test
