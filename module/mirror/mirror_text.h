// Text routines of the mirror layouts. Texts are UTF-8; lengths, positions and widths count
// characters (code points), as the character grid does.
#pragma once

#include <string>
#include <string_view>

namespace vorna::module::mirror {

// Number of characters of a UTF-8 text.
std::size_t Length(std::string_view text);

// Characters `start` (from 1) to start + count - 1; shorter or empty past the end.
std::string Copy(std::string_view text, std::size_t start, std::size_t count);

// The text without leading and trailing spaces (the space character only).
std::string TrimSpaces(std::string_view text);

// As many spaces as `width` exceeds the text's length, then the text trimmed of spaces.
std::string AlignRight(std::string_view text, int width);

// The text trimmed of spaces, then as many spaces as `width` exceeds the untrimmed length.
std::string AlignLeft(std::string_view text, int width);

// Each accented or special character replaced by its plain letter, digit or a space, by
// the mirror's fixed table; characters not in the table pass unchanged.
std::string StripAccents(std::string_view text);

// The customer's tax number cut from `digits` at fixed positions: 12.345.678/0001-90 for a
// company (`tipoPessoa` "J"), 123.456.789-01 otherwise. Pieces past the end are empty, so an
// empty number leaves only the separators.
std::string FormataCgcCliente(std::string_view digits, std::string_view tipoPessoa);

}  // namespace vorna::module::mirror
