// The production dialog service on Qt widgets.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/ui/dialogs.h"

namespace vorna::ui {
namespace {

// Implements the dialog service with Qt's standard dialogs, translating the platform's flags,
// indexes and filter strings to Qt's forms and the answers back. Callers reach it through
// Dialogs::Current(), which prefers an installed replacement. The option structures carry both
// input and output: a dialog fills its fields from them, and writes them back only when the user
// accepts, so after a cancel they are unchanged.
class QtDialogs : public Dialogs {
 public:
  int MessageBox(const QString& text, const QString& caption, int flags) override {
    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(text);
    // The flags pack separate groups into one integer, so each group is masked out before it is
    // compared.
    switch (flags & MB_ICONMASK) {
      case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
      case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
      case MB_ICONWARNING:
        box.setIcon(QMessageBox::Warning);
        break;
      case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
      default:
        break;
    }
    // Pairs each Qt button with the id the caller expects; the same table builds the box and
    // translates the result.
    struct B {
      QMessageBox::StandardButton qt;
      int id;
    };
    std::vector<B> buttons;
    switch (flags & MB_BUTTONMASK) {
      case MB_OKCANCEL:
        buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT},
                   {QMessageBox::Retry, IDRETRY},
                   {QMessageBox::Ignore, IDIGNORE}};
        break;
      case MB_YESNOCANCEL:
        buttons = {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      case MB_YESNO:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
      case MB_RETRYCANCEL:
        buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      default:
        buttons = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons set;
    for (const B& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    // Index of the default button. MB_YESNO with MB_DEFBUTTON2 gives 1, the No button; a box with
    // a single button stays at 0.
    const size_t def = (flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(buttons[def].qt);
    const int r = box.exec();
    for (const B& b : buttons)
      if (r == b.qt) return b.id;
    // Closed with Esc or the title bar.
    const int kind = flags & MB_BUTTONMASK;
    // Reached when exec() returned none of the listed buttons. Each button set has a fixed answer,
    // and an abort/retry/ignore box gives IDCANCEL although it shows no such button.
    if (kind == MB_YESNO) return IDNO;
    if (kind == MB_OK) return IDOK;
    return IDCANCEL;
  }

  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override {
    bool ok = false;
    const QString v =
        QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, value, &ok);
    // The caller's text is replaced only after OK.
    if (ok) value = v;
    return ok;
  }

  bool SaveDialog(SaveDialogOptions& o) override {
    QFileDialog dlg(nullptr, o.title, o.initialDir);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = QtNameFilters(o.filter);
    if (!filters.isEmpty()) {
      dlg.setNameFilters(filters);
      // filterIndex counts from 1 and is forced into range: with three filters, 0 selects the
      // first and 5 the last. The list must not be empty here, since clamp needs its lower bound
      // not to exceed the upper.
      const int idx = std::clamp(o.filterIndex, 1, static_cast<int>(filters.size())) - 1;
      dlg.selectNameFilter(filters.at(idx));
    }
    if (!o.defaultExt.isEmpty()) dlg.setDefaultSuffix(o.defaultExt);
    if (!o.fileName.isEmpty()) dlg.selectFile(o.fileName);
    // Qt does not ask before an existing file is chosen, so a true result says nothing about
    // whether the file already exists.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    o.fileName = dlg.selectedFiles().first();
    // Back to counting from 1; a filter that is not in the list, as when none were given, becomes
    // 0.
    o.filterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return true;
  }

  bool PrintDialog(PrintDialogOptions& o) override {
    QPrinter printer;
    if (!o.printerName.isEmpty()) printer.setPrinterName(o.printerName);
    printer.setCopyCount(o.copies);
    QPrintDialog dlg(&printer);
    dlg.setMinMax(o.minPage, o.maxPage);
    // A start page of 0 means no range was asked for, so the printer's own setting stays.
    if (o.fromPage > 0) printer.setFromTo(o.fromPage, o.toPage);
    if (dlg.exec() != QDialog::Accepted) return false;
    o.copies = printer.copyCount();
    o.fromPage = printer.fromPage();
    o.toPage = printer.toPage();
    o.printerName = printer.printerName();
    return true;
  }

  void Beep() override { QApplication::beep(); }
  void SetClipboardText(const QString& text) override {
    QGuiApplication::clipboard()->setText(text);
  }
  QString ClipboardText() override { return QGuiApplication::clipboard()->text(); }
};

Dialogs* g_installed = nullptr;

}  // namespace

Dialogs& Dialogs::Current() {
  // Built on first use and kept until the program ends; it serves whenever nothing is installed.
  static QtDialogs qt;
  return g_installed ? *g_installed : qt;
}

// Only the pointer is kept and nothing here deletes it, so the object must outlive its use.
// Passing nullptr brings the Qt dialogs back.
void Dialogs::Install(Dialogs* dialogs) { g_installed = dialogs; }
Dialogs* Dialogs::Installed() { return g_installed; }

QString Dialogs::InputBox(const QString& caption, const QString& prompt,
                          const QString& defaultValue) {
  QString v = defaultValue;
  // A cancel returns the default, so callers cannot tell it from OK on unchanged text.
  return InputQuery(caption, prompt, v) ? v : defaultValue;
}

QStringList QtNameFilters(const QString& filter) {
  QStringList out;
  const QStringList parts = filter.split('|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString desc = parts.at(i);
    const QString pattern = QString(parts.at(i + 1)).replace(';', ' ');
    // Qt takes the patterns from the parentheses, so any list already in the description is cut
    // off and replaced by the real one.
    if (!desc.contains('('))
      desc += " (" + pattern + ")";
    else
      desc = desc.left(desc.indexOf('(')).trimmed() + " (" + pattern + ")";
    out << desc;
  }
  return out;
}

}  // namespace vorna::ui
