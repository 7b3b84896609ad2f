// Tool bar: lays its controls out from left to right in creation order, each at the bar's
// button height, skipping hidden ones; dividers are narrow gaps with a vertical line.
#pragma once

#include <QWidget>

#include "platform/ui/align.h"
#include "platform/ui/types.h"

namespace vorna::ui {

class ToolBar : public QWidget {
  Q_OBJECT

 public:
  // A tool bar is aligned to the top of its parent unless told otherwise.
  ToolBar(QWidget* parent, const QString& name);

  void SetColor(TColor color);
  void SetButtonSize(int width, int height);
  int ButtonWidth() const { return button_width_; }
  int ButtonHeight() const { return button_height_; }
  void SetFlat(bool on) { flat_ = on; }
  bool Flat() const { return flat_; }
  void SetShowHints(bool on) { show_hints_ = on; }
  bool ShowHints() const { return show_hints_; }
  void SetAlign(Align a) { vorna::ui::SetAlign(this, a); }
  // Places the controls now (also done on every resize and child change).
  void Relayout();

 protected:
  bool event(QEvent* e) override;

 private:
  int button_width_ = 23;
  int button_height_ = 22;
  bool flat_ = false;
  bool show_hints_ = true;
  bool busy_ = false;
};

// A divider between groups of tool-bar buttons.
class ToolDivider : public QWidget {
  Q_OBJECT

 public:
  ToolDivider(QWidget* parent, const QString& name, int width = 8);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace vorna::ui
