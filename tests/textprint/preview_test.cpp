// The preview window, offscreen: page label, navigation and zoom keys, Esc, print and save.
#include "platform/textprint/preview_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include "platform/textprint/printer_setup.h"
#include "platform/textprint/style.h"
#include "platform/textprint/text_render.h"
#include "tests/textprint/test_support.h"

namespace vorna::textprint {
namespace {

using testing::ChooserGuard;
using testing::EnsureApp;
using testing::PdfInfo;
using testing::ReadFile;
using testing::ScratchDir;

std::shared_ptr<const Job> ThreePages() {
  JobSettings settings;
  // The slash is there for the save test, where the title becomes part of a file name.
  settings.title = "Espelho 1/2";
  auto job = std::make_shared<Job>(settings);
  for (int p = 1; p <= 3; ++p) {
    if (p > 1) job->NewPage();
    // The pages carry 000101, 000102 and 000103, so a test can tell from the output which page it
    // came from.
    job->Print(5, 148, kExpanded, "00010" + std::to_string(p));
  }
  return job;
}

class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before the first widget is created. The wait at the end
    // makes sure the window is on screen before a test sends it keys.
    EnsureApp();
    window_ = std::make_unique<PreviewWindow>(ThreePages());
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window_.get(), key, modifiers);
  }
  // Members are destroyed in reverse order, so the window goes before the folder its files were
  // written to.
  ScratchDir dir_;
  std::unique_ptr<PreviewWindow> window_;
};

TEST_F(PreviewTest, KeysNavigateThePages) {
  EXPECT_EQ(window_->PageLabelText(), "Página 1 de 3");
  Key(Qt::Key_PageDown);
  // The page index counts from 0 and the label from 1, so index 1 is shown as page 2.
  EXPECT_EQ(window_->CurrentPage(), 1);
  EXPECT_EQ(window_->PageLabelText(), "Página 2 de 3");
  Key(Qt::Key_End);
  EXPECT_EQ(window_->PageLabelText(), "Página 3 de 3");
  Key(Qt::Key_PageDown);  // stays on the last page
  EXPECT_EQ(window_->CurrentPage(), 2);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(window_->CurrentPage(), 1);
  Key(Qt::Key_Home);
  EXPECT_EQ(window_->PageLabelText(), "Página 1 de 3");
  Key(Qt::Key_PageUp);  // stays on the first page
  EXPECT_EQ(window_->CurrentPage(), 0);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(window_->CurrentPage(), 2);
}

TEST_F(PreviewTest, KeysZoom) {
  EXPECT_EQ(window_->ZoomPercent(), 100);
  const int width = window_->PageImage().width();
  // At 100% a page 8.5 inches wide is drawn at 96 dots per inch: 816 pixels on a screen with a
  // pixel ratio of 1, and 1020 after the step to 125%.
  EXPECT_EQ(width, qRound(8.5 * 96 * window_->devicePixelRatioF()));
  Key(Qt::Key_Plus);
  EXPECT_EQ(window_->ZoomPercent(), 125);
  EXPECT_NEAR(window_->PageImage().width(), width * 1.25, 1);
  Key(Qt::Key_Minus);
  Key(Qt::Key_Minus);
  EXPECT_EQ(window_->ZoomPercent(), 75);
  // Ten presses are more than there are steps below 75%, so this shows that the zoom stops at 25%;
  // the next loop does the same for the top at 400%.
  for (int i = 0; i < 10; ++i) Key(Qt::Key_Minus);
  EXPECT_EQ(window_->ZoomPercent(), 25);
  // On many keyboards the plus sign is the equals key with Shift, so the key also zooms in without
  // Shift.
  for (int i = 0; i < 10; ++i) Key(Qt::Key_Equal);
  EXPECT_EQ(window_->ZoomPercent(), 400);
  // Ctrl with the wheel zooms; the wheel alone scrolls.
  QWidget* viewport = window_->findChild<QScrollArea*>()->viewport();
  // A delta of 120 is one notch of a common wheel. The event goes to the viewport because that is
  // the widget under the pointer in a scroll area.
  auto wheel = [viewport](int delta, Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
  };
  wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(window_->ZoomPercent(), 300);
  wheel(-120, Qt::NoModifier);
  EXPECT_EQ(window_->ZoomPercent(), 300);
  wheel(120, Qt::ControlModifier);
  EXPECT_EQ(window_->ZoomPercent(), 400);
}

TEST_F(PreviewTest, EscCloses) {
  Key(Qt::Key_Escape);
  EXPECT_FALSE(window_->isVisible());
  // Closing only hides the dialog here; the fixture still owns it, so its result can be read
  // afterwards.
  EXPECT_EQ(window_->result(), QDialog::Rejected);
}

TEST_F(PreviewTest, SavesAsPdfAndPrintsThroughTheDialog) {
  const std::string pdf = dir_.Path("espelho.pdf");
  const std::string txt = dir_.Path("espelho.txt");
  auto chooser = std::make_shared<FixedPrinterChooser>(
      PrintDestination::File(txt, FileFormat::PlainText), pdf);
  ChooserGuard guard(chooser);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(chooser->pdfAsked, 1);
  // The suggested name comes from the job's title, with the slash turned into a hyphen because it
  // would otherwise separate folders.
  EXPECT_EQ(chooser->lastSuggestedName, "Espelho 1-2.pdf");
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "3");
  Key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(chooser->printerAsked, 1);
  // 000103 stands only on the third page, so finding it shows that printing went on to the last
  // page and did not stop at the one displayed.
  EXPECT_NE(ReadFile(txt).find("000103"), std::string::npos);
  EXPECT_TRUE(chooser->errors.empty());
}

TEST_F(PreviewTest, FailuresAreShownNotThrown) {
  auto chooser = std::make_shared<FixedPrinterChooser>(
      PrintDestination::File(dir_.Path("x/y.txt"), FileFormat::PlainText), dir_.Path("x/y.pdf"));
  ChooserGuard guard(chooser);
  // The folder x was never made, so both outputs fail. The methods are called directly, so an
  // exception leaving either one would fail the test.
  window_->SaveAsPdf();
  window_->PrintJob();
  EXPECT_EQ(chooser->errors.size(), 2u);
}

TEST(PreviewEmpty, AJobWithoutPagesShowsNoPage) {
  // This test does not use the fixture, so it has to make sure of the application itself.
  EnsureApp();
  PreviewWindow window(std::make_shared<Job>(JobSettings{}));
  EXPECT_EQ(window.PageLabelText(), "Página 0 de 0");
  EXPECT_TRUE(window.PageImage().isNull());
}

}  // namespace
}  // namespace vorna::textprint
