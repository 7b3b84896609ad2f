// Text routines of the mirror layouts.
#include "module/mirror/mirror_text.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace vorna::module::mirror {
namespace {

// Length of the UTF-8 sequence at `i`, or 0 for a byte that starts no valid sequence.
std::size_t SequenceAt(std::string_view s, std::size_t i) {
  // Plain char may be signed, and a byte from 0x80 up would then be negative and spoil the
  // comparisons and shifts below.
  const auto b = static_cast<unsigned char>(s[i]);
  // The high bits of the first byte give the number of bytes that follow: 0xC3 shifted right by 5
  // is 0x6, so one more is expected. A continuation byte such as 0xA7 matches no pattern and
  // yields -1.
  const int extra = b < 0x80           ? 0
                    : (b >> 5) == 0x6  ? 1
                    : (b >> 4) == 0xE  ? 2
                    : (b >> 3) == 0x1E ? 3
                                       : -1;
  // The sign is tested first, so the cast sees no negative number. The second test rejects a
  // sequence cut off by the end of the text before the loop reads its bytes.
  if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return 0;
  for (int k = 1; k <= extra; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return 1 + static_cast<std::size_t>(extra);
}

// Decodes UTF-8; a byte that starts no valid sequence is taken as a Latin-1 character.
std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = SequenceAt(s, i);
    if (len == 0) {
      out.push_back(b);
      ++i;
      continue;
    }
    // The mask drops the length bits of the first byte, and each further byte adds six bits. For
    // 0xC3 0xA7 this gives 3, then 3 * 64 + 39 = 231, the code of "ç".
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < len; ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += len;
  }
  return out;
}

// The reverse of Decode: the size of the code point selects one to four bytes. 231 is below 0x800
// and becomes 0xC0 | 3 and 0x80 | 39, that is 0xC3 0xA7.
std::string Encode(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Built on the first call and then shared. Each entry maps one character to exactly one, so a
// replacement does not shift the columns of the grid; "Æ" (198) becomes a single "A".
const std::unordered_map<char32_t, char>& AccentTable() {
  static const std::unordered_map<char32_t, char> table = [] {
    std::unordered_map<char32_t, char> t;
    auto set = [&t](std::initializer_list<char32_t> cps, char to) {
      for (char32_t c : cps) t[c] = to;
    };
    // Both ends are included.
    auto range = [&t](char32_t from, char32_t to, char ch) {
      for (char32_t c = from; c <= to; ++c) t[c] = ch;
    };
    set({34, 39, 163, 164, 169, 172, 177, 182, 188, 189, 190, 191, 222, 247, 254, 8221, 8224, 8225},
        ' ');
    range(192, 198, 'A');
    set({166, 170}, 'a');
    range(224, 230, 'a');
    set({199}, 'C');
    set({162, 231}, 'c');
    set({208}, 'D');
    range(200, 203, 'E');
    range(232, 235, 'e');
    set({161}, 'I');
    range(204, 207, 'I');
    range(236, 239, 'i');
    set({209}, 'N');
    set({241}, 'n');
    range(210, 214, 'O');
    set({216}, 'O');
    set({167, 176, 186, 248}, 'o');
    range(242, 246, 'o');
    range(217, 219, 'U');
    set({181}, 'u');
    range(249, 251, 'u');
    set({221, 376}, 'Y');
    set({165, 253, 255}, 'y');
    set({338}, 'R');
    set({339, 352}, 'S');
    set({381}, 'Z');
    set({382}, 'z');
    set({223}, 'b');
    set({402}, 'f');
    set({178}, '2');
    set({179}, '3');
    return t;
  }();
  return table;
}

// Gathers the bits of all bytes, so the result reaches 0x80 as soon as one byte has its high bit
// set. An empty text counts as ASCII.
bool IsAscii(std::string_view s) {
  unsigned char any = 0;
  for (char c : s) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

}  // namespace

// Plain ASCII, the usual case, is one byte a character and needs no decoding.

std::size_t Length(std::string_view text) {
  if (IsAscii(text)) return text.size();
  std::size_t characters = 0;
  // A byte that starts no sequence counts as one character, and the step of at least 1 keeps the
  // loop moving. "ção" has five bytes and gives 3.
  for (std::size_t i = 0; i < text.size(); ++characters)
    i += std::max<std::size_t>(SequenceAt(text, i), 1);
  return characters;
}

std::string Copy(std::string_view text, std::size_t start, std::size_t count) {
  // Keeps start - 1 from wrapping around for a start of 0.
  if (start < 1) start = 1;
  if (IsAscii(text))
    return start > text.size() ? std::string() : std::string(text.substr(start - 1, count));
  // Well-formed UTF-8 is cut where its characters begin.
  const std::size_t end = count > text.size() ? text.size() + start : start - 1 + count;
  std::size_t i = 0, from = 0, character = 0;
  bool wellFormed = true;
  // Walks by character and notes the byte where the piece begins. For "ação" with start 2 and
  // count 2, the end is 3, the piece begins at byte 1 and the walk stops at byte 5, which gives
  // "çã". Only the characters walked over decide whether the text is well formed; bytes after the
  // piece do not matter.
  for (; i < text.size() && character < end; ++character) {
    if (character == start - 1) from = i;
    const std::size_t len = SequenceAt(text, i);
    wellFormed &= len > 0;
    i += std::max<std::size_t>(len, 1);
  }
  if (wellFormed)
    return character < start ? std::string() : std::string(text.substr(from, i - from));
  // A byte read as Latin-1 is written back as UTF-8.
  const std::u32string cps = Decode(text);
  if (start < 1) start = 1;
  // Past the end the result is empty; without this test substr could throw.
  if (start > cps.size()) return {};
  return Encode(std::u32string_view(cps).substr(start - 1, count));
}

namespace {

// The result is a view into the argument and must not outlive it. A text that is empty or all
// spaces gives an empty view.
std::string_view WithoutSpaces(std::string_view text) {
  const std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// `text` without its outer spaces, with `pad` blanks before or after it.
std::string Padded(std::string_view text, int width, bool before) {
  // The pad is counted on the text before trimming: " ab" in width 5 gets two blanks and then
  // "ab". Callers that need the full width pass a value without outer spaces.
  const auto len = static_cast<long>(Length(text));
  // A text longer than the width gets no pad and is not cut, so it runs into the columns that
  // follow.
  const auto pad = static_cast<std::size_t>(width > len ? width - len : 0);
  const std::string_view trimmed = WithoutSpaces(text);
  std::string out;
  out.reserve(pad + trimmed.size());
  if (before) out.append(pad, ' ');
  out.append(trimmed);
  if (!before) out.append(pad, ' ');
  return out;
}

}  // namespace

std::string TrimSpaces(std::string_view text) { return std::string(WithoutSpaces(text)); }

std::string AlignRight(std::string_view text, int width) { return Padded(text, width, true); }

std::string AlignLeft(std::string_view text, int width) { return Padded(text, width, false); }

std::string StripAccents(std::string_view text) {
  if (IsAscii(text)) {  // of ASCII the table holds only the two quotes
    std::string out(text);
    for (char& c : out)
      if (c == '"' || c == '\'') c = ' ';
    return out;
  }
  std::u32string cps = Decode(text);
  const auto& table = AccentTable();
  // Replaces characters in place on decoded code points, since an accented letter takes several
  // bytes in UTF-8 and its plain letter only one: "Ação" becomes "Acao".
  for (char32_t& c : cps) {
    auto it = table.find(c);
    if (it != table.end()) c = static_cast<char32_t>(it->second);
  }
  return Encode(cps);
}

std::string FormataCgcCliente(std::string_view digits, std::string_view tipoPessoa) {
  // Pieces of the digits (start, count) and the mark that follows each.
  struct Piece {
    std::size_t start, count;
    const char* mark;
  };
  static constexpr Piece kCnpj[] = {
      {1, 2, "."}, {3, 3, "."}, {6, 3, "/"}, {9, 4, "-"}, {13, 2, ""}};
  static constexpr Piece kCpf[] = {{1, 3, "."}, {4, 3, "."}, {7, 3, "-"}, {10, 2, ""}};
  std::string out;
  // The longer form adds four marks, the other three.
  out.reserve(digits.size() + 4);
  // The two tables differ in length and so in type; the spans give both branches one common type.
  // Any person type other than exactly "J" takes the second table.
  for (const Piece& p :
       tipoPessoa == "J" ? std::span<const Piece>(kCnpj) : std::span<const Piece>(kCpf)) {
    out += Copy(digits, p.start, p.count);
    out += p.mark;
  }
  return out;
}

}  // namespace vorna::module::mirror
