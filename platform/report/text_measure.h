// Text measurement in millimetres for layout: widths, line height and word wrapping, from
// the font's metrics at a high resolution so that they hold on every output device.
#pragma once

#include <string>
#include <vector>

#include "platform/report/font_spec.h"

namespace vorna::report {

class TextMeasure {
 public:
  // Width of one line of text in millimetres.
  static double Width(const FontSpec& font, const std::string& text);
  // Distance from one line's top to the next one's, in millimetres.
  static double LineHeight(const FontSpec& font);
  // Breaks `text` into lines no wider than `width_mm`: at line breaks, then at blanks; a word
  // wider than the line is cut between characters. Blanks at a break are dropped. An empty
  // text gives no line.
  static std::vector<std::string> Wrap(const FontSpec& font, const std::string& text,
                                       double width_mm);
};

}  // namespace vorna::report
