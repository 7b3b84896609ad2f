// Painting pages of a job on any QPaintDevice: PDF writer, printer or image.
#include "platform/textprint/sheet_painter.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QPrinter>
#include <QString>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/atomic_file.h"
#include "platform/textprint/sheet_layout.h"
#include "platform/textprint/style.h"
#include "platform/ui/file_device.h"

namespace vorna::textprint {

namespace {

const QString kFamily = QStringLiteral("DejaVu Sans Mono");

// Registers the DejaVu Sans Mono files with Qt when the font database does not list them.
void EnsureFont() {
  static const bool done = [] {
    if (!QFontDatabase::families().contains(kFamily)) {
      for (const char* file : {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf",
                               "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"})
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/") +
                                          QString::fromLatin1(file));
    }
    return true;
  }();
  (void)done;
}

// The font of each combination of bold, italic and underline, sized for the line height.
class FontSet {
 public:
  explicit FontSet(int lineHeight) : lineHeight_(lineHeight) { EnsureFont(); }

  struct Entry {
    QFont font;
    double ascent = 0;
    double descent = 0;
    double advance = 0;  // natural width of one glyph
  };

  const Entry& For(unsigned style) {
    const unsigned key = style & (kBold | kItalic | kUnderline);
    Entry& e = entries_[key];
    if (e.advance == 0) {
      e.font = QFont(kFamily);
      e.font.setStyleHint(QFont::Monospace);
      // Glyphs about four fifths of the line high, as on a 9-pin printer.
      e.font.setPixelSize(std::max(1, static_cast<int>(std::lround(lineHeight_ * 0.8))));
      e.font.setHintingPreference(QFont::PreferNoHinting);
      e.font.setKerning(false);
      e.font.setBold(key & kBold);
      e.font.setItalic(key & kItalic);
      e.font.setUnderline(key & kUnderline);
      const QFontMetricsF metrics(e.font);
      e.ascent = metrics.ascent();
      e.descent = metrics.descent();
      e.advance = metrics.horizontalAdvance(QLatin1Char('0'));
      if (e.advance <= 0) e.advance = 1;
    }
    return e;
  }

 private:
  int lineHeight_;
  std::array<Entry, 8> entries_;
};

// Joins runs of one line and style that sit on the same character grid, filling the gaps with
// blanks, so that a line of fields is drawn with one text call instead of one per field.
// Underlined runs are joined only when they touch, so the gap stays without a line.
std::vector<TextRun> MergeRuns(std::vector<TextRun> runs) {
  std::vector<TextRun> out;
  out.reserve(runs.size());
  for (TextRun& run : runs) {
    if (!out.empty()) {
      TextRun& last = out.back();
      const int end = last.x + static_cast<int>(last.text.size()) * last.advance;
      const int gap = run.x - end;
      if (last.line == run.line && last.style == run.style && last.advance == run.advance &&
          gap >= 0 && gap % run.advance == 0 && (gap == 0 || !(run.style & kUnderline))) {
        last.text.append(static_cast<std::size_t>(gap / run.advance), U' ');
        last.text += run.text;
        continue;
      }
    }
    out.push_back(std::move(run));
  }
  return out;
}

// The ruler's margins, units: room for three digits on the left, one short line on top.
constexpr int kRulerLeft = kUnitsPerInch * 3 / 10;
constexpr int kRulerTop = kUnitsPerInch / 6;

// Faint line numbers down the left margin and the number of every tenth column, over a
// short tick at the column's left edge, along the top margin.
void PaintRuler(QPainter& painter, const Job& job, const QTransform& base) {
  const JobSettings& s = job.Settings();
  const int lineHeight = LineHeight(s);
  const int columnWidth = kUnitsPerInch / s.defaultCpi;
  QFont font(kFamily);
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(std::max(1, lineHeight * 11 / 20));
  painter.setTransform(base);
  painter.setFont(font);
  const QColor faint(160, 160, 160);
  painter.setPen(QPen(faint, 0));
  const QFontMetricsF metrics(font);
  for (int line = 1; line <= job.PageLines(); ++line) {
    const QRectF box(0, kRulerTop + (line - 1) * lineHeight, kRulerLeft - columnWidth / 2.0,
                     lineHeight);
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(line));
  }
  for (int column = 10; column <= s.columns; column += 10) {
    const double x = kRulerLeft + (column - 1) * columnWidth;
    painter.drawLine(QPointF(x, kRulerTop - lineHeight / 4.0), QPointF(x, kRulerTop));
    const QString label = QString::number(column);
    const double width = metrics.horizontalAdvance(label);
    // Centred on the column, kept inside the sheet at the right edge.
    const double left =
        std::min(x + (columnWidth - width) / 2.0, kRulerLeft + SheetWidth(s) - width);
    painter.drawText(QPointF(left, kRulerTop - lineHeight / 3.0), label);
  }
}

QPageSize SheetPageSize(const Job& job, bool ruler = false) {
  const QSizeF size = SheetSizeInches(job, ruler);
  const QString name =
      QStringLiteral("Formulário %1x%2").arg(job.Settings().columns).arg(job.PageLines());
  return QPageSize(size, QPageSize::Inch, name, QPageSize::ExactMatch);
}

}  // namespace

QSizeF SheetSizeInches(const Job& job, bool ruler) {
  const JobSettings& s = job.Settings();
  const QSizeF sheet(static_cast<double>(SheetWidth(s)) / kUnitsPerInch,
                     static_cast<double>(job.PageLines()) / s.linesPerInch);
  if (!ruler) return sheet;
  return sheet + QSizeF(static_cast<double>(kRulerLeft) / kUnitsPerInch,
                        static_cast<double>(kRulerTop) / kUnitsPerInch);
}

void PaintPage(QPainter& painter, const Job& job, int index, double dotsPerInch, bool ruler) {
  const JobSettings& settings = job.Settings();
  const Page& page = job.PageAt(index);
  const int lineHeight = LineHeight(settings);
  FontSet fonts(lineHeight);

  painter.save();
  const double scale = dotsPerInch / kUnitsPerInch;
  QTransform base = QTransform::fromScale(scale, scale) * painter.transform();
  if (ruler) {
    PaintRuler(painter, job, base);
    base = QTransform::fromTranslate(kRulerLeft, kRulerTop) * base;
  }
  painter.setPen(Qt::black);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const TextRun& run : MergeRuns(LayoutPage(page, settings))) {
    const FontSet::Entry& f = fonts.For(run.style);
    const double top = static_cast<double>(run.line - 1) * lineHeight;
    const double baseline = top + (lineHeight + f.ascent - f.descent) / 2.0;
    painter.setFont(f.font);
    // Squeeze or stretch the glyphs so that each takes exactly the style's width.
    painter.setTransform(QTransform(run.advance / f.advance, 0, 0, 1, run.x, baseline) * base);
    painter.drawText(QPointF(0, 0),
                     QString::fromUcs4(run.text.data(), static_cast<qsizetype>(run.text.size())));
  }
  painter.restore();
}

QImage RenderPageImage(const Job& job, int index, double dotsPerInch, bool ruler) {
  job.PageAt(index);  // range check before allocating
  const QSizeF inches = SheetSizeInches(job, ruler);
  QImage image(std::max(1, static_cast<int>(std::ceil(inches.width() * dotsPerInch))),
               std::max(1, static_cast<int>(std::ceil(inches.height() * dotsPerInch))),
               QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  PaintPage(painter, job, index, dotsPerInch, ruler);
  painter.end();
  return image;
}

void WritePdf(const Job& job, const std::string& path, bool ruler) {
  constexpr int kDpi = 720;
  try {
    core::AtomicFile file(path);
    {
      ui::FileDevice device(file);
      QPdfWriter writer(&device);
      writer.setResolution(kDpi);
      writer.setPageSize(SheetPageSize(job, ruler));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setTitle(QString::fromStdString(job.Settings().title));
      writer.setCreator(QStringLiteral("vorna textprint"));
      QPainter painter;
      if (!painter.begin(&writer))
        throw TextPrintError("Não foi possível criar o arquivo \"" + path + "\".");
      for (int p = 0; p < job.PageCount(); ++p) {
        if (p > 0 && !writer.newPage())
          throw TextPrintError("Não foi possível gravar o arquivo \"" + path + "\".");
        PaintPage(painter, job, p, kDpi, ruler);
      }
      if (!painter.end())
        throw TextPrintError("Não foi possível gravar o arquivo \"" + path + "\".");
    }
    file.Commit();  // throws when any byte did not reach the disk
  } catch (const core::FileError& e) {
    throw TextPrintError(e.what());
  }
}

void PrintOnPrinter(const Job& job, QPrinter& printer, int copies) {
  printer.setFullPage(true);
  printer.setPageSize(SheetPageSize(job));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setCopyCount(std::max(1, copies));
  if (!job.Settings().title.empty())
    printer.setDocName(QString::fromStdString(job.Settings().title));
  QPainter painter;
  if (!painter.begin(&printer))
    throw TextPrintError("Não foi possível iniciar a impressão em \"" +
                         printer.printerName().toStdString() + "\".");
  const double dpi = printer.resolution();
  const QSizeF inches = SheetSizeInches(job);
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const double fit = std::min(
      {1.0, paper.width() / (inches.width() * dpi), paper.height() / (inches.height() * dpi)});
  for (int p = 0; p < job.PageCount(); ++p) {
    if (p > 0 && !printer.newPage()) {
      painter.end();
      throw TextPrintError("A impressora recusou uma nova página.");
    }
    PaintPage(painter, job, p, dpi * fit);
  }
  if (!painter.end()) throw TextPrintError("A impressão não pôde ser concluída.");
}

}  // namespace vorna::textprint
