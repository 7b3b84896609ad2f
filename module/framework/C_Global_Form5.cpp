// TF_Global_Form5.
#include "module/framework/C_Global_Form5.h"

namespace vorna::module {

// Sets up the window's look, then borrows BuildToolBarStrip for the strip and adds a separator to
// its tool bar. The size is set before the strip, which reads the form's width.
TF_Global_Form5::TF_Global_Form5(QWidget* owner) : ui::Form(owner) {
  setObjectName(QStringLiteral("F_Global_Form5"));
  SetCaption(QStringLiteral("<Inserir um Título>"));
  SetFontSpec(QStringLiteral("MS Sans Serif"), 8);
  SetFontColor(ui::clWhite);
  SetColor(ui::clBtnFace);
  SetPosition(ui::Position::ScreenCenter);
  SetClientSize(398, 210);
  SetBorderStyle(ui::BorderStyle::Single);
  const ToolBarStrip s = BuildToolBarStrip(this);
  Panel_ToolBar = s.Panel_ToolBar;
  Panel_TopToolBar = s.Panel_TopToolBar;
  ToolBar1 = s.ToolBar1;
  Bevel_Panel = s.Bevel_Panel;

  Panel_Separator_1 = new ui::Panel(ToolBar1, QStringLiteral("Panel_Separator_1"));
  Panel_Separator_1->resize(1, 26);
  Panel_Separator_1->SetBevelOuter(ui::PanelBevel::None);
  Panel_Separator_1->SetColor(ui::clWhite);
  Panel_Separator_1->SetAlign(ui::Align::Bottom);
  // Sends the separator to the back of the stacking order, behind the bar's other children.
  Panel_Separator_1->lower();
}

}  // namespace vorna::module
