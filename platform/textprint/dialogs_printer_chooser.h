// The print run's dialogs through the window layer's dialog service (ui::Dialogs): the print
// dialog, the save dialog of "save as PDF" and the error message box. Production gets the Qt
// dialogs; a test that installs ui::ScriptedDialogs answers them like any other dialog. This
// is the chooser PrinterSetup uses until another is installed.
#pragma once

#include "platform/textprint/printer_setup.h"

namespace vorna::textprint {

class DialogsPrinterChooser : public PrinterChooser {
 public:
  // The print dialog, offered the current printer; an accepted dialog gives that system
  // printer (empty name: the default printer) with the copies and the page range asked for.
  std::optional<PrintDestination> ChoosePrinter(QWidget* parent) override;
  // The save dialog for a PDF file, offering `suggestedName`.
  std::optional<std::string> ChoosePdfFile(QWidget* parent,
                                           const std::string& suggestedName) override;
  // An error message box with one OK button.
  void ShowError(QWidget* parent, const std::string& message) override;
};

}  // namespace vorna::textprint
