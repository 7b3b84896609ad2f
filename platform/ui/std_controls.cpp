// Labels, edits, memos, combo boxes, check boxes and radio buttons.
#include "platform/ui/std_controls.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace vorna::ui {

// Wraps Qt's label, edit, memo, combo box and button widgets so that they register under a name
// and, apart from the label, report changes through OnChange or OnClick. The constructors connect
// Qt's change signals to DoNotify, so changes made by code are reported like those of the user.
// Label keeps its caption with the marks and derives the shown text again whenever the caption or
// the focus control is set.
QString StripAccelChars(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (int i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == '&') {
      // A doubled mark gives one ampersand and its partner is skipped: "A && B" becomes "A & B". A
      // single mark is dropped, even at the end.
      if (i + 1 < caption.size() && caption.at(i + 1) == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption.at(i);
  }
  return out;
}

Label::Label(QWidget* parent, const QString& name, const QString& caption) : QLabel(parent) {
  RegisterComponent(this, name);
  SetCaption(caption);
}

void Label::SetCaption(const QString& caption) {
  caption_ = caption;
  Apply();
}

void Label::SetFocusControl(QWidget* control) {
  // Held in a QPointer, so FocusControl returns null once the control is destroyed.
  focus_control_ = control;
  Apply();
}

void Label::Apply() {
  // Qt shows the accelerator only for a label with a buddy; without one the marks go.
  if (focus_control_) {
    setBuddy(focus_control_);
    setText(caption_);
  } else {
    setBuddy(nullptr);
    setText(StripAccelChars(caption_));
  }
  if (auto_size_) adjustSize();
}

void Label::SetFontStyle(bool bold, TColor color) {
  QFont f = font();
  f.setBold(bold);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ToQColor(color));
  setPalette(p);
  // Bold text needs more room, so the label is fitted again.
  if (auto_size_) adjustSize();
}

void Label::SetAutoSize(bool on) {
  auto_size_ = on;
  if (on) adjustSize();
}

void Label::SetAlignment(Alignment a) {
  const Qt::Alignment h = a == Alignment::Left    ? Qt::AlignLeft
                          : a == Alignment::Right ? Qt::AlignRight
                                                  : Qt::AlignHCenter;
  setAlignment(h | Qt::AlignTop);
}

Edit::Edit(QWidget* parent, const QString& name) : QLineEdit(parent) {
  RegisterComponent(this, name);
  connect(this, &QLineEdit::textChanged, this, [this] { DoNotify(this, OnChange); });
}

Memo::Memo(QWidget* parent, const QString& name) : QPlainTextEdit(parent) {
  RegisterComponent(this, name);
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { DoNotify(this, OnChange); });
}

QStringList Memo::Lines() const {
  const QString t = toPlainText();
  if (t.isEmpty()) return {};
  QStringList lines = t.split('\n');
  // A closing line feed ends the last line and starts no new one: the split of "a", "b" and a
  // final line feed yields three parts, and the empty third is dropped.
  if (t.endsWith('\n')) lines.removeLast();
  return lines;
}

QString Memo::LinesText() const {
  QString out;
  for (const QString& l : Lines()) out += l + QStringLiteral("\r\n");
  return out;
}

ComboBox::ComboBox(QWidget* parent, const QString& name, ComboStyle style) : QComboBox(parent) {
  RegisterComponent(this, name);
  setEditable(style == ComboStyle::DropDown);
  connect(this, &QComboBox::currentTextChanged, this, [this] { DoNotify(this, OnChange); });
}

QStringList ComboBox::Items() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << itemText(i);
  return out;
}

void ComboBox::SetItems(const QStringList& items) {
  clear();
  addItems(items);
  // Qt selects the first item added to an empty combo box; this leaves no item chosen.
  setCurrentIndex(-1);
}

void ComboBox::SetText(const QString& t) {
  if (isEditable()) {
    setEditText(t);
  } else {
    // Text that is not in the list gives -1, which clears the choice.
    setCurrentIndex(findText(t));
  }
}

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption)
    : QCheckBox(caption, parent) {
  RegisterComponent(this, name);
  connect(this, &QCheckBox::toggled, this, [this] { DoNotify(this, OnClick); });
}

RadioButton::RadioButton(QWidget* parent, const QString& name, const QString& caption)
    : QRadioButton(caption, parent) {
  RegisterComponent(this, name);
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    // The button losing its mark also emits toggled; skipping it leaves one OnClick per switch
    // within a group.
    if (on) DoNotify(this, OnClick);
  });
}

}  // namespace vorna::ui
