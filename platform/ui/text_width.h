// TextWidths: quick text widths for grid cells and column sizing. Latin-1 text is the sum of
// its characters' advances, each measured once per font; other text is shaped whole. Shaping
// is most of the cost of measuring a short cell text, and kerning moves such a width by a
// pixel or two at most.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <array>

namespace vorna::ui {

class TextWidths {
 public:
  explicit TextWidths(const QFont& font);

  const QFont& Font() const { return font_; }
  const QFontMetrics& Metrics() const { return fm_; }
  int Of(const QString& text);

 private:
  QFont font_;
  QFontMetrics fm_;
  std::array<int, 256> advance_;
};

}  // namespace vorna::ui
