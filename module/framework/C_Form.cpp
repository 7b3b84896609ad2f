// TF_Single_Form.
#include "module/framework/C_Form.h"

#include "module/framework/enter_key.h"
#include "platform/ui/application.h"

namespace vorna::module {

// Builds the window and routes its ways out through one path: Esc fires Sair1, Sair1Click presses
// B_Sair, and B_SairClick passes on to the base, which closes the form. The remaining handlers
// call the base first and add their own step after it.
TF_Single_Form::TF_Single_Form(QWidget* owner) : TF_Global_Form(owner) {
  setObjectName(QStringLiteral("F_Single_Form"));
  SetBorderStyle(ui::BorderStyle::Sizeable);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetKeyPreview(true);

  PopupMenu3 = new ui::PopupMenu(this, QStringLiteral("PopupMenu3"));
  Sair1 = new ui::MenuItem(PopupMenu3, QStringLiteral("Sair1"), QStringLiteral("&Salir"),
                           ui::VK_ESCAPE);
  // The lambda calls a virtual method when the item is used, so an override in a derived screen
  // runs without being wired again.
  Sair1->OnClick = [this](QObject* s) { Sair1Click(s); };
  SetPopupMenu(PopupMenu3);

  B_Sair = new ui::SpeedButton(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
  B_Sair->SetHint(QStringLiteral("Cerra la pantalla"));
  B_Sair->SetSize(80, 26);
  B_Sair->SetFlat(true);
  B_Sair->SetFontStyle(true, ui::clNavy);
  B_Sair->OnClick = [this](QObject* s) { B_SairClick(s); };
}

void TF_Single_Form::B_SairClick(QObject* Sender) { TF_Global_Form::B_SairClick(Sender); }
void TF_Single_Form::Sair1Click(QObject*) { B_Sair->Click(); }
void TF_Single_Form::FormCreate(QObject* Sender) {
  TF_Global_Form::FormCreate(Sender);
  ui::Application::Instance().ProcessMessages();
}
void TF_Single_Form::FormShow(QObject* Sender) { TF_Global_Form::FormShow(Sender); }
void TF_Single_Form::FormKeyPress(QObject* Sender, QChar& Key) {
  TF_Global_Form::FormKeyPress(Sender, Key);
  // The false makes Enter leave multi-line text controls too; only a classic grid handles the key
  // differently.
  EnterAsTab(*this, Key, false);
}
void TF_Single_Form::FormDestroy(QObject* Sender) { TF_Global_Form::FormDestroy(Sender); }

}  // namespace vorna::module
