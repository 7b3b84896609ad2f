// Colour conversions between the 0x00BBGGRR form and Qt.
#include "platform/ui/types.h"

#include <QApplication>
#include <QPalette>

namespace vorna::ui {

// Turns 0x00BBGGRR values into QColor and back, looking up those with the clSystem bit in the
// application's palette at each call, with the button colour for any not listed.
QColor ToQColor(TColor c) {
  if (c & clSystem) {
    const QPalette pal = QApplication::palette();
    switch (c) {
      case clWindowText:
        return pal.color(QPalette::WindowText);
      case clWindow:
        return pal.color(QPalette::Base);
      case clHighlight:
        return pal.color(QPalette::Highlight);
      case clHighlightText:
        return pal.color(QPalette::HighlightedText);
      case clGrayText:
        return pal.color(QPalette::Disabled, QPalette::Text);
      case clWindowFrame:
        return pal.color(QPalette::Shadow);
      case clBtnFace:
      default:
        return pal.color(QPalette::Button);
    }
  }
  // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Alpha is dropped.
TColor FromQColor(const QColor& c) {
  return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
         (static_cast<TColor>(c.blue()) << 16);
}

}  // namespace vorna::ui
