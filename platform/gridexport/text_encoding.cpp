// UTF-8 decoding with replacement of invalid sequences, and the cut at a cell's length.
#include "platform/gridexport/text_encoding.h"

namespace vorna::gridexport {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; an invalid sequence yields U+FFFD and
// skips one byte.
char32_t Decode(std::string_view text, std::size_t& i) {
  auto b = static_cast<unsigned char>(text[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  // The lead byte gives the length and the first payload bits; min is the smallest code point that
  // needs that length.
  int len = 0;
  char32_t cp = 0, min = 0;
  if ((b & 0xE0) == 0xC0) {
    len = 2, cp = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    len = 3, cp = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    len = 4, cp = b & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + len > text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is decoded afresh: C3
      // 41 gives U+FFFD and then A.
      ++i;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 through 0x82 to 0x20AC.
    cp = (cp << 6) | (c & 0x3F);
  }
  // Rejects overlong forms such as C0 80, which decodes to 0 and so falls below its min of 0x80,
  // values past Unicode's end, and surrogates, which UTF-8 excludes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += len;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// In ASCII one byte is one UTF-16 unit, so the size check is exact. False only means that the
// slower decoding has to decide.
bool IsPlainAscii(std::string_view text, std::size_t max_units) {
  if (text.size() > max_units) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

bool IsCleanUtf8(std::string_view text, std::size_t max_units) {
  if (IsPlainAscii(text, max_units)) return true;
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      ++units;
      continue;
    }
    const std::size_t at = i;
    const char32_t cp = Decode(text, i);
    // Decode returns U+FFFD both for a bad sequence and for a genuine U+FFFD in the text; only the
    // latter has the bytes EF BF BD.
    if (cp == kReplacement && text.substr(at, 3) != "\xEF\xBF\xBD") return false;
    units += cp >= 0x10000 ? 2 : 1;
  }
  return units <= max_units;
}

std::string CleanUtf8(std::string_view text, std::size_t max_units) {
  if (IsPlainAscii(text, max_units)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = Decode(text, i);
    std::size_t n = cp >= 0x10000 ? 2 : 1;
    // Checked before appending, so a character needing two units is left out whole when one unit
    // remains.
    if (units + n > max_units) break;
    units += n;
    AppendUtf8(out, cp);
  }
  return out;
}

std::u16string ToUtf16(std::string_view text, std::size_t max_units) {
  std::u16string out;
  // No byte yields more than one unit, so the byte count is an upper bound.
  out.reserve(text.size() < max_units ? text.size() : max_units);
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = Decode(text, i);
    if (cp >= 0x10000) {
      if (out.size() + 2 > max_units) break;
      // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      if (out.size() + 1 > max_units) break;
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

}  // namespace vorna::gridexport
