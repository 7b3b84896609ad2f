// Runs one of the project's programs for a test: offscreen, without a role password from
// the caller's environment, and with its exit code and both outputs.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

namespace vorna::test_support {

struct ProcessRun {
  int code = -1;  // -1 when the program crashed or did not finish
  std::string out;
  std::string err;
};

// password_file: given to the program as VORNA_ROLE_PASSWORD_FILE. A program that does not
// finish in time fails the test and is killed.
inline ProcessRun RunProgram(const QString& program, const QStringList& args,
                             int timeout_ms = 180000, const QString& password_file = QString()) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("VORNA_ROLE_PASSWORD");
  env.remove("VORNA_ROLE_PASSWORD_FILE");
  if (!password_file.isEmpty()) env.insert("VORNA_ROLE_PASSWORD_FILE", password_file);
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(timeout_ms)) {
    ADD_FAILURE() << program.toStdString() << " did not finish";
    p.kill();
    p.waitForFinished();
  }
  ProcessRun r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

}  // namespace vorna::test_support
