// The module's application object. It owns the forms created through it, holds the
// exception event, the executable name and the hour-glass cursor, and is the one place where
// events reach their handlers: Run catches every exception, drops a silent abort and hands any
// other exception to the exception event, so that Qt never sees a C++ exception.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

namespace vorna::ui {

class Form;

// The exception event: the object whose handling failed and the exception.
using ExceptionEvent = std::function<void(QObject* sender, const std::exception& e)>;

class Application {
 public:
  // The module's one application object (created on first use, lives until process exit).
  static Application& Instance();

  // Runs an event handler. A core::EAbort is dropped; any other exception goes to the
  // exception event, or to ShowException when no event is set. An exception thrown by the
  // exception event itself is shown with ShowException. Never throws.
  void Run(QObject* sender, const std::function<void()>& handler);

  // Hands an exception to the exception event (or ShowException) as Run does; never throws.
  void HandleException(QObject* sender, std::exception_ptr e);

  // The default display of an exception: an error message box with the message.
  void ShowException(const std::exception& e);

  void SetOnException(ExceptionEvent handler) { on_exception_ = std::move(handler); }
  const ExceptionEvent& OnException() const { return on_exception_; }

  // The executable's full path (the host's executable; QCoreApplication's path by default).
  QString ExeName() const;
  void SetExeName(const QString& path) { exe_name_ = path; }

  // Lets pending window messages (posted events, paints) run.
  void ProcessMessages();

  // Creates a form owned by the application: constructs it, runs its FormCreate and keeps it
  // until it is freed or the application frees its forms. The form is returned.
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    T* form = new T(nullptr, std::forward<Args>(args)...);
    Adopt(form);
    form->Created();
    return form;
  }

  // Takes ownership of a form whose owner is the application.
  void Adopt(Form* form);
  // Forms the application owns and that still exist, in creation order.
  std::vector<Form*> Forms() const;
  // Frees every form the application owns, the newest first (FormDestroy runs for each).
  void FreeForms();

  // Shows the hour-glass cursor; nests. RestoreCursor undoes one level.
  void SetHourGlass();
  void RestoreCursor();
  int CursorDepth() const { return cursor_depth_; }

 private:
  Application() = default;
  ExceptionEvent on_exception_;
  QString exe_name_;
  std::vector<QPointer<Form>> forms_;
  int cursor_depth_ = 0;
};

// Shows the hour-glass cursor for its lifetime and always restores it.
class CursorGuard {
 public:
  CursorGuard() { Application::Instance().SetHourGlass(); }
  ~CursorGuard() { Application::Instance().RestoreCursor(); }
  CursorGuard(const CursorGuard&) = delete;
  CursorGuard& operator=(const CursorGuard&) = delete;
};

// Shorthand for Application::Instance().Run(sender, handler).
void Run(QObject* sender, const std::function<void()>& handler);

}  // namespace vorna::ui
