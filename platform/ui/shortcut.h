// Shortcut values in the platform's integer form (virtual key code plus 0x2000 Shift,
// 0x4000 Ctrl, 0x8000 Alt: Ins is 45, Alt+Enter 32781, Ctrl+Del 16430) and their conversion
// to and from Qt key events.
#pragma once

#include <QKeySequence>
#include <QString>

class QKeyEvent;

namespace vorna::ui {

using ShortCut = int;

constexpr ShortCut scShift = 0x2000;
constexpr ShortCut scCtrl = 0x4000;
constexpr ShortCut scAlt = 0x8000;

// Virtual key codes used by the module's windows.
enum VirtualKey : int {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_F1 = 0x70,
  VK_F3 = 0x72,
  VK_F4 = 0x73,
  VK_F12 = 0x7B,
};

// The virtual key code of a Qt key (Qt::Key_F3 gives 114); 0 when it has none.
int VirtualKeyFromQt(int qtKey);
// The Qt key of a virtual key code; Qt::Key_unknown when there is none.
int QtKeyFromVirtual(int vk);
// The shortcut value of a key event (key plus modifiers); 0 for a bare modifier key.
ShortCut ShortCutFromEvent(const QKeyEvent& e);
// The shortcut as a Qt key sequence (for display in menus); empty for 0.
QKeySequence ToKeySequence(ShortCut sc);
// Builds a shortcut from a key code and modifiers, as the platform's ShortCut() does.
constexpr ShortCut MakeShortCut(int vk, bool shift = false, bool ctrl = false, bool alt = false) {
  return vk | (shift ? scShift : 0) | (ctrl ? scCtrl : 0) | (alt ? scAlt : 0);
}
// The character a key event types, as the platform's character messages give it: Enter is
// 13, Esc 27, Backspace 8, Tab 9, Ctrl+letter the control code (Ctrl+C is 3); 0 when the
// key types nothing (arrows, function keys, Delete).
QChar CharFromEvent(const QKeyEvent& e);

}  // namespace vorna::ui
