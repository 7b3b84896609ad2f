// DateEdit: a masked edit for dates in the module's format (dd/mm/yyyy). An empty mask reads
// as no date. Leaving the edit with text that is not a date raises the conversion error
// through the application's exception event and keeps the focus in the edit.
#pragma once

#include "platform/core/datetime.h"
#include "platform/ui/std_controls.h"

namespace vorna::ui {

class DateEdit : public Edit {
  Q_OBJECT

 public:
  DateEdit(QWidget* parent, const QString& name);

  // True when nothing but the mask is there.
  bool IsEmpty() const;
  // The date typed (midnight); day 0 (30/12/1899) when empty. Throws core::EConvertError for
  // text that is not a date.
  core::DateTime Date() const;
  // Shows the date (its day only); day 0 clears the edit.
  void SetDate(core::DateTime d);
  void Clear();

 protected:
  void focusOutEvent(QFocusEvent* e) override;
};

}  // namespace vorna::ui
