// The outgoing-invoice query screen on the demo database: the first opening, every row of the
// filter table against counts of a plain statement, the names of company and customer, the
// lookups on F3, the row colours (also as painted on the screen, in the legend and in the
// detail), the detail and the legend by button, key and double-click, the footer, the export
// and a failing query.
#include <gmock/gmock.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <map>
#include <memory>

#include "module/controls/NumEdit.h"
#include "module/dialogs/U_PesquisaGlobal.h"
#include "module/invoices/U_Consulta_Nota_Saida.h"
#include "module/invoices/U_Consulta_Nota_Saida_Detalhe.h"
#include "module/invoices/U_Consulta_Nota_Saida_Legenda.h"
#include "module/invoices/consulta_nota_saida_linhas.h"
#include "platform/core/datetime.h"
#include "platform/core/format.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "tests/errors/errors_fixture.h"
#include "tests/support/screenshot_dir.h"

namespace vorna::module {
namespace {

using ::testing::HasSubstr;

struct Liberador {
  void operator()(ui::Form* f) const { f->Free(); }
};

core::DateTime Dia(int y, int m, int d) { return core::DateTime::FromParts({y, m, d, 0, 0, 0, 0}); }

// Pixels of `area` inked in `cor` over the area's background (its commonest colour), the
// antialiased edges of the glyphs included: background + a * (cor - background), a >= 0.5.
int Tinta(const QImage& img, const QRect& area, const QColor& cor) {
  const QRect r = area.intersected(img.rect());
  std::map<QRgb, int> vezes;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++vezes[img.pixel(x, y) & 0xFFFFFF];
  QRgb comum = 0;
  int mais = 0;
  for (const auto& [rgb, n] : vezes) {
    if (n > mais) {
      comum = rgb;
      mais = n;
    }
  }
  if (mais == 0) return 0;
  const QColor fundo(comum);
  const double d[3] = {double(cor.red() - fundo.red()), double(cor.green() - fundo.green()),
                       double(cor.blue() - fundo.blue())};
  const double norma = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (norma == 0) return 0;
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor p = img.pixelColor(x, y);
      const double q[3] = {double(p.red() - fundo.red()), double(p.green() - fundo.green()),
                           double(p.blue() - fundo.blue())};
      const double a = (q[0] * d[0] + q[1] * d[1] + q[2] * d[2]) / norma;
      if (a < 0.5 || a > 1.05) continue;
      bool perto = true;
      for (int c = 0; c < 3; ++c) perto = perto && std::abs(q[c] - a * d[c]) <= 16;
      n += perto;
    }
  return n;
}

// Saves a picture for people to look at (in VORNA_SCREENSHOTS when set).
void Guarda(const QImage& img, const char* arquivo) {
  const QString dir = vorna::test_support::ScreenshotDir();
  QDir().mkpath(dir);
  EXPECT_TRUE(img.save(dir + "/" + arquivo));
}

class ConsultaTelaTest : public testing_support::ErrorsTest {
 protected:
  void SetUp() override {
    ErrorsTest::SetUp();
    F_PesquisaGlobal = ui::Form::Create<TF_PesquisaGlobal>(nullptr);
    ui::Application::Instance().SetOnException(
        [this](QObject*, const std::exception& e) { erros_.push_back(e.what()); });
  }
  void TearDown() override {
    tela_.reset();
    if (F_PesquisaGlobal) F_PesquisaGlobal->Free();
    ui::Application::Instance().SetOnException(nullptr);
    ErrorsTest::TearDown();
  }

  TF_Consulta_Nota_Saida& Abre() {
    tela_.reset(ui::Form::Create<TF_Consulta_Nota_Saida>(nullptr));
    tela_->show();  // FormShow runs here
    return *tela_;
  }

  // Filters as a person would: the controls, then the run button.
  void Filtra(double nota, double empresa, const QString& cliente, core::DateTime de,
              core::DateTime ate) {
    TF_Consulta_Nota_Saida& t = *tela_;
    t.SpinEdit1->SetValue(nota);
    t.edEmpresa->SetValue(empresa);
    t.nEdit1->SetText(cliente);
    t.DataInicialEd->SetDate(de);
    t.DataFinalEd->SetDate(ate);
    t.b_executa->Click();
    Espera();
  }

  // Lets the event loop read the rest of the search (a minute at most).
  void Espera() {
    QElapsedTimer relogio;
    relogio.start();
    while (tela_->Buscando() && relogio.elapsed() < 60000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(tela_->Buscando());
  }

  // Column 0 of every row of a plain statement.
  std::vector<core::Variant> Coluna(const std::string& sql,
                                    const std::vector<std::pair<std::string, core::Variant>>& p) {
    db::Query q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    for (const auto& [nome, valor] : p) q.ParamByName(nome).SetValue(valor);
    q.Open();
    std::vector<core::Variant> v;
    for (int r = 0; r < q.RecordCount(); ++r) v.push_back(q.RowValue(r, 0));
    return v;
  }

  // Invoices of the fiscal book that meet `condicao` (a plain statement, bound values).
  int Conta(const std::string& condicao,
            const std::vector<std::pair<std::string, core::Variant>>& p) {
    db::Query q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(
        "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_VEN.CATEGORIA_PEDIDO C "
        "WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO "
        "AND C.LIVRO_FISCAL = 1 AND " +
        condicao);
    for (const auto& [nome, valor] : p) q.ParamByName(nome).SetValue(valor);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  core::Variant Valor(const std::string& sql) {
    db::Query q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.Open();
    return q.Fields(0).Value();
  }
  void Exec(const std::string& sql) {
    db::Query q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.ExecSQL();
  }
  // The first grid row whose state reads `situacao` (-1 without one).
  int LinhaDe(const QString& situacao) {
    ui::TableView* v = tela_->cxGrid1DBTableView1;
    for (int r = 0; r < v->RowCount(); ++r)
      if (v->DisplayText(r, 8) == situacao) return r;
    return -1;
  }

  std::unique_ptr<TF_Consulta_Nota_Saida, Liberador> tela_;
  std::vector<std::string> erros_;
};

TEST_F(ConsultaTelaTest, FirstOpeningIsEmptyWithTodaysFilter) {
  Exec("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(1); END;");
  TF_Consulta_Nota_Saida& t = Abre();
  ASSERT_TRUE(t.Q_Nota_Saida->Active());
  EXPECT_EQ(t.Q_Nota_Saida->RecordCount(), 0);
  EXPECT_EQ(t.cxGrid1DBTableView1->RowCount(), 0);
  const double hoje = std::floor(core::Clock::Now().ToLinear());
  EXPECT_EQ(t.DataInicialEd->Date().ToLinear(), hoje);
  EXPECT_EQ(t.DataFinalEd->Date().ToLinear(), hoje);
  const std::int32_t empresa = Valor("SELECT VORNA.PKG_VORNA.GET_EMPRESA FROM DUAL").AsInteger();
  ASSERT_EQ(empresa, 1);
  EXPECT_EQ(t.edEmpresa->AsInteger(), empresa);
  EXPECT_EQ(t.L_Empresa->Caption().toStdString(),
            Valor("SELECT RAZAO_SOCIAL FROM VORNA_FIS.EMPRESA WHERE CODIGO_EMPRESA = " +
                  std::to_string(empresa))
                .AsString());
  EXPECT_EQ(t.Label3->Caption(), "< Todos >");
  EXPECT_EQ(t.nEdit1->Value(), 0);
  EXPECT_EQ(t.SpinEdit1->Value(), 0);
  // The statement is the stored one, every block on, its parameters cleared.
  EXPECT_EQ(t.Q_Nota_Saida->SQL().Text().rfind("SELECT /*PRG#4304*/", 0), 0u);
  EXPECT_THAT(t.Q_Nota_Saida->SQL().Text(), HasSubstr("/*CODIGO_CLIENTE(I)*/"));
  EXPECT_TRUE(t.Q_Nota_Saida->ParamByName("NOTA_SAIDA").IsNull());
  EXPECT_TRUE(erros_.empty());
}

TEST_F(ConsultaTelaTest, EveryRowOfTheFilterTable) {
  Abre();
  const core::DateTime de = Dia(2026, 1, 1), ate = Dia(2026, 12, 31);
  const core::Variant vde(de), vate(ate);
  // The busiest customer and an invoice number of the fiscal book.
  const double cliente =
      Valor(
          "SELECT CODIGO_CLIENTE FROM (SELECT CODIGO_CLIENTE, COUNT(*) N FROM "
          "VORNA_MAT.NOTA_SAIDA WHERE CODIGO_CLIENTE IS NOT NULL GROUP BY CODIGO_CLIENTE "
          "ORDER BY N DESC) WHERE ROWNUM = 1")
          .AsFloat();
  const double nota = Valor(
                          "SELECT MAX(N.NOTA_SAIDA) FROM VORNA_MAT.NOTA_SAIDA N, "
                          "VORNA_VEN.CATEGORIA_PEDIDO C WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = "
                          "N.SEQUENCIAL_CATEGORIA_PEDIDO AND C.LIVRO_FISCAL = 1")
                          .AsFloat();
  const QString cli = QString::number(static_cast<long long>(cliente));
  const std::string periodo = "N.DATA_EMISSAO BETWEEN :DE AND :ATE";
  struct Caso {
    const char* nome;
    double nota, empresa;
    QString cliente;
    core::DateTime de, ate;
    int esperado;
  };
  const Caso casos[] = {
      // An invoice number ignores period, company and customer.
      {"nota", nota, 99, QStringLiteral("77777"), Dia(2001, 1, 1), Dia(2001, 1, 2),
       Conta("N.NOTA_SAIDA = :N", {{"N", core::Variant(nota)}})},
      {"periodo", 0, 0, QString(), de, ate, Conta(periodo, {{"DE", vde}, {"ATE", vate}})},
      {"periodo e empresa", 0, 1, QString(), de, ate,
       Conta(periodo + " AND N.CODIGO_EMPRESA = 1", {{"DE", vde}, {"ATE", vate}})},
      {"periodo e cliente", 0, 0, cli, de, ate,
       Conta(periodo + " AND N.CODIGO_CLIENTE = :C",
             {{"DE", vde}, {"ATE", vate}, {"C", core::Variant(cliente)}})},
      {"periodo, empresa e cliente", 0, 1, cli, de, ate,
       Conta(periodo + " AND N.CODIGO_EMPRESA = 1 AND N.CODIGO_CLIENTE = :C",
             {{"DE", vde}, {"ATE", vate}, {"C", core::Variant(cliente)}})},
      {"cliente zero e todos", 0, 0, QStringLiteral("0"), de, ate,
       Conta(periodo, {{"DE", vde}, {"ATE", vate}})},
      {"empresa desconhecida", 0, 999, QString(), de, ate, 0},
      {"meio do ano", 0, 0, QString(), Dia(2026, 4, 1), Dia(2026, 6, 30),
       Conta(periodo,
             {{"DE", core::Variant(Dia(2026, 4, 1))}, {"ATE", core::Variant(Dia(2026, 6, 30))}})},
  };
  for (const Caso& c : casos) {
    Filtra(c.nota, c.empresa, c.cliente, c.de, c.ate);
    ASSERT_TRUE(tela_->Q_Nota_Saida->Active()) << c.nome;
    EXPECT_EQ(tela_->Q_Nota_Saida->RecordCount(), c.esperado) << c.nome;
    EXPECT_EQ(tela_->cxGrid1DBTableView1->RowCount(), c.esperado) << c.nome;
  }
  // The counts mean something: the demo data fill each filtered case.
  EXPECT_GT(casos[0].esperado, 0);
  EXPECT_GT(casos[2].esperado, casos[4].esperado);
  EXPECT_GT(casos[4].esperado, 0);
  EXPECT_GT(casos[1].esperado, casos[2].esperado);
  // The blocks of the last opening: the period only; the statement holds no typed value.
  const std::string sql = tela_->Q_Nota_Saida->SQL().Text();
  EXPECT_THAT(sql, HasSubstr("/*DATA_EMISSAO(I)*/"));
  EXPECT_THAT(sql, HasSubstr("/*EMPRESA(R)"));
  EXPECT_THAT(sql, HasSubstr("/*NOTA_SAIDA(R)"));
  EXPECT_THAT(sql, ::testing::Not(HasSubstr("2026")));
  EXPECT_TRUE(erros_.empty());
}

TEST_F(ConsultaTelaTest, EndDateWithATimeOfDayFallsOutside) {
  Abre();
  const core::Variant com_hora = Valor(
      "SELECT MAX(DATA_EMISSAO) FROM VORNA_MAT.NOTA_SAIDA WHERE TO_CHAR(DATA_EMISSAO, "
      "'HH24:MI') <> '00:00'");
  if (com_hora.IsNull()) GTEST_SKIP() << "the demo data have no emission with a time of day";
  const core::DateTime dia =
      core::DateTime::FromLinear(std::floor(com_hora.AsDateTime().ToLinear()));
  Filtra(0, 0, QString(), dia, dia);
  const int sem = tela_->Q_Nota_Saida->RecordCount();
  Filtra(0, 0, QString(), dia, dia.AddDays(1));
  EXPECT_GT(tela_->Q_Nota_Saida->RecordCount(), sem);
}

TEST_F(ConsultaTelaTest, CompanyAndCustomerNames) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  t.edEmpresa->SetValue(0);
  t.edEmpresaExit(t.edEmpresa);
  EXPECT_EQ(t.L_Empresa->Caption(), "< Todas >");
  t.edEmpresa->SetValue(999);
  t.edEmpresaExit(t.edEmpresa);
  EXPECT_EQ(t.L_Empresa->Caption(), "");
  const std::string razao = Valor(
                                "SELECT RAZAO_SOCIAL FROM VORNA_FIN.CLIENTE WHERE CODIGO_CLIENTE = "
                                "(SELECT MIN(CODIGO_CLIENTE) FROM VORNA_FIN.CLIENTE)")
                                .AsString();
  const long long codigo = Valor("SELECT MIN(CODIGO_CLIENTE) FROM VORNA_FIN.CLIENTE").AsInteger();
  t.nEdit1->setFocus();
  QTest::keyClicks(t.nEdit1, QString::number(codigo));
  t.SpinEdit1->setFocus();  // leaving the field names the customer
  EXPECT_EQ(t.Label3->Caption().toStdString(), razao);
  t.nEdit1->SetText(QString());
  t.nEdit1Exit(t.nEdit1);
  EXPECT_EQ(t.Label3->Caption(), "< Todos >");
  t.nEdit1->SetText(QStringLiteral("0"));
  t.nEdit1Exit(t.nEdit1);
  EXPECT_EQ(t.Label3->Caption(), "< Todos >");
  t.nEdit1->SetText(QStringLiteral("987654"));
  t.nEdit1Exit(t.nEdit1);
  EXPECT_EQ(t.Label3->Caption(), "");
}

TEST_F(ConsultaTelaTest, LookupsOnF3FillTheFieldsAndCancelLeavesThem) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  modal.Expect(
      [](ui::Form& f) {
        auto& p = static_cast<TF_PesquisaGlobal&>(f);
        EXPECT_THAT(p.Query->SQL().Text(), HasSubstr("FROM VORNA_FIS.Empresa"));
        p.Query->Last();  // the last company of the list
        f.SetModalResult(ui::mrOk);
      },
      "F_PesquisaGlobal");
  t.edEmpresa->setFocus();
  QTest::keyClick(t.edEmpresa, Qt::Key_F3);
  const long long ultima = Valor(
                               "SELECT CODIGO_EMPRESA FROM VORNA_FIS.EMPRESA WHERE RAZAO_SOCIAL = "
                               "(SELECT MAX(RAZAO_SOCIAL) FROM VORNA_FIS.EMPRESA)")
                               .AsInteger();
  EXPECT_EQ(t.edEmpresa->AsInteger(), ultima);
  EXPECT_FALSE(t.L_Empresa->Caption().isEmpty());
  EXPECT_NE(t.L_Empresa->Caption(), "< Todas >");

  modal.Expect([](ui::Form& f) { f.SetModalResult(ui::mrCancel); }, "F_PesquisaGlobal");
  t.nEdit1->setFocus();
  t.nEdit1->SetText(QStringLiteral("5"));
  QTest::keyClick(t.nEdit1, Qt::Key_F3);
  EXPECT_EQ(t.nEdit1->Text(), "5");
  EXPECT_EQ(modal.Pending(), 0u);
  EXPECT_TRUE(erros_.empty());
}

TEST_F(ConsultaTelaTest, RowColoursByStateAndTheSelectedRow) {
  EXPECT_EQ(CorDaSituacao("Cancelada"), ui::clRed);
  EXPECT_EQ(CorDaSituacao("Denegada"), 10853917u);
  EXPECT_EQ(CorDaSituacao("cancelada"), ui::clWindowText);
  for (const char* s : {"Impressa", "Devolvida", "Gerada", ""})
    EXPECT_EQ(CorDaSituacao(s), ui::clWindowText) << s;

  TF_Consulta_Nota_Saida& t = Abre();
  Filtra(0, 0, QString(), Dia(2025, 1, 1), Dia(2026, 12, 31));
  ui::TableView* v = t.cxGrid1DBTableView1;
  struct Caso {
    const char* situacao;
    QColor cor;
  };
  const Caso casos[] = {{"Cancelada", QColor(255, 0, 0)},
                        {"Denegada", QColor(29, 158, 165)},
                        {"Impressa", ui::ToQColor(ui::clWindowText)},
                        {"Devolvida", ui::ToQColor(ui::clWindowText)},
                        {"Gerada", ui::ToQColor(ui::clWindowText)}};
  for (const Caso& c : casos) {
    const int linha = LinhaDe(c.situacao);
    ASSERT_GE(linha, 0) << c.situacao;
    for (int coluna : {0, 4, 8}) {
      ui::CellCanvas canvas;
      canvas.fontColor = QColor(1, 2, 3);
      ui::CellViewInfo info;
      info.view = v;
      info.row = linha;
      info.column = coluna;
      bool done = false;
      t.cxGrid1DBTableView1CustomDrawCell(v, canvas, info, done);
      EXPECT_EQ(canvas.fontColor, c.cor) << c.situacao << " " << coluna;
      EXPECT_FALSE(done);
    }
    // Cancellation date and user only for the cancelled and denied.
    const bool cancelamento =
        c.situacao == std::string("Cancelada") || c.situacao == std::string("Denegada");
    EXPECT_EQ(!v->Value(linha, 9).IsNull(), cancelamento) << c.situacao;
    EXPECT_EQ(!v->DisplayText(linha, 10).isEmpty(), cancelamento) << c.situacao;
  }
  // A selected cancelled row keeps the grid's colours.
  const int cancelada = LinhaDe("Cancelada");
  v->SetFocusedRow(cancelada);
  EXPECT_TRUE(v->IsRowSelected(cancelada));
  ui::CellCanvas canvas;
  canvas.fontColor = QColor(1, 2, 3);
  canvas.brush = QColor(4, 5, 6);
  ui::CellViewInfo info;
  info.view = v;
  info.row = cancelada;
  info.column = 0;
  info.selected = true;
  bool done = false;
  t.cxGrid1DBTableView1CustomDrawCell(v, canvas, info, done);
  EXPECT_EQ(canvas.fontColor, QColor(1, 2, 3));
  EXPECT_EQ(canvas.brush, QColor(4, 5, 6));
}

// The grid as a person sees it: the rows of cancelled and denied invoices painted in the colour
// the screen picks for their state, the others in the text colour, and the selected row in the
// selection's colours whatever its state.
TEST_F(ConsultaTelaTest, ThePictureShowsEachRowInTheColourOfItsState) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  Filtra(0, 0, QString(), Dia(2025, 1, 1), Dia(2026, 12, 31));
  ui::TableView* v = t.cxGrid1DBTableView1;
  // The row on screen: a strip of the window's picture as wide as the grid.
  auto linha_na_tela = [&](int linha) {
    v->scrollTo(v->model()->index(linha, 0));
    QCoreApplication::processEvents();
    const QImage img = t.grab().toImage();
    const QRect r = v->visualRect(v->model()->index(linha, 0));
    return img.copy(QRect(v->viewport()->mapTo(&t, QPoint(0, r.top())),
                          QSize(v->viewport()->width(), r.height())));
  };
  const QColor vermelho = ui::ToQColor(CorDaSituacao(kSituacaoCancelada));
  const QColor azul = ui::ToQColor(CorDaSituacao(kSituacaoDenegada));
  const QColor texto = ui::ToQColor(ui::clWindowText);
  const int gerada = LinhaDe("Gerada");
  ASSERT_GE(gerada, 0);
  v->SetFocusedRow(gerada);  // the selection away from the rows looked at
  struct Caso {
    const char* situacao;
    QColor tinta;
  };
  for (const Caso& c : {Caso{"Cancelada", vermelho}, Caso{"Denegada", azul},
                        Caso{"Impressa", texto}, Caso{"Devolvida", texto}}) {
    SCOPED_TRACE(c.situacao);
    const int linha = LinhaDe(c.situacao);
    ASSERT_GE(linha, 0);
    const QImage faixa = linha_na_tela(linha);
    EXPECT_GT(Tinta(faixa, faixa.rect(), c.tinta), 20);
    for (const QColor& outra : {vermelho, azul})
      if (outra != c.tinta) {
        EXPECT_EQ(Tinta(faixa, faixa.rect(), outra), 0);
      }
  }
  Guarda(t.grab().toImage(), "consulta_notas_cores.png");

  // Selected, a cancelled row shows the selection's colours, no red.
  const int cancelada = LinhaDe("Cancelada");
  v->SetFocusedRow(cancelada);
  ASSERT_TRUE(v->IsRowSelected(cancelada));
  const QImage faixa = linha_na_tela(cancelada);
  EXPECT_EQ(Tinta(faixa, faixa.rect(), vermelho), 0);
  EXPECT_GT(Tinta(faixa, faixa.rect(), v->palette().color(QPalette::HighlightedText)), 20);
}

// The detail of a cancelled or a denied invoice, opened from the grid, shows the state's word
// painted in the state's colour on its tool bar.
TEST_F(ConsultaTelaTest, TheDetailPaintsTheStateInItsColour) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  Filtra(0, 0, QString(), Dia(2025, 1, 1), Dia(2026, 12, 31));
  const QColor grena(128, 0, 0), azul(29, 158, 165);
  struct Caso {
    const char* situacao;
    QColor cor, outra;
    const char* arquivo;
  };
  for (const Caso& c : {Caso{"Cancelada", grena, azul, "consulta_detalhe_cancelada.png"},
                        Caso{"Denegada", azul, grena, "consulta_detalhe_denegada.png"}}) {
    SCOPED_TRACE(c.situacao);
    const int linha = LinhaDe(c.situacao);
    ASSERT_GE(linha, 0);
    t.cxGrid1DBTableView1->SetFocusedRow(linha);
    bool visto = false;
    modal.Expect([&](ui::Form& f) {
      auto& d = static_cast<TF_Consulta_Nota_Saida_Detalhe&>(f);
      QCoreApplication::processEvents();
      const QImage img = d.grab().toImage();
      Guarda(img, c.arquivo);
      EXPECT_EQ(d.Label11->text(), c.situacao);
      const QRect estado(d.Label11->mapTo(&d, QPoint(0, 0)), d.Label11->size());
      EXPECT_GT(Tinta(img, estado, c.cor), 20);
      EXPECT_EQ(Tinta(img, estado, c.outra), 0);
      visto = true;
      f.SetModalResult(ui::mrOk);
    });
    t.B_Novo->Click();
    EXPECT_TRUE(visto);
  }
}

// The legend opened with Ctrl+L: each state's square in the colour the grid paints that state
// (states in the text colour get neither coloured square), the rows of each state beside it,
// Enter on an entry shows only that state's rows and a click on "all" shows every row again.
TEST_F(ConsultaTelaTest, TheLegendShowsTheGridsColoursAndChoosesByKeyAndClick) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  Filtra(0, 0, QString(), Dia(2025, 1, 1), Dia(2026, 12, 31));
  ui::TableView* v = t.cxGrid1DBTableView1;
  const int todas = v->RowCount();
  const std::string periodo = " AND N.DATA_EMISSAO BETWEEN :DE AND :ATE";
  const std::vector<std::pair<std::string, core::Variant>> datas = {
      {"DE", core::Variant(Dia(2025, 1, 1))}, {"ATE", core::Variant(Dia(2026, 12, 31))}};
  const std::map<QString, int> esperado = {
      {"Cancelada", Conta("N.SITUACAO = 'C'" + periodo, datas)},
      {"Denegada", Conta("N.SITUACAO = 'R'" + periodo, datas)}};
  ASSERT_GT(esperado.at("Denegada"), 0);
  ASSERT_GT(esperado.at("Cancelada"), 0);
  const QColor vermelho = ui::ToQColor(CorDaSituacao(kSituacaoCancelada));
  const QColor azul = ui::ToQColor(CorDaSituacao(kSituacaoDenegada));

  // The entry of a state: its text, and the square on its line.
  auto entrada = [](TF_Consulta_Nota_Saida_Legenda& l, const QString& estado) {
    std::pair<ui::Label*, QWidget*> e{nullptr, nullptr};
    const QString texto = l.TextoEstado(estado);
    for (ui::Label* r : l.findChildren<ui::Label*>())
      if (r->isVisible() && r->Caption() == texto) e.first = r;
    if (!e.first) return e;
    const QRect linha = e.first->geometry();
    for (QFrame* q : l.findChildren<QFrame*>())
      if (q->metaObject() == &QFrame::staticMetaObject && q->isVisible() &&
          q->parentWidget() == e.first->parentWidget() &&
          linha.contains(QPoint(linha.left(), q->geometry().center().y())))
        e.second = q;
    return e;
  };
  modal.Expect(
      [&](ui::Form& f) {
        auto& l = static_cast<TF_Consulta_Nota_Saida_Legenda&>(f);
        QCoreApplication::processEvents();
        const QImage img = l.grab().toImage();
        Guarda(img, "consulta_legenda_cores.png");
        auto centro = [&](QWidget* w) { return img.pixelColor(w->mapTo(&l, w->rect().center())); };
        for (const QString estado : {"Cancelada", "Denegada", "Impressa", "Gerada"}) {
          SCOPED_TRACE(estado.toStdString());
          const auto [texto, quadro] = entrada(l, estado);
          ASSERT_NE(texto, nullptr);
          ASSERT_NE(quadro, nullptr);
          const QColor grade = ui::ToQColor(CorDaSituacao(estado));
          if (grade != ui::ToQColor(ui::clWindowText)) {
            EXPECT_EQ(centro(quadro), grade);
          } else {
            EXPECT_NE(centro(quadro), vermelho);
            EXPECT_NE(centro(quadro), azul);
          }
          if (auto it = esperado.find(estado); it != esperado.end()) {
            EXPECT_TRUE(texto->Caption().endsWith(QStringLiteral(" (%1)").arg(it->second)))
                << texto->Caption().toStdString();
          }
        }
        ui::Label* todas_texto = entrada(l, QString()).first;
        ASSERT_NE(todas_texto, nullptr);
        EXPECT_TRUE(todas_texto->Caption().endsWith(QStringLiteral(" (%1)").arg(todas)));
        QTest::keyClick(entrada(l, "Denegada").first, Qt::Key_Return);
        EXPECT_FALSE(l.isVisible());
      },
      "");
  v->setFocus();
  QTest::keyClick(v, Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(modal.Pending(), 0u);
  EXPECT_EQ(t.SituacaoFiltrada(), "Denegada");
  ASSERT_EQ(v->RowCount(), esperado.at("Denegada"));
  for (int r = 0; r < v->RowCount(); ++r) EXPECT_EQ(v->DisplayText(r, 8), "Denegada");

  modal.Expect([&](ui::Form& f) {
    auto& l = static_cast<TF_Consulta_Nota_Saida_Legenda&>(f);
    QTest::mouseClick(entrada(l, QString()).first, Qt::LeftButton);
  });
  t.B_Legenda->Click();
  EXPECT_EQ(modal.Pending(), 0u);
  EXPECT_EQ(t.SituacaoFiltrada(), "");
  EXPECT_EQ(v->RowCount(), todas);
  EXPECT_TRUE(erros_.empty());
}

TEST_F(ConsultaTelaTest, DetailByButtonKeyAndDoubleClick) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  Filtra(0, 0, QString(), Dia(2025, 1, 1), Dia(2026, 12, 31));
  ASSERT_GT(t.cxGrid1DBTableView1->RowCount(), 3);
  t.cxGrid1DBTableView1->SetFocusedRow(2);
  const double esperado = t.Q_Nota_Saida->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat();
  int vistas = 0;
  auto confere = [&](ui::Form& f) {
    auto* d = qobject_cast<TF_Consulta_Nota_Saida_Detalhe*>(&f);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->MainTable, t.Q_Nota_Saida);
    EXPECT_EQ(d->MainTable->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat(), esperado);
    ++vistas;
    f.SetModalResult(ui::mrOk);
  };
  modal.Expect(confere).Expect(confere).Expect(confere);
  t.B_Novo->Click();
  t.cxGrid1DBTableView1->setFocus();
  QTest::keyClick(t.cxGrid1DBTableView1, Qt::Key_D, Qt::ControlModifier);
  // A double-click opens the detail even when the insert right disabled the button.
  t.B_Novo->SetEnabled(false);
  t.cxGrid1DBTableView1DblClick(t.cxGrid1DBTableView1);
  EXPECT_EQ(vistas, 3);
  EXPECT_EQ(t.F_Detalhe->parent(), &t);
}

TEST_F(ConsultaTelaTest, LegendCountsAndChoosingAStateFiltersTheGrid) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  Filtra(0, 0, QString(), Dia(2025, 1, 1), Dia(2026, 12, 31));
  const int todas = t.cxGrid1DBTableView1->RowCount();
  const int canceladas =
      Conta("N.SITUACAO = 'C' AND N.DATA_EMISSAO BETWEEN :DE AND :ATE",
            {{"DE", core::Variant(Dia(2025, 1, 1))}, {"ATE", core::Variant(Dia(2026, 12, 31))}});
  ASSERT_GT(canceladas, 0);
  modal.Expect(
      [&](ui::Form& f) {
        auto& l = static_cast<TF_Consulta_Nota_Saida_Legenda&>(f);
        EXPECT_EQ(l.Contagens().at("Cancelada"), canceladas);
        l.EscolheEstado(QStringLiteral("Cancelada"));
      },
      "");
  t.cxGrid1DBTableView1->setFocus();
  QTest::keyClick(t.cxGrid1DBTableView1, Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(t.SituacaoFiltrada(), "Cancelada");
  EXPECT_EQ(t.cxGrid1DBTableView1->RowCount(), canceladas);
  for (int r = 0; r < canceladas; ++r)
    EXPECT_EQ(t.cxGrid1DBTableView1->DisplayText(r, 8), "Cancelada");
  EXPECT_THAT(t.TextoRodape().toStdString(), HasSubstr(std::to_string(canceladas) + " nota"));
  EXPECT_THAT(t.TextoRodape().toStdString(), HasSubstr("Cancelada"));
  // The detail shows the row chosen in the filtered grid.
  t.cxGrid1DBTableView1->SetFocusedRow(canceladas - 1);
  EXPECT_EQ(t.Q_Nota_Saida->FieldByName("DESCRICAO_SITUACAO").AsString(), "Cancelada");
  // "All states" through the button, then a new run shows everything again.
  modal.Expect([](ui::Form& f) {
    static_cast<TF_Consulta_Nota_Saida_Legenda&>(f).EscolheEstado(QString());
  });
  t.B_Legenda->Click();
  EXPECT_EQ(t.cxGrid1DBTableView1->RowCount(), todas);
  t.FiltraSituacao(QStringLiteral("Denegada"));
  t.b_executa->Click();
  EXPECT_EQ(t.SituacaoFiltrada(), "");
  EXPECT_EQ(t.cxGrid1DBTableView1->RowCount(), todas);
}

TEST_F(ConsultaTelaTest, FooterCountsAndSumsTheRowsShown) {
  TF_Consulta_Nota_Saida& t = Abre();
  EXPECT_THAT(t.TextoRodape().toStdString(), HasSubstr("0 notas"));
  Filtra(0, 1, QString(), Dia(2026, 1, 1), Dia(2026, 12, 31));
  const double soma =
      Valor(
          "SELECT SUM(N.VALOR_TOTAL) FROM VORNA_MAT.NOTA_SAIDA N, "
          "VORNA_VEN.CATEGORIA_PEDIDO C WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = "
          "N.SEQUENCIAL_CATEGORIA_PEDIDO AND C.LIVRO_FISCAL = 1 AND "
          "N.CODIGO_EMPRESA = 1 AND N.DATA_EMISSAO BETWEEN "
          "TO_DATE('01/01/2026','DD/MM/YYYY') AND TO_DATE('31/12/2026','DD/MM/YYYY')")
          .AsFloat();
  const QString texto = t.TextoRodape();
  EXPECT_THAT(texto.toStdString(),
              HasSubstr(std::to_string(t.Q_Nota_Saida->RecordCount()) + " notas"));
  EXPECT_THAT(texto.toStdString(),
              HasSubstr("Valor Total: " + core::FormatFloat("#,###,###,##0.00", soma)));
  EXPECT_EQ(t.L_Rodape->Caption(), texto);
}

TEST_F(ConsultaTelaTest, ExportDoesNothingOnAClosedOrEmptyQueryAndWritesRows) {
  TF_Consulta_Nota_Saida& t = Abre();
  t.btnExportaExcel->Click();  // empty: no dialog (an unexpected one fails the test)
  t.Q_Nota_Saida->Close();
  t.btnExportaExcel->Click();
  EXPECT_TRUE(dialogs.ShownDialogs().empty());

  Filtra(0, 0, QString(), Dia(2026, 1, 1), Dia(2026, 12, 31));
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("notas.xlsx");
  dialogs.AnswerSave(arquivo).AnswerMessage(ui::IDOK);
  t.btnExportaExcel->Click();
  ASSERT_TRUE(QFile::exists(arquivo));
  EXPECT_EQ(dialogs.ShownDialogs().back().text.toStdString(),
            "Exportação do grid concluída: " + QDir::toNativeSeparators(arquivo).toStdString());
  // The save dialog opened in the documents folder with a name for today, XLSX first.
  const auto& salvar = dialogs.ShownDialogs().front();
  ASSERT_EQ(salvar.kind, ui::ScriptedDialogs::Kind::SaveDialog);
  const QString hoje =
      QString::fromStdString(core::FormatDateTime("yyyy-mm-dd", core::Clock::Now()));
  EXPECT_EQ(salvar.save.initialDir,
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  EXPECT_EQ(salvar.save.fileName,
            QDir(salvar.save.initialDir).filePath("notas_saida_" + hoje + ".xlsx"));
  EXPECT_EQ(salvar.save.filterIndex, 1);
  EXPECT_TRUE(salvar.save.filter.startsWith("Excel XLSX"));
  // Read back by a reader we did not write: the header and one line per invoice.
  QProcess py;
  // Debian's interpreter carries python3-openpyxl; another python3 may come first on PATH.
  py.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
           {"-c",
            "import sys, openpyxl\n"
            "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
            "print(ws.max_row)\n"
            "print('|'.join(str(c.value) for c in ws[1]))\n",
            arquivo});
  ASSERT_TRUE(py.waitForFinished(60000));
  if (py.exitCode() != 0) GTEST_SKIP() << "openpyxl: " << py.readAllStandardError().toStdString();
  const QStringList linhas = QString::fromUtf8(py.readAllStandardOutput()).split('\n');
  EXPECT_EQ(linhas.value(0).toInt(), t.Q_Nota_Saida->RecordCount() + 1);
  EXPECT_THAT(linhas.value(1).toStdString(), HasSubstr("Nota Saída|Pedido|Romaneio|C.N.P.J."));
  EXPECT_TRUE(erros_.empty());
}

// The workbook read back by openpyxl: the grid under a frozen, bold, filtered header with
// typed cells (a C.N.P.J. with a leading zero stays text), then the "Filtro" sheet.
TEST_F(ConsultaTelaTest, ExportedWorkbookHasTypedCellsAndTheFilterSheet) {
  const std::int32_t cliente = Valor(
                                   "SELECT MIN(N.CODIGO_CLIENTE) FROM VORNA_MAT.NOTA_SAIDA N, "
                                   "VORNA_VEN.CATEGORIA_PEDIDO C WHERE "
                                   "C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO "
                                   "AND C.LIVRO_FISCAL = 1 AND N.CODIGO_EMPRESA = 1 AND "
                                   "N.DATA_EMISSAO >= TO_DATE('01/01/2026','DD/MM/YYYY')")
                                   .AsInteger();
  ASSERT_GT(cliente, 0);
  Exec("UPDATE VORNA_FIN.CLIENTE SET CGC = '01234567000189' WHERE CODIGO_CLIENTE = " +
       std::to_string(cliente));
  const std::string razao =
      Valor("SELECT RAZAO_SOCIAL FROM VORNA_FIN.CLIENTE WHERE CODIGO_CLIENTE = " +
            std::to_string(cliente))
          .AsString();
  const std::string empresa =
      Valor("SELECT RAZAO_SOCIAL FROM VORNA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1").AsString();

  TF_Consulta_Nota_Saida& t = Abre();
  Filtra(0, 1, QString::number(cliente), Dia(2026, 1, 1), Dia(2026, 12, 31));
  const int linhas = t.cxGrid1DBTableView1->RowCount();
  ASSERT_GT(linhas, 0);
  // The controls change after the run: the sheet states what the run asked for.
  t.edEmpresa->SetValue(2);
  t.DataInicialEd->SetDate(Dia(2020, 1, 1));

  core::Clock::Set([] { return core::DateTime::FromParts({2026, 3, 4, 15, 16, 17, 0}); });
  QTemporaryDir dir;
  const QString arquivo = dir.filePath("notas.xlsx");
  dialogs.AnswerSave(arquivo).AnswerMessage(ui::IDOK);
  t.btnExportaExcel->Click();
  core::Clock::Reset();
  ASSERT_TRUE(erros_.empty()) << erros_[0];
  ASSERT_TRUE(QFile::exists(arquivo));

  QProcess py;
  py.start(
      QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
      {"-c",
       "import sys, json, datetime, openpyxl\n"
       "wb = openpyxl.load_workbook(sys.argv[1])\n"
       "def v(c):\n"
       "    x = c.value\n"
       "    t = type(x).__name__\n"
       "    return [t, x.isoformat() if isinstance(x, datetime.datetime) else x,\n"
       "            c.number_format]\n"
       "d, f = wb.worksheets\n"
       "print(json.dumps({'sheets': wb.sheetnames, 'pane': d.freeze_panes,\n"
       "  'filter': d.auto_filter.ref, 'rows': d.max_row,\n"
       "  'bold': all(c.font.b for c in d[1]),\n"
       "  'header': [c.value for c in d[1]], 'row2': [v(c) for c in d[2]],\n"
       "  'filtro': [[c.value if c.row == 1 else v(c) for c in r] for r in f.iter_rows()]}))\n",
       arquivo});
  ASSERT_TRUE(py.waitForFinished(60000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();

  EXPECT_EQ(o["sheets"].toArray(), QJsonArray({"Planilha1", "Filtro"}));
  EXPECT_EQ(o["pane"].toString(), "A2");
  EXPECT_EQ(o["filter"].toString(), QStringLiteral("A1:K%1").arg(linhas + 1));
  EXPECT_EQ(o["rows"].toInt(), linhas + 1);
  EXPECT_TRUE(o["bold"].toBool());
  EXPECT_EQ(o["header"].toArray().at(3).toString(), "C.N.P.J.");
  const QJsonArray row = o["row2"].toArray();
  auto tipo = [&](int c) { return row.at(c).toArray().at(0).toString().toStdString(); };
  auto formato = [&](int c) { return row.at(c).toArray().at(2).toString().toStdString(); };
  EXPECT_EQ(tipo(0), "int");  // Nota Saída
  EXPECT_EQ(tipo(3), "str");
  EXPECT_EQ(row.at(3).toArray().at(1).toString(), "01234567000189");
  EXPECT_EQ(tipo(5), "datetime");  // Emissão
  EXPECT_EQ(formato(5), "dd/mm/yyyy");
  EXPECT_THAT(tipo(7), ::testing::AnyOf("int", "float"));  // Valor Total
  EXPECT_EQ(formato(7), "#,##0.00");
  EXPECT_EQ(row.at(7).toArray().at(1).toDouble(), t.cxGrid1DBTableView1->Value(0, 7).AsFloat());

  // The "Filtro" sheet: label, kind of cell, value.
  const QJsonArray filtro = o["filtro"].toArray();
  ASSERT_EQ(filtro.size(), 9);
  EXPECT_EQ(filtro.at(0).toArray(), QJsonArray({"Filtro", "Valor"}));
  struct Linha {
    const char* rotulo;
    const char* tipo;
    QJsonValue valor;
  };
  const Linha esperado[] = {
      {"Empresa", "str", QString::fromStdString("1 - " + empresa)},
      {"Emissão inicial", "datetime", "2026-01-01T00:00:00"},
      {"Emissão final", "datetime", "2026-12-31T00:00:00"},
      {"Cliente", "str", QString::fromStdString(std::to_string(cliente) + " - " + razao)},
      {"Nota Saída", "str", "< Todas >"},
      {"Situação", "str", "< Todas >"},
      {"Linhas", "int", linhas},
      {"Exportado em", "datetime", "2026-03-04T15:16:17"},
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(esperado[i].rotulo);
    const QJsonArray r = filtro.at(i + 1).toArray();
    EXPECT_EQ(r.at(0).toArray().at(1).toString(), QString::fromUtf8(esperado[i].rotulo));
    EXPECT_EQ(r.at(1).toArray().at(0).toString(), esperado[i].tipo);
    EXPECT_EQ(r.at(1).toArray().at(1), esperado[i].valor);
  }
  EXPECT_EQ(filtro.at(2).toArray().at(1).toArray().at(2).toString(), "dd/mm/yyyy");
}

TEST_F(ConsultaTelaTest, AFailingRunLeavesTheGridEmptyAndTheScreenUsable) {
  TF_Consulta_Nota_Saida& t = Abre();
  Filtra(0, 0, QString(), Dia(2026, 1, 1), Dia(2026, 12, 31));
  ASSERT_GT(t.cxGrid1DBTableView1->RowCount(), 0);
  Exec("DROP TABLE VORNA_VEN.CATEGORIA_PEDIDO");
  ui::Application::Instance().Run(t.b_executa, [&] { t.b_executa->Click(); });
  ASSERT_EQ(erros_.size(), 1u);
  EXPECT_THAT(erros_[0], HasSubstr("ORA-00942"));
  EXPECT_FALSE(t.Q_Nota_Saida->Active());
  EXPECT_EQ(t.cxGrid1DBTableView1->RowCount(), 0);
  EXPECT_EQ(ui::Application::Instance().CursorDepth(), 0);
  // Still usable: names, the export (nothing to export) and the legend.
  t.edEmpresa->SetValue(0);
  t.edEmpresaExit(t.edEmpresa);
  EXPECT_EQ(t.L_Empresa->Caption(), "< Todas >");
  t.btnExportaExcel->Click();
  EXPECT_TRUE(dialogs.ShownDialogs().empty());
  modal.Expect([](ui::Form& f) { f.SetModalResult(ui::mrOk); });
  t.B_Legenda->Click();
  EXPECT_EQ(modal.Pending(), 0u);
  EXPECT_TRUE(t.isVisible());
}

// ---- a search read in parts

// A search shows its first rows, says it is still reading, and a stop by Esc leaves grid,
// footer, legend and status line speaking of the same rows; the next search reads to its end.
TEST_F(ConsultaTelaTest, AStoppedSearchLeavesNoHalfState) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  db::Query& q = *t.Q_Nota_Saida;
  q.SetFirstRows(10);
  q.SetBackgroundFetch(false);  // rows come only when asked for
  t.SpinEdit1->SetValue(0);
  t.edEmpresa->SetValue(0);
  t.nEdit1->SetText(QString());
  t.DataInicialEd->SetDate(Dia(2025, 1, 1));
  t.DataFinalEd->SetDate(Dia(2026, 12, 31));
  t.b_executa->Click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(t.Buscando());
  EXPECT_EQ(t.cxGrid1DBTableView1->RowCount(), 10);
  q.FetchMore(5);
  EXPECT_EQ(t.cxGrid1DBTableView1->RowCount(), 15);
  EXPECT_EQ(t.TextoRodape().toStdString(), "Buscando… 15 notas   |   Valor Total: calculando…");
  EXPECT_THAT(t.L_Status->Caption().toStdString(), HasSubstr("Buscando… 15 notas"));
  EXPECT_TRUE(t.B_Parar->isVisible());
  modal.Expect([](ui::Form& f) {
    auto& l = static_cast<TF_Consulta_Nota_Saida_Legenda&>(f);
    EXPECT_TRUE(l.Calculando());
    EXPECT_EQ(l.TextoEstado("").toStdString(), "Todas as Notas (calculando…)");
  });
  t.B_Legenda->Click();

  // Esc stops the search and leaves the screen open.
  t.cxGrid1DBTableView1->setFocus();
  QTest::keyClick(t.cxGrid1DBTableView1, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_TRUE(t.isVisible());
  EXPECT_FALSE(t.Buscando());
  EXPECT_TRUE(q.FetchStopped());
  EXPECT_FALSE(t.B_Parar->isVisible());
  ASSERT_EQ(q.RecordCount(), 15);
  EXPECT_EQ(t.cxGrid1DBTableView1->RowCount(), 15);
  double soma = 0;
  for (int r = 0; r < 15; ++r)
    soma += q.RowValue(r, q.FieldByName("VALOR_TOTAL").Index()).AsFloat();
  EXPECT_EQ(t.TextoRodape().toStdString(),
            "15 notas   |   Valor Total: " + core::FormatFloat("#,###,###,##0.00", soma) +
                "   |   Busca interrompida");
  EXPECT_THAT(t.L_Status->Caption().toStdString(),
              HasSubstr("15 registros   |   Busca interrompida"));
  int contadas = 0;
  for (const auto& [estado, n] : t.ContagemPorSituacao()) contadas += n;
  EXPECT_EQ(contadas, 15);
  // The legend's choice narrows footer and status alike.
  const QString estado = t.cxGrid1DBTableView1->DisplayText(0, 8);
  t.FiltraSituacao(estado);
  const int mostradas = t.cxGrid1DBTableView1->RowCount();
  EXPECT_EQ(mostradas, t.ContagemPorSituacao().at(estado));
  EXPECT_THAT(t.TextoRodape().toStdString(), HasSubstr(std::to_string(mostradas) + " nota"));
  EXPECT_THAT(t.L_Status->Caption().toStdString(),
              HasSubstr(std::to_string(mostradas) + (mostradas == 1 ? " registro" : " registros") +
                        "   |   Situação: " + estado.toStdString()));

  // The Parar button stops as Esc does; a search left alone reads every row.
  t.b_executa->Click();
  ASSERT_TRUE(t.Buscando());
  t.B_Parar->Click();
  EXPECT_FALSE(t.Buscando());
  EXPECT_EQ(q.RecordCount(), 10);
  q.SetBackgroundFetch(true);
  t.b_executa->Click();
  Espera();
  EXPECT_FALSE(q.FetchStopped());
  const int todas =
      Conta("N.DATA_EMISSAO BETWEEN :DE AND :ATE",
            {{"DE", core::Variant(Dia(2025, 1, 1))}, {"ATE", core::Variant(Dia(2026, 12, 31))}});
  ASSERT_GT(todas, 15);
  EXPECT_EQ(q.RecordCount(), todas);
  EXPECT_EQ(t.cxGrid1DBTableView1->RowCount(), todas);
  EXPECT_THAT(t.L_Status->Caption().toStdString(), HasSubstr(std::to_string(todas) + " registros"));
  EXPECT_TRUE(erros_.empty());
}

// A click on a column's title sorts by it, a second click reverses: on a result read to its
// end the rows are sorted here, on one still being read the search runs again in that order.
TEST_F(ConsultaTelaTest, SortByAClickOnTheTitleBothWays) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  const core::DateTime de = Dia(2025, 1, 1), ate = Dia(2026, 12, 31);
  const std::vector<std::pair<std::string, core::Variant>> periodo = {{"DE", core::Variant(de)},
                                                                      {"ATE", core::Variant(ate)}};
  const std::string base =
      "FROM VORNA_MAT.NOTA_SAIDA N, VORNA_VEN.CATEGORIA_PEDIDO C "
      "WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO "
      "AND C.LIVRO_FISCAL = 1 AND N.DATA_EMISSAO BETWEEN :DE AND :ATE ";
  struct Caso {
    int coluna;
    const char* expressao;
  };
  const Caso casos[] = {{7, "N.VALOR_TOTAL"}, {5, "N.DATA_EMISSAO"}, {0, "N.NOTA_SAIDA"}};
  ui::TableView* v = t.cxGrid1DBTableView1;
  QHeaderView* h = v->horizontalHeader();
  auto clica = [&](int coluna) {
    QTest::mouseClick(
        h->viewport(), Qt::LeftButton, {},
        QPoint(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2));
  };
  auto confere = [&](const Caso& c, bool desc, const char* quando) {
    const auto esperado = Coluna(
        std::string("SELECT ") + c.expressao + " " + base + "ORDER BY 1" + (desc ? " DESC" : ""),
        periodo);
    ASSERT_EQ(v->RowCount(), static_cast<int>(esperado.size())) << quando;
    ASSERT_GT(esperado.size(), 20u);
    for (int r = 0; r < v->RowCount(); ++r)
      ASSERT_EQ(v->Value(r, c.coluna).AsFloat(), esperado[static_cast<size_t>(r)].AsFloat())
          << quando << " column " << c.coluna << (desc ? " desc" : " asc") << " row " << r;
    EXPECT_TRUE(h->isSortIndicatorShown());
    EXPECT_EQ(h->sortIndicatorSection(), c.coluna);
    EXPECT_EQ(h->sortIndicatorOrder(), desc ? Qt::DescendingOrder : Qt::AscendingOrder);
  };

  Filtra(0, 0, QString(), de, ate);
  for (const Caso& c : casos) {
    clica(c.coluna);
    confere(c, false, "read to the end");
    clica(c.coluna);
    confere(c, true, "read to the end");
  }

  // Still being read: the first rows are already the smallest (or largest) of all.
  db::Query& q = *t.Q_Nota_Saida;
  q.SetFirstRows(10);
  q.SetBackgroundFetch(false);
  t.b_executa->Click();
  EXPECT_FALSE(h->isSortIndicatorShown());  // a new search comes in the statement's order
  const Caso& valor = casos[0];
  for (bool desc : {false, true}) {
    ASSERT_TRUE(t.Buscando());
    clica(valor.coluna);
    ASSERT_TRUE(t.Buscando());
    ASSERT_EQ(v->RowCount(), 10);
    const auto esperado =
        Coluna(std::string("SELECT N.VALOR_TOTAL ") + base + "ORDER BY 1" + (desc ? " DESC" : ""),
               periodo);
    for (int r = 0; r < 10; ++r)
      EXPECT_EQ(v->Value(r, valor.coluna).AsFloat(), esperado[static_cast<size_t>(r)].AsFloat());
    if (desc) {
      q.FetchAll();
      confere(valor, true, "searched again");
    }
  }
  EXPECT_TRUE(erros_.empty());
}

// The footer's count and total and the legend's counts per state against plain statements on
// three filters; a row in no state has its own line, so the legend adds up to the total.
TEST_F(ConsultaTelaTest, TotalsAndLegendCountsAgainstPlainStatements) {
  // One invoice of the period in a state without a name.
  Exec(
      "UPDATE VORNA_MAT.NOTA_SAIDA SET SITUACAO = 'X' WHERE SEQUENCIAL_NOTA_SAIDA = (SELECT "
      "MIN(N.SEQUENCIAL_NOTA_SAIDA) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_VEN.CATEGORIA_PEDIDO C "
      "WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO AND C.LIVRO_FISCAL = 1 "
      "AND N.CODIGO_EMPRESA = 1 AND N.DATA_EMISSAO >= TO_DATE('01/01/2026','DD/MM/YYYY'))");
  TF_Consulta_Nota_Saida& t = Abre();
  const double cliente =
      Valor(
          "SELECT CODIGO_CLIENTE FROM (SELECT CODIGO_CLIENTE, COUNT(*) N FROM "
          "VORNA_MAT.NOTA_SAIDA WHERE CODIGO_CLIENTE IS NOT NULL GROUP BY CODIGO_CLIENTE "
          "ORDER BY N DESC) WHERE ROWNUM = 1")
          .AsFloat();
  struct Caso {
    const char* nome;
    double empresa;
    QString cliente;
    core::DateTime de, ate;
    std::string condicao;
  };
  const Caso casos[] = {
      {"empresa 1 em 2026", 1, QString(), Dia(2026, 1, 1), Dia(2026, 12, 31),
       "N.CODIGO_EMPRESA = 1"},
      {"todas em dois anos", 0, QString(), Dia(2025, 1, 1), Dia(2026, 12, 31), "1 = 1"},
      {"um cliente", 0, QString::number(static_cast<long long>(cliente)), Dia(2025, 1, 1),
       Dia(2026, 12, 31), "N.CODIGO_CLIENTE = " + std::to_string(static_cast<long long>(cliente))},
  };
  const std::string estado =
      "CASE WHEN N.SITUACAO = 'I' AND EXISTS (SELECT 1 FROM VORNA_VEN.DEVOLUCAO_CLIENTE_NOTA D "
      "WHERE D.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) THEN 'Devolvida' ELSE "
      "DECODE(N.SITUACAO, 'I', 'Impressa', 'C', 'Cancelada', 'R', 'Denegada', 'G', 'Gerada', "
      "'Sem Situação') END";
  bool viu_sem_situacao = false;
  for (const Caso& c : casos) {
    Filtra(0, c.empresa, c.cliente, c.de, c.ate);
    const std::string de_onde =
        "FROM VORNA_MAT.NOTA_SAIDA N, VORNA_VEN.CATEGORIA_PEDIDO C "
        "WHERE C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO "
        "AND C.LIVRO_FISCAL = 1 AND N.DATA_EMISSAO BETWEEN :DE AND :ATE AND " +
        c.condicao;
    const std::vector<std::pair<std::string, core::Variant>> p = {{"DE", core::Variant(c.de)},
                                                                  {"ATE", core::Variant(c.ate)}};
    const int n = static_cast<int>(Coluna("SELECT COUNT(*) " + de_onde, p)[0].AsInteger());
    const double soma = Coluna("SELECT SUM(N.VALOR_TOTAL) " + de_onde, p)[0].AsFloat();
    ASSERT_GT(n, 0) << c.nome;
    EXPECT_EQ(t.TextoRodape().toStdString(), std::to_string(n) + " notas   |   Valor Total: " +
                                                 core::FormatFloat("#,###,###,##0.00", soma))
        << c.nome;
    std::map<QString, int> esperado;
    const auto estados = Coluna("SELECT " + estado + " " + de_onde, p);
    for (const auto& e : estados) ++esperado[QString::fromStdString(e.AsString())];
    EXPECT_EQ(t.ContagemPorSituacao(), esperado) << c.nome;
    viu_sem_situacao = viu_sem_situacao || esperado.count(QString::fromUtf8(kSemSituacao));
    // The legend shows the same counts, and its lines add up to the total.
    modal.Expect([&](ui::Form& f) {
      auto& l = static_cast<TF_Consulta_Nota_Saida_Legenda&>(f);
      EXPECT_FALSE(l.Calculando());
      EXPECT_EQ(l.TextoEstado("").toStdString(), "Todas as Notas (" + std::to_string(n) + ")");
      int linhas = 0;
      for (const auto& [e, k] : esperado) {
        EXPECT_THAT(l.TextoEstado(e).toStdString(), HasSubstr("(" + std::to_string(k) + ")"));
        linhas += k;
      }
      EXPECT_EQ(linhas, n);
    });
    t.B_Legenda->Click();
  }
  EXPECT_TRUE(viu_sem_situacao);
  // Choosing the rows in no state shows exactly those.
  t.FiltraSituacao(QString::fromUtf8(kSemSituacao));
  EXPECT_EQ(t.cxGrid1DBTableView1->RowCount(), t.ContagemPorSituacao().at(kSemSituacao));
  EXPECT_TRUE(erros_.empty());
}

// One step that runs long (a sort of billions of rows) calls the wait handler, and its answer
// stops the statement on the engine (interrupt on the file, cancel on the server); the query
// opens with what it had and the connection runs the next statement.
TEST_F(ConsultaTelaTest, TheWaitHandlerStopsALongStatement) {
  db::Query q;
  q.SetDatabaseName("Data_Base");
  q.SetFetchOnDemand(true);
  int esperas = 0;
  q.OnWait = [&] { return ++esperas >= 1; };
  q.SQL().SetText(
      "SELECT A.VALOR_TOTAL + B.VALOR_TOTAL + C.VALOR_TOTAL + D.VALOR_TOTAL S FROM "
      "VORNA_MAT.NOTA_SAIDA A, VORNA_MAT.NOTA_SAIDA B, VORNA_MAT.NOTA_SAIDA C, "
      "VORNA_MAT.NOTA_SAIDA D ORDER BY 1");
  QElapsedTimer relogio;
  relogio.start();
  q.Open();
  EXPECT_LT(relogio.elapsed(), 20000);
  EXPECT_EQ(esperas, 1);
  EXPECT_TRUE(q.Active());
  EXPECT_FALSE(q.Fetching());
  EXPECT_TRUE(q.FetchStopped());
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_TRUE(q.FetchError().empty());
  q.Close();
  EXPECT_GT(Valor("SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA").AsInteger(), 0);
}

// Texts a clerk reads, in Portuguese.
TEST_F(ConsultaTelaTest, PortugueseTexts) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  t.DataInicialEd->setFocus();
  t.DataInicialEd->setText(QStringLiteral("31/02/2026"));
  t.nEdit1->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(erros_.size(), 1u);
  EXPECT_EQ(erros_[0], "'31/02/2026' não é uma data válida");
  EXPECT_EQ(t.B_Parar->Caption(), "Parar");
}

}  // namespace
}  // namespace vorna::module
