// Pop-up menus and menu items.
#include "platform/ui/menu.h"

#include <QPointer>
#include <QVariant>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace vorna::ui {

// Menus whose items are Qt actions, plus the link between a widget and its menu. Choosing an item
// goes from Qt's triggered signal through Run to Click, which calls OnClick. Items() rebuilds its
// list from the menu's actions at each call, and FindShortCut searches that list. SetPopupMenu
// stores the menu as a dynamic property of the widget, where PopupMenuOf reads it back.
PopupMenu::PopupMenu(QWidget* owner, const QString& name) : QMenu(owner) {
  RegisterComponent(this, name);
}

std::vector<MenuItem*> PopupMenu::Items() const {
  std::vector<MenuItem*> out;
  for (QAction* a : actions())
    if (auto* m = qobject_cast<MenuItem*>(a)) out.push_back(m);
  return out;
}

MenuItem* PopupMenu::FindShortCut(ShortCut sc) const {
  // Zero means no shortcut. Without this test the lookup would return the first enabled item that
  // has none.
  if (sc == 0) return nullptr;
  for (MenuItem* m : Items())
    if (m->GetShortCut() == sc && m->isEnabled()) return m;
  return nullptr;
}

MenuItem::MenuItem(PopupMenu* menu, const QString& name, const QString& caption, ShortCut shortcut)
    : QAction(menu) {
  RegisterComponent(this, name);
  // Our forms dispatch the shortcuts; Qt's own map only serves the open menu.
  setShortcutContext(Qt::WidgetShortcut);
  SetCaption(caption);
  SetShortCut(shortcut);
  menu->addAction(this);
  connect(this, &QAction::triggered, this, [this] { Run(this, [this] { Click(); }); });
}

void MenuItem::SetCaption(const QString& caption) {
  caption_ = caption;
  // Set both ways, so replacing a "-" caption with text turns the separator back into a normal
  // item.
  setSeparator(caption == QLatin1String("-"));
  setText(caption);
}

void MenuItem::SetShortCut(ShortCut sc) {
  shortcut_ = sc;
  setShortcut(ToKeySequence(sc));
}

void MenuItem::Click() {
  if (isEnabled() && OnClick) OnClick(this);
}

namespace {
constexpr const char* kPopupProperty = "vornaPopupMenu";
}

void SetPopupMenu(QWidget* widget, PopupMenu* menu) {
  widget->setProperty(kPopupProperty, QVariant::fromValue<QObject*>(menu));
  if (qobject_cast<Form*>(widget)) return;  // forms show it from contextMenuEvent
  widget->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
  // Drops the connection of an earlier call, or one right-click would open a menu for each call
  // made. It removes every receiver of this signal on the widget.
  QObject::disconnect(widget, &QWidget::customContextMenuRequested, nullptr, nullptr);
  if (menu) {
    // The guard becomes null when the menu is destroyed, and a right-click then does nothing.
    QPointer<PopupMenu> guard(menu);
    QObject::connect(widget, &QWidget::customContextMenuRequested, widget,
                     [widget, guard](const QPoint& pos) {
                       if (guard) guard->Popup(widget->mapToGlobal(pos));
                     });
  }
}

PopupMenu* PopupMenuOf(const QWidget* widget) {
  return qobject_cast<PopupMenu*>(widget->property(kPopupProperty).value<QObject*>());
}

}  // namespace vorna::ui
