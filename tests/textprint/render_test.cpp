// Renderings of a finished job: plain text, ESC/P stream, PDF (read back with poppler) and
// page images.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/textprint/escp_render.h"
#include "platform/textprint/sheet_painter.h"
#include "platform/textprint/style.h"
#include "platform/textprint/text_render.h"
#include "tests/support/file_size_limit.h"
#include "tests/textprint/test_support.h"

namespace vorna::textprint {
namespace {

using testing::EnsureApp;
using testing::PdfInfo;
using testing::ReadFile;
using testing::RunCommand;
using testing::ScratchDir;

TEST(PlainText, SmallJobByteForByte) {
  JobSettings settings;
  settings.lines = 3;
  settings.columns = 8;
  Job job(settings);
  job.Print(3, 6, 0, "fim!!");  // cut at column 8
  job.Print(1, 1, kExpanded, "Olá");
  job.NewPage();
  job.Print(2, 2, 0, "ç");
  job.Print(4, 1, 0, "X");  // past the page length: every page grows to 4 lines
  EXPECT_EQ(RenderPlainText(job),
            "Olá     \n"
            "        \n"
            "     fim\n"
            "        \n"
            "\f"
            "        \n"
            " ç      \n"
            "        \n"
            "X       \n");
  EXPECT_EQ(RenderPlainText(Job(settings)), "");
}

TEST(PlainText, WideAndPlainLinesOnOnePage) {
  JobSettings settings;
  settings.lines = 4;
  settings.columns = 8;
  Job job(settings);
  job.Print(1, 1, 0, "ação");
  job.Print(1, 2, 0, "X");  // a later print over a wide line
  job.Print(2, 3, 0, "ñ");
  job.Print(2, 3, 0, "n");       // the last print over a cell decides it
  job.Print(3, 7, 0, "abç");     // the wide character is cut off
  job.Print(4, 2, 0, "€ 1,00");  // three bytes in UTF-8
  job.Print(4, 8, 0, "𝄞x");      // four bytes, then cut off
  EXPECT_EQ(RenderPlainText(job),
            "aXão    \n"
            "  n     \n"
            "      ab\n"
            " € 1,00𝄞\n");
}

TEST(PlainText, LongJobWrittenInPiecesMatchesTheRendering) {
  ScratchDir dir;
  Job job{JobSettings{}};
  for (int p = 0; p < 60; ++p) {
    if (p > 0) job.NewPage();
    for (int line = 1; line <= 72; line += 3)
      job.Print(line, 1 + (p + line) % 150, 0, p % 7 ? "PAGINA " + std::to_string(p) : "Página");
  }
  WritePlainText(job, dir.Path("long.txt"));
  const std::string text = RenderPlainText(job);
  EXPECT_GT(text.size(), 600'000u);
  EXPECT_EQ(ReadFile(dir.Path("long.txt")), text);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 59);
}

TEST(PlainText, WritesFileAndReportsFailure) {
  ScratchDir dir;
  Job job{JobSettings{}};
  job.Print(1, 1, 0, "NOTA");
  WritePlainText(job, dir.Path("mirror.txt"));
  EXPECT_EQ(ReadFile(dir.Path("mirror.txt")), RenderPlainText(job));
  EXPECT_THROW(WritePlainText(job, dir.Path("missing/mirror.txt")), TextPrintError);
}

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

TEST(EscP, StyledTextStream) {
  Job job{JobSettings{}};
  job.Print(1, 3, kBold, "Ação");
  job.Print(2, 11, kExpanded | kPitch17, "B");
  job.Print(2, 1, 0, "A");
  job.NewPage();
  job.Print(2, 1, kPitch12 | kUnderline, "é€");
  const std::string expected =
      // reset, PC850 in table 1, 1/6" lines, 72-line form
      Bytes({0x1B, '@', 0x1B, '(', 't', 3, 0, 1, 3, 0, 0x1B, 't', 1, 0x1B, '2', 0x1B, 'C', 72}) +
      // line 1: column 3 is 6/60"; 20 cpi is elite condensed; bold
      Bytes({0x1B, '$', 6, 0, 0x1B, 'M', 0x0F, 0x1B, 'E', 'A', 0x87, 0xC6, 'o', '\r', '\n'}) +
      // line 2: "A" at 0 without bold, then "B" at column 11 (30/60") 17 cpi expanded
      Bytes({0x1B, '$', 0, 0, 0x1B, 'F', 'A'}) +
      Bytes({0x1B, '$', 30, 0, 0x1B, 'P', 0x1B, 'W', '1', 'B', '\r', '\f'}) +
      // page 2: line 1 empty; 12 cpi without condensed, underline, no expansion
      Bytes({'\r', '\n', 0x1B, '$', 0, 0, 0x1B, 'M', 0x12, 0x1B, '-', '1', 0x1B, 'W', '0', 0x82,
             '?', '\r', '\f'});
  EXPECT_EQ(RenderEscP(job), expected);
}

TEST(EscP, CodePage850CoversPortuguese) {
  const std::u32string letters = U"áàâãéêíóôõúüçÁÀÂÃÉÊÍÓÔÕÚÜÇºª";
  const std::string expected =
      Bytes({0xA0, 0x85, 0x83, 0xC6, 0x82, 0x88, 0xA1, 0xA2, 0x93, 0xE4, 0xA3, 0x81, 0x87, 0xB5,
             0xB7, 0xB6, 0xC7, 0x90, 0xD2, 0xD6, 0xE0, 0xE2, 0xE5, 0xE9, 0x9A, 0x80, 0xA7, 0xA6});
  std::string encoded;
  for (char32_t ch : letters) encoded += ToCodePage850(ch);
  EXPECT_EQ(encoded, expected);
  EXPECT_EQ(ToCodePage850(U'A'), 'A');
  EXPECT_EQ(ToCodePage850(U'\u201C'), '?');
}

TEST(EscP, TallFormsSetTheirLength) {
  Job job{JobSettings{}};
  job.Print(84, 10, 0, "X");
  const std::string stream = RenderEscP(job);
  EXPECT_NE(stream.find(Bytes({0x1B, 'C', 84})), std::string::npos);
  // 83 line feeds bring the head to line 84.
  EXPECT_EQ(std::count(stream.begin(), stream.end(), '\n'), 83);
  Job taller{JobSettings{}};
  taller.Print(200, 1, 0, "X");  // beyond 127 lines the length goes in inches
  EXPECT_NE(RenderEscP(taller).find(Bytes({0x1B, 'C', 0, 22})), std::string::npos);
}

class PdfTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
  ScratchDir dir_;
};

TEST_F(PdfTest, TwoPagesReadBackWithPoppler) {
  Job job{JobSettings{}};
  job.Print(4, 5, kExpanded, "VORNA ALIMENTOS LTDA");
  job.Print(5, 148, kExpanded, "000123");
  job.Print(11, 5, kPitch17, "VENDA DE PRODUÇÃO");
  job.Print(21, 5, 0, "   1001   LINGUIÇA TOSCANA");
  job.Print(43, 26, 0, "1.234,50");
  job.NewPage();
  job.Print(5, 148, kExpanded, "000124");
  job.Print(21, 15, kBold | kItalic | kUnderline, "PRESUNTO COZIDO");
  const std::string pdf = dir_.Path("mirror.pdf");
  WritePdf(job, pdf);

  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "612 x 864 pts");  // 8.5" x 12"

  int status = 0;
  const std::string text = RunCommand("pdftotext -layout '" + pdf + "' -", &status);
  ASSERT_EQ(status, 0);
  const auto pageBreak = text.find('\f');
  ASSERT_NE(pageBreak, std::string::npos);
  const std::string first = text.substr(0, pageBreak);
  const std::string second = text.substr(pageBreak + 1);
  for (const char* s :
       {"VORNA ALIMENTOS LTDA", "000123", "VENDA DE PRODUÇÃO", "LINGUIÇA TOSCANA", "1.234,50"})
    EXPECT_NE(first.find(s), std::string::npos) << s << "\n" << first;
  EXPECT_NE(second.find("000124"), std::string::npos) << second;
  EXPECT_NE(second.find("PRESUNTO COZIDO"), std::string::npos) << second;
  EXPECT_EQ(second.find("000123"), std::string::npos);
}

TEST_F(PdfTest, SheetGrowsForLinesPastThePageLength) {
  Job job{JobSettings{}};
  job.Print(84, 10, 0, "Motorista: JOSE");
  const std::string pdf = dir_.Path("tall.pdf");
  WritePdf(job, pdf);
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "612 x 1008 pts");
  EXPECT_NE(RunCommand("pdftotext '" + pdf + "' -").find("Motorista: JOSE"), std::string::npos);
}

TEST_F(PdfTest, UnwritablePathThrows) {
  Job job{JobSettings{}};
  job.Print(1, 1, 0, "X");
  EXPECT_THROW(WritePdf(job, dir_.Path("no/such/dir/x.pdf")), TextPrintError);
}

TEST_F(PdfTest, PrinterGetsTheFormSizedPages) {
  Job job{JobSettings{}};
  job.Print(1, 1, 0, "PRIMEIRA");
  job.NewPage();
  job.Print(72, 150, 0, "SEGUNDA");
  const std::string pdf = dir_.Path("printer.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  PrintOnPrinter(job, printer);
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "612 x 864 pts");
  const std::string text = RunCommand("pdftotext '" + pdf + "' -");
  EXPECT_LT(text.find("PRIMEIRA"), text.find("SEGUNDA"));
}

TEST_F(PdfTest, PageImagePlacesTextAtItsLineAndColumn) {
  Job job{JobSettings{}};
  job.Print(10, 21, 0, "XXXX");
  job.Print(30, 101, kExpanded, "WW");
  const double dpi = 120;  // a column is 6 px, a line 20 px
  const QImage image = RenderPageImage(job, 0, dpi);
  EXPECT_EQ(image.width(), 1020);
  EXPECT_EQ(image.height(), 1440);
  const QRect first(119, 180, 26, 20);   // four columns from column 21 on line 10
  const QRect second(599, 580, 26, 20);  // two expanded characters: four columns from 101
  int total = 0, inFirst = 0, inSecond = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        ++total;
        inFirst += first.contains(x, y);
        inSecond += second.contains(x, y);
      }
  EXPECT_GT(inFirst, 20);
  EXPECT_GT(inSecond, 20);
  EXPECT_EQ(inFirst + inSecond, total);
}

TEST_F(PdfTest, RulerNumbersLinesAndEveryTenthColumnInTheMargins) {
  Job job{JobSettings{}};
  job.Print(1, 1, 0, "X");
  const double dpi = 120;  // a column is 6 px, a line 20 px
  const QImage plain = RenderPageImage(job, 0, dpi);
  const QImage ruled = RenderPageImage(job, 0, dpi, true);
  const int left = ruled.width() - plain.width(), top = ruled.height() - plain.height();
  EXPECT_EQ(left, 36);  // 0.3 inch
  EXPECT_EQ(top, 20);   // one line
  // The form itself moved right and down by the margins.
  auto dark = [](const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
  };
  EXPECT_GT(dark(plain, QRect(0, 0, 6, 20)), 5);
  EXPECT_EQ(dark(ruled, QRect(left, top, 6, 20)), dark(plain, QRect(0, 0, 6, 20)));
  // Faint marks only (no black) in the margins: in the left one on every line, in the top one
  // over every tenth column.
  auto inked = [&](QRect r, int& darkest) {
    r = r.intersected(ruled.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const int g = qGray(ruled.pixel(x, y));
        darkest = std::min(darkest, g);
        n += g < 240;
      }
    return n;
  };
  int darkest = 255;
  for (int line : {1, 9, 72})
    EXPECT_GT(inked(QRect(0, top + (line - 1) * 20, left - 4, 20), darkest), 5) << line;
  for (int column : {10, 90, 170})
    EXPECT_GT(inked(QRect(left + (column - 1) * 6 - 9, 0, 18, top), darkest), 5) << column;
  EXPECT_EQ(inked(QRect(left + 13 * 6, 0, 6, top), darkest), 0);  // between tenths
  EXPECT_GT(darkest, 100);

  // A PDF with the ruler is wider and taller by the margins.
  const std::string pdf = dir_.Path("regua.pdf");
  WritePdf(job, pdf, true);
  EXPECT_EQ(PdfInfo(pdf, "Page size"), "634 x 876 pts");  // 8.8 x 12 1/6 inches
  const std::string text = RunCommand("pdftotext -layout '" + pdf + "' -");
  EXPECT_NE(text.find("170"), std::string::npos);
  EXPECT_NE(text.find("72"), std::string::npos);
}

// Each rendering writes through an all-or-nothing file: a write cut short is a TextPrintError
// naming the file, the file that was there stays and no temporary file is left.
TEST(Renderings, AWriteCutShortKeepsTheGoodFile) {
  EnsureApp();
  ScratchDir dir;
  Job job{JobSettings{}};
  for (int page = 0; page < 3; ++page) {
    if (page > 0) job.NewPage();
    for (int line = 1; line <= 72; ++line)
      job.Print(line, 1, 0, std::string(160, static_cast<char>('A' + (line + page) % 26)));
  }
  const struct {
    const char* name;
    std::function<void(const Job&, const std::string&)> write;
  } writers[] = {
      {"texto", WritePlainText},
      {"escp", WriteEscP},
      {"pdf", [](const Job& j, const std::string& path) { WritePdf(j, path); }},
  };
  for (const auto& w : writers) {
    const std::string path = dir.Path(std::string("espelho.") + w.name);
    std::ofstream(path) << "bom\n";
    std::string message = "(no error)";
    {
      test_support::FileSizeLimit limit(4096);
      try {
        w.write(job, path);
      } catch (const TextPrintError& e) {
        message = e.what();
      }
    }
    EXPECT_THAT(message, ::testing::HasSubstr("Não foi possível gravar o arquivo \"" + path + "\""))
        << w.name;
    EXPECT_EQ(ReadFile(path), "bom\n") << w.name;
  }
  std::vector<std::string> names;
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(dir.Path("x")).parent_path()))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_THAT(names, ::testing::ElementsAre("espelho.escp", "espelho.pdf", "espelho.texto"));
}

}  // namespace
}  // namespace vorna::textprint
