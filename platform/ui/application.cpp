// The application object: event dispatch with exception handling, owned forms, cursor.
#include "platform/ui/application.h"

#include <QApplication>
#include <QCursor>
#include <algorithm>

#include "platform/core/errors.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace vorna::ui {

// Gives event handlers one place where their exceptions end: Run() calls the handler and passes
// whatever it throws to HandleException(), which finishes in silence, in the on_exception_ hook or
// in an error box. The same single instance, built on first use, also tracks adopted forms until
// FreeForms() and counts nested wait-cursor requests.
Application& Application::Instance() {
  static Application app;
  return app;
}

void Application::Run(QObject* sender, const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    HandleException(sender, std::current_exception());
  }
}

void Application::HandleException(QObject* sender, std::exception_ptr ep) {
  try {
    // Rethrown so that the catch clauses can sort it by type; `ep` must not be null.
    std::rethrow_exception(ep);
  } catch (const core::EAbort&) {
    return;
  } catch (const std::exception& e) {
    if (!on_exception_) {
      ShowException(e);
      return;
    }
    // The hook may throw as well: core::EAbort ends quietly, anything else is shown.
    try {
      on_exception_(sender, e);
    } catch (const core::EAbort&) {
    } catch (const std::exception& inner) {
      ShowException(inner);
    } catch (...) {
      ShowException(std::runtime_error("Unknown exception"));
    }
  } catch (...) {
    ShowException(std::runtime_error("Unknown exception"));
  }
}

void Application::ShowException(const std::exception& e) {
  // Runs inside catch clauses, so a failure here must not escape to the caller.
  try {
    QString msg = QString::fromUtf8(e.what());
    if (!msg.isEmpty() && !msg.endsWith('.')) msg += '.';
    Dialogs::Current().MessageBox(msg, QStringLiteral("Erro"), MB_OK | MB_ICONERROR);
  } catch (...) {
    // Nothing more can be done; the event is abandoned.
  }
}

QString Application::ExeName() const {
  if (!exe_name_.isEmpty()) return exe_name_;
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

void Application::ProcessMessages() {
  // User input is processed too, so other handlers can run before this returns.
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::Adopt(Form* form) {
  forms_.erase(std::remove_if(forms_.begin(), forms_.end(), [](const auto& p) { return !p; }),
               forms_.end());
  forms_.emplace_back(form);
}

std::vector<Form*> Application::Forms() const {
  std::vector<Form*> out;
  for (const auto& p : forms_)
    if (p) out.push_back(p.data());
  return out;
}

void Application::FreeForms() {
  std::vector<Form*> forms = Forms();
  forms_.clear();
  // Newest first, in reverse order of adoption.
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) (*it)->Free();
}

void Application::SetHourGlass() {
  // Only the outermost call changes the cursor: after two calls the depth is 2, and the second
  // RestoreCursor() brings the old one back.
  if (cursor_depth_++ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void Application::RestoreCursor() {
  // Surplus calls are ignored, which keeps the depth from going below zero.
  if (cursor_depth_ == 0) return;
  if (--cursor_depth_ == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
    QApplication::restoreOverrideCursor();
}

void Run(QObject* sender, const std::function<void()>& handler) {
  Application::Instance().Run(sender, handler);
}

}  // namespace vorna::ui
