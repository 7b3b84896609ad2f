// TLabel3D: three-pass drawing, measuring and automatic sizing, style changes, accelerator.
#include "module/controls/Label3D.h"

#include <QEvent>
#include <QKeySequence>
#include <QPainter>

#include "platform/ui/form.h"

namespace vorna::module {

// Draws a caption as three offset copies and keeps the widget's size and accelerator in step with
// its properties. Setters that can change the text's extent call AdjustBounds, which measures
// through MeasureText and resizes only while auto_size_ is on; colour and placement setters just
// request a repaint. Painting takes its rectangles and colours from Passes, while LabelText and
// DrawFlags serve both measuring and drawing. Caption and ShowAccelChar changes also rebuild the
// shortcut, whose activation ends in DialogChar.
TLabel3D::TLabel3D(QWidget* parent, const QString& name) : QWidget(parent) {
  ui::RegisterComponent(this, name);
  setFocusPolicy(Qt::NoFocus);
  resize(65, 17);
  UpdateShortcut();
}

void TLabel3D::SetCaption(const QString& caption) {
  caption_ = caption;
  UpdateShortcut();
  AdjustBounds();
  update();
}
void TLabel3D::SetAlignment(ui::Alignment a) {
  alignment_ = a;
  update();
}
void TLabel3D::SetAutoSize(bool on) {
  auto_size_ = on;
  AdjustBounds();
  update();
}
void TLabel3D::SetColorHigh(ui::TColor c) {
  color_high_ = c;
  update();
}
void TLabel3D::SetColorShadow(ui::TColor c) {
  color_shadow_ = c;
  update();
}
void TLabel3D::SetDepthHigh(int d) {
  depth_high_ = std::max(0, d);
  AdjustBounds();
  update();
}
void TLabel3D::SetDepthShadow(int d) {
  depth_shadow_ = std::max(0, d);
  AdjustBounds();
  update();
}
// Held through a QPointer, so the link turns null by itself when the control is destroyed.
void TLabel3D::SetFocusControl(QWidget* control) { focus_control_ = control; }
void TLabel3D::SetLayout(ui::Layout l) {
  layout_ = l;
  update();
}
void TLabel3D::SetShowAccelChar(bool on) {
  show_accel_char_ = on;
  UpdateShortcut();
  AdjustBounds();
  update();
}
void TLabel3D::SetWordWrap(bool on) {
  word_wrap_ = on;
  AdjustBounds();
  update();
}
void TLabel3D::SetTransparent(bool on) {
  transparent_ = on;
  update();
}
void TLabel3D::SetColor(ui::TColor c) {
  color_ = c;
  update();
}
void TLabel3D::SetFontColor(ui::TColor c) {
  font_color_ = c;
  update();
}

// Overwrites both depths, so custom depths do not survive a style change; setting the current
// style again returns early and keeps them. With the default colours, raised to lowered gives
// black/white, lowered to floating swaps back to white/black, and raised to floating swaps
// nothing.
void TLabel3D::SetStyle(TLabelStyle s) {
  if (s == style_) return;
  // The colours swap when the change enters or leaves the lowered style.
  if ((style_ == lsLowered) != (s == lsLowered)) std::swap(color_high_, color_shadow_);
  if (s == lsFloating) {
    depth_shadow_ = 5;
    depth_high_ = 0;
  } else {
    depth_shadow_ = 1;
    depth_high_ = 1;
  }
  style_ = s;
  AdjustBounds();
  update();
}

QString TLabel3D::LabelText(bool measuring) const {
  QString t = caption_.left(255);
  // An empty caption, or a lone "&" that would show nothing, is measured as a space so that the
  // label keeps the height of one line.
  if (measuring && (t.isEmpty() || (show_accel_char_ && t == QLatin1String("&")))) t = " ";
  return t;
}

int TLabel3D::DrawFlags(bool measuring) const {
  int f = Qt::TextExpandTabs | Qt::AlignTop;
  if (word_wrap_) f |= Qt::TextWordWrap;
  if (show_accel_char_) f |= Qt::TextShowMnemonic;
  if (!measuring) {
    switch (alignment_) {
      case ui::Alignment::Left:
        f |= Qt::AlignLeft;
        break;
      case ui::Alignment::Right:
        f |= Qt::AlignRight;
        break;
      case ui::Alignment::Center:
        f |= Qt::AlignHCenter;
        break;
    }
  } else {
    f |= Qt::AlignLeft;
  }
  return f;
}

// The extent of the three measuring passes started in `within`: the face's text rectangle
// grown by the high depth (its bottom-right corner is what the platform's measuring returns).
QRect TLabel3D::MeasureText(const QRect& within) const {
  const int d = depth_high_ + depth_shadow_;
  QRect r1 = within.adjusted(0, 0, -d, -d);
  const QFontMetrics fm(font());
  // Without word wrap the width is practically unlimited, so only the caption's own line breaks
  // split it. With wrap, the current width decides the breaks.
  const int wrapWidth = word_wrap_ ? std::max(1, r1.width()) : 1 << 20;
  const QRect text = fm.boundingRect(QRect(r1.left(), r1.top(), wrapWidth, 1 << 20),
                                     DrawFlags(true), LabelText(true));
  // Pass 2 moves the measured rectangle by d, pass 3 back by the shadow depth.
  return QRect(r1.left() + depth_high_, r1.top() + depth_high_, text.width(), text.height());
}

void TLabel3D::AdjustBounds() {
  if (!auto_size_) return;
  // Text of 40x13 with depths 1 and 1 measures as right 40, bottom 13, which gives a 42x15 widget:
  // room for the text plus both offsets.
  const QRect m = MeasureText(QRect(0, 0, width(), height()));
  const int w = m.right() + 1 + depth_shadow_;
  const int h = m.bottom() + 1 + depth_shadow_;
  int x = this->x();
  // Right-aligned labels keep their right edge.
  if (alignment_ == ui::Alignment::Right) x = this->x() + width() - w;
  setGeometry(x, y(), w, h);
}

// With depths 1 and 1 the passes start at (0,0), (2,2) and (1,1). Floating, with 0 and 5, starts
// them at (0,0), (5,5) and (0,0), so the face covers the highlight. The order matters because the
// face must be painted last, on top.
std::vector<TLabel3D::Pass> TLabel3D::Passes() const {
  QRect r = rect();
  if (layout_ != ui::Layout::Top) {
    const QRect m = MeasureText(rect());
    // Height 30 with 13-high text and a high depth of 1 leaves dy = 16: bottom layout moves the
    // passes down 16, centre layout 8.
    const int dy = height() - (m.bottom() + 1);
    r.translate(0, layout_ == ui::Layout::Bottom ? dy : dy / 2);
  }
  const int d = depth_high_ + depth_shadow_;
  std::vector<Pass> passes;
  QRect p1 = r.adjusted(0, 0, -d, -d);
  passes.push_back({p1, ui::ToQColor(color_high_)});
  QRect p2 = p1.translated(d, d);
  passes.push_back({p2, ui::ToQColor(color_shadow_)});
  QRect p3 = p2.translated(-depth_shadow_, -depth_shadow_);
  passes.push_back({p3, ui::ToQColor(isEnabled() ? font_color_ : ui::clGrayText)});
  return passes;
}

void TLabel3D::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!transparent_) p.fillRect(rect(), ui::ToQColor(color_));
  p.setFont(font());
  const QString text = LabelText(false);
  // The flags include AlignTop, so lengthening the pass rectangles downwards below does not move
  // the text.
  const int flags = DrawFlags(false);
  for (const Pass& pass : Passes()) {
    p.setPen(pass.color);
    // Text may run past the right and bottom edges of a pass rectangle, as it does there.
    p.drawText(pass.rect.adjusted(0, 0, 0, 1 << 12), flags, text);
  }
}

void TLabel3D::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange) AdjustBounds();
  // The face colour depends on the enabled state, so the label must be redrawn.
  if (e->type() == QEvent::EnabledChange) update();
}

// "&Nome" yields Alt+N, whose key is compared with the character regardless of case. The target
// must also be able to take the focus at this moment, otherwise the character is left unhandled.
bool TLabel3D::DialogChar(QChar c) {
  if (!focus_control_ || !isEnabled() || !show_accel_char_) return false;
  const QKeySequence accel = QKeySequence::mnemonic(caption_);
  if (accel.isEmpty()) return false;
  const int key = accel[0].key();
  if (QChar(key).toUpper() != c.toUpper()) return false;
  QWidget* fc = focus_control_;
  if (!fc->isEnabled() || !fc->isVisible() || fc->focusPolicy() == Qt::NoFocus) return false;
  fc->setFocus(Qt::ShortcutFocusReason);
  return true;
}

void TLabel3D::UpdateShortcut() {
  // The old shortcut goes first, or the accelerator of the previous caption would stay active.
  delete shortcut_;
  shortcut_ = nullptr;
  if (!show_accel_char_) return;
  const QKeySequence accel = QKeySequence::mnemonic(caption_);
  if (accel.isEmpty()) return;
  shortcut_ = new QShortcut(accel, this);
  shortcut_->setContext(Qt::WindowShortcut);
  const QChar c(accel[0].key());
  // The shortcut exists even without a focus control; DialogChar checks that on activation, so the
  // control may be set later.
  connect(shortcut_, &QShortcut::activated, this, [this, c] { DialogChar(c); });
}

}  // namespace vorna::module
