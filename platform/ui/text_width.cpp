// Quick text widths.
#include "platform/ui/text_width.h"

namespace vorna::ui {

// Measures text by adding character advances cached on first use; -1 marks one not yet measured,
// since 0 is a valid advance.
TextWidths::TextWidths(const QFont& font) : font_(font), fm_(font) { advance_.fill(-1); }

int TextWidths::Of(const QString& text) {
  int w = 0;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u >= advance_.size()) return fm_.horizontalAdvance(text);
    int& a = advance_[u];
    if (a < 0) a = fm_.horizontalAdvance(c);
    w += a;
  }
  return w;
}

}  // namespace vorna::ui
