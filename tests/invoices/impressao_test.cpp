// The invoice printout laid out: item numbering, the weight column decided from the first
// item, the titles section, customer or supplier, and the mark of cancelled invoices.
#include <gmock/gmock.h>

#include "module/invoices/U_Consulta_Nota_Saida_Impressao.h"
#include "platform/report/units.h"
#include "tests/invoices/detalhe_fixture.h"

namespace vorna::module::testing_support {
namespace {

using hostdb::SeedCase;

class ImpressaoTest : public NotaTest {
 protected:
  report::Document Imprime(std::int64_t nota) {
    relatorio_ = std::make_unique<TF_Consulta_Nota_Saida_Impressao>();
    relatorio_->SetLogoLoader([] { return std::optional<QImage>(); });
    const auto pedido = Scalar(
        "SELECT SEQUENCIAL_PEDIDO FROM VORNA_MAT.NOTA_SAIDA WHERE "
        "SEQUENCIAL_NOTA_SAIDA = " +
        std::to_string(nota));
    relatorio_->AbreNota(static_cast<double>(nota), pedido.AsFloat());
    return relatorio_->Documento();
  }
  static int Count(const report::Document& doc, const std::string& band) {
    int n = 0;
    for (const auto& p : doc.pages)
      for (const auto& b : p.bands) n += b.name == band;
    return n;
  }
  static std::vector<std::string> Texts(const report::Document& doc, const std::string& item) {
    std::vector<std::string> out;
    for (const auto& p : doc.pages)
      for (const auto& e : p.elements)
        if (e.item == item && e.kind == report::ElementKind::Text) out.push_back(e.text);
    return out;
  }
  std::unique_ptr<TF_Consulta_Nota_Saida_Impressao> relatorio_;
};

TEST_F(ImpressaoTest, ItemsAreNumberedWithTwoDigits) {
  const std::int64_t nota = Case(SeedCase::kItens20);
  const auto doc = Imprime(nota);
  const auto numeros = Texts(doc, "contador_item");
  const auto itens = Scalar(
                         "SELECT COUNT(*) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE "
                         "SEQUENCIAL_NOTA_SAIDA = " +
                         std::to_string(nota))
                         .AsFloat();
  ASSERT_GE(numeros.size(), 20u);
  EXPECT_EQ(static_cast<double>(numeros.size()), itens);
  EXPECT_EQ(numeros[0], "01");
  EXPECT_EQ(numeros[8], "09");
  EXPECT_EQ(numeros[9], "10");
  EXPECT_EQ(numeros[19], "20");
  const auto titulo = Texts(doc, "QRLabel1");
  ASSERT_FALSE(titulo.empty());
  EXPECT_EQ(titulo[0], "Espelho da Nota Fiscal : " +
                           Scalar("SELECT NOTA_SAIDA FROM VORNA_MAT.NOTA_SAIDA WHERE "
                                  "SEQUENCIAL_NOTA_SAIDA = " +
                                  std::to_string(nota))
                               .AsString());
}

// The first item decides: weight 0 there hides the weight column for the whole report.
TEST_F(ImpressaoTest, WeightColumnFollowsTheFirstItem) {
  const std::int64_t nota = Case(SeedCase::kItens20);
  const auto com_peso = Imprime(nota);
  EXPECT_FALSE(Texts(com_peso, "QRDBPESO").empty());
  EXPECT_FALSE(Texts(com_peso, "QRLabelPESO").empty());
  const double unidade = relatorio_->FindItem("QRDBCODIGO_UNIDADE_MEDIDA")->Left();
  EXPECT_NEAR(unidade, report::ScreenToMm(316), 1e-9);

  Exec("UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET PESO = 0 WHERE SEQUENCIAL_NOTA_SAIDA = " +
       std::to_string(nota));
  // One later item keeps a weight: the column stays off all the same.
  Exec(
      "UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET PESO = 9 WHERE SEQUENCIAL_ITEM_SAIDA = (SELECT "
      "MAX(SEQUENCIAL_ITEM_SAIDA) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA "
      "= " +
      std::to_string(nota) + ")");
  const auto sem_peso = Imprime(nota);
  ASSERT_EQ(relatorio_->Q_Item_Nota->FieldByName("PESO").AsFloat(), 0);
  EXPECT_TRUE(Texts(sem_peso, "QRDBPESO").empty());
  EXPECT_TRUE(Texts(sem_peso, "QRLabelPESO").empty());
  EXPECT_NEAR(relatorio_->FindItem("QRDBCODIGO_UNIDADE_MEDIDA")->Left(), report::ScreenToMm(363),
              1e-9);
  EXPECT_NEAR(relatorio_->FindItem("QRDBQUANTIDADE")->Left(), report::ScreenToMm(397), 1e-9);
  EXPECT_NEAR(relatorio_->FindItem("QRDBNOME_PRODUTO")->Width(), report::ScreenToMm(250), 1e-9);
}

TEST_F(ImpressaoTest, TitlesSectionOnlyWithTitlesNumberedAfterTheInvoice) {
  const auto sem = Imprime(Case(SeedCase::kTitulosNaoNumerados));
  EXPECT_EQ(Count(sem, "GroupHeaderBand2"), 0);
  EXPECT_EQ(Count(sem, "QRSubDetail3"), 0);
  const std::int64_t nota = Case(SeedCase::kTitulosBaixados);
  const auto com = Imprime(nota);
  EXPECT_EQ(Count(com, "GroupHeaderBand2"), 1);
  EXPECT_EQ(Count(com, "QRSubDetail3"), relatorio_->Q_Titulo->RecordCount());
  EXPECT_GT(relatorio_->Q_Titulo->RecordCount(), 0);
}

TEST_F(ImpressaoTest, PartnerCaptionAndStateMark) {
  const auto fornecedor = Imprime(Case(SeedCase::kFornecedor));
  EXPECT_THAT(Texts(fornecedor, "QRDBLABEL_CLIENTE_FORNECEDOR"),
              ::testing::ElementsAre("Fornecedor :"));
  EXPECT_EQ(relatorio_->Marca(), "");
  const auto cancelada = Imprime(Case(SeedCase::kCancelada));
  EXPECT_THAT(Texts(cancelada, "QRDBLABEL_CLIENTE_FORNECEDOR"),
              ::testing::ElementsAre("Cliente :"));
  EXPECT_EQ(relatorio_->Marca(), "CANCELADA");
  for (const auto& p : cancelada.pages)
    EXPECT_EQ(std::count_if(p.elements.begin(), p.elements.end(),
                            [](const report::Element& e) { return e.item == "Marca"; }),
              1);
  Imprime(Case(SeedCase::kDenegada));
  EXPECT_EQ(relatorio_->Marca(), "DENEGADA");
}

}  // namespace
}  // namespace vorna::module::testing_support
