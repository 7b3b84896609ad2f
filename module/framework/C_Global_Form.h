// TF_Global_Form: the framework's base form of the older generation. A white tool-bar strip
// along the top (a spacer, the tool bar and a bottom line) over a fixed-size window.
#pragma once

#include "platform/ui/form.h"
#include "platform/ui/panel.h"
#include "platform/ui/toolbar.h"

namespace vorna::module {

class TF_Global_Form : public ui::Form {
  Q_OBJECT

 public:
  explicit TF_Global_Form(QWidget* owner = nullptr);

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;

  // Closes the form: a modal form ends with mrCancel, any other runs its close handlers once.
  virtual void B_SairClick(QObject* Sender);
};

// Builds the tool-bar strip shared by both generations of base forms on `form`.
struct ToolBarStrip {
  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;
};
ToolBarStrip BuildToolBarStrip(ui::Form* form);

}  // namespace vorna::module
