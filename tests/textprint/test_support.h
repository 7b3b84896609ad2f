// Shared helpers of the text-printer tests: the Qt application, scratch files, running the
// poppler tools, and a guard that restores the process-wide printer choice.
#pragma once

#include <memory>
#include <string>

#include "platform/textprint/printer_setup.h"

namespace vorna::textprint::testing {

// Creates the QApplication on first use (tests run on the offscreen platform).
void EnsureApp();

// A fresh directory removed with the object.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// Output of a shell command; `status` receives its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);

std::string ReadFile(const std::string& path);

// A field of `pdfinfo` for a PDF file ("Pages", "Page size"), trimmed; "" when missing.
std::string PdfInfo(const std::string& path, const std::string& field);

// Installs a chooser and clears the current printer; restores both when destroyed.
class ChooserGuard {
 public:
  explicit ChooserGuard(std::shared_ptr<PrinterChooser> chooser);
  ~ChooserGuard();
};

}  // namespace vorna::textprint::testing
