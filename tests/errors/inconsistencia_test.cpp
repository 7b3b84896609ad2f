// The accounting path of the error handler and the inconsistency viewer: the listed rows and
// their order, the footer count, the description cut in the grid, the company and period
// lines, closing with Esc, deferred release and the clearing of the table.
#include <sqlite3.h>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include <gmock/gmock.h>

#include "module/errors/U_Erro.h"
#include "module/errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "module/session/rotinas.h"
#include "platform/core/errors.h"
#include "platform/core/format.h"
#include "platform/sql/sqlite_handle.h"
#include "platform/ui/application.h"
#include "tests/errors/errors_fixture.h"

namespace vorna::module {
namespace {

using testing_support::ErrorsTest;
using Viewer = TF_ProcessarContabilizacaoInconsistencia;

class InconsistenciaTest : public ErrorsTest {
 protected:
  void FlushDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// The seeded rows: three on two dates, one with a description of 600 bytes.
TEST_F(InconsistenciaTest, ViewerListsRecordedRowsThenTableIsCleared) {
  ASSERT_EQ(InconsistencyCount(), 3);
  TF_Erro erro;
  QPointer<ui::Form> shown;
  modal.Expect(
      [&](ui::Form& f) {
        shown = &f;
        auto& v = static_cast<Viewer&>(f);
        ui::TableView* t = v.cxGrid1DBTableView1;
        ASSERT_EQ(t->RowCount(), 3);
        EXPECT_EQ(t->FooterText(0), "Total:3");
        // Date first, then species.
        const int data = t->ColumnByFieldName("DATA")->Index();
        const int especie = t->ColumnByFieldName("ESPECIE")->Index();
        EXPECT_EQ(t->DisplayText(0, especie), "NOTA FISCAL SAIDA");
        EXPECT_EQ(t->DisplayText(1, especie), "TITULO A RECEBER");
        EXPECT_EQ(t->DisplayText(2, especie), "BAIXA TITULO");
        EXPECT_EQ(t->DisplayText(0, data), t->DisplayText(1, data));
        EXPECT_NE(t->DisplayText(1, data), t->DisplayText(2, data));
        // The grid cuts the description at 250 characters; the full text stays in the row.
        const int descricao = t->ColumnByFieldName("DESCRICAO")->Index();
        EXPECT_EQ(t->DisplayText(0, descricao).size(), 250);
        v.Q_Inconsistencia->First();
        EXPECT_EQ(v.Q_Inconsistencia->FieldByName("DESCRICAO_ERRO").AsString().size(), 600u);
        QStringList captions;
        for (int i = 0; i < t->ColumnCount(); ++i) captions << t->Column(i)->Caption();
        EXPECT_EQ(captions.join('|'), "Empresa|Data|Chave|Espécie|Documento|Descrição");
        // Esc closes through the inherited shortcut.
        QTest::keyClick(t, Qt::Key_Escape);
        EXPECT_EQ(f.GetModalResult(), ui::mrCancel);
      },
      "F_ProcessarContabilizacaoInconsistencia");
  erro.Translate(nullptr, core::Exception("ORA-20001: CTB_ONLINE - Inconsistências"));
  EXPECT_EQ(modal.Pending(), 0u);
  EXPECT_EQ(InconsistencyCount(), 0);
  EXPECT_TRUE(erro.sMensagemTecnica.isEmpty());  // the error dialog took no part
  ASSERT_FALSE(shown.isNull());                  // released later, not at once
  FlushDeferredDeletes();
  EXPECT_TRUE(shown.isNull());
}

// A failed posting records its own inconsistencies, which the viewer lists alone.
TEST_F(InconsistenciaTest, FailedPostingIsRecordedListedAndCleared) {
  conn_->Execute("DELETE FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO");
  std::string error;
  auto st = conn_->Prepare("SELECT SEQUENCIAL_NOTA_SAIDA FROM VORNA_MAT.NOTA_SAIDA ORDER BY 1");
  while (error.empty() && st->Step()) {
    try {
      conn_->Execute("BEGIN VORNA_FIS.PKG_CONTABIL.contabiliza(:n); END;", {{"n", st->Value(0)}});
    } catch (const std::exception& e) {
      if (std::string(e.what()).find("CTB_ONLINE") != std::string::npos) error = e.what();
    }
  }
  ASSERT_FALSE(error.empty()) << "the demo database has no invoice whose posting fails";
  TF_Erro erro;
  int rows = 0;
  modal.Expect(
      [&](ui::Form& f) {
        auto& v = static_cast<Viewer&>(f);
        rows = v.cxGrid1DBTableView1->RowCount();
        EXPECT_EQ(v.cxGrid1DBTableView1->FooterText(0), QString("Total:%1").arg(rows));
        f.SetModalResult(ui::mrOk);
      },
      "F_ProcessarContabilizacaoInconsistencia");
  erro.Translate(nullptr, core::Exception(error));
  EXPECT_GT(rows, 0);
  EXPECT_EQ(InconsistencyCount(), 0);
  // Nothing stays pending: the next recording adds nothing.
  conn_->Execute("BEGIN VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
  EXPECT_EQ(InconsistencyCount(), 0);
  FlushDeferredDeletes();
}

TEST_F(InconsistenciaTest, NoRecordedRowsShowsNothing) {
  conn_->Execute("DELETE FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO");
  TF_Erro erro;
  erro.Translate(nullptr, core::Exception("CTB_ONLINE"));
  EXPECT_TRUE(modal.Shown().empty());
  EXPECT_TRUE(dialogs.ShownDialogs().empty());
  FlushDeferredDeletes();
}

TEST_F(InconsistenciaTest, RecordingFailureCreatesNoViewer) {
  dm_.reset();
  TF_Erro erro;
  const size_t forms = ui::Application::Instance().Forms().size();
  EXPECT_ANY_THROW(erro.Translate(nullptr, core::Exception("CTB_ONLINE")));
  EXPECT_EQ(ui::Application::Instance().Forms().size(), forms);
}

// A viewer that cannot be built (its company lookup fails) is never shown: the error leaves
// the handler once, without a dialog in the middle, no form is left and the table is cleared.
TEST_F(InconsistenciaTest, CreationFailureAbortsAndClears) {
  ASSERT_GT(InconsistencyCount(), 0);
  ASSERT_EQ(sqlite3_exec(sql::SqliteHandle(*conn_),
                         "ALTER TABLE \"VORNA_FIS.EMPRESA\" RENAME TO \"EMPRESA_FORA\"", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  conn_->Execute("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:e); END;", {{"e", core::Variant(1)}});
  TF_Erro erro;
  const size_t forms = ui::Application::Instance().Forms().size();
  std::string raised;
  try {
    erro.Translate(nullptr, core::Exception("ORA-20001: CTB_ONLINE"));
  } catch (const std::exception& e) {
    raised = e.what();
  }
  EXPECT_THAT(raised, ::testing::HasSubstr("ORA-00942"));
  EXPECT_TRUE(modal.Shown().empty());
  EXPECT_TRUE(dialogs.ShownDialogs().empty());
  EXPECT_EQ(ui::Application::Instance().Forms().size(), forms);
  EXPECT_EQ(InconsistencyCount(), 0);
  FlushDeferredDeletes();
}

TEST_F(InconsistenciaTest, CompanyAndPeriodLines) {
  const std::string hoje = core::FormatDateTime("dd/mm/yyyy", DataHoraServidor());
  const struct {
    int empresa;
    QString expected;
  } cases[] = {{0, "<Todas>"}, {1, QString::fromStdString(NomeDaEmpresa(1))}};
  for (const auto& c : cases) {
    conn_->Execute("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:e); END;",
                   {{"e", core::Variant(c.empresa)}});
    Viewer* v = ui::Application::Instance().CreateForm<Viewer>();
    EXPECT_EQ(v->sEmpresaContabil, c.expected);
    EXPECT_EQ(v->sPeriodoContabil.toStdString(), hoje + " a " + hoje);
    EXPECT_TRUE(v->Q_Inconsistencia->Active());
    v->Free();
  }
  EXPECT_FALSE(NomeDaEmpresa(1).empty());
}

}  // namespace
}  // namespace vorna::module
