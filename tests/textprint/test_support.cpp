// Shared helpers of the text-printer tests.
#include "tests/textprint/test_support.h"

#include <QApplication>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorna::textprint::testing {

// These helpers give the tests a Qt application, scratch directories, shell commands and a known
// printer choice. PdfInfo relies on RunCommand and scans the tool's output line by line.
// ScratchDir and ChooserGuard act in their constructors and clean up in their destructors, so a
// test must keep the object alive while it uses the directory or the chooser.
void EnsureApp() {
  if (QApplication::instance()) return;
  // QApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "textprint_tests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "textprint-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, hence the writable buffer.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports a failure instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed: " + command);
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  // This is the wait status from pclose; 0 means the command succeeded.
  const int rc = pclose(pipe);
  if (status) *status = rc;
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream s;
  s << file.rdbuf();
  return s.str();
}

std::string PdfInfo(const std::string& path, const std::string& field) {
  std::istringstream lines(RunCommand("pdfinfo '" + path + "' 2>/dev/null"));
  std::string line;
  while (std::getline(lines, line)) {
    // The colon stops a field from matching a longer name that starts the same way.
    if (line.rfind(field + ":", 0) != 0) continue;
    std::string value = line.substr(field.size() + 1);
    value.erase(0, value.find_first_not_of(' '));
    return value;
  }
  return "";
}

ChooserGuard::ChooserGuard(std::shared_ptr<PrinterChooser> chooser) {
  PrinterSetup::Instance().SetChooser(std::move(chooser));
  PrinterSetup::Instance().SetCurrent(std::nullopt);
}

ChooserGuard::~ChooserGuard() {
  PrinterSetup::Instance().SetChooser(nullptr);
  PrinterSetup::Instance().SetCurrent(std::nullopt);
}

}  // namespace vorna::textprint::testing

// Fontconfig keeps a few caches for the life of the process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
