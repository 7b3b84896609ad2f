// The legend: its colours and words, the counts per state and the choice of a state.
#include <QTest>

#include "module/invoices/U_Consulta_Nota_Saida_Legenda.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module {
namespace {

// Drives a single legend form from its initial captions and colours, through counts per state, to
// a mouse click that reports the chosen state. The fixture adds nothing to UiTest.
class LegendaTest : public vorna::testing::UiTest {};

TEST_F(LegendaTest, ColoursWordsCountsAndChoice) {
  auto* legenda = ui::Form::Create<TF_Consulta_Nota_Saida_Legenda>(nullptr);
  EXPECT_EQ(legenda->Caption(), "Legenda");
  EXPECT_EQ(legenda->Label1->Caption(), "Notas Canceladas");
  EXPECT_EQ(legenda->Label2->Caption(), "Notas Denegadas");
  EXPECT_EQ(legenda->Shape1->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(legenda->Shape2->palette().color(QPalette::Window), QColor(29, 158, 165));
  EXPECT_EQ(legenda->L_Titulo->Style(), lsLowered);

  // "Denegada" is absent from the counts, so its label must show 0. The empty state means all
  // invoices: 3 + 12 = 15.
  legenda->SetContagens({{"Cancelada", 3}, {"Impressa", 12}});
  EXPECT_EQ(legenda->Label1->Caption(), "Notas Canceladas (3)");
  EXPECT_EQ(legenda->Label2->Caption(), "Notas Denegadas (0)");
  EXPECT_EQ(legenda->TextoEstado("Impressa"), "Notas Impressas (12)");
  EXPECT_EQ(legenda->TextoEstado(""), "Todas as Notas (15)");

  // Starts with a word that is no state, so a callback that never ran cannot pass.
  QString escolhido = "nada";
  legenda->OnEscolheEstado = [&](const QString& e) { escolhido = e; };
  legenda->show();
  QTest::mouseClick(legenda->Label2, Qt::LeftButton);
  EXPECT_EQ(escolhido, "Denegada");
  legenda->grab().save(QString::fromUtf8(VORNA_BINARY_DIR) + "/legenda.png");
  // The form has no owner, so the test frees it.
  legenda->Free();
}

}  // namespace
}  // namespace vorna::module
