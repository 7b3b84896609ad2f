// The user-oriented text of a raw database error message, as the function
// vorna.pkg_erro.mensagem_erro answers it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vorna::hostdb {

// Looks a key up in the message table; nullopt when there is no such key.
using MessageLookup = std::function<std::optional<std::string>(const std::string& key)>;

// The text shown when nothing more specific is known.
extern const char* const kDefaultErrorText;

// Translation, first match wins:
//  1. a constraint named in parentheses, "(SCHEMA.NAME)": the message of "SCHEMA.NAME",
//     else of "NAME";
//  2. the message of the first "ORA-nnnnn" code in raw;
//  3. a user error (ORA-20000..ORA-20999): its own text, up to the next ORA- line;
//  4. a raw text with no ORA- code at all: the text itself, trimmed;
//  5. the table's "PADRAO" message, else kDefaultErrorText.
// An empty raw text gives the default. The lookup's exceptions propagate.
std::string ErrorText(const std::string& raw, const MessageLookup& lookup);

}  // namespace vorna::hostdb
