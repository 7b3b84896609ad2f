// TF_Single_Form: the older single-window base. Sizeable, key preview on, an exit button
// first on the tool bar, Esc (the pop-up menu's Sair1) pressing it, and Enter moving to the
// next field as Tab would.
#pragma once

#include "module/framework/C_Global_Form.h"
#include "platform/ui/menu.h"
#include "platform/ui/speed_button.h"

namespace vorna::module {

class TF_Single_Form : public TF_Global_Form {
  Q_OBJECT

 public:
  explicit TF_Single_Form(QWidget* owner = nullptr);

  ui::PopupMenu* PopupMenu3;
  ui::MenuItem* Sair1;
  ui::SpeedButton* B_Sair;

  void B_SairClick(QObject* Sender) override;
  // Presses B_Sair, so the window closes through B_SairClick and its extensions.
  virtual void Sair1Click(QObject* Sender);
  // Lets pending window messages run.
  void FormCreate(QObject* Sender) override;
  void FormShow(QObject* Sender) override;
  // Enter moves to the next control, or to the next column in a classic data grid.
  void FormKeyPress(QObject* Sender, QChar& Key) override;
  void FormDestroy(QObject* Sender) override;
};

}  // namespace vorna::module
