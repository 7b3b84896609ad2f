// TLabel3D: the three passes of each style, style changes, automatic sizing (right edge kept
// for right alignment), layouts, the accelerator, and the colours actually painted.
#include <QImage>

#include "module/controls/Label3D.h"
#include "platform/ui/form.h"
#include "platform/ui/std_controls.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module {
namespace {

using vorna::testing::ShowActive;
using vorna::testing::UiTest;

// Gives each test a fresh 400 by 200 form with one label at (100, 20), which starts in the raised
// style with automatic sizing on. The form is the object the fixture owns; the label is a plain
// pointer the fixture never deletes.
class Label3DTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = std::make_unique<ui::Form>();
    form->SetClientSize(400, 200);
    label = new TLabel3D(form.get(), "Label3D1");
    label->move(100, 20);
    label->SetCaption("Legenda das Cores");
  }
  std::unique_ptr<ui::Form> form;
  TLabel3D* label = nullptr;
};

// Passes() lists the layers in drawing order, highlight, shadow, then face, so the face ends up on
// top of the other two.
TEST_F(Label3DTest, DefaultRaisedDrawsHighlightShadowAndFaceAtTheirOffsets) {
  EXPECT_EQ(label->Style(), lsRaised);
  EXPECT_EQ(label->FontColor(), ui::clGray);
  EXPECT_FALSE(label->Transparent());
  const auto p = label->Passes();
  ASSERT_EQ(p.size(), 3u);
  const int w = label->width(), h = label->height();
  // Both depths are 1 here. The highlight starts at 0, the face at the high depth (1) and the
  // shadow at high plus shadow depth (2), so each text rectangle is 2 pixels smaller than the
  // label in both directions.
  EXPECT_EQ(p[0].rect, QRect(0, 0, w - 2, h - 2));
  EXPECT_EQ(p[0].color, QColor(Qt::white));
  EXPECT_EQ(p[1].rect.topLeft(), QPoint(2, 2));
  EXPECT_EQ(p[1].color, QColor(Qt::black));
  EXPECT_EQ(p[2].rect.topLeft(), QPoint(1, 1));
  EXPECT_EQ(p[2].color, QColor(128, 128, 128));
}

TEST_F(Label3DTest, StyleChangesSwapColoursAndSetDepths) {
  label->SetStyle(lsLowered);
  EXPECT_EQ(label->ColorHigh(), ui::clBlack);
  EXPECT_EQ(label->ColorShadow(), ui::clWhite);
  EXPECT_EQ(label->Passes()[0].color, QColor(Qt::black));
  // The swap depends on the style being left as well as the one being set: raised to lowered
  // exchanges the two colours, and leaving lowered exchanges them back.
  label->SetStyle(lsFloating);  // leaving lowered swaps back
  EXPECT_EQ(label->ColorHigh(), ui::clWhite);
  EXPECT_EQ(label->DepthShadow(), 5);
  EXPECT_EQ(label->DepthHigh(), 0);
  // Floating sets the depths to 0 and 5, so the shadow moves to 0 + 5 and the face sits at the
  // origin.
  EXPECT_EQ(label->Passes()[1].rect.topLeft(), QPoint(5, 5));
  EXPECT_EQ(label->Passes()[2].rect.topLeft(), QPoint(0, 0));
  label->SetStyle(lsRaised);  // floating to raised: no swap
  EXPECT_EQ(label->ColorHigh(), ui::clWhite);
  EXPECT_EQ(label->DepthShadow(), 1);
  EXPECT_EQ(label->DepthHigh(), 1);
  // Negative depths are clamped to 0 rather than rejected.
  label->SetDepthHigh(-3);
  EXPECT_EQ(label->DepthHigh(), 0);
}

TEST_F(Label3DTest, AutoSizeFitsTheCaptionAndKeepsTheRightEdgeWhenRightAligned) {
  const QFontMetrics fm(label->font());
  const QRect text = fm.boundingRect(
      QRect(0, 0, 10000, 10000), Qt::TextShowMnemonic | Qt::TextExpandTabs, "Legenda das Cores");
  // The 2 is the high depth plus the shadow depth, room for the offset copies around the measured
  // text.
  EXPECT_EQ(label->width(), text.width() + 2);
  EXPECT_EQ(label->height(), text.height() + 2);
  const int left = label->x();
  label->SetCaption("Legenda das Cores da Grade");
  EXPECT_EQ(label->x(), left);  // left alignment keeps the left edge

  label->SetAlignment(ui::Alignment::Right);
  // Captured after the alignment change, so the shorter and the longer caption below must both
  // move the left edge instead.
  const int right = label->geometry().right();
  label->SetCaption("Legenda");
  EXPECT_EQ(label->geometry().right(), right);
  label->SetCaption("Legenda das Cores da Grade de Notas");
  EXPECT_EQ(label->geometry().right(), right);
  // The depths go from 1 + 1 to 0 + 5, so the label grows by 3 pixels, all of them to the left.
  label->SetStyle(lsFloating);  // a depth change re-fits, still from the right
  EXPECT_EQ(label->geometry().right(), right);

  label->SetAutoSize(false);
  const QSize fixed = label->size();
  label->SetCaption("X");
  EXPECT_EQ(label->size(), fixed);
  label->SetCaption("");
  label->SetAutoSize(true);
  EXPECT_GT(label->width(), 2);  // an empty caption is measured as a blank
}

TEST_F(Label3DTest, LayoutMovesThePassesDown) {
  label->SetAutoSize(false);
  const int natural = label->height();
  // Worked through: natural height is text + 2, so the label is now text + 23 high. The measured
  // bottom is text + 1, which leaves 22 pixels to move down.
  label->resize(label->width(), natural + 21);
  label->SetLayout(ui::Layout::Bottom);
  // Down by the height less the measured bottom (text height plus the high depth).
  EXPECT_EQ(label->Passes()[0].rect.top(), 22);
  label->SetLayout(ui::Layout::Center);
  EXPECT_EQ(label->Passes()[0].rect.top(), 11);  // 22 / 2
  label->resize(label->width(), natural + 22);
  EXPECT_EQ(label->Passes()[0].rect.top(), 11);  // 23 / 2, rounded toward zero
}

// DialogChar returns true when it has handled the character. Each refusal below changes one
// condition at a time: no focus control, wrong letter, label disabled, accelerators off.
TEST_F(Label3DTest, AcceleratorFocusesTheFocusControl) {
  auto* edit = new ui::Edit(form.get(), "Edit1");
  edit->setGeometry(10, 100, 100, 22);
  auto* other = new ui::Edit(form.get(), "Edit2");
  other->setGeometry(10, 130, 100, 22);
  label->SetCaption("&Título");
  ShowActive(form.get());
  other->setFocus();
  EXPECT_FALSE(label->DialogChar('T'));  // no focus control yet
  label->SetFocusControl(edit);
  EXPECT_FALSE(label->DialogChar('x'));
  label->setEnabled(false);
  EXPECT_FALSE(label->DialogChar('t'));
  label->setEnabled(true);
  label->SetShowAccelChar(false);
  EXPECT_FALSE(label->DialogChar('t'));
  label->SetShowAccelChar(true);
  // Needs the form shown and active, because the key goes to the other edit and must reach the
  // label by way of the window.
  QTest::keyClick(other, Qt::Key_T, Qt::AltModifier);  // through the window's shortcut
  EXPECT_TRUE(edit->hasFocus());
  // Moves the focus away again, so that the next check proves the direct call moved it. The lower
  // case 't' matches the caption's 'T'.
  other->setFocus();
  EXPECT_TRUE(label->DialogChar('t'));
  EXPECT_TRUE(edit->hasFocus());
  // The label must drop its pointer when the focus control is destroyed, or the next accelerator
  // would use a dead object.
  delete edit;
  EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(Label3DTest, PaintsTheThreeColours) {
  // The loop looks for exact colours, and smoothed glyph edges blend them. Large bold strokes have
  // solid interiors where the pure colours survive.
  QFont f = label->font();
  f.setPointSize(28);
  f.setBold(true);
  label->setFont(f);
  label->SetColor(ui::clSilver);
  const QImage img = label->grab().toImage();
  bool white = false, black = false, gray = false;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      white |= c == QColor(Qt::white);
      black |= c == QColor(Qt::black);
      gray |= c == QColor(128, 128, 128);
    }
  EXPECT_TRUE(white);
  EXPECT_TRUE(black);
  EXPECT_TRUE(gray);
  // The top right pixel lies outside all three passes: the highlight stops 2 pixels short of the
  // right edge, and the face and shadow start at rows 1 and 2.
  EXPECT_EQ(img.pixelColor(img.width() - 1, 0), QColor(192, 192, 192));  // opaque background
}

}  // namespace
}  // namespace vorna::module
