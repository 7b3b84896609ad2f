// CurrencyEdit: the edit used for codes and amounts. It holds a number; without the focus it
// shows the number through its display format ("0", ",0.00"...), or nothing for zero when
// ZeroEmpty is on; with the focus it shows the plain number for editing. Typing accepts
// digits, one decimal separator (comma or period) when DecimalPlaces allows it, and the minus
// sign; other characters beep.
#pragma once

#include "platform/ui/std_controls.h"

namespace vorna::ui {

class CurrencyEdit : public Edit {
  Q_OBJECT

 public:
  CurrencyEdit(QWidget* parent, const QString& name);

  // The number: while focused, what has been typed so far.
  double Value() const;
  // Stores the value rounded to DecimalPlaces (clamped to the range when one is set).
  void SetValue(double v);
  // The value rounded to an integer, as code fields read it.
  long long AsInteger() const;

  QString DisplayFormat() const { return display_format_; }
  void SetDisplayFormat(const QString& f);
  int DecimalPlaces() const { return decimals_; }
  void SetDecimalPlaces(int d);
  bool ZeroEmpty() const { return zero_empty_; }
  void SetZeroEmpty(bool on);
  void SetRange(double minValue, double maxValue);  // both 0: no range

  // What the edit shows without the focus.
  QString DisplayText() const;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  double Parse(const QString& text) const;
  double Normalize(double v) const;
  QString EditText() const;
  void ShowValue();

  double value_ = 0;
  QString display_format_ = QStringLiteral(",0.00");
  int decimals_ = 2;
  bool zero_empty_ = true;
  double min_ = 0, max_ = 0;
};

}  // namespace vorna::ui
