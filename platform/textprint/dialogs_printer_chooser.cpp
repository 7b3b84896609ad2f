// The print run's dialogs through ui::Dialogs.
#include "platform/textprint/dialogs_printer_chooser.h"

#include "platform/ui/dialogs.h"

namespace vorna::textprint {

// `options` carries values both ways: it is filled with the proposal, and after acceptance it
// holds the user's answers. Cancelling returns nullopt.
std::optional<PrintDestination> DialogsPrinterChooser::ChoosePrinter(QWidget*) {
  ui::PrintDialogOptions options;
  if (const auto& current = PrinterSetup::Instance().Current();
      current && current->kind == PrintDestination::Kind::SystemPrinter)
    options.printerName = QString::fromStdString(current->printerName);
  options.maxPage = 9999;  // the job is not printed yet: its page count is unknown
  if (!ui::Dialogs::Current().PrintDialog(options)) return std::nullopt;
  PrintDestination d = PrintDestination::Printer(options.printerName.toStdString(), options.copies);
  // A positive fromPage means that a page range was given. Otherwise toPage is ignored and the
  // destination keeps its own default range.
  if (options.fromPage > 0) {
    d.fromPage = options.fromPage;
    d.toPage = options.toPage;
  }
  return d;
}

// Returns the name that the dialog left in options.fileName, which may differ from the suggested
// one; nullopt means the user cancelled.
std::optional<std::string> DialogsPrinterChooser::ChoosePdfFile(QWidget*,
                                                                const std::string& suggestedName) {
  ui::SaveDialogOptions options;
  options.title = QStringLiteral("Salvar como PDF");
  options.filter = QStringLiteral("Arquivos PDF (*.pdf)|*.pdf");
  options.defaultExt = QStringLiteral("pdf");
  options.fileName = QString::fromStdString(suggestedName);
  if (!ui::Dialogs::Current().SaveDialog(options)) return std::nullopt;
  return options.fileName.toStdString();
}

// The message box result is dropped, since OK is the only possible answer.
void DialogsPrinterChooser::ShowError(QWidget*, const std::string& message) {
  ui::Dialogs::Current().MessageBox(QString::fromStdString(message), QStringLiteral("Erro"),
                                    ui::MB_OK | ui::MB_ICONERROR);
}

}  // namespace vorna::textprint
