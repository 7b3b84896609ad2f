// Panels, bevels and group boxes.
#include "platform/ui/panel.h"

#include <QPainter>

#include "platform/ui/form.h"

namespace vorna::ui {

// Containers and separator lines that paint their own decoration. The panel leaves its frame to
// QFrame and draws the caption over it, while the bevel draws pairs of dark and light lines from
// palette colors. Setters store the new state and then ask for a repaint or a new layout, so
// painting depends only on stored fields and the current size.
Panel::Panel(QWidget* parent, const QString& name) : QFrame(parent) {
  RegisterComponent(this, name);
  setAutoFillBackground(true);
  SetBevelOuter(PanelBevel::Raised);
}

void Panel::SetColor(TColor color) {
  color_ = color;
  QPalette p = palette();
  // The Window role is what auto-fill paints, so the color shows only because the constructor
  // turned auto-fill on.
  p.setColor(QPalette::Window, ToQColor(color));
  setPalette(p);
}

void Panel::SetBevelOuter(PanelBevel bevel) {
  switch (bevel) {
    case PanelBevel::None:
      setFrameStyle(QFrame::NoFrame);
      break;
    case PanelBevel::Lowered:
      setFrameStyle(QFrame::Panel | QFrame::Sunken);
      break;
    case PanelBevel::Raised:
      setFrameStyle(QFrame::Panel | QFrame::Raised);
      break;
  }
  setLineWidth(1);
  // The frame takes room from the inside of the panel, so the children are arranged again after
  // its style and width are set.
  ArrangeChildren(this);
}

void Panel::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void Panel::paintEvent(QPaintEvent* e) {
  QFrame::paintEvent(e);
  if (caption_.isEmpty()) return;
  QPainter p(this);
  p.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

Bevel::Bevel(QWidget* parent, const QString& name) : QWidget(parent) {
  RegisterComponent(this, name);
  // Mouse events pass through to whatever lies beneath, as a bevel is only decoration.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::SetShape(BevelShape shape) {
  shape_ = shape;
  update();
}

void Bevel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor dark = palette().color(QPalette::Dark);
  const QColor light = palette().color(QPalette::Light);
  const int w = width(), h = height();
  auto hline = [&](int y) {
    p.setPen(dark);
    p.drawLine(0, y, w - 1, y);
    p.setPen(light);
    p.drawLine(0, y + 1, w - 1, y + 1);
  };
  auto vline = [&](int x) {
    p.setPen(dark);
    p.drawLine(x, 0, x, h - 1);
    p.setPen(light);
    p.drawLine(x + 1, 0, x + 1, h - 1);
  };
  switch (shape_) {
    case BevelShape::TopLine:
      hline(0);
      break;
    case BevelShape::BottomLine:
      // hline uses two rows, so it starts two from the bottom: with h = 10 the dark line is at 8
      // and the light one at 9.
      hline(h - 2);
      break;
    case BevelShape::LeftLine:
      vline(0);
      break;
    case BevelShape::RightLine:
      vline(w - 2);
      break;
    case BevelShape::Spacer:
      break;
    case BevelShape::Box:
    case BevelShape::Frame:
      p.setPen(dark);
      // drawRect reaches one pixel past the given width. With w = 10 the dark outline spans 0 to 8
      // and the light one 1 to 9, which fills the widget exactly.
      p.drawRect(0, 0, w - 2, h - 2);
      p.setPen(light);
      p.drawRect(1, 1, w - 2, h - 2);
      break;
  }
}

GroupBox::GroupBox(QWidget* parent, const QString& name, const QString& caption)
    : QGroupBox(caption, parent) {
  RegisterComponent(this, name);
}

}  // namespace vorna::ui
