// Pop-up menus and their items. An item has a caption with an "&" accelerator, an optional
// shortcut in the platform's integer form, enabled and visible states, and a click handler;
// a caption of "-" makes a separator. The shortcuts are dispatched by the form that contains
// the focused control (see Form), so they work whatever control has the focus.
#pragma once

#include <QAction>
#include <QMenu>
#include <vector>

#include "platform/ui/shortcut.h"
#include "platform/ui/types.h"

namespace vorna::ui {

class MenuItem;

class PopupMenu : public QMenu {
  Q_OBJECT

 public:
  PopupMenu(QWidget* owner, const QString& name);

  std::vector<MenuItem*> Items() const;
  int Count() const { return static_cast<int>(Items().size()); }
  MenuItem* Item(int index) const { return Items().at(static_cast<size_t>(index)); }
  // The first enabled item with this shortcut, or nullptr.
  MenuItem* FindShortCut(ShortCut sc) const;
  // Shows the menu at a global position.
  void Popup(const QPoint& globalPos) { popup(globalPos); }
};

class MenuItem : public QAction {
  Q_OBJECT

 public:
  MenuItem(PopupMenu* menu, const QString& name, const QString& caption = {},
           ShortCut shortcut = 0);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  ShortCut GetShortCut() const { return shortcut_; }
  void SetShortCut(ShortCut sc);
  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool on) { setEnabled(on); }
  bool Visible() const { return isVisible(); }
  void SetVisible(bool on) { setVisible(on); }
  bool IsSeparator() const { return caption_ == QLatin1String("-"); }

  NotifyEvent OnClick;
  // Runs the click handler when the item is enabled. Exceptions reach the caller.
  void Click();

 private:
  QString caption_;
  ShortCut shortcut_ = 0;
};

// Gives a widget a pop-up menu: right-click shows it, and its shortcuts work while the focus
// is on the widget or inside it. nullptr removes it.
void SetPopupMenu(QWidget* widget, PopupMenu* menu);
PopupMenu* PopupMenuOf(const QWidget* widget);

}  // namespace vorna::ui
