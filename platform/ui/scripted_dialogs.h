// A dialog service for tests: it answers from a script, in order, and records every dialog
// shown. A dialog with no scripted answer is recorded as unexpected, reported through
// OnUnexpected (a test fails there) and answered with a cancel. Installed for its lifetime.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/dialogs.h"

namespace vorna::ui {

class ScriptedDialogs : public Dialogs {
 public:
  enum class Kind { MessageBox, InputQuery, SaveDialog, PrintDialog };

  // One dialog as it was shown.
  struct Shown {
    Kind kind;
    QString text;     // message text or input prompt
    QString caption;  // caption or dialog title
    int flags = 0;    // message box flags
    SaveDialogOptions save;
  };

  // One scripted answer.
  struct Answer {
    Kind kind;
    int result = IDOK;    // message box result
    bool accept = true;   // input/save/print: false cancels
    QString value;        // input value or file name
    int filterIndex = 0;  // save: chosen filter, 0 keeps the offered one
  };

  ScriptedDialogs();            // installs itself
  ~ScriptedDialogs() override;  // restores the previous service

  // Script answers, consumed in order.
  ScriptedDialogs& AnswerMessage(int result);
  ScriptedDialogs& AnswerInput(const QString& value);  // accepted with this value
  ScriptedDialogs& CancelInput();
  ScriptedDialogs& AnswerSave(const QString& fileName, int filterIndex = 0);
  ScriptedDialogs& CancelSave();
  ScriptedDialogs& AnswerPrint(bool accept);

  const std::vector<Shown>& ShownDialogs() const { return shown_; }
  const std::vector<QString>& Unexpected() const { return unexpected_; }
  size_t PendingAnswers() const { return answers_.size(); }
  int Beeps() const { return beeps_; }
  void ResetBeeps() { beeps_ = 0; }

  // Called with a description of every unexpected dialog.
  std::function<void(const QString&)> OnUnexpected;

  int MessageBox(const QString& text, const QString& caption, int flags) override;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  bool SaveDialog(SaveDialogOptions& options) override;
  bool PrintDialog(PrintDialogOptions& options) override;
  void Beep() override { ++beeps_; }
  void SetClipboardText(const QString& text) override { clipboard_ = text; }
  QString ClipboardText() override { return clipboard_; }

 private:
  bool Take(Kind kind, const QString& what, Answer& out);
  Dialogs* previous_ = nullptr;
  std::deque<Answer> answers_;
  std::vector<Shown> shown_;
  std::vector<QString> unexpected_;
  int beeps_ = 0;
  QString clipboard_;
};

}  // namespace vorna::ui
