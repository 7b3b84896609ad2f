// vorna-host: the QApplication (offscreen without a display), then the host's run.
#include <QApplication>
#include <cstdlib>
#include <iostream>

#include "host/app/host_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << vorna::host::HostUsage();
      return 0;
    }
  }
  const bool has_display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!has_display && !std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  return vorna::host::RunHost(args, std::cout, std::cerr);
}
