// Text helpers; case mapping works on the two-byte UTF-8 forms of U+00C0..U+00FE.
#include "platform/core/text.h"

namespace vorna::core {
namespace {

// Lower-case Latin-1 letters are U+00E0..U+00FE (except U+00F7 '÷'); their capitals are
// 0x20 below (U+00D7 '×' is not a letter). In UTF-8 both are 0xC3 followed by 0x80..0xBF.
std::string MapCase(std::string_view s, bool upper) {
  // The mapping swaps bytes in place and never adds or drops one, so the result has the same byte
  // length as the input; SameText depends on that.
  std::string out(s);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (upper && c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 32);
    } else if (!upper && c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      const unsigned char n = static_cast<unsigned char>(out[i + 1]);
      // For example 'ç' is C3 A7, and A7 - 20 = 87 (hex) gives C3 87, 'Ç'. The range stops at 0xBE
      // because the capital of 0xBF (U+00FF) lies outside this block.
      if (upper && n >= 0xA0 && n <= 0xBE && n != 0xB7)
        out[i + 1] = static_cast<char>(n - 0x20);
      else if (!upper && n >= 0x80 && n <= 0x9E && n != 0x97)
        out[i + 1] = static_cast<char>(n + 0x20);
      // The second byte belongs to the pair just handled, changed or not, so the loop must not
      // look at it again.
      ++i;
    }
  }
  return out;
}

// Without the cast, a signed char would make the bytes of accented letters negative, and they
// would be trimmed as blanks.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string AnsiUpperCase(std::string_view s) { return MapCase(s, true); }
std::string AnsiLowerCase(std::string_view s) { return MapCase(s, false); }

std::string AsciiUpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string TrimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && IsTrimmed(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && IsTrimmed(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) {
  // The second loop stops at b, so text made only of blanks ends with b == e and yields an empty
  // string.
  std::size_t b = 0, e = s.size();
  while (b < e && IsTrimmed(s[b])) ++b;
  while (e > b && IsTrimmed(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // find reports an empty pattern at pos itself, so the loop below would never move forward.
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  for (;;) {
    const std::size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) break;
    out.append(s.substr(pos, hit - pos));
    out.append(to);
    // The search resumes after the match in the source: "aaa" with "aa" replaced by "b" gives
    // "ba".
    pos = hit + from.size();
  }
  out.append(s.substr(pos));
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AnsiUpperCase(a) == AnsiUpperCase(b);
}

}  // namespace vorna::core
