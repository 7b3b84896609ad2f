// Where a finished job goes and who decides it. The printer chosen in a print dialog is
// process-wide, as on the desktop: the host's print dialog sets it and the printer component
// prints there when its job ends. The dialogs themselves sit behind `PrinterChooser`, so
// tests and hosts without a person can answer them (a "file printer": a path and a format).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/textprint/job.h"

class QWidget;

namespace vorna::textprint {

enum class FileFormat { Pdf, PlainText, EscP };

struct PrintDestination {
  // Held: nothing is rendered; the job stays with the component (RDprint::LastJob) for the
  // caller, who writes it where it wants and reports the outcome itself.
  enum class Kind { SystemPrinter, File, Held };
  Kind kind = Kind::SystemPrinter;
  std::string printerName;  // SystemPrinter: empty for the system's default printer
  int copies = 1;
  int fromPage = 0;  // SystemPrinter: pages to print, from 1 (0: all)
  int toPage = 0;
  std::string path;  // File: where to write (for EscP also a printer device)
  FileFormat format = FileFormat::Pdf;
  bool ruler = false;  // PDF files only: line and column numbers in the margins

  static PrintDestination Printer(std::string name, int copies = 1);
  static PrintDestination File(std::string path, FileFormat format);
  static PrintDestination Held();
};

// The dialogs a print run may need.
class PrinterChooser {
 public:
  virtual ~PrinterChooser() = default;
  // The print dialog: the chosen destination, or nothing when the user cancels.
  virtual std::optional<PrintDestination> ChoosePrinter(QWidget* parent) = 0;
  // The save dialog of "save as PDF": a path, or nothing when the user cancels.
  virtual std::optional<std::string> ChoosePdfFile(QWidget* parent,
                                                   const std::string& suggestedName) = 0;
  // Tells the user that printing failed.
  virtual void ShowError(QWidget* parent, const std::string& message) = 0;
};

// Answers every dialog without asking: the given destination (nothing = cancel), the given
// PDF path (nothing = cancel), and errors kept in `errors`.
class FixedPrinterChooser : public PrinterChooser {
 public:
  FixedPrinterChooser(std::optional<PrintDestination> destination,
                      std::optional<std::string> pdfPath = std::nullopt)
      : destination_(std::move(destination)), pdfPath_(std::move(pdfPath)) {}
  std::optional<PrintDestination> ChoosePrinter(QWidget*) override {
    ++printerAsked;
    return destination_;
  }
  std::optional<std::string> ChoosePdfFile(QWidget*, const std::string& suggestedName) override {
    ++pdfAsked;
    lastSuggestedName = suggestedName;
    return pdfPath_;
  }
  void ShowError(QWidget*, const std::string& message) override { errors.push_back(message); }

  int printerAsked = 0;
  int pdfAsked = 0;
  std::string lastSuggestedName;
  std::vector<std::string> errors;

 private:
  std::optional<PrintDestination> destination_;
  std::optional<std::string> pdfPath_;
};

// The process-wide printer choice and the dialogs in use.
class PrinterSetup {
 public:
  static PrinterSetup& Instance();

  // The dialogs; DialogsPrinterChooser (ui::Dialogs) until another is installed. Passing
  // nullptr restores it.
  PrinterChooser& Chooser();
  void SetChooser(std::shared_ptr<PrinterChooser> chooser);

  // The printer picked in the last accepted print dialog; nothing before the first.
  const std::optional<PrintDestination>& Current() const { return current_; }
  void SetCurrent(std::optional<PrintDestination> destination) {
    current_ = std::move(destination);
  }

 private:
  PrinterSetup() = default;
  std::shared_ptr<PrinterChooser> chooser_;
  std::optional<PrintDestination> current_;
};

// Sends a finished job to `destination`: a PDF, text or ESC/P file, or a queue of the print
// spooler (PrintOnQueue: ESC/P to a raw queue, the drawn pages to another, followed until the
// spooler reports the job done); a held job is left alone. Throws TextPrintError when the file or
// printer fails; a file is then left as it was (see core::AtomicFile).
void SendToDestination(const Job& job, const PrintDestination& destination);

}  // namespace vorna::textprint
