// Print destinations, the desktop's print dialogs and the process-wide printer choice.
#include "platform/textprint/printer_setup.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/textprint/escp_render.h"
#include "platform/textprint/sheet_painter.h"
#include "platform/textprint/text_render.h"

namespace vorna::textprint {

PrintDestination PrintDestination::Printer(std::string name, int copies) {
  PrintDestination d;
  d.kind = Kind::SystemPrinter;
  d.printerName = std::move(name);
  d.copies = copies;
  return d;
}

PrintDestination PrintDestination::File(std::string path, FileFormat format) {
  PrintDestination d;
  d.kind = Kind::File;
  d.path = std::move(path);
  d.format = format;
  return d;
}

// ---- Desktop dialogs -------------------------------------------------------------------

std::optional<PrintDestination> QtPrinterChooser::ChoosePrinter(QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  if (const auto& current = PrinterSetup::Instance().Current();
      current && current->kind == PrintDestination::Kind::SystemPrinter &&
      !current->printerName.empty())
    printer.setPrinterName(QString::fromStdString(current->printerName));
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Imprimir"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    return PrintDestination::File(printer.outputFileName().toStdString(), FileFormat::Pdf);
  return PrintDestination::Printer(printer.printerName().toStdString(), printer.copyCount());
}

std::optional<std::string> QtPrinterChooser::ChoosePdfFile(QWidget* parent,
                                                           const std::string& suggestedName) {
  const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar como PDF"),
                                                    QString::fromStdString(suggestedName),
                                                    QStringLiteral("Arquivos PDF (*.pdf)"));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void QtPrinterChooser::ShowError(QWidget* parent, const std::string& message) {
  QMessageBox::critical(parent, QStringLiteral("Erro"), QString::fromStdString(message));
}

// ---- Process-wide choice ---------------------------------------------------------------

PrinterSetup& PrinterSetup::Instance() {
  static PrinterSetup setup;
  return setup;
}

PrinterChooser& PrinterSetup::Chooser() {
  if (!chooser_) chooser_ = std::make_shared<QtPrinterChooser>();
  return *chooser_;
}

void PrinterSetup::SetChooser(std::shared_ptr<PrinterChooser> chooser) {
  chooser_ = std::move(chooser);
}

void SendToDestination(const Job& job, const PrintDestination& destination) {
  if (destination.kind == PrintDestination::Kind::File) {
    if (destination.path.empty()) throw TextPrintError("Nenhum arquivo de saída foi indicado.");
    switch (destination.format) {
      case FileFormat::Pdf:
        WritePdf(job, destination.path);
        return;
      case FileFormat::PlainText:
        WritePlainText(job, destination.path);
        return;
      case FileFormat::EscP:
        WriteEscP(job, destination.path);
        return;
    }
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  if (!destination.printerName.empty()) {
    if (QPrinterInfo::printerInfo(QString::fromStdString(destination.printerName)).isNull())
      throw TextPrintError("A impressora \"" + destination.printerName + "\" não existe.");
    printer.setPrinterName(QString::fromStdString(destination.printerName));
  }
  PrintOnPrinter(job, printer, destination.copies);
}

}  // namespace vorna::textprint
