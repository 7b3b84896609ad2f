// TF_Global_Form5: the newer twin of TF_Global_Form, with a separator panel on the tool bar,
// a client area of 398 x 210 and a white form font. It has no handlers of its own.
#pragma once

#include "module/framework/C_Global_Form.h"

namespace vorna::module {

class TF_Global_Form5 : public ui::Form {
  Q_OBJECT

 public:
  explicit TF_Global_Form5(QWidget* owner = nullptr);

  ui::Panel* Panel_ToolBar;
  ui::Panel* Panel_TopToolBar;
  ui::ToolBar* ToolBar1;
  ui::Bevel* Bevel_Panel;
  ui::Panel* Panel_Separator_1;
};

}  // namespace vorna::module
