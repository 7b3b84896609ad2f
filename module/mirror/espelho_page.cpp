// The split print of body texts.
#include "module/mirror/espelho_page.h"

#include "module/mirror/mirror_text.h"

namespace vorna::module::mirror {

// Prints one text over several grid lines and leaves the cursor on the line of the last segment,
// not below it, so the caller advances once more. With the cursor on 10, "A\r\nB" prints A on 10
// and B on 11, and both the cursor and the body count grow by 1.
void PrintSplitText(contract::EspelhoTextPrinter& printer, const std::string& text, int& cursor,
                    int& bodyLines) {
  std::string plain = StripAccents(text);
  std::erase(plain, '\n');
  std::size_t start = 0;
  for (;;) {
    const std::size_t cr = plain.find('\r', start);
    const std::string segment =
        plain.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
    if (!segment.empty()) printer.PrintText(cursor, 9, segment);
    if (cr == std::string::npos) break;
    ++cursor;
    ++bodyLines;
    start = cr + 1;
  }
}

}  // namespace vorna::module::mirror
