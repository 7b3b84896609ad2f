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

}  // namespace
}  // namespace vorna::module
