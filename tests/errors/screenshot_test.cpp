// Renders the error dialog and the inconsistency viewer offscreen into PNG files under the
// build folder (screenshots/), for people to look at, and checks what the pictures must hold:
// the navy frame and the red icon of the dialog, the footer count of the viewer.
#include <QDir>
#include <QImage>

#include "module/errors/U_Erro.h"
#include "module/errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "tests/errors/errors_fixture.h"

namespace vorna::module {
namespace {

using testing_support::ErrorsTest;
using vorna::testing::ShowActive;

QString ShotDir() {
  const QString dir = QStringLiteral(VORNA_BINARY_DIR) + "/screenshots";
  QDir().mkpath(dir);
  return dir;
}

class ErrorsScreenshotTest : public ErrorsTest {};

TEST_F(ErrorsScreenshotTest, ErrorDialog) {
  TF_Erro erro;
  QImage img;
  modal.Expect([&](ui::Form& f) {
    ShowActive(&f);
    img = f.grab().toImage();
    f.SetModalResult(ui::mrOk);
  });
  erro.Translate(nullptr,
                 core::Exception("ORA-02292: integrity constraint (VORNA_VEN.FK_X) violated"));
  ASSERT_FALSE(img.isNull());
  ASSERT_TRUE(img.save(ShotDir() + "/error_dialog.png"));
  EXPECT_EQ(img.size(), QSize(479, 208));
  // The icon's centre is red and the frame's left band is blue.
  const QColor icon = img.pixelColor(164 + 10, 14 + 24);
  EXPECT_GT(icon.red(), 150);
  EXPECT_LT(icon.green(), 120);
  const QColor band = img.pixelColor(20, 180);
  EXPECT_GT(band.blue(), band.red() + 40);
}

TEST_F(ErrorsScreenshotTest, InconsistencyViewer) {
  auto* v = ui::Application::Instance().CreateForm<TF_ProcessarContabilizacaoInconsistencia>();
  ShowActive(v);
  const QImage img = v->grab().toImage();
  ASSERT_TRUE(img.save(ShotDir() + "/inconsistency_viewer.png"));
  EXPECT_EQ(v->cxGrid1DBTableView1->FooterText(0), "Total:3");
  v->Free();
}

}  // namespace
}  // namespace vorna::module
