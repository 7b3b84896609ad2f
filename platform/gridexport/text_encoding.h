// UTF-8 text as the spreadsheet formats take it: valid UTF-8 for XLSX, UTF-16 code units for
// XLS, both cut to the 32,767 characters a cell can hold.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorna::gridexport {

inline constexpr std::size_t kMaxCellChars = 32767;  // UTF-16 code units per cell

// True when `text` is valid UTF-8 of at most max_units UTF-16 code units, so CleanUtf8
// would return it unchanged.
bool IsCleanUtf8(std::string_view text, std::size_t max_units = kMaxCellChars);

// Valid UTF-8 with at most max_units UTF-16 code units: invalid byte sequences become U+FFFD,
// and a longer text is cut at a character boundary (never inside a surrogate pair).
std::string CleanUtf8(std::string_view text, std::size_t max_units = kMaxCellChars);

// The same text as UTF-16 code units, with the same replacement and cut.
std::u16string ToUtf16(std::string_view text, std::size_t max_units = kMaxCellChars);

}  // namespace vorna::gridexport
