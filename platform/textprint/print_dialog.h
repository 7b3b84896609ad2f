// The print dialog a host form carries beside its printer component (`PrintDialog1`).
// Executing it asks the installed PrinterChooser; an accepted choice becomes the
// process-wide current printer, where the printer component's next job goes.
#pragma once

class QWidget;

namespace vorna::textprint {

class PrintDialog {
 public:
  // Shows the dialog. True when the user accepted; the choice is then
  // PrinterSetup::Instance().Current(). False when cancelled, leaving the current printer
  // as it was.
  bool Execute(QWidget* parent = nullptr);
};

}  // namespace vorna::textprint
