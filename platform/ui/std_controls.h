// The standard controls of a window: label, edit, memo, combo box, check box, radio button,
// list box, page control with tab sheets, and image. Each takes its parent and its name,
// registers with its form, and offers the properties and events the windows use.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>

#include "platform/ui/align.h"
#include "platform/ui/control.h"
#include "platform/ui/types.h"

namespace vorna::ui {

// Removes the accelerator marks of a caption ("&Nota" -> "Nota", "&&" -> "&").
QString StripAccelChars(const QString& caption);

class Label : public QLabel {
  Q_OBJECT

 public:
  Label(QWidget* parent, const QString& name, const QString& caption = {});
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // The control that the caption's accelerator focuses.
  void SetFocusControl(QWidget* control);
  QWidget* FocusControl() const { return focus_control_; }
  void SetFontStyle(bool bold, TColor color);
  void SetTransparent(bool on) { setAutoFillBackground(!on); }
  void SetAutoSize(bool on);
  void SetAlignment(Alignment a);
  void SetAlign(Align a) { vorna::ui::SetAlign(this, a); }

 private:
  void Apply();
  QString caption_;
  QPointer<QWidget> focus_control_;
  bool auto_size_ = true;
};

class Edit : public QLineEdit, public ControlEvents {
  Q_OBJECT
  VORNA_CONTROL_EVENTS(QLineEdit)

 public:
  Edit(QWidget* parent, const QString& name);
  QString Text() const { return text(); }
  void SetText(const QString& t) { setText(t); }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool on) { setReadOnly(on); }
  void SetMaxLength(int n) { setMaxLength(n > 0 ? n : 32767); }
};

class Memo : public QPlainTextEdit, public ControlEvents {
  Q_OBJECT
  VORNA_CONTROL_EVENTS(QPlainTextEdit)

 public:
  Memo(QWidget* parent, const QString& name);
  // The text with lines separated by line feeds.
  QString Text() const { return toPlainText(); }
  void SetText(const QString& t) { setPlainText(t); }
  QStringList Lines() const;
  // The lines, each followed by a carriage return and line feed (the platform's Lines.Text).
  QString LinesText() const;
  void SetReadOnly(bool on) { setReadOnly(on); }
  void SetWordWrap(bool on) { setLineWrapMode(on ? WidgetWidth : NoWrap); }
  void SetBorder(bool on) { setFrameStyle(on ? QFrame::StyledPanel | QFrame::Sunken : 0); }
  void SetAlign(Align a) { vorna::ui::SetAlign(this, a); }
};

enum class ComboStyle { DropDown, DropDownList };

class ComboBox : public QComboBox, public ControlEvents {
  Q_OBJECT
  VORNA_CONTROL_EVENTS(QComboBox)

 public:
  ComboBox(QWidget* parent, const QString& name, ComboStyle style = ComboStyle::DropDown);
  QStringList Items() const;
  void SetItems(const QStringList& items);
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int i) { setCurrentIndex(i); }
  QString Text() const { return currentText(); }
  void SetText(const QString& t);
};

class CheckBox : public QCheckBox, public ControlEvents {
  Q_OBJECT
  VORNA_CONTROL_EVENTS(QCheckBox)

 public:
  CheckBox(QWidget* parent, const QString& name, const QString& caption = {});
  bool Checked() const { return isChecked(); }
  void SetChecked(bool on) { setChecked(on); }
};

class RadioButton : public QRadioButton, public ControlEvents {
  Q_OBJECT
  VORNA_CONTROL_EVENTS(QRadioButton)

 public:
  RadioButton(QWidget* parent, const QString& name, const QString& caption = {});
  bool Checked() const { return isChecked(); }
  void SetChecked(bool on) { setChecked(on); }
};

class ListBox : public QListWidget, public ControlEvents {
  Q_OBJECT
  VORNA_CONTROL_EVENTS(QListWidget)

 public:
  ListBox(QWidget* parent, const QString& name);
  QStringList Items() const;
  void SetItems(const QStringList& items);
  void AddItem(const QString& item);
  // Sorted lists keep their items in alphabetical order, also those added later.
  void SetSorted(bool on);
  bool Sorted() const { return sorted_; }
  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int i) { setCurrentRow(i); }
  // The items as comma text (quoted where an item holds a comma, blank or quote).
  QString CommaText() const;
  void SetCommaText(const QString& text);

 private:
  bool sorted_ = false;
};

class TabSheet;

class PageControl : public QTabWidget {
  Q_OBJECT

 public:
  PageControl(QWidget* parent, const QString& name);
  TabSheet* ActivePage() const;
  void SetActivePage(TabSheet* page);
  int PageCount() const { return count(); }
  void SetAlign(Align a) { vorna::ui::SetAlign(this, a); }
};

class TabSheet : public QWidget {
  Q_OBJECT

 public:
  TabSheet(PageControl* pages, const QString& name, const QString& caption);
  QString Caption() const;
  void SetCaption(const QString& caption);

 private:
  PageControl* pages_;
};

class Image : public QLabel {
  Q_OBJECT

 public:
  Image(QWidget* parent, const QString& name);
  void SetPicture(const QPixmap& picture);
  QPixmap Picture() const { return picture_; }
  void SetStretch(bool on);
  void SetCenter(bool on) { setAlignment(on ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop); }
  void SetTransparent(bool on) { setAutoFillBackground(!on); }

 private:
  QPixmap picture_;
};

}  // namespace vorna::ui
