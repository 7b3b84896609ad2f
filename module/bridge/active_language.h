// The active user-interface language of the module (1 Portuguese, 2 Spanish, 3 English): the
// data module's dispatcher, which DBSync sets from the host's "LANGUAGE" parameter.
#pragma once

#include <string>

namespace vorna::module::bridge {

int ActiveLanguage();

// The language index of a "LANGUAGE" value: an integer (leading blanks and a sign allowed,
// hexadecimal with "$" or "0x"), or 1 when the text is empty or not a valid 32-bit integer.
int LanguageFromText(const std::string& text);

}  // namespace vorna::module::bridge
