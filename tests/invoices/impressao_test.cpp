// The invoice printout laid out: item numbering, the weight column decided from the first
// item, the titles section, customer or supplier, and the mark of cancelled invoices.
#include <gmock/gmock.h>

#include <QFile>
#include <QTemporaryDir>

#include "module/invoices/U_Consulta_Nota_Saida_Impressao.h"
#include "platform/report/text_measure.h"
#include "platform/report/units.h"
#include "tests/invoices/detalhe_fixture.h"
#include "tests/support/process_run.h"

namespace vorna::module::testing_support {
namespace {

using hostdb::SeedCase;

// Prints seeded invoices through the report form and checks the resulting document model, not a
// rendered picture. Imprime opens one invoice in a fresh report and returns its laid-out pages;
// Count and Texts then pick bands and texts out of those pages by name. Tests that need other data
// change the database rows first and print afterwards. The last test also measures each text's ink
// with Tinta and ConfereTextos, and reads the saved PDF back with TextoDaColuna.
class ImpressaoTest : public NotaTest {
 protected:
  // Each call replaces relatorio_, so item or dataset pointers taken from an earlier print are
  // dead afterwards. The returned document is a separate value and outlives the report it came
  // from, which lets a test hold two prints at once.
  report::Document Imprime(std::int64_t nota) {
    relatorio_ = std::make_unique<TF_Consulta_Nota_Saida_Impressao>();
    // The loader is set before AbreNota and yields no image, so these prints do not depend on a
    // logo.
    relatorio_->SetLogoLoader([] { return std::optional<QImage>(); });
    // AbreNota takes the order's key beside the invoice's, so it is read from the invoice row
    // instead of being fixed in the test.
    const auto pedido = Scalar(
        "SELECT SEQUENCIAL_PEDIDO FROM VORNA_MAT.NOTA_SAIDA WHERE "
        "SEQUENCIAL_NOTA_SAIDA = " +
        std::to_string(nota));
    relatorio_->AbreNota(static_cast<double>(nota), pedido.AsFloat());
    return relatorio_->Documento();
  }
  // Counts over the whole document: a band printed once on each of two pages gives 2. The
  // comparison adds 1 or 0 to n.
  static int Count(const report::Document& doc, const std::string& band) {
    int n = 0;
    for (const auto& p : doc.pages)
      for (const auto& b : p.bands) n += b.name == band;
    return n;
  }
  // Keeps the order of pages and of elements within a page, which the tests rely on when they
  // index the result. An item that did not print gives an empty list, and elements of other kinds
  // under the same name are left out.
  static std::vector<std::string> Texts(const report::Document& doc, const std::string& item) {
    std::vector<std::string> out;
    for (const auto& p : doc.pages)
      for (const auto& e : p.elements)
        if (e.item == item && e.kind == report::ElementKind::Text) out.push_back(e.text);
    return out;
  }
  // Kept after Imprime returns so that a test can ask for item positions, datasets and the mark.
  // It describes the latest print only, so such checks must come before the next Imprime.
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
  // Stops the test here if there are too few numbers, because the checks below index up to 19.
  ASSERT_GE(numeros.size(), 20u);
  // The count in the database arrives as a floating value, hence the cast. Equality shows that no
  // item is left out or printed twice.
  EXPECT_EQ(static_cast<double>(numeros.size()), itens);
  EXPECT_EQ(numeros[0], "01");
  // Index 8 is the ninth item and still gets a leading zero; index 9 is the tenth and fills both
  // digits by itself.
  EXPECT_EQ(numeros[8], "09");
  EXPECT_EQ(numeros[9], "10");
  EXPECT_EQ(numeros[19], "20");
  const auto titulo = Texts(doc, "QRLabel1");
  ASSERT_FALSE(titulo.empty());
  // The title shows NOTA_SAIDA, the invoice's number, while the row is found by
  // SEQUENCIAL_NOTA_SAIDA, its key. The two must not be swapped.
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
  // Read before the second print, which replaces the report. With weights shown, the unit column
  // starts at 316 screen units.
  const double unidade = relatorio_->FindItem("QRDBCODIGO_UNIDADE_MEDIDA")->Left();
  EXPECT_NEAR(unidade, report::ScreenToMm(316), 1e-9);

  // All weights are cleared first and one is restored after that. In the reverse order this
  // statement would wipe out the 9 as well, and the test would no longer tell "first item" from
  // "any item".
  Exec("UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET PESO = 0 WHERE SEQUENCIAL_NOTA_SAIDA = " +
       std::to_string(nota));
  // One later item keeps a weight: the column stays off all the same.
  Exec(
      "UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET PESO = 9 WHERE SEQUENCIAL_ITEM_SAIDA = (SELECT "
      "MAX(SEQUENCIAL_ITEM_SAIDA) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA "
      "= " +
      std::to_string(nota) + ")");
  const auto sem_peso = Imprime(nota);
  // Confirms that the dataset's current row really has weight 0, so the missing column below is
  // not explained by some other state of the data.
  ASSERT_EQ(relatorio_->Q_Item_Nota->FieldByName("PESO").AsFloat(), 0);
  EXPECT_TRUE(Texts(sem_peso, "QRDBPESO").empty());
  EXPECT_TRUE(Texts(sem_peso, "QRLabelPESO").empty());
  // Without the weight column the unit starts at 363 instead of 316, which is 47 screen units
  // further right. The quantity's position and the width of the product name are checked for the
  // same layout.
  EXPECT_NEAR(relatorio_->FindItem("QRDBCODIGO_UNIDADE_MEDIDA")->Left(), report::ScreenToMm(363),
              1e-9);
  EXPECT_NEAR(relatorio_->FindItem("QRDBQUANTIDADE")->Left(), report::ScreenToMm(397), 1e-9);
  EXPECT_NEAR(relatorio_->FindItem("QRDBNOME_PRODUTO")->Width(), report::ScreenToMm(250), 1e-9);
}

TEST_F(ImpressaoTest, TitlesSectionOnlyWithTitlesNumberedAfterTheInvoice) {
  // This case covers the empty side: with no matching title, neither the group header nor a detail
  // band may print.
  const auto sem = Imprime(Case(SeedCase::kTitulosNaoNumerados));
  EXPECT_EQ(Count(sem, "GroupHeaderBand2"), 0);
  EXPECT_EQ(Count(sem, "QRSubDetail3"), 0);
  // A title of the order numbered after the invoice.
  const std::int64_t nota = Case(SeedCase::kItens20);
  // One row comes back: n[0][0] is the invoice number used to build the title's number, and
  // n[0][1] is the order key used to link it.
  const auto n = Rows(
      "SELECT NOTA_SAIDA, SEQUENCIAL_PEDIDO FROM VORNA_MAT.NOTA_SAIDA WHERE "
      "SEQUENCIAL_NOTA_SAIDA = " +
      std::to_string(nota));
  // The title's number is the invoice number followed by "/1", so invoice 123 would get '123/1'.
  Exec(
      "INSERT INTO VORNA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
      "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (900001, 1, '" +
      n[0][0].AsString() +
      "/1', TO_DATE('01/02/2026','DD/MM/YYYY'), "
      "TO_DATE('01/03/2026','DD/MM/YYYY'), 10)");
  // This row ties the new title to the invoice's order. It repeats the key 900001 given to the
  // title above, so the two statements must change together.
  Exec(
      "INSERT INTO VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_RELACIONAMENTO, "
      "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (900001, 900001, " +
      n[0][1].AsString() + ")");
  const auto com = Imprime(nota);
  EXPECT_EQ(Count(com, "GroupHeaderBand2"), 1);
  // One detail band is expected per title in the dataset. The check after it rules out the trivial
  // match of zero bands with zero records.
  EXPECT_EQ(Count(com, "QRSubDetail3"), relatorio_->Q_Titulo->RecordCount());
  EXPECT_GT(relatorio_->Q_Titulo->RecordCount(), 0);
}

TEST_F(ImpressaoTest, PartnerCaptionAndStateMark) {
  const auto fornecedor = Imprime(Case(SeedCase::kFornecedor));
  // ElementsAre with one value also demands that the caption appears exactly once in the whole
  // document.
  EXPECT_THAT(Texts(fornecedor, "QRDBLABEL_CLIENTE_FORNECEDOR"),
              ::testing::ElementsAre("Fornecedor :"));
  // An ordinary invoice has an empty mark. It is read here because the next Imprime replaces the
  // report.
  EXPECT_EQ(relatorio_->Marca(), "");
  const auto cancelada = Imprime(Case(SeedCase::kCancelada));
  EXPECT_THAT(Texts(cancelada, "QRDBLABEL_CLIENTE_FORNECEDOR"),
              ::testing::ElementsAre("Cliente :"));
  EXPECT_EQ(relatorio_->Marca(), "CANCELADA");
  // The mark has to be on every page, once: a cancelled invoice of several pages must not have a
  // page that passes for a valid one.
  for (const auto& p : cancelada.pages)
    EXPECT_EQ(std::count_if(p.elements.begin(), p.elements.end(),
                            [](const report::Element& e) { return e.item == "Marca"; }),
              1);
  // Only the mark matters here, so the returned document is dropped.
  Imprime(Case(SeedCase::kDenegada));
  EXPECT_EQ(relatorio_->Marca(), "DENEGADA");
}

// The horizontal extent of a text line's ink: the measured text placed in its box.
std::pair<double, double> Tinta(const report::Element& e) {
  const double w = report::TextMeasure::Width(e.font, e.text);
  // For a box from 10 to 50 mm and a text 12 mm wide, the ink runs 38 to 50 when right-aligned, 24
  // to 36 when centred and 10 to 22 otherwise. A text wider than its box gives an extent beyond
  // the box, which is what the overlap checks need to see.
  switch (e.align) {
    case report::Alignment::Right:
      return {e.rect.right() - w, e.rect.right()};
    case report::Alignment::Center:
      return {e.rect.center().x() - w / 2, e.rect.center().x() + w / 2};
    default:
      return {e.rect.left(), e.rect.left() + w};
  }
}

// Text of a PDF's pages within a column from `left` to `right` millimetres, blanks and line
// breaks as single blanks.
std::string TextoDaColuna(const QString& pdf, double left, double right) {
  // Points per millimetre: 72 points to an inch of 25.4 mm, about 2.835.
  const double pt = 72.0 / 25.4;
  // pdftotext works at 72 dots per inch by default, so its crop values are points. They are cut to
  // whole numbers: a left edge of 138 mm is 391.18 points and becomes 391. The height of 1000
  // points is about 353 mm, and the final "-" sends the text to standard output.
  const auto r = vorna::test_support::RunProgram(
      "pdftotext",
      {"-x", QString::number(static_cast<int>(left * pt)), "-y", "0", "-W",
       QString::number(static_cast<int>((right - left) * pt)), "-H", "1000", pdf, "-"},
      60000);
  // An ASSERT cannot be used in a function that returns a value, so a failed run is recorded with
  // its error output and the function carries on.
  EXPECT_EQ(r.code, 0) << r.err;
  // Joining the lines lets a text that wraps inside its column be searched for as one string.
  return QString::fromStdString(r.out).simplified().toStdString();
}

// Every character of each text prints (none is wider than a box that clips it), inside the
// margins, and two texts on a line keep a blank millimetre between them.
void ConfereTextos(const report::Document& doc) {
  // The margins are 10 mm on each side, so on a page 210 mm wide the ink must stay between 10 and
  // 200.
  const double esquerda = 10.0, direita = doc.page_width - 10.0;
  constexpr double kVao = 1.0;  // mm of blank at least between two texts on a line
  for (const auto& page : doc.pages) {
    // Holds pointers into the page's own elements, valid because the document is constant and
    // outlives the loop.
    std::vector<const report::Element*> textos;
    for (const auto& e : page.elements)
      if (e.kind == report::ElementKind::Text) textos.push_back(&e);
    for (const report::Element* e : textos) {
      SCOPED_TRACE(e->item + ": " + e->text);
      // Only a clipping box can cut letters off, so only there must the text fit. The tiny
      // allowance absorbs rounding.
      if (e->clip) {
        EXPECT_LE(report::TextMeasure::Width(e->font, e->text), e->rect.width() + 1e-6);
      }
      const auto [a, b] = Tinta(*e);
      EXPECT_GE(a, esquerda - 1e-6);
      EXPECT_LE(b, direita + 1e-6);
    }
    // Starting j after i compares each pair once and never a text with itself.
    for (std::size_t i = 0; i < textos.size(); ++i)
      for (std::size_t j = i + 1; j < textos.size(); ++j) {
        const report::Element& e = *textos[i];
        const report::Element& f = *textos[j];
        // Two texts share a line when their boxes overlap in height by more than 0.2 mm. Boxes at
        // 10 to 14 and 13.9 to 18 count as separate lines; 10 to 14 and 13 to 17 count as one.
        const bool linha =
            e.rect.top() < f.rect.bottom() - 0.2 && f.rect.top() < e.rect.bottom() - 0.2;
        const auto [a, b] = Tinta(e);
        const auto [c, d] = Tinta(f);
        // Ink at 10 to 20 and at 20.5 to 30 fails, since 20.5 is below 20 + 1. A second text
        // starting at 21 passes: a gap of exactly kVao is enough.
        EXPECT_FALSE(linha && a < d + kVao && c < b + kVao)
            << e.item << " \"" << e.text << "\" over " << f.item << " \"" << f.text << "\"";
      }
  }
}

// Long texts in every part of the page: a 299-character service, a long agent with its phone,
// a long customer and carrier, long volumes, a title of seven figures; then an invoice of sixty
// items with and without the weight column.
TEST_F(ImpressaoTest, EveryCharacterPrintsAndNoTwoTextsOverlap) {
  const std::int64_t nota = Case(SeedCase::kServicosEProdutos);
  const std::string s = std::to_string(nota);
  const std::string agente = "DISTRIBUIDORA DE ALIMENTOS SANTA LUZIA";
  // The agent is not named on the invoice row; it is reached through the invoice's order.
  Exec("UPDATE VORNA_FIN.REPRESENTANTE SET NOME_FANTASIA = '" + agente +
       "', FONE = '(011) 98765-43219' WHERE CODIGO_REPRESENTANTE = (SELECT P.CODIGO_REPRESENTANTE "
       "FROM VORNA_VEN.PEDIDO P, VORNA_MAT.NOTA_SAIDA N WHERE P.SEQUENCIAL_PEDIDO = "
       "N.SEQUENCIAL_PEDIDO AND N.SEQUENCIAL_NOTA_SAIDA = " +
       s + ")");
  // RPAD repeats the pattern up to the given length: the 21-letter name gets ' MM' 13 times to
  // reach 60. M and W are wide letters, so these texts are broad as well as long.
  Exec(
      "UPDATE VORNA_FIN.CLIENTE SET RAZAO_SOCIAL = RPAD('CLIENTE DE NOME LONGO', 60, ' MM'), "
      "ENDERECO = RPAD('AVENIDA', 60, ' WW') WHERE CODIGO_CLIENTE = (SELECT CODIGO_CLIENTE FROM "
      "VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
      s + ")");
  Exec(
      "UPDATE VORNA_VEN.TRANSPORTADORA SET RAZAO_SOCIAL = RPAD('TRANSPORTES', 60, ' WM'), "
      "CIDADE = RPAD('SAO', 40, ' WW') WHERE SEQUENCIAL_TRANSPORTADORA = (SELECT "
      "SEQUENCIAL_TRANSPORTADORA FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
      s + ")");
  Exec(
      "UPDATE VORNA_MAT.NOTA_SAIDA SET MARCA = 'FRIGORIFICO BOM GOST', ESPECIE_VOLUMES = "
      "'CAIXAS DE PAPELAO' WHERE SEQUENCIAL_NOTA_SAIDA = " +
      s);
  // A title of the order numbered after the invoice, paid by a long collection kind.
  const auto n = Rows(
      "SELECT NOTA_SAIDA, SEQUENCIAL_PEDIDO FROM VORNA_MAT.NOTA_SAIDA WHERE "
      "SEQUENCIAL_NOTA_SAIDA = " +
      s);
  Exec(
      "INSERT INTO VORNA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
      "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ID_ESPECIE_COBRANCA, "
      "CODIGO_TIPO_BAIXA, DATA_BAIXA) VALUES (900001, 1, '" +
      n[0][0].AsString() +
      "/1', TO_DATE('29/01/2026','DD/MM/YYYY'), TO_DATE('28/02/2026','DD/MM/YYYY'), "
      "1234567.89, 4, 'LIQ', TO_DATE('28/02/2026','DD/MM/YYYY'))");
  Exec(
      "INSERT INTO VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_RELACIONAMENTO, "
      "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (900001, 900001, " +
      n[0][1].AsString() + ")");

  // Printed only after all the updates, so that one layout holds all the long texts together.
  const auto doc = Imprime(nota);
  // Without a title line the layout check would pass without having covered the titles section.
  ASSERT_GE(Count(doc, "QRSubDetail3"), 1);
  ConfereTextos(doc);

  // Read back from the PDF, column by column.
  QTemporaryDir dir;
  // The folder is deleted with dir at the end of the test, which is why the optional copy is made
  // below.
  const QString pdf = dir.filePath("espelho.pdf");
  ASSERT_TRUE(relatorio_->GravaPdf(pdf.toStdString()));
  if (!qgetenv("VORNA_SCREENSHOTS").isEmpty())  // for people to look at
    QFile::copy(pdf, QString::fromLocal8Bit(qgetenv("VORNA_SCREENSHOTS")) + "/espelho.pdf");
  const std::string servico =
      Scalar(
          "SELECT MAX(DESCRICAO) FROM VORNA_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA "
          "= " +
          s + " AND LENGTH(DESCRICAO) > 250")
          .AsString();
  // An empty description would be found in any column, so the search below means something only
  // once the length is confirmed.
  ASSERT_GT(servico.size(), 250u);
  const double unidade = relatorio_->FindItem("QRDBCODIGO_UNIDADE_MEDIDA")->Left();
  // Item positions count from the 10 mm margin while the PDF's count from the page edge, hence the
  // added 10. The column ends 0.3 mm short of the unit column to keep that column's text out.
  EXPECT_THAT(TextoDaColuna(pdf, 10.0 + report::ScreenToMm(80), 10.0 + unidade - 0.3),
              ::testing::HasSubstr(servico));
  const std::string direita_cabecalho = TextoDaColuna(pdf, 10.0 + 128, 200.5);
  EXPECT_THAT(direita_cabecalho, ::testing::HasSubstr(agente));
  EXPECT_THAT(direita_cabecalho, ::testing::HasSubstr("(011) 98765-43219"));
  EXPECT_THAT(TextoDaColuna(pdf, 10.0 + 33, 10.0 + 60), ::testing::HasSubstr("CHEQUE PRÉ-DATADO"));
  EXPECT_THAT(TextoDaColuna(pdf, 10.0 + 157, 200.5), ::testing::HasSubstr("FRIGORIFICO BOM GOST"));

  // Sixty items over two pages, and the weight column off.
  ConfereTextos(Imprime(Case(SeedCase::kItens60)));
  // Printing the same case again with weights at 0 sends the sixty items through the shifted
  // columns too.
  Exec("UPDATE VORNA_VEN.ITEM_SAIDA_PRODUTO SET PESO = 0 WHERE SEQUENCIAL_NOTA_SAIDA = " +
       std::to_string(Case(SeedCase::kItens60)));
  ConfereTextos(Imprime(Case(SeedCase::kItens60)));
}

}  // namespace
}  // namespace vorna::module::testing_support
