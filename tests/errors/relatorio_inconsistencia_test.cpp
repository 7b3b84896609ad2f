// The printed report of the inconsistency viewer on the seeded rows (three on two dates, one
// with a 600-character description): band and item positions on the display list, the
// wrapped description, the company and period lines set before printing, printing through the
// print dialog to a PDF file printer (and cancelling it), printer errors reaching the error
// dialog, and the report written to PDF without a window.
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

#include "module/errors/U_Erro.h"
#include "module/errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "module/errors/inconsistencias_pdf.h"
#include "module/session/rotinas.h"
#include "platform/core/datetime.h"
#include "platform/core/errors.h"
#include "platform/core/format.h"
#include "platform/report/output.h"
#include "platform/report/text_measure.h"
#include "platform/ui/application.h"
#include "tests/errors/errors_fixture.h"
#include "tests/support/screenshot_dir.h"

namespace vorna::module {
namespace {

using report::Alignment;
using testing_support::ErrorsTest;
using Viewer = TF_ProcessarContabilizacaoInconsistencia;

constexpr double kLeft = 6.35;  // left margin: item positions are counted from it
constexpr double kTol = 1e-6;

QString Tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& path) {
  const auto m = QRegularExpression(R"(Pages:\s+(\d+))").match(Tool("pdfinfo", {path}));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString PdfText(const QString& path) { return Tool("pdftotext", {"-layout", path, "-"}); }

class RelatorioTest : public ErrorsTest {
 protected:
  void TearDown() override {
    if (viewer_) viewer_->Free();
    report::SetPrintDialogHandler(nullptr);
    report::SetPreviewHandler(nullptr);
    ErrorsTest::TearDown();
  }
  Viewer* Create() {
    viewer_ = ui::Application::Instance().CreateForm<Viewer>();
    return viewer_;
  }
  // Gives the first row a description of exactly 600 characters (accented ones included)
  // and returns it.
  std::string SetLongDescription() {
    QString text;
    for (int i = 1; text.size() < 600; ++i)
      text += QString("Conta de contrapartida %1 não cadastrada no histórico padrão. ").arg(i);
    text.truncate(599);
    text += QChar('.');
    conn_->Execute(
        "UPDATE VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO SET DESCRICAO_ERRO = :d WHERE CHAVE = 1",
        {{"d", core::Variant(text.toStdString())}});
    return LongDescription();
  }
  // The description of the first row as stored.
  std::string LongDescription() {
    auto st = conn_->Prepare(
        "SELECT DESCRICAO_ERRO FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE CHAVE = 1");
    return st->Step() ? st->Value(0).AsString() : std::string();
  }
  // Answers the report's print dialog with a PDF file printer on `path`, or cancels.
  void AnswerPrintDialog(const QString& path, bool accept = true) {
    report::SetPrintDialogHandler([this, path, accept](QPrinter& printer, int pages) {
      ++print_dialogs_;
      pages_offered_ = pages;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(path);
      return accept;
    });
    report::SetPreviewHandler([](report::PreviewWindow&) { ADD_FAILURE() << "previewed"; });
  }
  // Clicks B_Imprime as the tool bar does: through the application's event path.
  void ClickPrint() {
    ui::Application::Instance().Run(viewer_->B_Imprime, [this] { viewer_->B_Imprime->Click(); });
  }

  Viewer* viewer_ = nullptr;
  int print_dialogs_ = 0;
  int pages_offered_ = 0;
};

TEST_F(RelatorioTest, ThreeRowsOnTwoDatesPrintInQueryOrderAtTheirPositions) {
  Viewer* v = Create();
  const report::Document doc = v->Relatorio->Layout();
  EXPECT_NEAR(doc.page_width, 210.079, kTol);
  EXPECT_NEAR(doc.page_height, 296.863, kTol);
  EXPECT_FALSE(doc.landscape);
  ASSERT_EQ(doc.pages.size(), 1u);
  const report::Page& page = doc.pages[0];
  ASSERT_EQ(page.BandNames(),
            (std::vector<std::string>{"ppHeaderBand1", "ppDetailBand1", "ppDetailBand1",
                                      "ppDetailBand1", "ppFooterBand1"}));
  EXPECT_NEAR(page.bands[0].top, 6.35, kTol);
  EXPECT_NEAR(page.bands[0].height, 38.1, kTol);
  // Each detail follows the one above it, the first one stretched by its long description.
  for (int i = 1; i <= 3; ++i)
    EXPECT_NEAR(page.bands[i].top, page.bands[i - 1].top + page.bands[i - 1].height, kTol) << i;
  EXPECT_GT(page.bands[1].height, 3.7 * 4);
  EXPECT_NEAR(page.bands[3].height, 3.7, kTol);  // a one-line description
  EXPECT_NEAR(page.bands[4].height, 5.0, kTol);
  EXPECT_NEAR(page.bands[4].top + page.bands[4].height, 296.863 - 19.05, kTol);

  // Date first, then species.
  EXPECT_EQ(page.ItemText("ppDBESPECIE", 0), "NOTA FISCAL SAIDA");
  EXPECT_EQ(page.ItemText("ppDBESPECIE", 1), "TITULO A RECEBER");
  EXPECT_EQ(page.ItemText("ppDBESPECIE", 2), "BAIXA TITULO");
  EXPECT_EQ(page.ItemText("ppDBDATA", 0), page.ItemText("ppDBDATA", 1));
  EXPECT_NE(page.ItemText("ppDBDATA", 1), page.ItemText("ppDBDATA", 2));
  EXPECT_EQ(page.ItemText("ppDBCHAVE", 2), "3");
  EXPECT_EQ(page.ItemText("ppDBDOCUMENTO", 1), "10001");

  // Left edge (and width when fixed) in mm from the margin, alignment, font size.
  const struct {
    const char* item;
    double left, width;  // width < 0: sized to the text
    Alignment align;
    double pt;
    const char* text;
  } cases[] = {
      {"ppTitulo", 99.7, 97.2, Alignment::Right, 14, "Relação Inconsistências Contabilização"},
      {"ppLbEmpresa", 0.8, -1, Alignment::Left, 9, "Empresa:"},
      {"pplbEmpresa", 15.6, -1, Alignment::Left, 9, nullptr},
      {"ppLbPeriodo", 0.8, -1, Alignment::Left, 9, "Período:"},
      {"pplbPeriodo", 15.6, -1, Alignment::Left, 9, nullptr},
      {"ppColEmpresa", 0.8, -1, Alignment::Left, 8, "Empresa"},
      {"ppColData", 13.2, -1, Alignment::Left, 8, "Data"},
      {"ppColChave", 40.2, -1, Alignment::Left, 8, "Chave"},
      {"ppColEspecie", 49.5, -1, Alignment::Left, 8, "Espécie"},
      {"ppColDocumento", 86.5, -1, Alignment::Left, 8, "Documento"},
      {"ppColDescricao", 108.0, -1, Alignment::Left, 8, "Descrição"},
      {"ppDBCODIGO_EMPRESA", 0.5, 11.1, Alignment::Right, 8, "1"},
      {"ppDBDATA", 13.2, -1, Alignment::Left, 8, nullptr},
      {"ppDBCHAVE", 31.0, 17.5, Alignment::Right, 8, "1"},
      {"ppDBESPECIE", 49.2, -1, Alignment::Left, 8, nullptr},
      {"ppDBDOCUMENTO", 86.5, -1, Alignment::Left, 8, "100"},
      {"ppDBDESCRICAO_ERRO", 108.0, 85.5, Alignment::Left, 8, nullptr},
      {"ppLbSistema", 0.0, -1, Alignment::Left, 9, "Vorna - Sistemas Corporativos - RB"},
      {"ppLbEmissao", 138.4, -1, Alignment::Left, 9, "Emissão:"},
      {"ppDataEmissao", 153.7, -1, Alignment::Left, 9, nullptr},
      {"ppLbPagina", 178.9, -1, Alignment::Left, 9, "Pag.:"},
  };
  for (const auto& c : cases) {
    const auto elements = page.ItemElements(c.item);
    ASSERT_FALSE(elements.empty()) << c.item;
    const report::Element& e = *elements[0];
    EXPECT_NEAR(e.rect.left(), kLeft + c.left, kTol) << c.item;
    if (c.width >= 0) {
      EXPECT_NEAR(e.rect.width(), c.width, kTol) << c.item;
    }
    EXPECT_EQ(e.align, c.align) << c.item;
    EXPECT_EQ(e.font.family, "Arial") << c.item;
    EXPECT_DOUBLE_EQ(e.font.size_pt, c.pt) << c.item;
    if (c.text) {
      EXPECT_EQ(e.text, c.text) << c.item;
    }
  }
  const report::Element& titulo = *page.ItemElements("ppTitulo")[0];
  EXPECT_TRUE(titulo.font.bold);
  EXPECT_TRUE(page.ItemElements("pplbEmpresa")[0]->font.italic);
  EXPECT_TRUE(page.ItemElements("pplbPeriodo")[0]->font.italic);
  // The page number ends where the title's box ends.
  const report::Element& pagina = *page.ItemElements("ppPagina")[0];
  EXPECT_EQ(pagina.text, "1");
  EXPECT_EQ(pagina.align, Alignment::Right);
  EXPECT_NEAR(pagina.rect.right(), kLeft + 196.9, kTol);
  EXPECT_EQ(page.ItemText("ppDataEmissao"), core::FormatDateTime("dd/mm/yyyy", core::Clock::Now()));
  // Lines across the page: under the title, around the captions, on top of the footer.
  int lines = 0;
  for (const report::Element& e : page.elements) {
    if (e.kind != report::ElementKind::Line) continue;
    ++lines;
    EXPECT_NEAR(e.p1.x(), kLeft, kTol) << e.item;
    EXPECT_NEAR(e.p2.x(), 210.079 - 6.35, kTol) << e.item;
  }
  EXPECT_EQ(lines, 4);
}

TEST_F(RelatorioTest, LongDescriptionWrapsInFullWhileTheGridShows250) {
  const std::string full = SetLongDescription();
  ASSERT_EQ(QString::fromStdString(full).size(), 600);
  Viewer* v = Create();
  ui::TableView* t = v->cxGrid1DBTableView1;
  const int descricao = t->ColumnByFieldName("DESCRICAO")->Index();
  EXPECT_EQ(t->DisplayText(0, descricao), QString::fromStdString(full).left(250));

  const report::Document doc = v->Relatorio->Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  const auto all = doc.pages[0].ItemElements("ppDBDESCRICAO_ERRO");
  ASSERT_FALSE(all.empty());
  std::vector<const report::Element*> lines;  // the first record's printing
  for (const report::Element* e : all)
    if (e->print_id == all[0]->print_id) lines.push_back(e);
  ASSERT_GE(lines.size(), 6u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const report::Element& e = *lines[i];
    EXPECT_LE(report::TextMeasure::Width(e.font, e.text), 85.5 + kTol) << i;
    EXPECT_NEAR(e.rect.left(), kLeft + 108.0, kTol);
    if (i > 0) {
      EXPECT_NEAR(e.rect.top(), lines[i - 1]->rect.bottom(), kTol) << i;
    }
    joined += (i ? " " : "") + e.text;
  }
  EXPECT_EQ(QString::fromStdString(joined), QString::fromStdString(full).trimmed());
  // The band holds every line.
  EXPECT_NEAR(doc.pages[0].bands[1].top + doc.pages[0].bands[1].height, lines.back()->rect.bottom(),
              kTol);
  // The short descriptions keep to one line.
  EXPECT_EQ(doc.pages[0].ItemText("ppDBDESCRICAO_ERRO", 2),
            "Conta caixa do tipo de baixa LIQ não cadastrada.");
}

TEST_F(RelatorioTest, CompanyAndPeriodLinesAreSetBeforePrinting) {
  conn_->Execute("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:e); END;", {{"e", core::Variant(0)}});
  Viewer* v = Create();
  EXPECT_EQ(v->pplbEmpresa->Caption(), "-");
  EXPECT_EQ(v->pplbPeriodo->Caption(), "-");
  report::Document doc = v->Relatorio->Layout();
  EXPECT_EQ(doc.pages.at(0).ItemText("pplbEmpresa"), "<Todas>");
  const std::string hoje = core::FormatDateTime("dd/mm/yyyy", DataHoraServidor());
  EXPECT_EQ(doc.pages.at(0).ItemText("pplbPeriodo"), hoje + " a " + hoje);
  // The lines are read when the report prints, not when it is built.
  v->sEmpresaContabil = "FRIGORIFICO TESTE";
  v->sPeriodoContabil = "01/03/2026 a 31/03/2026";
  doc = v->Relatorio->Layout();
  EXPECT_EQ(doc.pages.at(0).ItemText("pplbEmpresa"), "FRIGORIFICO TESTE");
  EXPECT_EQ(doc.pages.at(0).ItemText("pplbPeriodo"), "01/03/2026 a 31/03/2026");
}

TEST_F(RelatorioTest, PrintButtonPrintsOnTheChosenPrinterAndCancelPrintsNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string full = SetLongDescription();
  Viewer* v = Create();
  v->Q_Inconsistencia->SetRecNo(2);

  const QString cancelled = dir.filePath("cancelado.pdf");
  AnswerPrintDialog(cancelled, false);
  ClickPrint();
  EXPECT_EQ(print_dialogs_, 1);
  EXPECT_FALSE(QFile::exists(cancelled));

  const QString path = dir.filePath("inconsistencias.pdf");
  AnswerPrintDialog(path);
  ClickPrint();
  EXPECT_EQ(print_dialogs_, 2);
  EXPECT_EQ(pages_offered_, 1);
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(PdfPages(path), 1);
  const QString text = PdfText(path);
  EXPECT_TRUE(text.contains("Relação Inconsistências Contabilização")) << text.toStdString();
  EXPECT_TRUE(text.contains("BAIXA TITULO"));
  EXPECT_TRUE(text.contains(QString::fromStdString(NomeDaEmpresa(EmpresaAtual().AsFloat()))));
  // The last words of the long description made it to paper.
  const QStringList words = QString::fromStdString(full).simplified().split(' ');
  EXPECT_TRUE(text.contains(words[words.size() - 2])) << words[words.size() - 2].toStdString();
  // The grid is back on its row.
  EXPECT_EQ(v->Q_Inconsistencia->RecNo(), 2);
  EXPECT_TRUE(dialogs.ShownDialogs().empty());
}

TEST_F(RelatorioTest, PrinterErrorsReachTheErrorDialog) {
  TF_Erro erro;
  auto& app = ui::Application::Instance();
  const ui::ExceptionEvent previous = app.OnException();
  app.SetOnException([&](QObject* s, const std::exception& e) { erro.Translate(s, e); });
  Create();
  AnswerPrintDialog("/nonexistent-folder/sub/inconsistencias.pdf");
  modal.Expect([](ui::Form&) {}, "F_Erro");
  ClickPrint();
  app.SetOnException(previous);
  EXPECT_EQ(modal.Shown().size(), 1u);
  EXPECT_TRUE(
      erro.sMensagemTecnica.startsWith("Não foi possível imprimir o relatório de inconsistências."))
      << erro.sMensagemTecnica.toStdString();
}

TEST_F(RelatorioTest, WriterPrintsTheTableToPdfAndFreesTheViewer) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SetLongDescription();
  const std::size_t forms = ui::Application::Instance().Forms().size();
  // Kept for a look at the page (see ScreenshotDir).
  const QString path = test_support::ScreenshotDir() + "/inconsistencias_sample.pdf";
  QFile::remove(path);
  EscreveRelatorioInconsistenciasPdf(path);
  EXPECT_EQ(ui::Application::Instance().Forms().size(), forms);
  EXPECT_EQ(PdfPages(path), 1);
  const QString text = PdfText(path);
  EXPECT_TRUE(text.contains("NOTA FISCAL SAIDA"));
  EXPECT_TRUE(text.contains("TITULO A RECEBER"));
  EXPECT_EQ(InconsistencyCount(), 3);  // read, never written

  // An empty table still gives a page with the header and footer.
  conn_->Execute("DELETE FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO");
  const QString empty = dir.filePath("vazio.pdf");
  EscreveRelatorioInconsistenciasPdf(empty);
  EXPECT_EQ(PdfPages(empty), 1);
  EXPECT_FALSE(PdfText(empty).contains("NOTA FISCAL SAIDA"));

  try {
    EscreveRelatorioInconsistenciasPdf("/nonexistent-folder/sub/relatorio.pdf");
    ADD_FAILURE() << "no error for a folder that does not exist";
  } catch (const core::Exception& e) {
    EXPECT_NE(std::string(e.what()).find("Não foi possível gravar"), std::string::npos);
  }
  EXPECT_EQ(ui::Application::Instance().Forms().size(), forms);
}

}  // namespace
}  // namespace vorna::module
