// Speed buttons.
#include "platform/ui/speed_button.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace vorna::ui {

SpeedButton::SpeedButton(QWidget* parent, const QString& name, const QString& caption)
    : QToolButton(parent) {
  RegisterComponent(this, name);
  setFocusPolicy(Qt::NoFocus);
  setText(caption);
  resize(23, 22);
  UpdateStyle();
  connect(this, &QToolButton::clicked, this, [this] { Run(this, [this] { Click(); }); });
}

void SpeedButton::Click() {
  if (OnClick) OnClick(this);
}

void SpeedButton::SetGlyph(const QIcon& glyph) {
  setIcon(glyph);
  UpdateStyle();
}

void SpeedButton::SetLayout(GlyphLayout layout) {
  layout_ = layout;
  UpdateStyle();
}

void SpeedButton::UpdateStyle() {
  if (icon().isNull()) {
    setToolButtonStyle(Qt::ToolButtonTextOnly);
  } else if (layout_ == GlyphLayout::Top || layout_ == GlyphLayout::Bottom) {
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  } else {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
}

void SpeedButton::SetFontStyle(bool bold, TColor color) {
  QFont f = font();
  f.setBold(bold);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::ButtonText, ToQColor(color));
  p.setColor(QPalette::WindowText, ToQColor(color));
  setPalette(p);
}

}  // namespace vorna::ui
