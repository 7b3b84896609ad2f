// The filter dialog, filled in, rendered offscreen on both tabs into PNG files for people to
// look at (in VORNA_SCREENSHOTS when set).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <memory>

#include "module/dialogs/C_FiltroGlobal.h"
#include "platform/db/query.h"
#include "tests/errors/errors_fixture.h"
#include "tests/support/screenshot_dir.h"

namespace vorna::module {
namespace {

using vorna::testing::ShowActive;

// Fills the global filter dialog from a real invoice query and saves a picture of each of its two
// tabs. The query's text, a criterion and two ordering entries are put into the form first. Filtro
// then runs the dialog, and the queued modal step photographs it from inside. Pixel checks guard
// against an empty or unchanged picture, but the look itself is left to people.
QString ShotDir() { return vorna::test_support::ScreenshotDir(); }

// Whether some pixel of the area differs from the colour of its first pixel.
bool HasDrawing(const QImage& img, const QRect& area) {
  // The area must lie inside the image, because this pixel is the reference for the others.
  const QRgb first = img.pixel(area.topLeft());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (img.pixel(x, y) != first) return true;
  return false;
}

using FiltroScreenshotTest = testing_support::ErrorsTest;

TEST_F(FiltroScreenshotTest, BothTabsFilledIn) {
  db::Query main;
  main.SetDatabaseName("Data_Base");
  main.SQL().SetText(
      "SELECT N.NOTA_SAIDA, N.SERIE, N.DATA_EMISSAO, N.VALOR_TOTAL, C.RAZAO_SOCIAL, N.UF"
      "  FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.CLIENTE C"
      " WHERE C.CODIGO_CLIENTE (+) = N.CODIGO_CLIENTE");
  main.Open();
  ui::Form* form = ui::Form::Create<TF_FiltroGlobal>(nullptr);
  auto* f = static_cast<TF_FiltroGlobal*>(form);
  f->SQL_MAINTABLE = QString::fromStdString(main.SQL().Text());
  f->MemoWhere->SetText(
      " \"RAZAO_SOCIAL\" like 'FRIGO%' AND  \"DATA_EMISSAO\" BETWEEN TO_DATE('01/03/2024', "
      "'DD-MM-YYYY') AND TO_DATE('31/03/2024', 'DD-MM-YYYY')");
  f->ListFieldOrderSelect->SetItems({"DATA_EMISSAO desc", "NOTA_SAIDA"});

  // Queued before Filtro is called, since the step runs while that call is showing the dialog.
  modal.Expect(
      [&](ui::Form&) {
        ShowActive(f);
        f->ListFieldWhere->setCurrentRow(3);
        QImage criterio = f->grab().toImage();
        ASSERT_TRUE(criterio.save(ShotDir() + "/filtro_criterio.png"));
        // mapTo turns the memo's own coordinates into the form's, which are those of the grabbed
        // picture. The offset of 4 keeps the border out of the sample.
        EXPECT_TRUE(
            HasDrawing(criterio, QRect(f->MemoWhere->mapTo(f, QPoint(4, 4)), QSize(200, 30))));

        f->PageControl1->SetActivePage(f->TabSheet2);
        f->ListFieldOrderSelect->setCurrentRow(0);
        f->ckDesc->SetChecked(true);
        QImage ordem = f->grab().toImage();
        ASSERT_TRUE(ordem.save(ShotDir() + "/filtro_classificacao.png"));
        EXPECT_NE(criterio, ordem);
        f->SetModalResult(ui::mrCancel);
      },
      "F_FiltroGlobal");
  db::Query* q = &main;
  f->Filtro(q, false);
  // Six columns are selected and two already sit in the chosen ordering, which leaves four to
  // offer.
  EXPECT_EQ(f->ListFieldOrder->count(), 4);
  form->Free();
}

}  // namespace
}  // namespace vorna::module
