// Panel, bevel and group box: containers and frame lines of a window.
#pragma once

#include <QFrame>
#include <QGroupBox>

#include "platform/ui/align.h"
#include "platform/ui/types.h"

namespace vorna::ui {

// Declares the containers and separators of a window, each a thin layer over a Qt widget with the
// same style of setters and getters. Panel and Bevel keep their state in fields that their
// paintEvent or getters read, while GroupBox relies on Qt's own title.
enum class PanelBevel { None, Lowered, Raised };

class Panel : public QFrame {
  Q_OBJECT

 public:
  Panel(QWidget* parent, const QString& name);

  void SetColor(TColor color);
  TColor Color() const { return color_; }
  void SetBevelOuter(PanelBevel bevel);
  void SetCaption(const QString& caption);
  QString Caption() const { return caption_; }
  // The qualified name is needed because this member hides the free function of the same name.
  void SetAlign(Align a) { vorna::ui::SetAlign(this, a); }
  // Reads the panel's own hidden flag, so a panel in a window that is not on screen can still
  // report true, where isVisible() would not.
  bool Visible() const { return !isHidden(); }
  void SetVisible(bool on) { setVisible(on); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  // The palette is changed only by SetColor; until then Color() reports this default.
  TColor color_ = clBtnFace;
  QString caption_;
};

enum class BevelShape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };

// A frame line drawn lowered (dark line, then light line), as a window's separators are.
class Bevel : public QWidget {
  Q_OBJECT

 public:
  Bevel(QWidget* parent, const QString& name);
  void SetShape(BevelShape shape);
  BevelShape Shape() const { return shape_; }
  void SetAlign(Align a) { vorna::ui::SetAlign(this, a); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  BevelShape shape_ = BevelShape::Box;
};

// The caption is Qt's title itself, with no second copy to keep in step.
class GroupBox : public QGroupBox {
  Q_OBJECT

 public:
  GroupBox(QWidget* parent, const QString& name, const QString& caption = {});
  QString Caption() const { return title(); }
  void SetCaption(const QString& caption) { setTitle(caption); }
  void SetAlign(Align a) { vorna::ui::SetAlign(this, a); }
};

}  // namespace vorna::ui
