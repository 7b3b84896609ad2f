// UTF-8 helpers for the string built-ins: code points, character offsets and case mapping
// (ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; Portuguese accents included).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorna::sql::utf8 {

// Decodes one character at `pos` and advances it; an invalid byte is taken as itself
// (Latin-1), so no input is ever rejected.
char32_t Next(std::string_view s, std::size_t& pos);
void Append(std::string& out, char32_t c);
std::u32string Decode(std::string_view s);
std::string Encode(std::u32string_view s);
// Byte offset of each character plus the final size (size = characters + 1).
std::vector<std::size_t> Offsets(std::string_view s);
std::size_t Length(std::string_view s);

char32_t ToUpper(char32_t c);
char32_t ToLower(char32_t c);
bool IsAlnum(char32_t c);  // letters and digits, for INITCAP word boundaries
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);

}  // namespace vorna::sql::utf8
