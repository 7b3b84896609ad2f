// Renders the unit-of-measure detail screen offscreen into PNG files under the build folder
// (screenshots/): once editing a record, once locked for a user without the update right. The
// test checks what the pictures must show: the enabled tool-bar captions in navy, the disabled
// ones greyed.
#include <QDir>
#include <QImage>

#include "tests/framework/detail_fixture.h"

namespace vorna::module::testing_support {
namespace {

QString ShotDir() {
  const QString dir = QStringLiteral(VORNA_BINARY_DIR) + "/screenshots";
  QDir().mkpath(dir);
  return dir;
}

// Whether a button's picture holds caption pixels in navy (enabled) rather than grey.
bool HasNavyText(const QImage& shot, const QWidget* button, const QWidget* window) {
  const QRect r(button->mapTo(window, QPoint(0, 0)), button->size());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.blue() > 90 && c.red() < 60 && c.green() < 60) return true;
    }
  return false;
}

TEST_F(DetailTest, ScreenshotsInEditAndViewOnlyMode) {
  auto take = [this](const char* file) {
    QImage img = tela_->grab().toImage();
    EXPECT_TRUE(img.save(ShotDir() + "/" + file));
    return img;
  };
  q_->First();
  q_->Next();  // KG
  modal.Expect([&](ui::Form& f) {
    Ativa(f);
    Substitui(tela_->edDescricao, "QUILOGRAMA LIQUIDO");
    tela_->mmObservacao->setPlainText("Peso sem embalagem");
    const QImage img = take("detail_edit.png");
    EXPECT_TRUE(HasNavyText(img, tela_->B_Grava, tela_));
    EXPECT_TRUE(HasNavyText(img, tela_->B_Novo, tela_));
    dialogs.AnswerMessage(ui::IDNO);
    tela_->B_Sair->Click();
  });
  tela_->AlteraRegistro(*q_);

  Usuario("CONSULTA");
  modal.Expect([&](ui::Form& f) {
    Ativa(f);
    ASSERT_FALSE(tela_->B_Grava->Enabled());
    const QImage img = take("detail_view_only.png");
    EXPECT_FALSE(HasNavyText(img, tela_->B_Grava, tela_));
    EXPECT_FALSE(HasNavyText(img, tela_->B_Novo, tela_));
    EXPECT_TRUE(HasNavyText(img, tela_->B_Sair, tela_));
    tela_->B_Sair->Click();
  });
  tela_->AlteraRegistro(*q_);
}

}  // namespace
}  // namespace vorna::module::testing_support
