// Where a test writes the pictures and files it makes for people to look at: the folder named
// by VORNA_SCREENSHOTS (created when missing), else a temporary folder of its own for this run
// of the test program, removed when the program ends. Never the source or the build tree, so
// two runs or two clones never share them.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

namespace vorna::test_support {

inline QString ScreenshotDir() {
  if (const char* env = std::getenv("VORNA_SCREENSHOTS"); env && *env) {
    const QString dir = QDir(QString::fromLocal8Bit(env)).absolutePath();
    QDir().mkpath(dir);
    return dir;
  }
  static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/vorna-screenshots-XXXXXX"));
  return dir.path();
}

}  // namespace vorna::test_support
