// Conversion between virtual key codes, shortcut values and Qt keys.
#include "platform/ui/shortcut.h"

#include <QKeyEvent>

namespace vorna::ui {

// Translates keys between Qt codes and virtual key codes and packs them with modifier bits into
// one integer. ShortCutFromEvent goes from a key event through VirtualKeyFromQt to MakeShortCut,
// and ToKeySequence unpacks the integer through QtKeyFromVirtual. The two key tables are not exact
// inverses: Backtab and the keypad's Enter fold into Tab and Return, and minus, comma and period
// are mapped only towards virtual codes. CharFromEvent works apart from both, on the Qt key and
// the event's text.
int VirtualKeyFromQt(int k) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;  // same codes as 'A'..'Z'
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return k;
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Minus:
      return 0xBD;
    case Qt::Key_Comma:
      return 0xBC;
    case Qt::Key_Period:
      return 0xBE;
    default:
      return 0;
  }
}

int QtKeyFromVirtual(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  // VK_F1 + 23 is F24, the same upper end as in VirtualKeyFromQt.
  if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key_F1 + (vk - VK_F1);
  switch (vk) {
    case VK_BACK:
      return Qt::Key_Backspace;
    case VK_TAB:
      return Qt::Key_Tab;
    case VK_RETURN:
      return Qt::Key_Return;
    case VK_ESCAPE:
      return Qt::Key_Escape;
    case VK_SPACE:
      return Qt::Key_Space;
    case VK_PRIOR:
      return Qt::Key_PageUp;
    case VK_NEXT:
      return Qt::Key_PageDown;
    case VK_END:
      return Qt::Key_End;
    case VK_HOME:
      return Qt::Key_Home;
    case VK_LEFT:
      return Qt::Key_Left;
    case VK_UP:
      return Qt::Key_Up;
    case VK_RIGHT:
      return Qt::Key_Right;
    case VK_DOWN:
      return Qt::Key_Down;
    case VK_INSERT:
      return Qt::Key_Insert;
    case VK_DELETE:
      return Qt::Key_Delete;
    default:
      return Qt::Key_unknown;
  }
}

ShortCut ShortCutFromEvent(const QKeyEvent& e) {
  const int vk = VirtualKeyFromQt(e.key());
  // A modifier pressed alone has no table entry, so it gives 0 instead of a value made of modifier
  // bits only.
  if (vk == 0) return 0;
  const Qt::KeyboardModifiers m = e.modifiers();
  return MakeShortCut(vk, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier);
}

QKeySequence ToKeySequence(ShortCut sc) {
  if (sc == 0) return {};
  // The key sits in the low byte, below the modifier bits: 16430 is 0x402E, which splits into 0x2E
  // (Delete) and Ctrl.
  const int key = QtKeyFromVirtual(sc & 0xFF);
  if (key == Qt::Key_unknown) return {};
  int mods = 0;
  if (sc & scShift) mods |= Qt::ShiftModifier;
  if (sc & scCtrl) mods |= Qt::ControlModifier;
  if (sc & scAlt) mods |= Qt::AltModifier;
  return QKeySequence(key | mods);
}

QChar CharFromEvent(const QKeyEvent& e) {
  const int k = e.key();
  const bool ctrl = e.modifiers() & Qt::ControlModifier;
  const bool alt = e.modifiers() & Qt::AltModifier;
  // These keys are settled before the general modifier tests, so Ctrl+Enter still gives 13, while
  // Alt+Enter and Ctrl+Tab type nothing.
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return alt ? QChar() : QChar(13);
    case Qt::Key_Escape:
      return QChar(27);
    case Qt::Key_Backspace:
      return QChar(8);
    case Qt::Key_Tab:
      return ctrl ? QChar() : QChar(9);
    default:
      break;
  }
  if (alt) return QChar();
  if (ctrl) {
    // Counts from A as 1, so Ctrl+M gives 13, the same character as Enter.
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return QChar(k - Qt::Key_A + 1);
    return QChar();
  }
  const QString text = e.text();
  // Control characters in the event's text, 127 included, count as typing nothing.
  if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127) return QChar();
  return text.at(0);
}

}  // namespace vorna::ui
