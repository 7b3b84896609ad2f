// The desktop's print dialogs.
#include "platform/textprint/qt_printer_chooser.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace vorna::textprint {

// Answers the chooser's questions with Qt's modal dialogs and turns their results into plain
// destinations and paths. The print dialog edits a local QPrinter, which is used just to carry the
// choice: no page is painted on it.
std::optional<PrintDestination> QtPrinterChooser::ChoosePrinter(QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  // Preselects the last printer picked. A file, a held destination or an unnamed printer leaves
  // Qt's own default in place.
  if (const auto& current = PrinterSetup::Instance().Current();
      current && current->kind == PrintDestination::Kind::SystemPrinter &&
      !current->printerName.empty())
    printer.setPrinterName(QString::fromStdString(current->printerName));
  QPrintDialog dialog(&printer, parent);
  dialog.setWindowTitle(QStringLiteral("Imprimir"));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Printing to a file in the dialog shows up as PDF output with a file name, and becomes a file
  // destination instead of a queue.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    return PrintDestination::File(printer.outputFileName().toStdString(), FileFormat::Pdf);
  return PrintDestination::Printer(printer.printerName().toStdString(), printer.copyCount());
}

std::optional<std::string> QtPrinterChooser::ChoosePdfFile(QWidget* parent,
                                                           const std::string& suggestedName) {
  const QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Salvar como PDF"),
                                                    QString::fromStdString(suggestedName),
                                                    QStringLiteral("Arquivos PDF (*.pdf)"));
  // Qt reports a cancelled save dialog as an empty string.
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

void QtPrinterChooser::ShowError(QWidget* parent, const std::string& message) {
  QMessageBox::critical(parent, QStringLiteral("Erro"), QString::fromStdString(message));
}

}  // namespace vorna::textprint
