// Style flags of the character-grid printer and the horizontal geometry they imply.
// Positions are measured in units of 1/1020 inch, which divides evenly by every pitch
// the printer offers (10, 12, 15, 17 and 20 characters per inch).
#pragma once

namespace vorna::textprint {

// Flags of PrintTextStyled; any combination may be passed.
enum StyleFlag : unsigned {
  kBold = 1,
  kItalic = 2,
  kUnderline = 4,
  kExpanded = 8,  // double-width characters at the selected pitch
  kPitch10 = 16,
  kPitch12 = 32,
  kPitch17 = 64,
  kPitch20 = 128,
  kPitch15 = 256,
};

// Every flag the printer knows; other bits are ignored.
constexpr unsigned kKnownStyleFlags = 511;

// Horizontal units per inch.
constexpr int kUnitsPerInch = 1020;

// True for the pitches a job may use as its default: 10, 12, 15, 17 and 20 cpi.
bool IsSupportedPitch(int cpi);

// The pitch (characters per inch) a style prints at. A style naming no pitch takes
// `defaultCpi`; a style naming several takes the narrowest of them (the highest cpi).
int PitchOf(unsigned style, int defaultCpi);

// Width of one character of `style` in units: 1020 / pitch, doubled when expanded.
// `defaultCpi` must be a supported pitch.
int CharAdvance(unsigned style, int defaultCpi);

}  // namespace vorna::textprint
