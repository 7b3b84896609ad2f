// The invoice detail as the query screen opens it: nothing opens without a current invoice,
// and the host's drawing of an invoice's detail is the screen's own.
#include <gmock/gmock.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

#include "host/db/seed_generator.h"
#include "module/controls/NumEdit.h"
#include "module/dialogs/U_PesquisaGlobal.h"
#include "module/invoices/U_Consulta_Nota_Saida.h"
#include "module/invoices/U_Consulta_Nota_Saida_Detalhe.h"
#include "module/invoices/nota_saida_arquivos.h"
#include "platform/core/datetime.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "tests/errors/errors_fixture.h"
#include "tests/invoices/detalhe_fixture.h"

namespace vorna::module {
namespace {

using testing_support::kDemoInvoices;

struct Liberador {
  void operator()(ui::Form* f) const { f->Free(); }
};

core::DateTime Dia(int y, int m, int d) { return core::DateTime::FromParts({y, m, d, 0, 0, 0, 0}); }

class DetalheTelaTest : public testing_support::ErrorsTest {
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
    tela_->show();
    return *tela_;
  }
  void Filtra(double nota, core::DateTime de, core::DateTime ate) {
    TF_Consulta_Nota_Saida& t = *tela_;
    t.SpinEdit1->SetValue(nota);
    t.edEmpresa->SetValue(0);
    t.nEdit1->SetText(QString());
    t.DataInicialEd->SetDate(de);
    t.DataFinalEd->SetDate(ate);
    ui::Application::Instance().Run(t.b_executa, [&] { t.b_executa->Click(); });
  }
  // Detalhes by button, Ctrl+D and double-click, each as the user's event.
  void PedeDetalhe() {
    TF_Consulta_Nota_Saida& t = *tela_;
    ui::Application::Instance().Run(t.B_Novo, [&] { t.B_Novo->Click(); });
    t.cxGrid1DBTableView1->setFocus();
    QTest::keyClick(t.cxGrid1DBTableView1, Qt::Key_D, Qt::ControlModifier);
    ui::Application::Instance().Run(t.cxGrid1DBTableView1,
                                    [&] { t.cxGrid1DBTableView1DblClick(t.cxGrid1DBTableView1); });
  }
  void Exec(const std::string& sql) {
    db::Query q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql);
    q.ExecSQL();
  }

  std::unique_ptr<TF_Consulta_Nota_Saida, Liberador> tela_;
  std::vector<std::string> erros_;
};

// Before any search, on a search that found nothing and after a failed one the detail stays
// closed and nothing is reported.
TEST_F(DetalheTelaTest, NoCurrentInvoiceOpensNoDetail) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  PedeDetalhe();  // the first opening is empty
  Filtra(0, Dia(1990, 1, 1), Dia(1990, 1, 2));
  ASSERT_TRUE(t.Q_Nota_Saida->Active());
  PedeDetalhe();
  Filtra(0, Dia(2025, 1, 1), Dia(2026, 12, 31));
  ASSERT_GT(t.cxGrid1DBTableView1->RowCount(), 0);
  Exec("DROP TABLE VORNA_VEN.CATEGORIA_PEDIDO");
  Filtra(0, Dia(2025, 1, 1), Dia(2026, 12, 31));
  ASSERT_EQ(erros_.size(), 1u);  // the failed search itself
  ASSERT_FALSE(t.Q_Nota_Saida->Active());
  PedeDetalhe();
  EXPECT_TRUE(modal.Shown().empty());
  EXPECT_EQ(erros_.size(), 1u) << erros_.back();
}

// What the detail shows: every data-aware text, the state, the cells of both grids, and the
// picture of the whole window.
struct Vista {
  std::map<std::string, std::string> textos;  // by widget (grid cells: grid[row,column])
  QImage imagem;
  int barra = 0;  // height of the tool bar
};

constexpr int kLargura = 1280, kAltura = 860;

Vista Olha(TF_Consulta_Nota_Saida_Detalhe& d) {
  d.setWindowState(Qt::WindowNoState);
  d.resize(kLargura, kAltura);
  QCoreApplication::sendPostedEvents();
  Vista v;
  for (ui::DBText* t : d.Textos())
    v.textos[t->objectName().toStdString()] = t->text().toStdString();
  v.textos["Label11"] = d.Label11->Caption().toStdString();
  for (ui::DBGrid* g : {d.DBGrid1, d.DBGrid2}) {
    const QAbstractItemModel* m = g->model();
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c)
        v.textos[QStringLiteral("%1[%2,%3]").arg(g->objectName()).arg(r).arg(c).toStdString()] =
            m->data(m->index(r, c)).toString().toStdString();
  }
  v.imagem = d.grab().toImage();
  v.barra = d.ToolBar1->geometry().bottom() + 1;
  return v;
}

// The host draws the detail through the screen's own statement and formats: the customer with
// its code, the carrier with its code and phone, the figures formatted, for a customer, a
// supplier, a carrier without documents and an invoice with services.
TEST_F(DetalheTelaTest, TheHostsDetailIsTheScreensDetail) {
  TF_Consulta_Nota_Saida& t = Abre();
  vorna::testing::ShowActive(&t);
  Filtra(0, Dia(1990, 1, 1), Dia(2030, 12, 31));
  ui::TableView* grade = t.cxGrid1DBTableView1;
  for (hostdb::SeedCase caso :
       {hostdb::SeedCase::kItens20, hostdb::SeedCase::kFornecedor,
        hostdb::SeedCase::kTransportadoraSemDocumento, hostdb::SeedCase::kServicosEProdutos}) {
    const double seq = static_cast<double>(hostdb::SeedGenerator::CaseInvoice(caso, kDemoInvoices));
    SCOPED_TRACE(seq);
    int linha = -1;
    for (int r = 0; r < grade->RowCount() && linha < 0; ++r) {
      grade->SetFocusedRow(r);
      if (t.Q_Nota_Saida->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat() == seq) linha = r;
    }
    ASSERT_GE(linha, 0);
    Vista tela;
    modal.Expect([&](ui::Form& f) {
      tela = Olha(static_cast<TF_Consulta_Nota_Saida_Detalhe&>(f));
      f.SetModalResult(ui::mrOk);
    });
    ui::Application::Instance().Run(t.B_Novo, [&] { t.B_Novo->Click(); });
    ASSERT_TRUE(erros_.empty()) << erros_[0];
    Vista host;
    MostraDetalheNota(seq, kLargura, kAltura,
                      [&](TF_Consulta_Nota_Saida_Detalhe& d) { host = Olha(d); });

    EXPECT_EQ(tela.textos, host.textos);
    EXPECT_THAT(tela.textos["DBText_RAZAO_CLIENTE_FORNECEDOR"], ::testing::HasSubstr(" - "));
    for (const char* campo : {"DBText_BASE_ICMS", "DBText_FRETE", "DBText_VALOR_TOTAL"})
      EXPECT_THAT(tela.textos[campo], ::testing::MatchesRegex("[0-9.]*[0-9],[0-9][0-9]")) << campo;
    // The same picture under the tool bar (whose buttons may show where the pointer was).
    ASSERT_EQ(tela.imagem.size(), QSize(kLargura, kAltura));
    ASSERT_EQ(host.imagem.size(), tela.imagem.size());
    const QRect corpo(0, tela.barra, kLargura, kAltura - tela.barra);
    EXPECT_TRUE(tela.imagem.copy(corpo) == host.imagem.copy(corpo));
  }
}

// Widgets of `pai` that show a text (the data-aware texts and the captions), with the text.
std::vector<std::pair<QLabel*, QString>> Rotulos(QWidget* pai) {
  std::vector<std::pair<QLabel*, QString>> out;
  for (QLabel* l : pai->findChildren<QLabel*>())
    if (l->isVisible()) out.emplace_back(l, l->text());
  return out;
}

// At the sizes of common screens the detail shows whole texts: the titles grid's headings and
// dates, the figures, the carrier and the volumes, with no two fields on each other, and the
// tool bar has no empty box.
TEST_F(DetalheTelaTest, WholeTextsAtCommonScreenSizes) {
  const auto seq = hostdb::SeedGenerator::CaseInvoice(hostdb::SeedCase::kItens20, kDemoInvoices);
  const std::string s = std::to_string(seq);
  db::Query n;
  n.SetDatabaseName("Data_Base");
  n.SQL().SetText(
      "SELECT NOTA_SAIDA, SEQUENCIAL_PEDIDO FROM VORNA_MAT.NOTA_SAIDA WHERE "
      "SEQUENCIAL_NOTA_SAIDA = " +
      s);
  n.Open();
  Exec(
      "INSERT INTO VORNA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
      "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ID_ESPECIE_COBRANCA, "
      "CODIGO_TIPO_BAIXA, DATA_BAIXA) VALUES (900001, 1, '" +
      n.Fields(0).AsString() +
      "/10', TO_DATE('29/01/2026','DD/MM/YYYY'), TO_DATE('28/02/2026','DD/MM/YYYY'), "
      "1234567.89, 4, 'LIQ', TO_DATE('28/02/2026','DD/MM/YYYY'))");
  Exec(
      "INSERT INTO VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_RELACIONAMENTO, "
      "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO, SEQUENCIAL_NOTA_SAIDA) VALUES (900001, "
      "900001, " +
      n.Fields(1).AsString() + ", " + s + ")");
  const QByteArray pasta = qgetenv("VORNA_SCREENSHOTS");
  for (const QSize tela : {QSize(1024, 768), QSize(1366, 768)}) {
    SCOPED_TRACE(tela.width());
    MostraDetalheNota(
        static_cast<double>(seq), tela.width(), tela.height(),
        [&](TF_Consulta_Nota_Saida_Detalhe& d) {
          QCoreApplication::processEvents();
          if (!pasta.isEmpty())
            d.grab().save(QStringLiteral("%1/detalhe-%2.png")
                              .arg(QString::fromLocal8Bit(pasta))
                              .arg(tela.width()));
          ui::DBGrid* g = d.DBGrid2;
          ASSERT_GT(g->model()->rowCount(), 0);
          QFont negrito = g->horizontalHeader()->font();
          negrito.setBold(true);  // the current column's heading
          const QFontMetrics cabecalho(negrito);
          const QFontMetrics celula(g->font());
          const int margem = g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, g);
          for (int c = 0; c < g->model()->columnCount(); ++c) {
            const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(cabecalho.horizontalAdvance(titulo) + 2 * margem, g->columnWidth(c))
                << titulo.toStdString();
            for (int r = 0; r < g->model()->rowCount(); ++r) {
              const QString texto = g->model()->data(g->model()->index(r, c)).toString();
              EXPECT_LE(celula.horizontalAdvance(texto) + 4, g->columnWidth(c))
                  << texto.toStdString();
            }
          }
          for (QWidget* caixa :
               {static_cast<QWidget*>(d.GroupBox1), static_cast<QWidget*>(d.GroupBox2)}) {
            const auto rotulos = Rotulos(caixa);
            ASSERT_FALSE(rotulos.empty());
            for (const auto& [l, texto] : rotulos) {
              EXPECT_LE(l->fontMetrics().horizontalAdvance(texto), l->contentsRect().width())
                  << l->objectName().toStdString() << " " << texto.toStdString();
              EXPECT_GE(l->height(), l->fontMetrics().height()) << l->objectName().toStdString();
              for (const auto& [outro, t2] : rotulos) {
                if (outro == l) continue;
                EXPECT_FALSE(l->geometry().intersects(outro->geometry()))
                    << l->objectName().toStdString() << " " << outro->objectName().toStdString();
              }
            }
          }
          // Every box on the tool bar holds something to read or press.
          for (QFrame* f :
               d.ToolBar1->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!f->isVisible() || f->frameShape() == QFrame::NoFrame) continue;
            auto* l = qobject_cast<QLabel*>(f);
            EXPECT_TRUE(l && !l->text().isEmpty()) << f->objectName().toStdString();
          }
        });
  }
}

// The query grid shows whole dates, the cancellation date and time, the cancelling user and
// their headings at the size the screen opens with and on screens 1024 and 1366 pixels wide.
TEST_F(DetalheTelaTest, TheQueryGridShowsWholeDatesAndTimes) {
  for (int largura : {0, 1024, 1366}) {
    SCOPED_TRACE(largura);
    TF_Consulta_Nota_Saida& t = Abre();
    if (largura > 0) {
      t.setWindowState(Qt::WindowNoState);
      t.resize(largura, 768);
    }
    vorna::testing::ShowActive(&t);
    Filtra(0, Dia(1990, 1, 1), Dia(2030, 12, 31));
    QTest::qWait(50);  // the rows shown, the scroll bar in place, the columns fitted again
    ui::TableView* v = t.cxGrid1DBTableView1;
    const int folga = 2 * (v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1);
    int canceladas = 0;
    for (const char* titulo : {"Emissão", "Saída", "Data Cancelamento", "Usuário Cancelamento"}) {
      int coluna = 0;
      while (coluna < v->model()->columnCount() &&
             v->model()->headerData(coluna, Qt::Horizontal).toString() != QString::fromUtf8(titulo))
        ++coluna;
      ASSERT_LT(coluna, v->model()->columnCount()) << titulo;
      const int margem = v->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, v);
      EXPECT_LE(v->horizontalHeader()->fontMetrics().horizontalAdvance(QString::fromUtf8(titulo)) +
                    2 * margem,
                v->columnWidth(coluna))
          << titulo;
      // What the cell holds after its grid line and margins, as the view elides it.
      const int espaco = v->columnWidth(coluna) - v->showGrid() - folga;
      for (int r = 0; r < v->RowCount(); ++r) {
        QString texto = v->DisplayText(r, coluna);
        // The emission and exit columns are sized for the date (a time of day, rare, is cut).
        if (coluna < 9) texto = texto.left(10);
        canceladas += coluna == 9 && !texto.isEmpty();
        EXPECT_EQ(v->fontMetrics().elidedText(texto, Qt::ElideRight, espaco).toStdString(),
                  texto.toStdString());
      }
    }
    EXPECT_GT(canceladas, 0);
    const QByteArray pasta = qgetenv("VORNA_SCREENSHOTS");
    if (!pasta.isEmpty())
      t.grab().save(
          QStringLiteral("%1/consulta-%2.png").arg(QString::fromLocal8Bit(pasta)).arg(t.width()));
    tela_.reset();
  }
}

}  // namespace
}  // namespace vorna::module
