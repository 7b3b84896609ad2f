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

}  // namespace
}  // namespace vorna::module
