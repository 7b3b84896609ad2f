// TNumEdit: a single-line edit for numbers with a fixed count of decimals. It filters the
// typed characters, keeps the decimal part within `Decimals`, toggles the sign with the minus
// key, checks an optional range when the focus leaves, and, while it does not have the focus,
// shows the value formatted (with thousands separators when ShowSeparator is on). The value
// lives only in the text.
#pragma once

#include "platform/ui/std_controls.h"

namespace vorna::module {

class TNumEdit : public ui::Edit {
  Q_OBJECT

 public:
  TNumEdit(QWidget* parent, const QString& name);

  ui::Alignment Alignment() const { return alignment_; }
  void SetAlignment(ui::Alignment a);
  int Decimals() const { return decimals_; }
  // Stores the count (0..255) and rewrites the current value with it.
  void SetDecimals(int decimals);
  double MaxValue() const { return max_value_; }
  void SetMaxValue(double v) { max_value_ = v; }
  double MinValue() const { return min_value_; }
  void SetMinValue(double v) { min_value_ = v; }
  bool ShowSeparator() const { return show_separator_; }
  void SetShowSeparator(bool on);

  // The text read as a number: digits and the first decimal separator count, everything else
  // is ignored; a leading "-" makes it negative. An empty text reads as 0.
  double Value() const;
  // Writes the value in fixed notation with `Decimals` decimals and no thousands separators;
  // with the focus, selects all.
  void SetValue(double v);

  // What the control shows while it does not have the focus.
  QString DisplayText() const;
  // True when a range is set (not both bounds 0) and the value lies outside it.
  bool OutOfRange() const;

  // Called when the focus tries to leave with the value out of range; when unset, a beep.
  ui::NotifyEvent OnOutOfRange;

  // Handles one typed character as the keyboard does (filter, sign, separator, decimal
  // limit, insertion). Exposed for callers that feed characters directly.
  void TypeChar(QChar k);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  // Runs the character rules; returns false when the character is dropped. `insert` tells
  // whether the caller must still insert it (true) or let the edit handle the key (false for
  // backspace and the clipboard keys).
  bool Filter(QChar& k);
  bool FitsWidth(const QString& text) const;
  void InsertChar(QChar k);
  QString FixedText(double v) const;

  ui::Alignment alignment_ = ui::Alignment::Right;
  int decimals_ = 2;
  double max_value_ = 0;
  double min_value_ = 0;
  bool show_separator_ = true;
  bool click_entered_ = false;
};

}  // namespace vorna::module
