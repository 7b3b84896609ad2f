// TNumEdit: key rules, parsing, range check and unfocused painting.
#include "module/controls/NumEdit.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <cstdlib>

#include "platform/core/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grid_model.h"
#include "platform/ui/shortcut.h"

namespace vorna::module {
namespace {

// Edits a number as text: keys are filtered and applied one by one, and the value is parsed back
// from the text whenever it is needed. A key goes from keyPressEvent through TypeChar to Filter,
// which may alter the key or the text itself, and then to InsertChar or a clipboard action. With
// the focus, the box shows the plain text of FixedText; without it, paintEvent draws DisplayText
// and leaves the stored text alone. Leaving the box runs the range check, which can take the focus
// back.
constexpr char16_t kCtrlC = 3, kBack = 8, kCtrlV = 22, kCtrlX = 24;

QChar DecimalSeparator() { return QChar::fromLatin1(core::ModuleFormat().decimal_separator); }

void Beep() { ui::Dialogs::Current().Beep(); }

}  // namespace

TNumEdit::TNumEdit(QWidget* parent, const QString& name) : ui::Edit(parent, name) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Both settings are needed: Qt's alignment places the text while editing, alignment_ places it in
// the unfocused painting.
void TNumEdit::SetAlignment(ui::Alignment a) {
  alignment_ = a;
  setAlignment(ui::ToQtAlignment(static_cast<int>(a)));
  if (hasFocus()) selectAll();
  update();
}

void TNumEdit::SetDecimals(int decimals) {
  decimals_ = std::clamp(decimals, 0, 255);
  // Reformats the current text at once. Lowering the decimals drops digits that raising them again
  // does not bring back.
  SetValue(Value());
}

void TNumEdit::SetShowSeparator(bool on) {
  show_separator_ = on;
  update();
}

// Reads the digits and the first decimal separator and skips everything else, so with a comma as
// separator "-1.234" collects "01234" and gives -1234. Only a minus in first position counts.
double TNumEdit::Value() const {
  const QString t = text();
  if (t.isEmpty()) return 0;
  const QChar ds = DecimalSeparator();
  // The leading "0" makes text without digits, such as a lone "-", read as 0.
  std::string digits = "0";
  bool seen_separator = false;
  for (QChar c : t) {
    if (c >= '0' && c <= '9') {
      digits += static_cast<char>(c.unicode());
    } else if (c == ds && !seen_separator) {
      seen_separator = true;
      digits += '.';
    }
  }
  double v = std::strtod(digits.c_str(), nullptr);
  if (digits != "0" && t.at(0) == '-') v = -v;
  return v;
}

QString TNumEdit::FixedText(double v) const {
  if (v == 0) v = 0;  // no "-0"
  return QString::fromStdString(
      core::FloatToStrF(v, core::FloatFormat::Fixed, 18, std::min(decimals_, 18)));
}

void TNumEdit::SetValue(double v) {
  setText(FixedText(v));
  if (hasFocus()) selectAll();
  update();
}

QString TNumEdit::DisplayText() const {
  double v = Value();
  if (v == 0) v = 0;
  return QString::fromStdString(
      core::FloatToStrF(v, show_separator_ ? core::FloatFormat::Number : core::FloatFormat::Fixed,
                        18, std::min(decimals_, 18)));
}

bool TNumEdit::OutOfRange() const {
  // Both limits at 0 mean that no range is set. Otherwise the limits themselves are allowed: with
  // 0 to 100, 100 passes and -1 does not.
  if (min_value_ == 0 && max_value_ == 0) return false;
  const double v = Value();
  return v < min_value_ || v > max_value_;
}

// Returns true when the caller should still carry out the key, and false when it was refused or
// already handled here by changing the text or caret. It may replace k, so callers must use the
// value it leaves.
bool TNumEdit::Filter(QChar& k) {
  const QChar ds = DecimalSeparator();
  // 1. Filter.
  if (k == ',' || k == '.') k = ds;
  const char16_t c = k.unicode();
  bool accepted = c == kCtrlC || c == kBack || c == kCtrlV || c == kCtrlX || c == ',' || c == '-' ||
                  c == '.' || (c >= '0' && c <= '9');
  if (c > 63) accepted = false;
  const QString t = text();
  const int caret = cursorPosition();
  const bool selection = hasSelectedText();
  // With the caret before the minus sign and nothing selected, only another minus is accepted, so
  // no digit can land in front of the sign.
  if (accepted && Value() < 0 && caret == 0 && !selection && k != '-') accepted = false;
  if (accepted && k == ds && decimals_ == 0) accepted = false;
  if (!accepted) {
    Beep();
    return false;
  }
  // Also true for an empty box, where both sizes are 0; a minus or separator typed there is simply
  // inserted.
  const bool allSelected = selectedText().size() == t.size();

  // 2. Minus sign: replaces a whole selection, else toggles the sign in place.
  if (k == '-') {
    if (allSelected) return true;
    // "12" with the caret at 1 becomes "-12" with the caret at 2, and a second minus restores
    // both. Removing the first character is correct because Value is negative only when that
    // character is the minus. A zero value stays as it is.
    const double v = Value();
    QString nt = t;
    if (v > 0)
      nt.prepend('-');
    else if (v < 0)
      nt.remove(0, 1);
    else
      return false;
    const int moved = static_cast<int>(nt.size() - t.size());
    setText(nt);
    setCursorPosition(std::clamp(caret + moved, 0, static_cast<int>(nt.size())));
    return false;
  }

  // 3. Decimal separator: jump past an existing one, or cut the decimals it would exceed.
  if (k == ds) {
    const int existing = static_cast<int>(t.indexOf(ds));
    if (existing >= 0 && !allSelected) {
      deselect();
      setCursorPosition(existing + 1);
      return false;
    }
    // With 2 decimals, "12345" and the caret after the 1, the text is cut to "123", and the
    // separator then inserted gives "1,23".
    if (!allSelected && t.size() - caret > decimals_) {
      setText(t.left(caret + decimals_));
      setCursorPosition(caret);
    }
    return true;
  }

  // 4. Decimal limit. The clipboard keys never cut or refuse: copying must not change the
  // text.
  if (c == kCtrlC || c == kCtrlV || c == kCtrlX || c == kBack) return true;
  const QString cur = text();
  const int sep = static_cast<int>(cur.indexOf(ds));
  const int pos = cursorPosition();
  // A full set of decimals makes room by losing its last digit: with 2 decimals, typing 9 right
  // after the comma of "1,23" first leaves "1,2" and then gives "1,92". At the end of the text
  // there is nothing to push out, so the key is refused.
  if (sep >= 0 && pos > sep && cur.size() - sep - 1 >= decimals_ && !hasSelectedText()) {
    if (pos < cur.size()) {
      setText(cur.left(cur.size() - 1));
      setCursorPosition(pos);
    } else {
      Beep();
      return false;
    }
  }
  return true;
}

bool TNumEdit::FitsWidth(const QString& candidate) const {
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  const QRect r = style()
                      ->subElementRect(QStyle::SE_LineEditContents, &opt, this)
                      .marginsRemoved(textMargins());
  return fontMetrics().horizontalAdvance(candidate) <= r.width() - 4;
}

// Builds the text as it would look after typing, with any selection replaced, and tests its width
// before touching the box. A character that does not fit is dropped without a beep.
void TNumEdit::InsertChar(QChar k) {
  QString candidate = text();
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  candidate.remove(start, static_cast<int>(selectedText().size()));
  candidate.insert(start, k);
  // Typing stops at the visible width of the box.
  if (!FitsWidth(candidate)) return;
  insert(QString(k));
}

void TNumEdit::TypeChar(QChar k) {
  // Filter works on this copy of the key, so a typed period arrives below as the module's decimal
  // separator.
  if (!Filter(k)) return;
  switch (k.unicode()) {
    case kBack:
      backspace();
      break;
    case kCtrlC:
      copy();
      break;
    case kCtrlV:
      paste();
      break;
    case kCtrlX:
      cut();
      break;
    default:
      InsertChar(k);
      break;
  }
}

void TNumEdit::keyPressEvent(QKeyEvent* e) {
  if (DoKeyPress(this, e)) return;  // the control's own key events first
  const QChar k = ui::CharFromEvent(*e);
  // Keys that type nothing (arrows, Home, Delete...) and Enter/Esc/Tab keep their usual
  // behaviour.
  if (k.isNull() || k.unicode() == 13 || k.unicode() == 27 || k.unicode() == 9) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  ui::Run(this, [&] { TypeChar(k); });
  // Refused characters are accepted as events too, so they do not travel on to the parent widget.
  e->accept();
}

void TNumEdit::focusInEvent(QFocusEvent* e) {
  // Rewrites the text in its fixed form, so editing starts from the parsed value with the
  // configured decimals.
  setText(FixedText(Value()));
  selectAll();
  ui::Edit::focusInEvent(e);
  // A click that brings the focus places the caret first; the press handler selects all.
  click_entered_ = e->reason() == Qt::MouseFocusReason;
  if (!click_entered_) selectAll();
}

void TNumEdit::focusOutEvent(QFocusEvent* e) {
  const Qt::FocusReason r = e->reason();
  // Switching windows or opening a popup does not count as leaving, so the range is not checked
  // then.
  const bool leaving = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
  if (leaving && OutOfRange()) {
    // Qt has already made the next control the focus widget but not yet told it. Taking the
    // focus back now, without events, means it is never told: it sees no enter and no exit,
    // and this control keeps its editing state (no exit event here either).
    setFocus(Qt::NoFocusReason);
    selectAll();
    ui::Run(this, [&] {
      if (OnOutOfRange)
        OnOutOfRange(this);
      else
        Beep();
    });
    return;
  }
  ui::Edit::focusOutEvent(e);
  // The unfocused look differs from the editing one, so the box is repainted.
  update();
}

void TNumEdit::mousePressEvent(QMouseEvent* e) {
  // Qt gives the focus before it delivers the press, so hasFocus is already true on an entering
  // click and click_entered_ has to tell. Clearing it lets the next click place the caret
  // normally.
  const bool entering = click_entered_ || !hasFocus();
  click_entered_ = false;
  QLineEdit::mousePressEvent(e);
  if (entering && e->button() == Qt::LeftButton) selectAll();
}

void TNumEdit::paintEvent(QPaintEvent* e) {
  if (hasFocus()) {
    QLineEdit::paintEvent(e);
    return;
  }
  QPainter p(this);
  QStyleOptionFrame opt;
  initStyleOption(&opt);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, &p, this);
  QRect r = style()
                ->subElementRect(QStyle::SE_LineEditContents, &opt, this)
                .marginsRemoved(textMargins());
  const QString s = DisplayText();
  const int tw = fontMetrics().horizontalAdvance(s);
  constexpr int hmargin = 2;
  // In a rectangle from 0 to 99 with text 40 wide, x is 2 for left, 57 for right and 30 for
  // centre. QRect::right() is the last pixel inside, hence the added 1.
  int x = r.left() + hmargin;
  if (alignment_ == ui::Alignment::Right)
    x = r.right() + 1 - tw - hmargin - 1;
  else if (alignment_ == ui::Alignment::Center)
    x = (r.left() + r.right() + 1 - tw) / 2;
  p.setClipRect(r);
  p.setFont(font());
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  const QFontMetrics fm = fontMetrics();
  // drawText takes the baseline, so the ascent is added to the top of the vertically centred line:
  // height 20, font height 15 and ascent 12 give 3 + 12 = 15.
  const int y = r.top() + (r.height() - fm.height() + 1) / 2 + fm.ascent();
  p.drawText(x, y, s);
}

}  // namespace vorna::module
