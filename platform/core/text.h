// Small text helpers on UTF-8 strings: case mapping for Portuguese letters, trimming,
// replacement and case-insensitive comparison.
#pragma once

#include <string>
#include <string_view>

namespace vorna::core {

// Upper/lower case of ASCII letters and the accented Latin-1 letters (á à â ã é ê í ó ô õ ú ü ç
// and the rest of that block). Other bytes, including invalid UTF-8, are copied unchanged.
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
// Upper case of the ASCII letters only (SQL names, keywords); every other byte is kept.
std::string AsciiUpperCase(std::string_view s);

// Remove blanks and control characters (bytes <= ' ') from both ends, the start or the end.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Every occurrence of `from` replaced by `to`, scanning left to right without rescanning
// the replacement. An empty `from` leaves the text unchanged.
std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// Equal ignoring the case of ASCII and accented Latin-1 letters ("AÇÃO" and "ação").
bool SameText(std::string_view a, std::string_view b);

}  // namespace vorna::core
