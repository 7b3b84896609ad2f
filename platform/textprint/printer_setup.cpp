// Print destinations, the desktop's print dialogs and the process-wide printer choice.
#include "platform/textprint/printer_setup.h"

#include "platform/textprint/dialogs_printer_chooser.h"
#include "platform/textprint/escp_render.h"
#include "platform/textprint/queue_printer.h"
#include "platform/textprint/sheet_painter.h"
#include "platform/textprint/text_render.h"

namespace vorna::textprint {

// Builds print destinations, holds the one chooser and current destination shared by the process,
// and routes a finished job to its output. Each factory sets just the fields its kind needs, and
// SendToDestination later branches on that kind to pick a file writer, the spooler or nothing.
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

PrintDestination PrintDestination::Held() {
  PrintDestination d;
  d.kind = Kind::Held;
  return d;
}

// ---- Process-wide choice ---------------------------------------------------------------

PrinterSetup& PrinterSetup::Instance() {
  static PrinterSetup setup;
  return setup;
}

PrinterChooser& PrinterSetup::Chooser() {
  // Created on first demand, so installing another chooser beforehand means the default is never
  // built; after a reset to null the next call builds it anew.
  if (!chooser_) chooser_ = std::make_shared<DialogsPrinterChooser>();
  return *chooser_;
}

void PrinterSetup::SetChooser(std::shared_ptr<PrinterChooser> chooser) {
  // Releases the former chooser, so a reference obtained from Chooser() must not be kept across
  // this call unless something else owns it.
  chooser_ = std::move(chooser);
}

void SendToDestination(const Job& job, const PrintDestination& destination) {
  if (destination.kind == PrintDestination::Kind::Held) return;
  if (destination.kind == PrintDestination::Kind::File) {
    // Checked before any writer is called, so an empty path gives a clear message.
    if (destination.path.empty()) throw TextPrintError("Nenhum arquivo de saída foi indicado.");
    switch (destination.format) {
      case FileFormat::Pdf:
        WritePdf(job, destination.path, destination.ruler);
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
  // A queue of the spooler: ESC/P to a raw queue, drawn pages to any other.
  PrintOnQueue(job, destination.printerName, destination.copies, destination.fromPage,
               destination.toPage);
}

}  // namespace vorna::textprint
