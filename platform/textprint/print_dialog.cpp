// The host form's print dialog.
#include "platform/textprint/print_dialog.h"

#include "platform/textprint/printer_setup.h"

namespace vorna::textprint {

// Asks the installed chooser for a destination and stores an accepted one process-wide; a cancel
// returns before anything is changed.
bool PrintDialog::Execute(QWidget* parent) {
  PrinterSetup& setup = PrinterSetup::Instance();
  std::optional<PrintDestination> chosen = setup.Chooser().ChoosePrinter(parent);
  if (!chosen) return false;
  setup.SetCurrent(std::move(chosen));
  return true;
}

}  // namespace vorna::textprint
