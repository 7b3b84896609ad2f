// Speed buttons.
#include "platform/ui/speed_button.h"

#include <QPainter>
#include <QStyleOptionToolButton>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace vorna::ui {

// Builds a tool button that forwards clicks to OnClick and paints itself when its picture sits
// above or below the caption. A user's click reaches Click through Run, whereas a direct call to
// Click bypasses Run. Picture and layout together decide the Qt button style, so SetGlyph and
// SetLayout both end in UpdateStyle.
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
    // Qt has no style with the text above the icon, so Bottom shares this one and paintEvent puts
    // the picture below the caption.
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  } else {
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
}

void SpeedButton::SetFontStyle(bool bold, TColor color) {
  QFont f = font();
  f.setBold(bold);
  setFont(f);
  // A disabled button keeps the greyed caption of its style.
  QPalette p = palette();
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::ButtonText, ToQColor(color));
    p.setColor(g, QPalette::WindowText, ToQColor(color));
  }
  setPalette(p);
}

}  // namespace vorna::ui

namespace vorna::ui {

void SpeedButton::paintEvent(QPaintEvent* e) {
  if (icon().isNull() || (layout_ != GlyphLayout::Top && layout_ != GlyphLayout::Bottom)) {
    QToolButton::paintEvent(e);
    return;
  }
  QPainter p(this);
  QStyleOptionToolButton opt;
  initStyleOption(&opt);
  // A flat button gets its panel only while hovered, pressed or checked; one without auto-raise
  // gets it at every paint.
  if (opt.state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On) ||
      !autoRaise())
    style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
  const QFontMetrics fm(font());
  const int textH = fm.height();
  // The picture takes the height the caption leaves, less 2 pixels, and never under 8: a height of
  // 40 with a 14 pixel text line gives 24.
  const int iconSide = std::max(8, height() - textH - 2);
  const QRect iconRect((width() - iconSide) / 2, layout_ == GlyphLayout::Top ? 1 : textH + 1,
                       iconSide, iconSide);
  const QRect textRect(0, layout_ == GlyphLayout::Top ? height() - textH - 1 : 1, width(), textH);
  icon().paint(&p, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  p.setFont(font());
  // SetFontStyle leaves the Disabled colour group alone, so choosing that group here keeps the
  // caption grey.
  p.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

}  // namespace vorna::ui
