// Physical layout of a page: where each character lands on the sheet. A print starts at
// the horizontal position of its column in the default pitch and advances by the width of
// its own style (a 12 cpi or expanded print is wider than its cells), so every field sits
// at its designed column whatever was printed before it on the line. Where prints overlap,
// the later one wins: a character of an earlier print that any character of a later print
// (blanks included) covers, even in part, is left out. For pages printed in the default pitch only
// this is exactly the cell grid of Page::Resolve. The PDF, printer, preview and ESC/P renderers all
// draw from this layout.
#pragma once

#include <string>
#include <vector>

#include "platform/textprint/job.h"
#include "platform/textprint/style.h"

namespace vorna::textprint {

// A stretch of characters of one print, drawn left to right at `advance` units apart.
struct TextRun {
  int line = 0;
  int x = 0;        // left edge, units (1/1020 inch) from the left edge of the form
  int advance = 0;  // width of one character, units
  unsigned style = 0;
  std::u32string text;  // never starts or ends with a blank
};

// Width of the form in units: columns at the default pitch.
int SheetWidth(const JobSettings& settings);
// Height of one line in units (the same 1/1020 inch as across).
inline int LineHeight(const JobSettings& settings) { return kUnitsPerInch / settings.linesPerInch; }

// Runs of a page, sorted by line and then by x. Characters whose right edge would pass the
// right edge of the form are cut off.
std::vector<TextRun> LayoutPage(const Page& page, const JobSettings& settings);

}  // namespace vorna::textprint
