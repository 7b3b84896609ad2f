// EspelhoPage: the page being laid out on the host form's text printer, with the line cursor
// (line of the next body line) and the body line count (item, discount and observation
// lines printed so far). Both are reset for every invoice.
#pragma once

#include <string>
#include <string_view>

#include "module/contract/espelho_form.h"

namespace vorna::module::mirror {

// Prints `text` at column 9 from line `cursor`: accents stripped, line feeds removed, one
// line per carriage-return-separated segment (an empty segment prints nothing). Every
// carriage return advances `cursor` and `bodyLines` by 1, a final one included.
void PrintSplitText(contract::EspelhoTextPrinter& printer, const std::string& text, int& cursor,
                    int& bodyLines);

class EspelhoPage {
 public:
  EspelhoPage(contract::EspelhoTextPrinter& printer, int firstBodyLine)
      : printer(printer), cursor(firstBodyLine) {}

  void Text(int line, int column, std::string_view text) { printer.PrintText(line, column, text); }
  void Styled(int line, int column, unsigned style, std::string_view text) {
    printer.PrintTextStyled(line, column, style, text);
  }
  void SplitText(const std::string& text) { PrintSplitText(printer, text, cursor, bodyLines); }
  // Advances the cursor, and the body line count when `countLine`.
  void Advance(bool countLine = true) {
    ++cursor;
    if (countLine) ++bodyLines;
  }

  contract::EspelhoTextPrinter& printer;
  int cursor;
  int bodyLines = 0;
};

}  // namespace vorna::module::mirror
