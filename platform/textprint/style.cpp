// Pitch selection and character widths of the style flags.
#include "platform/textprint/style.h"

namespace vorna::textprint {

// Turns a style's pitch flags into one cpi value, and that into a character width in layout units.
bool IsSupportedPitch(int cpi) {
  return cpi == 10 || cpi == 12 || cpi == 15 || cpi == 17 || cpi == 20;
}

int PitchOf(unsigned style, int defaultCpi) {
  if (style & kPitch20) return 20;
  if (style & kPitch17) return 17;
  if (style & kPitch15) return 15;
  if (style & kPitch12) return 12;
  if (style & kPitch10) return 10;
  return defaultCpi;
}

int CharAdvance(unsigned style, int defaultCpi) {
  // At 12 cpi this is 1020 / 12 = 85 units, or 170 when expanded.
  const int advance = kUnitsPerInch / PitchOf(style, defaultCpi);
  return (style & kExpanded) ? 2 * advance : advance;
}

}  // namespace vorna::textprint
