// Automatic answers: a dialog service and a modal hook that record and answer.
#include "module/bridge/auto_answer.h"

#include <memory>

#include "module/errors/U_Erro.h"
#include "module/errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/modal_hook.h"

namespace vorna::module::bridge {

namespace {

// One record entry per line: line breaks become "\n", a tab "\t" and any other control
// character "\xHH" (or "\uHHHH"), so that no window text starts a line of its own or steers
// the terminal that shows the record.
std::string OneLine(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    if (u == u'\r' || u == u'\n') {
      out += QStringLiteral("\\n");
      // A CR LF pair counts as one break: the LF is skipped, so "a", CR, LF, "b" gives a\nb and
      // not two escapes.
      if (u == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    } else if (u == u'\t') {
      out += QStringLiteral("\\t");
    } else if (u < 0x20 || (u >= 0x7F && u < 0xA0)) {
      // The padding keeps two hex digits for small codes: 0x07 becomes \x07 and 0x1B becomes \x1B.
      out += QStringLiteral("\\x") + QString::number(u, 16).rightJustified(2, u'0').toUpper();
    } else if (u == 0x2028 || u == 0x2029) {
      out += QStringLiteral("\\u") + QString::number(u, 16);
    } else {
      out += text[i];
    }
  }
  return out.toStdString();
}

// Stands in for the installed dialog service for as long as it lives and keeps a modal hook armed
// beside it. Dialog calls and modal forms both end in the same record, so its lines follow the
// order in which the windows appeared.
class Answerer : public ui::Dialogs {
 public:
  Answerer() : previous_(ui::Dialogs::Installed()) {
    ui::Dialogs::Install(this);
    Arm();
  }
  // The earlier service is put back only while this one is still installed; a service installed
  // later keeps its place.
  ~Answerer() override {
    if (ui::Dialogs::Installed() == this) ui::Dialogs::Install(previous_);
  }

  int MessageBox(const QString& text, const QString& caption, int flags) override {
    record.push_back("mensagem " + std::to_string(flags) + "|" + OneLine(caption) + "|" +
                     OneLine(text));
    // The flag moves the answer to the second button: a yes/no box gives IDYES without it and IDNO
    // with it.
    const bool second = (flags & ui::MB_DEFBUTTON2) != 0;
    switch (flags & ui::MB_BUTTONMASK) {
      case ui::MB_OKCANCEL:
        return second ? ui::IDCANCEL : ui::IDOK;
      case ui::MB_ABORTRETRYIGNORE:
        return second ? ui::IDRETRY : ui::IDABORT;
      case ui::MB_YESNOCANCEL:
      case ui::MB_YESNO:
        return second ? ui::IDNO : ui::IDYES;
      case ui::MB_RETRYCANCEL:
        return second ? ui::IDCANCEL : ui::IDRETRY;
      default:
        return ui::IDOK;
    }
  }
  // False stands for cancel, and the value passed by reference is left as the caller set it.
  bool InputQuery(const QString& caption, const QString& prompt, QString&) override {
    record.push_back("entrada " + OneLine(caption) + "|" + OneLine(prompt));
    return false;
  }
  bool SaveDialog(ui::SaveDialogOptions& options) override {
    record.push_back("salvar " + OneLine(options.title));
    return false;
  }
  bool PrintDialog(ui::PrintDialogOptions&) override {
    record.push_back("imprimir");
    return false;
  }
  void Beep() override {}
  // Copied text stays in a member, so the system clipboard is not touched and ClipboardText
  // returns what was last set here.
  void SetClipboardText(const QString& text) override { clipboard_ = text; }
  QString ClipboardText() override { return clipboard_; }

  std::vector<std::string> record;

 private:
  // Every modal form is recorded and closed with OK; the driver arms the next one.
  void Arm() {
    modal_.Expect([this](ui::Form& form) {
      QString text;
      // Only these two forms have body text to read; for others the third part of the entry stays
      // empty.
      if (auto* erro = qobject_cast<TF_Erro*>(&form))
        text = erro->Memo1->toPlainText();
      else if (auto* viewer = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&form))
        text = viewer->cxGrid1DBTableView1->FooterText(0);
      record.push_back("janela " + form.objectName().toStdString() + "|" + OneLine(form.Caption()) +
                       "|" + OneLine(text));
      // Arming comes before the form is closed, so that a modal form opened right after it already
      // finds an expectation waiting.
      Arm();
      form.SetModalResult(ui::mrOk);
    });
  }

  // Not owned; it has to outlive this object, whose destructor installs it again.
  ui::Dialogs* previous_;
  ui::ModalHook modal_;
  QString clipboard_;
};

// Holds the one answerer; a null pointer means the mode is off.
std::unique_ptr<Answerer>& Current() {
  static std::unique_ptr<Answerer> current;
  return current;
}

}  // namespace

void AutoAnswer::SetEnabled(bool on) {
  // The old answerer must go first. Its destructor reinstalls the service it replaced, which the
  // new one then saves as its own previous. Built before that, the new one would save a pointer to
  // the answerer about to be destroyed.
  Current().reset();
  if (on) Current() = std::make_unique<Answerer>();
}

bool AutoAnswer::Enabled() { return Current() != nullptr; }

// The reference points into the current answerer and dies with it at the next SetEnabled; while
// the mode is off it refers to a shared empty list.
const std::vector<std::string>& AutoAnswer::Record() {
  static const std::vector<std::string> empty;
  return Current() ? Current()->record : empty;
}

std::string AutoAnswer::RecordText() {
  std::string text;
  for (const std::string& line : Record()) text += line + "\n";
  return text;
}

}  // namespace vorna::module::bridge
