// Dialog services: message boxes, input boxes, the file-save dialog, the print dialog, the
// beep and the clipboard. Windows call them through Dialogs::Current(); production uses the
// Qt implementation, tests install a ScriptedDialogs double (scripted_dialogs.h).
#pragma once

#include <QString>
#include <QStringList>

namespace vorna::ui {

// Message box flags and results, with the platform's values.
enum MessageBoxFlags : int {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON2 = 0x100,
};
enum MessageBoxResult : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7
};
constexpr int MB_BUTTONMASK = 0x0F;
constexpr int MB_ICONMASK = 0xF0;

// What a file-save dialog is opened with. The filter is in the platform's form,
// "Description (*.ext)|*.EXT|..."; filterIndex counts from 1.
struct SaveDialogOptions {
  QString title;
  QString filter;
  QString defaultExt;
  QString fileName;
  QString initialDir;
  int filterIndex = 1;
};

// What a print dialog is opened with and what it gives back.
struct PrintDialogOptions {
  int copies = 1;
  int minPage = 1;
  int maxPage = 1;
  int fromPage = 0;  // 0: all pages
  int toPage = 0;
  QString printerName;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The installed service; the Qt implementation when none was installed.
  static Dialogs& Current();
  // Installs a service (not owned); nullptr restores the Qt implementation.
  static void Install(Dialogs* dialogs);
  // The installed service, or nullptr when the Qt implementation is in use.
  static Dialogs* Installed();

  // Shows a message box; returns the ID* of the pressed button (Esc counts as Cancel, or as
  // No in a Yes/No box).
  virtual int MessageBox(const QString& text, const QString& caption, int flags) = 0;
  // Asks for a value; returns false when cancelled (value untouched).
  virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
  // Asks for a file name to save; returns false when cancelled. On success `options.fileName`
  // holds the chosen name (the default extension appended when the name has none) and
  // `options.filterIndex` the chosen filter.
  virtual bool SaveDialog(SaveDialogOptions& options) = 0;
  // Shows the print dialog; returns false when cancelled.
  virtual bool PrintDialog(PrintDialogOptions& options) = 0;
  virtual void Beep() = 0;
  virtual void SetClipboardText(const QString& text) = 0;
  virtual QString ClipboardText() = 0;

  // The input box: the value typed, or `defaultValue` when cancelled.
  QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
};

// Splits "Desc|*.a|Desc2|*.b" into Qt's "Desc (*.a);;Desc2 (*.b)" name filters.
QStringList QtNameFilters(const QString& filter);

}  // namespace vorna::ui
