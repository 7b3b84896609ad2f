// TF_Erro: the module's error dialog and its exception handler. Translate shows a database
// translation of the raw message in a borderless dialog and keeps the raw text for support,
// who can copy both; database errors of the online accounting integration are recorded, shown
// in the inconsistency viewer and cleared instead.
#pragma once

#include <QPixmap>
#include <QString>
#include <exception>

#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/std_controls.h"

namespace vorna::module {

class TF_Erro : public ui::Form {
  Q_OBJECT

 public:
  explicit TF_Erro(QWidget* owner = nullptr);

  ui::Image* Image1;
  ui::SpeedButton* SpeedButton1;
  ui::Image* Image2;
  ui::Memo* Memo1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Copiarinformaestcnicas1;
  ui::MenuItem* Fechar1;

  // The raw message of the last exception that took the ordinary path.
  QString sMensagemTecnica;

  // The exception event of the module's application object.
  void Translate(QObject* Sender, const std::exception& E);
  // Closes the dialog with mrOk.
  void SpeedButton1Click(QObject* Sender);
  // Puts the shown and the raw message on the clipboard.
  void Copiarinformaestcnicas1Click(QObject* Sender);

 private:
  void ShowTranslated(const QString& message);
  void ShowAccountingInconsistencies();
};

// The dialog's frame (479 x 209) and its error icon (48 x 49), drawn in code.
QPixmap ErrorFramePicture();
QPixmap ErrorIconPicture();

}  // namespace vorna::module
