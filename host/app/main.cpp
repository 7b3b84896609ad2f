// vorna-host: the QApplication (offscreen without a display), then the host's run.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "host/app/host_app.h"
#include "vorna_version.h"

namespace {

// The offscreen platform's notices about what it cannot do (raise a window, find a runtime
// folder) say nothing to the user of the host; everything else passes.
QtMessageHandler g_default_handler = nullptr;

void FilterOffscreenNotices(QtMsgType type, const QMessageLogContext& context,
                            const QString& text) {
  if (type == QtWarningMsg && (text.contains(QLatin1String("does not support raise()")) ||
                               text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))))
    return;
  if (g_default_handler)
    g_default_handler(type, context, text);
  else
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      std::cout << vorna::host::HostUsage();
      return 0;
    }
    if (a == "--version") {
      std::cout << "vorna-host " VORNA_VERSION "\n";
      return 0;
    }
  }
  const bool has_display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
  if (!has_display && !std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
    g_default_handler = qInstallMessageHandler(FilterOffscreenNotices);
  QApplication app(argc, argv);
  return vorna::host::RunHost(args, std::cout, std::cerr);
}
