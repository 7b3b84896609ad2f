// Raw printer stream for dot-matrix printers speaking Epson ESC/P (ESC/P 2 for the code
// page and 15 cpi). Characters are sent in code page 850, which holds every Portuguese
// letter; a character outside it is sent as "?".
//
// The stream: ESC @ (reset), ESC ( t assigning PC850 to table 1 and ESC t 1 selecting it,
// ESC 2 or ESC 0 for 1/6" or 1/8" line spacing, ESC C with the page length (in lines up to
// 127, else in inches). Then per page, per line from 1 to the last line printed on: each run
// placed with ESC $ (absolute position in 1/60") and preceded by the style changes it needs
// (pitch: ESC P 10, ESC M 12, ESC g 15, ESC P+SI 17, ESC M+SI 20 cpi, DC2 ending condensed;
// ESC E/F bold, ESC 4/5 italic, ESC - 1/0 underline, ESC W 1/0 expanded); CR LF between
// lines; CR FF after every page, the last included, so the form is ejected.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/textprint/job.h"

namespace vorna::textprint {

// The raw stream of the whole job. A job without pages gives the set-up commands only.
std::string RenderEscP(const Job& job);

// The same stream in pieces as it is rendered (whole pages, about 32 KB each), for a
// destination that can take it while the rest is rendered.
void RenderEscP(const Job& job, const std::function<void(std::string_view)>& sink);

// Writes RenderEscP(job) to `path` (a file or a printer device such as /dev/usb/lp0).
// Throws TextPrintError when it cannot be written.
void WriteEscP(const Job& job, const std::string& path);

// The code-page-850 byte of a code point; '?' for one not in the code page.
char ToCodePage850(char32_t ch);

}  // namespace vorna::textprint
