// Active language and the conversion of the "LANGUAGE" parameter.
#include "module/bridge/active_language.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "module/bridge/module_library.h"
#include "module/session/U_Datamodule_Library.h"
#include "platform/lang/lang_dispatcher.h"

namespace vorna::module::bridge {

// Deals with the interface language index in two directions: one function reads it from the data
// module's dispatcher, the other turns the host's text into the index that DBSync hands to that
// same dispatcher. Both fall back to 1, when there is no data module or the text is not a number.
// Other integers come back unchanged, so "7" gives 7.
int ActiveLanguage() {
  const GlobalObjects& g = ModuleLibrary::Globals();
  return g.DataModule_Library ? g.DataModule_Library->siLangDispatcher_Main->ActiveLanguage() : 1;
}

int LanguageFromText(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return 1;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int digit;
    if (std::isdigit(c))
      digit = c - '0';
    else if (base == 16 && std::isxdigit(c))
      digit = std::tolower(c) - 'a' + 10;
    else
      return 1;
    value = value * base + digit;
    // Checked after each digit so that value cannot overflow 64 bits on long input. The extra 1
    // lets 2147483648 through, since "-2147483648" is a valid int; without the sign, the range
    // check after the loop turns it into 1.
    if (value > std::int64_t{std::numeric_limits<int>::max()} + 1) return 1;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return 1;
  return static_cast<int>(value);
}

}  // namespace vorna::module::bridge
