// ESC/P stream rendering of a job.
#include "platform/textprint/escp_render.h"

#include <unordered_map>

#include "platform/core/atomic_file.h"
#include "platform/textprint/sheet_layout.h"
#include "platform/textprint/style.h"

namespace vorna::textprint {

namespace {

constexpr char kEsc = 0x1B;

// Code points of bytes 0x80..0xFF in code page 850.
constexpr char16_t kCp850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// The inverse of kCp850High, built once on first use: entry 0 is U+00C7, so that character maps to
// byte 0x80.
const std::unordered_map<char32_t, char>& Cp850Map() {
  static const std::unordered_map<char32_t, char> map = [] {
    std::unordered_map<char32_t, char> m;
    for (int i = 0; i < 128; ++i) m[kCp850High[i]] = static_cast<char>(0x80 + i);
    return m;
  }();
  return map;
}

// What the printer is set to, so that only changes are sent.
struct PrinterState {
  // These defaults must agree with the printer's state after the ESC @ that opens the stream,
  // because SelectStyle sends nothing for a value that already matches.
  int cpi = 10;
  bool condensed = false;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool expanded = false;
};

// Sends only the differences between `state` and the wanted style, then updates `state`. The pitch
// comes from PitchOf, which gets both the style and the job's default.
void SelectStyle(std::string& out, PrinterState& state, unsigned style, int defaultCpi) {
  const int cpi = PitchOf(style, defaultCpi);
  // Base pitch and condensed mode that give the wanted pitch.
  int base = cpi;
  bool condensed = false;
  // Condensed printing narrows 10 cpi to about 17 and 12 cpi to 20, so these two pitches are a
  // base plus the condensed mode.
  if (cpi == 17) base = 10, condensed = true;
  if (cpi == 20) base = 12, condensed = true;
  if (base != state.cpi) {
    out += kEsc;
    // ESC P selects 10 cpi, ESC M 12 and ESC g 15; any base other than 10 or 12 ends up as 15.
    out += base == 10 ? 'P' : base == 12 ? 'M' : 'g';
    state.cpi = base;
  }
  if (condensed != state.condensed) {
    out += condensed ? '\x0F' : '\x12';
    state.condensed = condensed;
  }
  auto toggle = [&out](bool want, bool& have, const char* on, const char* off) {
    if (want == have) return;
    out += want ? on : off;
    have = want;
  };
  // The literals are split because a hex escape takes in every hex digit that follows: "\x1BE"
  // would be read as one escape. "-" and "W" are not hex digits, so the strings below need no
  // split.
  toggle((style & kBold) != 0, state.bold,
         "\x1B"
         "E",
         "\x1B"
         "F");
  toggle((style & kItalic) != 0, state.italic,
         "\x1B"
         "4",
         "\x1B"
         "5");
  toggle((style & kUnderline) != 0, state.underline, "\x1B-1", "\x1B-0");
  toggle((style & kExpanded) != 0, state.expanded, "\x1BW1", "\x1BW0");
}

}  // namespace

// Codes below 0x80 pass through unchanged, control characters included. A character that code page
// 850 lacks becomes '?'.
char ToCodePage850(char32_t ch) {
  if (ch < 0x80) return static_cast<char>(ch);
  const auto& map = Cp850Map();
  auto it = map.find(ch);
  return it == map.end() ? '?' : it->second;
}

std::string RenderEscP(const Job& job) {
  std::string all;
  RenderEscP(job, [&all](std::string_view chunk) { all += chunk; });
  return all;
}

// Writes the setup once, then the pages, handing the bytes to `sink` in pieces that must be joined
// in order.
void RenderEscP(const Job& job, const std::function<void(std::string_view)>& sink) {
  const JobSettings& settings = job.Settings();
  std::string out;
  out += "\x1B@";
  out += "\x1B(t";
  // The explicit length of 5 is needed because the zero bytes would otherwise end the string
  // early.
  out += std::string("\x03\x00\x01\x03\x00", 5);  // table 1 := PC850
  out += "\x1Bt";
  out += '\x01';
  // Line spacing is set before the page length, since ESC C counts lines at the spacing in force.
  out += settings.linesPerInch == 8 ? "\x1B"
                                      "0"
                                    : "\x1B"
                                      "2";
  const int pageLines = job.PageLines();
  // ESC C takes at most 127 lines. Longer pages use the form in inches, rounded up and capped at
  // 22: 130 lines at 8 per inch give 137 / 8 = 17.
  if (pageLines <= 127) {
    out +=
        "\x1B"
        "C";
    out += static_cast<char>(pageLines);
  } else {
    const int inches =
        std::min(22, (pageLines + settings.linesPerInch - 1) / settings.linesPerInch);
    out +=
        "\x1B"
        "C";
    out += '\0';
    out += static_cast<char>(inches);
  }

  // One state serves all pages, because a form feed does not reset the printer's style.
  PrinterState state;
  for (int p = 0; p < job.PageCount(); ++p) {
    const std::vector<TextRun> runs = LayoutPage(job.PageAt(p), settings);
    const int lastLine = job.PageAt(p).LastLine();
    std::size_t r = 0;
    // `r` only moves forward, so the runs must be ordered by line; one out of order would hold
    // back the rest of its page.
    for (int line = 1; line <= lastLine; ++line) {
      for (; r < runs.size() && runs[r].line == line; ++r) {
        const TextRun& run = runs[r];
        // Adding 8 rounds to the nearest unit: x = 5100 gives 300, sent low byte first as 0x2C
        // 0x01.
        const int position = (run.x + 8) / 17;  // units of 1/60 inch
        out += "\x1B$";
        out += static_cast<char>(position & 0xFF);
        out += static_cast<char>(position >> 8);
        SelectStyle(out, state, run.style, settings.defaultCpi);
        for (char32_t ch : run.text) out += ToCodePage850(ch);
      }
      // The last line gets no line feed, because the form feed after the loop moves the paper on.
      if (line < lastLine) out += "\r\n";
    }
    out += "\r\f";
    // Checked only between pages, so a piece holds whole pages and can exceed 32 KB.
    if (out.size() >= 32 * 1024) {
      sink(out);
      out.clear();
    }
  }
  if (!out.empty()) sink(out);
}

// The whole job is rendered in memory before the file is written. A FileError is turned into
// TextPrintError, and other exceptions pass through.
void WriteEscP(const Job& job, const std::string& path) {
  try {
    core::WriteFileAtomically(path, RenderEscP(job));
  } catch (const core::FileError& e) {
    throw TextPrintError(e.what());
  }
}

}  // namespace vorna::textprint
