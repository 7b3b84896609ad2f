// Delivery of control events.
#include "platform/ui/control.h"

#include "platform/ui/application.h"
#include "platform/ui/shortcut.h"

namespace vorna::ui {

namespace {
// The excluded reasons mean that the window was activated or a popup or menu bar took the focus,
// not that the user went to another control. Tab, mouse and programmatic focus changes all pass.
bool MovesBetweenControls(QFocusEvent* e) {
  const Qt::FocusReason r = e->reason();
  return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason &&
         r != Qt::MenuBarFocusReason;
}
}  // namespace

ShiftState ShiftFromModifiers(Qt::KeyboardModifiers m) {
  ShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  return s;
}

void ControlEvents::DoEnter(QObject* self, QFocusEvent* e) {
  // Run keeps a handler's exception from reaching Qt's event code.
  if (OnEnter && MovesBetweenControls(e)) Run(self, [&] { OnEnter(self); });
}

void ControlEvents::DoExit(QObject* self, QFocusEvent* e) {
  if (OnExit && MovesBetweenControls(e)) Run(self, [&] { OnExit(self); });
}

void ControlEvents::DoNotify(QObject* self, const NotifyEvent& handler) {
  if (handler) Run(self, [&] { handler(self); });
}

// OnKeyDown goes first, and a handler that zeroes key ends the delivery, so OnKeyPress does not
// run for that key. Keys without a virtual key code or a character skip the matching event. True
// tells the caller not to pass the key to the base class.
bool ControlEvents::DoKeyPress(QObject* self, QKeyEvent* e) {
  if (OnKeyDown) {
    int key = VirtualKeyFromQt(e->key());
    if (key != 0) {
      Run(self, [&] { OnKeyDown(self, key, ShiftFromModifiers(e->modifiers())); });
      if (key == 0) return true;
    }
  }
  if (OnKeyPress) {
    QChar ch = CharFromEvent(*e);
    if (!ch.isNull()) {
      Run(self, [&] { OnKeyPress(self, ch); });
      if (ch.isNull()) return true;
    }
  }
  return false;
}

}  // namespace vorna::ui
