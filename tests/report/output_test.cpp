// Outputs: PDF files checked with poppler's tools, printing through the print dialog
// handler, the preview window and page rendering.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/report/output.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_error.h"
#include "tests/report/listing_fixture.h"

namespace vorna::report {
namespace {

using testing::Listing;

// Collects everything the command writes to standard output. The status that pclose returns is
// dropped, so a failing tool shows only in the text it prints, which is why the callers add 2>&1.
// A pipe that could not be opened gives an empty string, and unique_ptr does not call pclose on a
// null pointer.
std::string Run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  std::array<char, 4096> buf{};
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  return out;
}

std::string PdfInfo(const std::string& path) { return Run("pdfinfo '" + path + "' 2>&1"); }
// A field of pdfinfo's answer ("Pages", "Title", "Page size"), blanks trimmed.
std::string PdfField(const std::string& path, const std::string& field) {
  // A missing field gives a text holding the whole answer, so the failed comparison in the test
  // shows pdfinfo's own error message.
  const std::string info = PdfInfo(path);
  const auto at = info.find(field + ":");
  if (at == std::string::npos) return "(no " + field + " in: " + info + ")";
  auto begin = info.find_first_not_of(' ', at + field.size() + 1);
  const auto end = info.find('\n', begin);
  // With no line end after the value, end is npos and substr stops at the end of the text. A field
  // with nothing after its colon gives an empty string, because begin then lands on the line end
  // itself.
  return info.substr(begin, end - begin);
}
// Text of one page, counted from 1: first and last page are the same number, and the lone dash
// sends the text to standard output for Run to read.
std::string PdfText(const std::string& path, int page) {
  const std::string p = std::to_string(page);
  return Run("pdftotext -layout -f " + p + " -l " + p + " '" + path + "' - 2>&1");
}

class OutputTest : public ::testing::Test {
 protected:
  // The handlers are set through free functions and outlive a test, while the lambdas given to
  // them capture the test's locals by reference. Clearing them here, which gtest does even after a
  // failed ASSERT, keeps the next test from calling into a finished one.
  void TearDown() override {
    SetPrintDialogHandler(nullptr);
    SetSaveFileDialogHandler(nullptr);
    SetPreviewHandler(nullptr);
  }
  std::string Path(const std::string& name) const {
    return dir.filePath(name.c_str()).toStdString();
  }
  // Each test has a fixture object of its own, and so a fresh directory that is removed with it.
  QTemporaryDir dir;
};

TEST_F(OutputTest, PdfHasEveryPageWithItsText) {
  Listing l(150);
  // The count runs over the detail band named as master, and the quoted part of the mask is
  // printed as it stands: 150 rows give "Registros: 150".
  l.report.AddBand(BandKind::Summary, "SummaryBand1", 8)
      ->AddExpression("E_TOTAL", "COUNT", "'Registros: '0")
      ->SetMaster(l.detail);
  const std::string file = Path("listagem.pdf");
  ASSERT_TRUE(l.report.ExportToPdf(file));
  // The page header and column header take 13.0 + 4.8 mm, which leaves 297 - 20 - 9 - 17.8 = 250.2
  // mm for rows of 3.7 mm, 67 to a page. So 150 rows split into 67, 67 and 16, and the 8 mm
  // summary still fits on page 3.
  EXPECT_EQ(PdfField(file, "Pages"), "3");
  // A4 is 210 x 297 mm, at 72 points to the inch 595.3 x 841.9.
  EXPECT_EQ(PdfField(file, "Page size"), "595 x 842 pts (A4)");
  EXPECT_EQ(PdfField(file, "Title"), "Listagem de Clientes");
  const std::string page2 = PdfText(file, 2);
  EXPECT_NE(page2.find("Listagem de Clientes"), std::string::npos) << page2;
  EXPECT_NE(page2.find("Código"), std::string::npos) << page2;
  EXPECT_NE(page2.find("Cliente 68"), std::string::npos) << page2;
  EXPECT_EQ(page2.find("Cliente 67 "), std::string::npos) << "row 67 is on page 1";
  EXPECT_NE(page2.find("VORNA - Sistemas Corporativos"), std::string::npos);
  const std::string page3 = PdfText(file, 3);
  EXPECT_NE(page3.find("Registros: 150"), std::string::npos) << page3;
  // Row 135 is the first of page 3 (2 * 67 + 1). Its value is 135 * 1.5 = 202.5, printed with two
  // decimals and a decimal comma.
  EXPECT_NE(page3.find("202,50"), std::string::npos) << "row 135's value, formatted";
}

TEST_F(OutputTest, LandscapePdfAndFailures) {
  Listing l(3);
  l.report.SetOrientation(Orientation::Landscape);
  const std::string file = Path("paisagem.pdf");
  ASSERT_TRUE(l.report.ExportToPdf(file));
  EXPECT_EQ(PdfField(file, "Page size"), "842 x 595 pts (A4)");

  Listing empty(0);
  // The two failures differ: a report without rows returns false and creates no file, while a path
  // that cannot be written throws.
  EXPECT_FALSE(empty.report.ExportToPdf(Path("vazio.pdf")));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("vazio.pdf"))));
  EXPECT_THROW(l.report.ExportToPdf(Path("nao/existe/x.pdf")), EReportError);
}

TEST_F(OutputTest, PrintGoesThroughTheDialogHandler) {
  Listing l(150);
  const std::string file = Path("impresso.pdf");
  int asked = 0;
  // The handler stands in for the dialog: it gets the printer to set up and the number of pages
  // already laid out, and true lets the printing go on. Sending the output to a PDF file means
  // that no real printer is needed.
  SetPrintDialogHandler([&](QPrinter& printer, int pages) {
    ++asked;
    EXPECT_EQ(pages, 3);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    return true;
  });
  ASSERT_TRUE(l.report.Print());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(PdfField(file, "Pages"), "3");
  EXPECT_NE(PdfText(file, 3).find("Cliente 150"), std::string::npos);

  const std::string range = Path("intervalo.pdf");
  SetPrintDialogHandler([&](QPrinter& printer, int) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(range));
    printer.setPrintRange(QPrinter::PageRange);
    // Pages 2 to 3 of the report become pages 1 and 2 of the file, so its first page starts with
    // row 68.
    printer.setFromTo(2, 3);
    return true;
  });
  ASSERT_TRUE(l.report.Print());
  EXPECT_EQ(PdfField(range, "Pages"), "2");
  EXPECT_NE(PdfText(range, 1).find("Cliente 68"), std::string::npos);

  SetPrintDialogHandler([](QPrinter&, int) { return false; });
  EXPECT_FALSE(l.report.Print()) << "cancelled dialog";
}

TEST_F(OutputTest, PreviewOpensFittedAndSavesPdf) {
  Listing l(150);
  int shown = 0;
  // The checks of the window run inside the handler, so they would be skipped silently if Preview
  // never called it; the counter compared after Preview rules that out.
  SetPreviewHandler([&](PreviewWindow& w) {
    ++shown;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Listagem de Clientes"));
    EXPECT_EQ(w.PageCount(), 3);
    EXPECT_EQ(w.CurrentPage(), 1);
    EXPECT_EQ(w.GetZoomMode(), PreviewWindow::ZoomMode::FitPage);
    // A fixed window size gives the pixel limits below their meaning.
    w.resize(800, 600);
    w.show();
    const QImage fitted = w.ShownImage();
    EXPECT_LE(fitted.height(), 600);  // the whole page is in view
    // Moving past either end stays where it is: 1, 2, 3, 3 going forward and 3, 2, 1, 1 going
    // back.
    w.NextPage();
    w.LastPage();
    w.NextPage();
    EXPECT_EQ(w.CurrentPage(), 3);
    EXPECT_EQ(w.PageText(), QStringLiteral("Página 3 de 3"));
    w.PriorPage();
    w.FirstPage();
    w.PriorPage();
    EXPECT_EQ(w.CurrentPage(), 1);
    w.SetZoom(2.0);
    EXPECT_EQ(w.GetZoomMode(), PreviewWindow::ZoomMode::Free);
    // A page fitted into 600 pixels of height is at most about 424 wide (600 * 210 / 297), so the
    // zoomed image has to be clearly larger than that.
    EXPECT_GT(w.ShownImage().width(), fitted.width() * 1.5);
    w.FitToWidth();
    EXPECT_LT(w.ShownImage().width(), 800);

    std::string suggested;
    // The suggested name is the report's title with .pdf added. The handler keeps a reference to
    // the local string, so it must not be called once this block has ended.
    SetSaveFileDialogHandler([&](QWidget*, const std::string& name) {
      suggested = name;
      return Path("salvo");  // no suffix: .pdf is added
    });
    EXPECT_TRUE(w.SaveAsPdf());
    EXPECT_EQ(suggested, "Listagem de Clientes.pdf");
    EXPECT_EQ(PdfField(Path("salvo.pdf"), "Pages"), "3");
    // An empty name means that the user cancelled, and nothing is saved.
    SetSaveFileDialogHandler([](QWidget*, const std::string&) { return std::string(); });
    EXPECT_FALSE(w.SaveAsPdf());
    w.close();
  });
  EXPECT_TRUE(l.report.Preview());
  EXPECT_EQ(shown, 1);

  // Without a title the window falls back to a general caption.
  l.report.SetTitle("");
  SetPreviewHandler(
      [](PreviewWindow& w) { EXPECT_EQ(w.windowTitle(), QStringLiteral("Visualização")); });
  EXPECT_TRUE(l.report.Preview());

  Listing empty(0);
  SetPreviewHandler([&](PreviewWindow&) { ADD_FAILURE() << "no preview for an empty report"; });
  EXPECT_FALSE(empty.report.Preview());
}

TEST_F(OutputTest, RenderedPageHasInkWhereTheTextIs) {
  Listing l(2);
  const Document doc = l.report.Layout();
  const QImage img = RenderPage(doc, 0, 150);
  // 210 mm at 150 dots per inch is 1240.2 pixels, rounded to 1240.
  EXPECT_EQ(img.width(), static_cast<int>(210.0 * 150 / 25.4 + 0.5));
  const Element* e = doc.pages[0].ItemElements("F_NOME").front();
  // Pixels per millimetre, about 5.9, since the element's rectangle is in millimetres.
  const double s = 150 / 25.4;
  int dark = 0;
  for (int y = static_cast<int>(e->rect.top() * s); y < e->rect.bottom() * s; ++y) {
    for (int x = static_cast<int>(e->rect.left() * s); x < e->rect.right() * s; ++x) {
      // Dark pixels are counted only inside the rectangle of the first row's name, so text drawn
      // in the wrong place or at the wrong scale leaves too few.
      if (qGray(img.pixel(x, y)) < 128) ++dark;
    }
  }
  EXPECT_GT(dark, 20);
  // The first 9 mm, 53 pixel rows, lie inside the 10 mm top margin and must stay white. ASSERT
  // ends the test at the first stray pixel instead of reporting thousands.
  for (int y = 0; y < static_cast<int>(9 * s); ++y) {
    for (int x = 0; x < img.width(); ++x) ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 255));
  }
}

}  // namespace
}  // namespace vorna::report
