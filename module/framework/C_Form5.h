// TF_Single_Form5: the newer single-window base. As TF_Single_Form, with the exit button
// showing its picture above the caption and Enter left to multi-line text controls.
#pragma once

#include "module/framework/C_Global_Form5.h"
#include "platform/ui/menu.h"
#include "platform/ui/speed_button.h"

namespace vorna::module {

class TF_Single_Form5 : public TF_Global_Form5 {
  Q_OBJECT

 public:
  explicit TF_Single_Form5(QWidget* owner = nullptr);

  ui::SpeedButton* B_Sair;
  ui::PopupMenu* PopupMenu3;
  ui::MenuItem* Sair1;

  // Closes the form: a modal form ends with mrCancel, any other runs its close handlers once.
  virtual void B_SairClick(QObject* Sender);
  // Presses B_Sair, so the window closes through B_SairClick and its extensions.
  virtual void Sair1Click(QObject* Sender);
  void FormCreate(QObject* Sender) override;
  void FormShow(QObject* Sender) override;
  // Enter moves to the next control, to the next column in a classic data grid, and is left
  // to a memo.
  void FormKeyPress(QObject* Sender, QChar& Key) override;
  void FormDestroy(QObject* Sender) override;
};

// The exit picture of the newer generation's exit buttons.
QIcon ExitGlyph();

}  // namespace vorna::module
