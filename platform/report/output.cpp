// Painting, PDF, printing and the dialog handlers.
#include "platform/report/output.h"

#include <QBuffer>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/print/cups_spooler.h"
#include "platform/report/preview_window.h"
#include "platform/report/report_error.h"
#include "platform/report/units.h"
#include "platform/ui/file_device.h"

namespace vorna::report {

namespace {

// Turns a laid-out Document into images, PDF files, print jobs or a preview window, with PaintPage
// doing the drawing for all of them. Coordinates are kept in millimetres from the paper's corner,
// and each output only chooses its scale and how a new page begins. RenderPage draws one page into
// an image, while the PDF and printing paths send a page range through PaintPages. Printing first
// runs the dialog on a QPrinter, then goes either to the spooler queue or through Qt. The dialog
// and preview handlers live in function-local statics; an empty one tests false and the default
// runs instead.
PrintDialogFn& PrintDialogHandler() {
  static PrintDialogFn fn;
  return fn;
}
SaveFileDialogFn& SaveDialogHandler() {
  static SaveFileDialogFn fn;
  return fn;
}
PreviewFn& PreviewHandler() {
  static PreviewFn fn;
  return fn;
}

// Resolution at which text is measured for layout (see TextMeasure) and painted off-printer.
constexpr double kLayoutDpi = 1200.0;

// Gives only the horizontal flag, to which PaintPage adds the vertical one. Values other than
// Right and Center fall back to left.
int HAlign(Alignment a) {
  switch (a) {
    case Alignment::Right:
      return Qt::AlignRight;
    case Alignment::Center:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

// The document's width and height are already turned for landscape, while QPageLayout expects the
// portrait size plus an orientation. A landscape A4 document of 297 x 210 is therefore swapped
// back to 210 x 297 and matched as A4, with half a millimetre of tolerance; other sizes become an
// exact custom size. Margins are zero because page coordinates start at the paper's corner.
QPageLayout LayoutOf(const Document& doc) {
  const double w = doc.landscape ? doc.page_height : doc.page_width;
  const double h = doc.landscape ? doc.page_width : doc.page_height;
  const bool a4 = std::abs(w - 210.0) < 0.5 && std::abs(h - 297.0) < 0.5;
  const QPageSize size =
      a4 ? QPageSize(QPageSize::A4)
         : QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  return QPageLayout(size, doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Paints pages `from` to `to`, zero-based and inclusive. The painter must already be active on
// `device`, and the caller must keep both bounds inside doc.pages, since they index it unchecked.
void PaintPages(const Document& doc, QPaintDevice& device, QPainter& painter,
                const std::function<void()>& new_page, int from, int to) {
  const double px_per_mm = device.logicalDpiX() / kMmPerInch;
  bool first = true;
  for (int i = from; i <= to; ++i) {
    // Beginning the painter already opened the first page, so a break comes only between pages;
    // breaking before the first would put out a blank sheet.
    if (!first) new_page();
    first = false;
    PaintPage(painter, doc.pages[static_cast<std::size_t>(i)], px_per_mm);
  }
}

}  // namespace

// Elements are drawn in stored order, so later ones cover earlier ones. `s` scales positions and
// pen widths but not fonts, which take their size from the device's resolution. Painter state is
// saved and restored around the page.
void PaintPage(QPainter& painter, const Page& page, double s) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  auto r = [s](const QRectF& m) {
    return QRectF(m.left() * s, m.top() * s, m.width() * s, m.height() * s);
  };
  for (const Element& e : page.elements) {
    switch (e.kind) {
      case ElementKind::Text: {
        painter.setFont(e.font.ToQFont());
        painter.setPen(e.font.color);
        // A text element is always one line: Qt treats a line break inside it as a space. Without
        // `clip`, text wider than its rectangle runs past the edge instead of being cut.
        int flags = HAlign(e.align) | Qt::AlignTop | Qt::TextSingleLine;
        if (!e.clip) flags |= Qt::TextDontClip;
        painter.drawText(r(e.rect), flags, QString::fromStdString(e.text));
        break;
      }
      case ElementKind::Line: {
        // Thin lines are held to at least one device unit. At 300 dpi, 0.05 mm comes to about 0.59
        // and is raised to 1.
        QPen pen(e.pen_color, std::max(e.pen_width * s, 1.0));
        // Qt's default square cap would lengthen the line by half the pen width at both ends; a
        // flat cap stops exactly at p1 and p2.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(e.p1.x() * s, e.p1.y() * s), QPointF(e.p2.x() * s, e.p2.y() * s));
        break;
      }
      case ElementKind::Rectangle:
      case ElementKind::Ellipse: {
        QPen pen(e.pen_color, std::max(e.pen_width * s, 1.0));
        painter.setPen(pen);
        painter.setBrush(e.brush_color.isValid() ? QBrush(e.brush_color) : QBrush(Qt::NoBrush));
        if (e.kind == ElementKind::Rectangle) {
          painter.drawRect(r(e.rect));
        } else {
          painter.drawEllipse(r(e.rect));
        }
        painter.setBrush(Qt::NoBrush);
        break;
      }
      case ElementKind::Image:
        painter.drawImage(r(e.rect), e.image);
        break;
    }
  }
  painter.restore();
}

QImage RenderPage(const Document& doc, int page_index, double dpi) {
  // Sizes are rounded to the nearest pixel and never fall below one: A4 at 96 dpi gives 794 x
  // 1123.
  QImage img(std::max(1, static_cast<int>(doc.page_width * dpi / kMmPerInch + 0.5)),
             std::max(1, static_cast<int>(doc.page_height * dpi / kMmPerInch + 0.5)),
             QImage::Format_RGB32);
  // Text is laid out at the resolution layout measured it with and then scaled, so a
  // low-resolution view keeps the printed line breaks and widths.
  const int dpm = static_cast<int>(kLayoutDpi / kMmPerInch * 1000.0 + 0.5);
  // Fonts in points resolve against the image's dots per metre, so this must be set before the
  // painter opens. The returned image keeps this 1200-dpi setting whatever `dpi` was asked for.
  img.setDotsPerMeterX(dpm);
  img.setDotsPerMeterY(dpm);
  img.fill(Qt::white);
  // An index outside the document gives a blank white sheet, which is also what the preview shows
  // for a document without pages.
  if (page_index < 0 || page_index >= static_cast<int>(doc.pages.size())) return img;
  QPainter painter(&img);
  // Painting happens in 1200-dpi units and is shrunk to the requested size. For 96 dpi the factor
  // is 0.08, which turns 47.24 units per millimetre into 3.78 pixels.
  painter.scale(dpi / kLayoutDpi, dpi / kLayoutDpi);
  PaintPage(painter, doc.pages[static_cast<std::size_t>(page_index)], kLayoutDpi / kMmPerInch);
  return img;
}

void WritePdf(const Document& doc, const std::string& path) {
  if (doc.pages.empty()) throw EReportError("Cannot write PDF file '" + path + "'");
  try {
    // A temporary file beside the target, checked and synced, replaces it only when whole.
    core::AtomicFile file(path);
    {
      // The inner block destroys painter, writer and device before the commit, and the commit is
      // reached only when painter.end() has succeeded.
      ui::FileDevice device(file);
      QPdfWriter writer(&device);
      writer.setResolution(static_cast<int>(kLayoutDpi));
      writer.setPageLayout(LayoutOf(doc));
      writer.setTitle(QString::fromStdString(doc.title));
      writer.setCreator(QStringLiteral("VORNA"));
      QPainter painter;
      if (!painter.begin(&writer)) throw EReportError("Cannot write PDF file '" + path + "'");
      PaintPages(
          doc, writer, painter, [&] { writer.newPage(); }, 0,
          static_cast<int>(doc.pages.size()) - 1);
      if (!painter.end()) throw EReportError("Cannot write PDF file '" + path + "'");
    }
    file.Commit();
  } catch (const core::FileError& e) {
    throw EReportError(e.what());
  }
}

void PrintDocument(const Document& doc, QPrinter& printer) {
  if (doc.pages.empty()) return;
  const int last = static_cast<int>(doc.pages.size()) - 1;
  int from = 0, to = last;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    // The dialog's pages count from 1 and a `from` of 0 means no range was set. In a ten-page
    // document, 3 to 20 becomes indexes 2 to 9; a reversed range such as 5 to 3 prints nothing.
    from = std::min(printer.fromPage() - 1, last);
    to = printer.toPage() > 0 ? std::min(printer.toPage() - 1, last) : last;
    if (to < from) return;
  }
  QPainter painter;
  if (!painter.begin(&printer)) throw EReportError("Printer is not ready");
  PaintPages(
      doc, printer, painter, [&] { printer.newPage(); }, from, to);
  painter.end();
}

namespace {

// A report on a queue of the spooler: the pages asked for as one PDF job in the copies asked
// for, followed until the spooler reports it completed (Qt's own printing hands the job over
// and never learns its fate).
void PrintOnQueue(const Document& doc, const QPrinter& printer) {
  // The caller must have ruled out an empty document. The printer is only read here for its range,
  // name and copy count; the pages are painted by a PDF writer.
  const int last = static_cast<int>(doc.pages.size()) - 1;
  int from = 0, to = last;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    from = std::min(printer.fromPage() - 1, last);
    to = printer.toPage() > 0 ? std::min(printer.toPage() - 1, last) : last;
    if (to < from) return;
  }
  QByteArray pdf;
  {
    // The buffer and writer are closed at the end of this block, so `pdf` is complete before it is
    // handed over.
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(static_cast<int>(kLayoutDpi));
    writer.setPageLayout(LayoutOf(doc));
    writer.setTitle(QString::fromStdString(doc.title));
    writer.setCreator(QStringLiteral("VORNA"));
    QPainter painter;
    if (!painter.begin(&writer)) throw EReportError("Printer is not ready");
    PaintPages(
        doc, writer, painter, [&] { writer.newPage(); }, from, to);
    painter.end();
  }
  print::JobRequest request;
  request.queue = printer.printerName().toStdString();
  request.title = doc.title;
  request.format = print::DocumentFormat::Pdf;
  request.copies = std::max(1, printer.copyCount());
  try {
    print::PrintAndWait(request, std::string_view(pdf.constData(), pdf.size()));
  } catch (const print::PrintError& e) {
    throw EReportError(e.what());
  }
}

}  // namespace

bool PrintDocument(const Document& doc) {
  if (doc.pages.empty()) return false;
  QPrinter printer(QPrinter::HighResolution);
  // Full-page mode puts the origin at the paper's corner, where PaintPage measures from, instead
  // of at the printable area.
  printer.setFullPage(true);
  printer.setPageLayout(LayoutOf(doc));
  printer.setDocName(QString::fromStdString(doc.title));
  printer.setFromTo(1, static_cast<int>(doc.pages.size()));
  printer.setPrintRange(QPrinter::AllPages);
  if (!RunPrintDialog(printer, static_cast<int>(doc.pages.size()))) return false;
  // A dialog may reset these; the report decides its own paper and origin.
  printer.setFullPage(true);
  // Only a named native printer goes to the spooler queue. Output to a file, or a printer without
  // a name, is painted through Qt directly.
  if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty())
    PrintOnQueue(doc, printer);
  else
    PrintDocument(doc, printer);
  return true;
}

// The window owns the document and lives on this stack frame, so a preview handler must not keep
// the reference after it returns.
void ShowPreview(Document doc, QWidget* parent) {
  PreviewWindow window(std::move(doc), parent);
  if (PreviewHandler()) {
    PreviewHandler()(window);
    return;
  }
  window.setWindowState(window.windowState() | Qt::WindowMaximized);
  window.exec();
}

void SetPrintDialogHandler(PrintDialogFn fn) { PrintDialogHandler() = std::move(fn); }
void SetSaveFileDialogHandler(SaveFileDialogFn fn) { SaveDialogHandler() = std::move(fn); }
void SetPreviewHandler(PreviewFn fn) { PreviewHandler() = std::move(fn); }

bool RunPrintDialog(QPrinter& printer, int page_count) {
  if (PrintDialogHandler()) return PrintDialogHandler()(printer, page_count);
  QPrintDialog dialog(&printer);
  dialog.setMinMax(1, page_count);
  return dialog.exec() == QDialog::Accepted;
}

std::string RunSaveFileDialog(QWidget* parent, const std::string& suggested_name) {
  if (SaveDialogHandler()) return SaveDialogHandler()(parent, suggested_name);
  const QString file = QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar como"),
                                                    QString::fromStdString(suggested_name),
                                                    QStringLiteral("Arquivo PDF (*.pdf)"));
  // A cancelled dialog yields a null string, which becomes the "" that callers take as cancelled.
  return file.toStdString();
}

}  // namespace vorna::report
