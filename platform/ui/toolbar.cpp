// Tool bars and dividers.
#include "platform/ui/toolbar.h"

#include <QChildEvent>
#include <QPainter>

#include "platform/ui/form.h"

namespace vorna::ui {

// Places a bar's child widgets side by side after child, resize, show and layout events, and draws
// the dividers between them. QWidget handles each event before the layout runs. Children keep
// their own width and take only their height from the bar.
ToolBar::ToolBar(QWidget* parent, const QString& name) : QWidget(parent) {
  RegisterComponent(this, name);
  setAutoFillBackground(true);
  resize(parent ? parent->width() : 100, 29);
  vorna::ui::SetAlign(this, Align::Top);
}

void ToolBar::SetColor(TColor color) {
  QPalette p = palette();
  p.setColor(QPalette::Window, ToQColor(color));
  setPalette(p);
}

void ToolBar::SetButtonSize(int width, int height) {
  button_width_ = width;
  button_height_ = height;
  Relayout();
}

void ToolBar::Relayout() {
  // Stops a nested call if placing a child brings another layout event back here.
  if (busy_) return;
  busy_ = true;
  int x = 0;
  for (QObject* o : children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || w->isHidden() || GetAlign(w) != Align::None) continue;
    w->setGeometry(x, 0, w->width(), button_height_);
    // A 23-pixel button followed by an 8-pixel divider puts the next control at 31.
    x += w->width();
  }
  busy_ = false;
}

bool ToolBar::event(QEvent* e) {
  const bool r = QWidget::event(e);
  switch (e->type()) {
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutRequest:
      Relayout();
      break;
    default:
      break;
  }
  return r;
}

ToolDivider::ToolDivider(QWidget* parent, const QString& name, int width) : QWidget(parent) {
  RegisterComponent(this, name);
  resize(width, 22);
}

void ToolDivider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // At width 8 the dark line is at 3 and the light one at 4, centred.
  const int x = width() / 2 - 1;
  p.setPen(palette().color(QPalette::Dark));
  p.drawLine(x, 2, x, height() - 3);
  p.setPen(palette().color(QPalette::Light));
  p.drawLine(x + 1, 2, x + 1, height() - 3);
}

}  // namespace vorna::ui
