// The currency edit.
#include "platform/ui/currency_edit.h"

#include <cmath>

#include "platform/core/format.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shortcut.h"

namespace vorna::ui {

CurrencyEdit::CurrencyEdit(QWidget* parent, const QString& name) : Edit(parent, name) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ShowValue();
}

// Keeps the digits and the first decimal separator and skips everything else, so display text with
// grouping can be read too. With a comma as separator, "-1.234,56" collects "1234.56" and gives
// -1234.56. Only a leading minus counts, and text without digits gives 0.
double CurrencyEdit::Parse(const QString& text) const {
  const QChar ds = QChar::fromLatin1(core::ModuleFormat().decimal_separator);
  std::string digits;
  bool seen = false;
  for (QChar c : text) {
    if (c.isDigit())
      digits += static_cast<char>(c.unicode());
    else if (c == ds && !seen) {
      seen = true;
      digits += '.';
    }
  }
  if (digits.empty() || digits == ".") return 0;
  double v = std::strtod(digits.c_str(), nullptr);
  if (text.trimmed().startsWith('-')) v = -v;
  return v;
}

// Rounds first and then clamps: with two decimals 12.346 becomes 1235 / 100 = 12.35. A range
// applies unless both bounds are 0 or the maximum is below the minimum.
double CurrencyEdit::Normalize(double v) const {
  const double scale = std::pow(10.0, decimals_);
  v = std::round(v * scale) / scale;
  if ((min_ != 0 || max_ != 0) && max_ >= min_) v = std::clamp(v, min_, max_);
  // Turns negative zero into plain zero: -0.001 at two decimals rounds to -0, which could
  // otherwise be shown with a sign.
  return v == 0 ? 0 : v;
}

double CurrencyEdit::Value() const { return hasFocus() ? Normalize(Parse(text())) : value_; }

long long CurrencyEdit::AsInteger() const { return std::llround(Value()); }

void CurrencyEdit::SetValue(double v) {
  value_ = Normalize(v);
  ShowValue();
}

void CurrencyEdit::SetDisplayFormat(const QString& f) {
  display_format_ = f;
  ShowValue();
}

void CurrencyEdit::SetDecimalPlaces(int d) {
  decimals_ = std::clamp(d, 0, 15);
  // The stored value itself is rounded, so raising the number of places later does not bring lost
  // digits back.
  value_ = Normalize(value_);
  ShowValue();
}

void CurrencyEdit::SetZeroEmpty(bool on) {
  zero_empty_ = on;
  ShowValue();
}

void CurrencyEdit::SetRange(double minValue, double maxValue) {
  min_ = minValue;
  max_ = maxValue;
  value_ = Normalize(value_);
  ShowValue();
}

QString CurrencyEdit::DisplayText() const {
  if (value_ == 0 && zero_empty_) return {};
  return QString::fromStdString(core::FormatFloat(display_format_.toStdString(), value_));
}

QString CurrencyEdit::EditText() const {
  if (value_ == 0 && zero_empty_) return {};
  return QString::fromStdString(core::FloatToStrF(value_, core::FloatFormat::Fixed, 18, decimals_));
}

void CurrencyEdit::ShowValue() {
  const QString t = hasFocus() ? EditText() : DisplayText();
  // Unchanged text is not set again, because setText would move the cursor and drop the selection.
  if (t != text()) setText(t);
}

void CurrencyEdit::focusInEvent(QFocusEvent* e) {
  setText(EditText());
  Edit::focusInEvent(e);
  selectAll();
}

void CurrencyEdit::focusOutEvent(QFocusEvent* e) {
  if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason) {
    // The typed text is committed before the base class handles the event. The focus is already
    // gone by then, so Value() called from there returns value_ and must find the new number.
    value_ = Normalize(Parse(text()));
    setText(DisplayText());
  }
  Edit::focusOutEvent(e);
}

void CurrencyEdit::keyPressEvent(QKeyEvent* e) {
  if (DoKeyPress(this, e)) return;
  QChar k = CharFromEvent(*e);
  if (k.isNull() || k.unicode() < 32) {  // editing and navigation keys, Enter, Esc, Tab
    // Goes straight to QLineEdit because DoKeyPress has already run the key events for this key.
    QLineEdit::keyPressEvent(e);
    return;
  }
  const QChar ds = QChar::fromLatin1(core::ModuleFormat().decimal_separator);
  if (k == ',' || k == '.') k = ds;
  // A second separator is accepted only if the selection that insert replaces contains the first
  // one.
  const bool separatorOk = decimals_ > 0 && (!text().contains(ds) || selectedText().contains(ds));
  const bool ok = k.isDigit() || k == '-' || (k == ds && separatorOk);
  if (!ok) {
    Dialogs::Current().Beep();
    return;
  }
  insert(QString(k));
}

}  // namespace vorna::ui
