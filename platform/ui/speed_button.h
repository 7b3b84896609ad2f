// Speed button: a flat tool button with a caption ("&" marks the accelerator, Alt+letter),
// a hint shown as a tool tip, an optional picture, and a click handler. Click() runs the
// handler whether or not the button is enabled, as a menu item pressing it expects.
#pragma once

#include <QIcon>
#include <QToolButton>

#include "platform/ui/types.h"

namespace vorna::ui {

enum class GlyphLayout { Left, Top, Right, Bottom };

class SpeedButton : public QToolButton {
  Q_OBJECT

 public:
  SpeedButton(QWidget* parent, const QString& name, const QString& caption = {});

  QString Caption() const { return text(); }
  void SetCaption(const QString& caption) { setText(caption); }
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& hint) { setToolTip(hint); }
  void SetFlat(bool on) { setAutoRaise(on); }
  bool Flat() const { return autoRaise(); }
  void SetGlyph(const QIcon& glyph);
  void SetLayout(GlyphLayout layout);
  void SetSize(int width, int height) { resize(width, height); }
  void SetFontStyle(bool bold, TColor color);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool on) { setEnabled(on); }
  bool Visible() const { return !isHidden(); }
  void SetVisible(bool on) { setVisible(on); }

  NotifyEvent OnClick;
  // Runs the click handler directly; exceptions reach the caller.
  void Click();

 protected:
  // With the picture above the caption both are fitted into the button's height.
  void paintEvent(QPaintEvent* e) override;

 private:
  void UpdateStyle();
  GlyphLayout layout_ = GlyphLayout::Left;
};

}  // namespace vorna::ui
