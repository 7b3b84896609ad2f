// TLabel3D: a label that draws its caption three times (highlight, shadow, face) with offsets
// so that it looks raised, lowered or floating. It sizes itself to its caption, keeping its
// right edge when right-aligned, and its accelerator focuses FocusControl.
#pragma once

#include <QPointer>
#include <QShortcut>
#include <QWidget>
#include <vector>

#include "platform/ui/types.h"

namespace vorna::module {

enum TLabelStyle { lsRaised, lsLowered, lsFloating };

class TLabel3D : public QWidget {
  Q_OBJECT

 public:
  TLabel3D(QWidget* parent, const QString& name);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  ui::Alignment Alignment() const { return alignment_; }
  void SetAlignment(ui::Alignment a);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool on);
  ui::TColor ColorHigh() const { return color_high_; }
  void SetColorHigh(ui::TColor c);
  ui::TColor ColorShadow() const { return color_shadow_; }
  void SetColorShadow(ui::TColor c);
  int DepthHigh() const { return depth_high_; }
  void SetDepthHigh(int d);  // below 0 is stored as 0
  int DepthShadow() const { return depth_shadow_; }
  void SetDepthShadow(int d);
  QWidget* FocusControl() const { return focus_control_; }
  void SetFocusControl(QWidget* control);
  ui::Layout GetLayout() const { return layout_; }
  void SetLayout(ui::Layout l);
  bool ShowAccelChar() const { return show_accel_char_; }
  void SetShowAccelChar(bool on);
  TLabelStyle Style() const { return style_; }
  void SetStyle(TLabelStyle s);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  ui::TColor Color() const { return color_; }
  void SetColor(ui::TColor c);
  ui::TColor FontColor() const { return font_color_; }
  void SetFontColor(ui::TColor c);

  // One of the three drawings: where the text goes and in which colour.
  struct Pass {
    QRect rect;
    QColor color;
  };
  // The three passes for the current size, layout and style, in drawing order.
  std::vector<Pass> Passes() const;
  // The accelerator: focuses FocusControl when the character is the caption's accelerator
  // and everything allows it; true when handled.
  bool DialogChar(QChar c);
  // Re-fits the bounds to the caption (only with AutoSize).
  void AdjustBounds();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  int DrawFlags(bool measuring) const;
  QString LabelText(bool measuring) const;
  QRect MeasureText(const QRect& within) const;
  void UpdateShortcut();

  QString caption_;
  ui::Alignment alignment_ = ui::Alignment::Left;
  bool auto_size_ = true;
  ui::TColor color_high_ = ui::clWhite;
  ui::TColor color_shadow_ = ui::clBlack;
  int depth_high_ = 1;
  int depth_shadow_ = 1;
  QPointer<QWidget> focus_control_;
  ui::Layout layout_ = ui::Layout::Top;
  bool show_accel_char_ = true;
  TLabelStyle style_ = lsRaised;
  bool word_wrap_ = false;
  bool transparent_ = false;
  ui::TColor color_ = ui::clBtnFace;
  ui::TColor font_color_ = ui::clGray;
  QShortcut* shortcut_ = nullptr;
};

}  // namespace vorna::module
