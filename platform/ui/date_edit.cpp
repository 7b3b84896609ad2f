// The masked date edit.
#include "platform/ui/date_edit.h"

#include <QTimer>

#include "platform/core/errors.h"
#include "platform/core/format.h"
#include "platform/ui/application.h"

namespace vorna::ui {

DateEdit::DateEdit(QWidget* parent, const QString& name) : Edit(parent, name) {
  // Each 9 allows a digit but does not demand one, so an empty or half-filled date can stand in
  // the edit. Text() leaves the blanks out, which makes an untouched mask read as "//".
  setInputMask(QStringLiteral("99/99/9999;_"));
}

bool DateEdit::IsEmpty() const {
  QString t = text();
  t.remove('/');
  return t.trimmed().isEmpty();
}

core::DateTime DateEdit::Date() const {
  if (IsEmpty()) return core::DateTime(0.0);
  return core::StrToDate(text().toStdString()).DatePart();
}

void DateEdit::SetDate(core::DateTime d) {
  if (d.Value() == 0) {
    Clear();
    return;
  }
  setText(QString::fromStdString(core::FormatDateTime("dd/mm/yyyy", d)));
}

void DateEdit::Clear() { setText(QString()); }

// Checks the text only when the focus really moves on; an empty edit may be left freely. For a bad
// date Edit's own focus-out handling is bypassed and only QLineEdit's runs.
void DateEdit::focusOutEvent(QFocusEvent* e) {
  const Qt::FocusReason r = e->reason();
  const bool leaving = r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
  if (leaving && !IsEmpty()) {
    core::DateTime d;
    if (!core::TryStrToDate(text().toStdString(), d)) {
      QLineEdit::focusOutEvent(e);
      const std::string msg = "'" + text().toStdString() + "' não é uma data válida";
      // Thrown inside Run, so the error takes the application's exception path and never passes
      // through Qt.
      Run(this, [&] { throw core::EConvertError(msg); });
      // Taking the focus back has to wait until the current focus change is finished, hence the
      // zero timer. With this as its context, the call is dropped if the edit is destroyed first.
      QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        selectAll();
      });
      return;
    }
  }
  Edit::focusOutEvent(e);
}

}  // namespace vorna::ui
