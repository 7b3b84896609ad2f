// The desktop's print dialogs behind PrinterChooser: QPrintDialog for the printer (its
// "print to file" answers a PDF file), QFileDialog for "save as PDF", and a critical message
// box for failures. Each runs modally.
#pragma once

#include "platform/textprint/printer_setup.h"

namespace vorna::textprint {

class QtPrinterChooser : public PrinterChooser {
 public:
  std::optional<PrintDestination> ChoosePrinter(QWidget* parent) override;
  std::optional<std::string> ChoosePdfFile(QWidget* parent,
                                           const std::string& suggestedName) override;
  void ShowError(QWidget* parent, const std::string& message) override;
};

}  // namespace vorna::textprint
