// TF_Global_Form and the tool-bar strip of the base forms.
#include "module/framework/C_Global_Form.h"

namespace vorna::module {

// Builds the white strip on top of a form and the plain base window that carries it. The
// constructor copies the returned pointers into its own members, so derived screens can put
// buttons on ToolBar1.
ToolBarStrip BuildToolBarStrip(ui::Form* form) {
  ToolBarStrip s;
  s.Panel_ToolBar = new ui::Panel(form, QStringLiteral("Panel_ToolBar"));
  s.Panel_ToolBar->resize(form->width(), 37);
  s.Panel_ToolBar->SetBevelOuter(ui::PanelBevel::None);
  s.Panel_ToolBar->SetColor(ui::clWhite);
  s.Panel_ToolBar->SetAlign(ui::Align::Top);

  s.Panel_TopToolBar = new ui::Panel(s.Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
  s.Panel_TopToolBar->resize(form->width(), 5);
  s.Panel_TopToolBar->SetBevelOuter(ui::PanelBevel::None);
  s.Panel_TopToolBar->SetColor(ui::clWhite);
  s.Panel_TopToolBar->SetAlign(ui::Align::Top);

  s.ToolBar1 = new ui::ToolBar(s.Panel_ToolBar, QStringLiteral("ToolBar1"));
  // The bar starts below the 5-pixel spacer: 5 + 30 = 35 of the panel's 37 pixels, which leaves
  // the foot to the bottom line.
  s.ToolBar1->move(0, 5);
  s.ToolBar1->resize(form->width(), 30);
  s.ToolBar1->SetButtonSize(70, 26);
  s.ToolBar1->SetColor(ui::clWhite);
  s.ToolBar1->SetFlat(false);

  s.Bevel_Panel = new ui::Bevel(s.Panel_ToolBar, QStringLiteral("Bevel_Panel"));
  s.Bevel_Panel->resize(form->width(), 3);
  s.Bevel_Panel->SetShape(ui::BevelShape::BottomLine);
  s.Bevel_Panel->SetAlign(ui::Align::Bottom);
  return s;
}

TF_Global_Form::TF_Global_Form(QWidget* owner) : ui::Form(owner) {
  setObjectName(QStringLiteral("F_Global_Form"));
  SetCaption(QStringLiteral("<Inserir um Título>"));
  SetFontSpec(QStringLiteral("MS Sans Serif"), 8);
  SetColor(ui::clBtnFace);
  SetPosition(ui::Position::ScreenCenter);
  SetClientSize(400, 212);
  SetBorderStyle(ui::BorderStyle::Single);
  // Comes after SetClientSize because the strip takes its widths from form->width(); built
  // earlier, it would start at the width the form had before.
  const ToolBarStrip s = BuildToolBarStrip(this);
  Panel_ToolBar = s.Panel_ToolBar;
  Panel_TopToolBar = s.Panel_TopToolBar;
  ToolBar1 = s.ToolBar1;
  Bevel_Panel = s.Bevel_Panel;
}

void TF_Global_Form::B_SairClick(QObject*) { Close(); }

}  // namespace vorna::module
