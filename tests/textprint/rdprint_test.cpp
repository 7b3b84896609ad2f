// The RDprint component: job lifetime, settings, and where EndJob sends the job.
#include "platform/textprint/rdprint.h"

#include <gtest/gtest.h>

#include <QPrinterInfo>
#include <filesystem>

#include "platform/textprint/preview_window.h"
#include "platform/textprint/print_dialog.h"
#include "platform/textprint/printer_setup.h"
#include "platform/textprint/sheet_painter.h"
#include "platform/textprint/text_render.h"
#include "platform/ui/scripted_dialogs.h"
#include "tests/textprint/test_support.h"

namespace vorna::textprint {
namespace {

using testing::ChooserGuard;
using testing::EnsureApp;
using testing::PdfInfo;
using testing::ReadFile;
using testing::ScratchDir;

class RDprintTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
  // The hook outlives a test and captures that test's local variables by reference, so it must be
  // cleared before a later preview could call it.
  void TearDown() override { PreviewWindow::SetModalHook({}); }

  // Two invoices' worth of prints.
  static void PrintTwoPages(RDprint& rd) {
    // The job is left open on purpose: each test calls EndJob itself, after setting up where the
    // job should go.
    rd.BeginJob();
    rd.PrintTextStyled(5, 148, kExpanded, "000101");
    rd.PrintText(13, 5, "1 - AÇOUGUE BOM PREÇO");
    rd.NewPage();
    rd.PrintTextStyled(5, 148, kExpanded, "000102");
  }

  ScratchDir dir_;
};

TEST_F(RDprintTest, OperationsNeedAnOpenJob) {
  RDprint rd;
  EXPECT_THROW(rd.PrintText(1, 1, "x"), TextPrintError);
  EXPECT_THROW(rd.PrintTextStyled(1, 1, kBold, "x"), TextPrintError);
  EXPECT_THROW(rd.NewPage(), TextPrintError);
  // Ending without an open job does nothing and leaves no last job, unlike printing or breaking a
  // page, which throw.
  EXPECT_NO_THROW(rd.EndJob());
  EXPECT_EQ(rd.LastJob(), nullptr);

  // The settings are checked when the job begins, and a refusal leaves the component without an
  // open job.
  rd.TamanhoQteColunas = 0;
  EXPECT_THROW(rd.BeginJob(), TextPrintError);
  EXPECT_FALSE(rd.JobOpen());
}

TEST_F(RDprintTest, SettingsAreTakenWhenTheJobBegins) {
  RDprint rd;
  rd.TamanhoQteColunas = 80;
  rd.FonteTamanhoPadrao = FontPitch::S10cpp;
  rd.BeginJob();
  rd.TamanhoQteColunas = 10;
  // Column 50 fits the 80 columns the job began with but not the 10 set since, so a kept print
  // shows that the open job ignores the change.
  rd.PrintText(1, 50, "kept");
  ASSERT_NE(rd.CurrentJob(), nullptr);
  EXPECT_EQ(rd.CurrentJob()->Settings().columns, 80);
  EXPECT_EQ(rd.CurrentJob()->Settings().defaultCpi, 10);
  EXPECT_EQ(rd.CurrentJob()->PageCount(), 1);
  // A new BeginJob drops the unfinished job.
  rd.BeginJob();
  EXPECT_EQ(rd.CurrentJob()->PageCount(), 0);
  // The width of 10 set during the first job takes effect only now, with the new one.
  EXPECT_EQ(rd.CurrentJob()->Settings().columns, 10);
}

TEST_F(RDprintTest, PreviewShowsTheFinishedJob) {
  // This chooser has no printer to give, so a request for one counts as a cancel and opens no real
  // dialog.
  ChooserGuard guard(std::make_shared<FixedPrinterChooser>(std::nullopt));
  int shown = 0;
  QString label;
  // The hook plays the user while the preview is open. It must end with accept, or the modal
  // window would stay open and EndJob would not return.
  PreviewWindow::SetModalHook([&](PreviewWindow& window) {
    ++shown;
    EXPECT_TRUE(window.isVisible());
    window.GoLast();
    label = window.PageLabelText();
    window.accept();
  });
  RDprint rd;
  rd.Titulo = "Espelho";
  PrintTwoPages(rd);
  rd.EndJob();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(label, "Página 2 de 2");
  EXPECT_FALSE(rd.JobOpen());
  ASSERT_NE(rd.LastJob(), nullptr);
  EXPECT_EQ(rd.LastJob()->PageCount(), 2);

  // A job without pages shows nothing.
  rd.BeginJob();
  rd.EndJob();
  // The count stays at 1 because the empty job opened no window, yet that job still replaces the
  // last one, as its 0 pages show.
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(rd.LastJob()->PageCount(), 0);
}

TEST_F(RDprintTest, WithoutPreviewTheJobGoesToTheChosenPrinter) {
  const std::string path = dir_.Path("mirror.txt");
  auto chooser =
      std::make_shared<FixedPrinterChooser>(PrintDestination::File(path, FileFormat::PlainText));
  ChooserGuard guard(chooser);
  RDprint rd;
  rd.OpcoesPreview.Preview = false;
  PrintDialog dialog;
  // Accepting the dialog stores the destination as the current printer, and EndJob uses it without
  // asking. That is why the chooser's count is still 1 after the job.
  ASSERT_TRUE(dialog.Execute());  // the host's print dialog, before the job
  EXPECT_EQ(chooser->printerAsked, 1);
  PrintTwoPages(rd);
  rd.EndJob();
  EXPECT_EQ(chooser->printerAsked, 1);  // not asked again
  const std::string text = ReadFile(path);
  // The file must match the plain text rendering of the kept job byte for byte; the checks below
  // only make sure that this text holds both a page break and the accented words.
  EXPECT_EQ(text, RenderPlainText(*rd.LastJob()));
  EXPECT_NE(text.find("000101"), std::string::npos);
  EXPECT_NE(text.find("\f"), std::string::npos);
  EXPECT_NE(text.find("AÇOUGUE BOM PREÇO"), std::string::npos);
}

TEST_F(RDprintTest, HeldJobIsKeptAndNotPrinted) {
  const std::string path = dir_.Path("held.txt");
  auto chooser =
      std::make_shared<FixedPrinterChooser>(PrintDestination::File(path, FileFormat::PlainText));
  ChooserGuard guard(chooser);
  RDprint rd;
  rd.OpcoesPreview.Preview = false;
  // A held job is closed and kept as the last job like any other, but it is not sent to the
  // printer chosen below, so the file never appears.
  rd.HoldJob = true;
  ASSERT_TRUE(PrintDialog().Execute());
  PrintTwoPages(rd);
  rd.EndJob();
  EXPECT_FALSE(rd.JobOpen());
  ASSERT_NE(rd.LastJob(), nullptr);
  EXPECT_EQ(rd.LastJob()->PageCount(), 2);
  EXPECT_FALSE(std::filesystem::exists(path));

  // The preview still shows a held job, with the ruler when asked for.
  bool ruler = false;
  PreviewWindow::SetModalHook([&](PreviewWindow& window) {
    // The same page drawn at 96 dots per inch without a ruler gives the width to compare with; the
    // ruler makes the window's image wider.
    ruler = window.PageImage().width() > RenderPageImage(*rd.LastJob(), 0, 96).width();
    window.accept();
  });
  rd.OpcoesPreview.Preview = true;
  rd.OpcoesPreview.Regua = true;
  PrintTwoPages(rd);
  rd.EndJob();
  EXPECT_TRUE(ruler);
}

TEST_F(RDprintTest, WithoutAChosenPrinterEndJobAsksAndACancelDropsTheJob) {
  auto chooser = std::make_shared<FixedPrinterChooser>(std::nullopt);
  ChooserGuard guard(chooser);
  PrintDialog dialog;
  EXPECT_FALSE(dialog.Execute());
  // A cancelled dialog stores nothing, so EndJob still has no destination and must ask by itself.
  // That second request brings the count to 2.
  EXPECT_FALSE(PrinterSetup::Instance().Current().has_value());

  RDprint rd;
  rd.OpcoesPreview.Preview = false;
  PrintTwoPages(rd);
  rd.EndJob();
  EXPECT_EQ(chooser->printerAsked, 2);
  EXPECT_FALSE(rd.JobOpen());
  // The cancel is not an error: EndJob returns normally and closes the job, and its pages can
  // still be read from the last job.
  EXPECT_EQ(rd.LastJob()->PageCount(), 2);
}

TEST_F(RDprintTest, EndJobAsksForAPrinterWhenNoneWasChosen) {
  const std::string path = dir_.Path("mirror.prn");
  auto chooser =
      std::make_shared<FixedPrinterChooser>(PrintDestination::File(path, FileFormat::EscP));
  ChooserGuard guard(chooser);
  RDprint rd;
  rd.OpcoesPreview.Preview = false;
  PrintTwoPages(rd);
  rd.EndJob();
  EXPECT_EQ(chooser->printerAsked, 1);
  const std::string stream = ReadFile(path);
  // ESC @ resets an ESC/P printer, so the pages do not depend on settings that an earlier job left
  // behind.
  EXPECT_EQ(stream.substr(0, 2), "\x1B@");
  // Each page ends with CR FF (a form feed byte alone may be a position argument).
  EXPECT_EQ(stream.substr(stream.size() - 2), "\r\f");
  std::size_t ejects = 0;
  for (auto at = stream.find("\r\f"); at != std::string::npos; at = stream.find("\r\f", at + 1))
    ++ejects;
  // One eject per page, the last page included, so that the final sheet also leaves the printer.
  EXPECT_EQ(ejects, 2u);
}

TEST_F(RDprintTest, AFailingPrinterThrowsAndLeavesTheComponentReady) {
  ChooserGuard guard(std::make_shared<FixedPrinterChooser>(std::nullopt));
  // The destination is set directly, so EndJob does not ask the chooser, and the missing folder
  // makes the output fail.
  PrinterSetup::Instance().SetCurrent(
      PrintDestination::File(dir_.Path("no/such/dir/out.pdf"), FileFormat::Pdf));
  RDprint rd;
  rd.OpcoesPreview.Preview = false;
  PrintTwoPages(rd);
  EXPECT_THROW(rd.EndJob(), TextPrintError);
  // The job is closed and kept even when its output throws, so the same component can begin the
  // next job at once.
  EXPECT_FALSE(rd.JobOpen());
  EXPECT_EQ(rd.LastJob()->PageCount(), 2);
  // The second failure is of another kind: a print queue whose name the system does not know.
  PrinterSetup::Instance().SetCurrent(PrintDestination::Printer("impressora-que-nao-existe"));
  PrintTwoPages(rd);
  EXPECT_THROW(rd.EndJob(), TextPrintError);
}

TEST_F(RDprintTest, TheDefaultPrinterIsNeededWhenNoneIsNamed) {
  // On a machine with printers the two pages could really be printed, so the test runs only where
  // none is installed.
  if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has printers";
  // The empty name asks for the system's default printer.
  ChooserGuard guard(std::make_shared<FixedPrinterChooser>(PrintDestination::Printer("")));
  RDprint rd;
  rd.OpcoesPreview.Preview = false;
  PrintTwoPages(rd);
  try {
    rd.EndJob();
    ADD_FAILURE() << "printed without a printer";
  } catch (const TextPrintError& e) {
    // No default queue, or no spooler answering at all.
    const std::string message = e.what();
    EXPECT_TRUE(message == "Nenhuma impressora está instalada." ||
                message.find("não está respondendo") != std::string::npos)
        << message;
  }
}

TEST_F(RDprintTest, DefaultDialogsGoThroughTheDialogService) {
  ChooserGuard guard(nullptr);  // the default chooser
  ui::ScriptedDialogs dialogs;
  // A dialog without a scripted answer is reported as a failure of this test.
  dialogs.OnUnexpected = [](const QString& what) { ADD_FAILURE() << what.toStdString(); };
  const std::string pdf = dir_.Path("espelho.pdf");
  // The answers are used in the order given: a cancelled print dialog, an accepted one, a good
  // save path, a save path in a missing folder, and OK on the error box that follows from it.
  dialogs.AnswerPrint(false)
      .AnswerPrint(true)
      .AnswerSave(QString::fromStdString(pdf))
      .AnswerSave(QString::fromStdString(dir_.Path("no/such/dir/x.pdf")))
      .AnswerMessage(ui::IDOK);

  PrintDialog dialog;
  EXPECT_FALSE(dialog.Execute());
  // The cancelled dialog must leave no current printer; the accepted one then stores a system
  // printer and not a file.
  EXPECT_FALSE(PrinterSetup::Instance().Current().has_value());
  EXPECT_TRUE(dialog.Execute());
  ASSERT_TRUE(PrinterSetup::Instance().Current().has_value());
  EXPECT_EQ(PrinterSetup::Instance().Current()->kind, PrintDestination::Kind::SystemPrinter);

  auto job = std::make_shared<Job>(JobSettings{});
  job->Print(1, 1, 0, "NOTA");
  // The window is never shown: saving needs only the job it holds.
  PreviewWindow window(job);
  window.SaveAsPdf();
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
  window.SaveAsPdf();  // the folder does not exist: an error box

  const auto& shown = dialogs.ShownDialogs();
  // The checks below index up to entry 4, so a wrong count must stop the test here.
  ASSERT_EQ(shown.size(), 5u);
  EXPECT_EQ(shown[0].kind, ui::ScriptedDialogs::Kind::PrintDialog);
  EXPECT_EQ(shown[2].kind, ui::ScriptedDialogs::Kind::SaveDialog);
  // The job has no title, so the suggested file name falls back to a fixed one.
  EXPECT_EQ(shown[2].save.fileName, "impressao.pdf");
  EXPECT_EQ(shown[4].kind, ui::ScriptedDialogs::Kind::MessageBox);
  EXPECT_EQ(shown[4].flags, ui::MB_OK | ui::MB_ICONERROR);
  // No answer may be left over; one that remained would mean an expected dialog never opened.
  EXPECT_EQ(dialogs.PendingAnswers(), 0u);
}

}  // namespace
}  // namespace vorna::textprint
