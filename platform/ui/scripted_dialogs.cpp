// The scripted dialog service used by tests.
#include "platform/ui/scripted_dialogs.h"

namespace vorna::ui {
namespace {
// Stands in for the installed dialog service and answers dialogs from a queue that the Answer and
// Cancel calls fill beforehand. The constructor installs the object and the destructor puts the
// earlier service back. A dialog method first records what it was asked to show, then has Take
// fetch the front answer. The kinds must match, so a script has to list its answers in the order
// the dialogs will open.
const char* KindName(ScriptedDialogs::Kind k) {
  switch (k) {
    case ScriptedDialogs::Kind::MessageBox:
      return "message box";
    case ScriptedDialogs::Kind::InputQuery:
      return "input box";
    case ScriptedDialogs::Kind::SaveDialog:
      return "save dialog";
    case ScriptedDialogs::Kind::PrintDialog:
      return "print dialog";
  }
  return "dialog";
}
}  // namespace

ScriptedDialogs::ScriptedDialogs() {
  previous_ = Dialogs::Installed();
  Dialogs::Install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
  // Restores only while this object is still the installed one, so a service installed later is
  // not displaced.
  if (Dialogs::Installed() == this) Dialogs::Install(previous_);
}

ScriptedDialogs& ScriptedDialogs::AnswerMessage(int result) {
  answers_.push_back({Kind::MessageBox, result, true, {}, 0});
  return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerInput(const QString& value) {
  answers_.push_back({Kind::InputQuery, IDOK, true, value, 0});
  return *this;
}
ScriptedDialogs& ScriptedDialogs::CancelInput() {
  answers_.push_back({Kind::InputQuery, IDCANCEL, false, {}, 0});
  return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerSave(const QString& fileName, int filterIndex) {
  answers_.push_back({Kind::SaveDialog, IDOK, true, fileName, filterIndex});
  return *this;
}
ScriptedDialogs& ScriptedDialogs::CancelSave() {
  answers_.push_back({Kind::SaveDialog, IDCANCEL, false, {}, 0});
  return *this;
}
ScriptedDialogs& ScriptedDialogs::AnswerPrint(bool accept) {
  answers_.push_back({Kind::PrintDialog, accept ? IDOK : IDCANCEL, accept, {}, 0});
  return *this;
}

bool ScriptedDialogs::Take(Kind kind, const QString& what, Answer& out) {
  // Only the front entry counts. On a mismatch it stays queued, so a scripted save answer outlasts
  // an unexpected message box and still serves the next save dialog.
  if (!answers_.empty() && answers_.front().kind == kind) {
    out = answers_.front();
    answers_.pop_front();
    return true;
  }
  QString msg = QStringLiteral("Unexpected %1: %2").arg(QString::fromLatin1(KindName(kind)), what);
  if (!answers_.empty())
    msg += QStringLiteral(" (next scripted answer is for a %1)")
               .arg(QString::fromLatin1(KindName(answers_.front().kind)));
  unexpected_.push_back(msg);
  if (OnUnexpected) OnUnexpected(msg);
  return false;
}

int ScriptedDialogs::MessageBox(const QString& text, const QString& caption, int flags) {
  shown_.push_back({Kind::MessageBox, text, caption, flags, {}});
  Answer a;
  if (!Take(Kind::MessageBox, text, a)) {
    // Without an answer the result depends on the button set: MB_OK gives IDOK and MB_YESNO gives
    // IDNO, as neither has a cancel button; other sets give IDCANCEL.
    const int kind = flags & MB_BUTTONMASK;
    return kind == MB_OK ? IDOK : kind == MB_YESNO ? IDNO : IDCANCEL;
  }
  return a.result;
}

bool ScriptedDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  shown_.push_back({Kind::InputQuery, prompt, caption, 0, {}});
  Answer a;
  if (!Take(Kind::InputQuery, caption, a) || !a.accept) return false;
  value = a.value;
  return true;
}

bool ScriptedDialogs::SaveDialog(SaveDialogOptions& options) {
  // Recorded before the answer is written into the options, so the record holds what the caller
  // offered.
  shown_.push_back({Kind::SaveDialog, {}, options.title, 0, options});
  Answer a;
  if (!Take(Kind::SaveDialog, options.title, a) || !a.accept) return false;
  QString name = a.value;
  // Only the part after the last slash is searched for a dot: with the extension "txt",
  // "/a.b/list" becomes "/a.b/list.txt", while "list.csv" stays as it is.
  if (!options.defaultExt.isEmpty() && !name.section('/', -1).contains('.'))
    name += '.' + options.defaultExt;
  options.fileName = name;
  if (a.filterIndex > 0) options.filterIndex = a.filterIndex;
  return true;
}

bool ScriptedDialogs::PrintDialog(PrintDialogOptions& options) {
  shown_.push_back({Kind::PrintDialog, {}, {}, 0, {}});
  Answer a;
  (void)options;
  return Take(Kind::PrintDialog, QStringLiteral("print"), a) && a.accept;
}

}  // namespace vorna::ui
