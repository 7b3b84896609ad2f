// Text helpers.
#include "module/session/texto.h"

#include "platform/core/text.h"
#include "platform/db/strings.h"

namespace vorna::module {

// Both functions build a new string from their input and keep no state.
std::string SubstituiTexto(const std::string& texto, const std::string& busca,
                           const std::string& troca) {
  // An empty search text would be found at every position without moving forward, so the loop
  // would never end.
  if (busca.empty()) return texto;
  std::string out;
  out.reserve(texto.size());
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = texto.find(busca, from);
    if (at == std::string::npos) {
      out.append(texto, from, std::string::npos);
      return out;
    }
    out.append(texto, from, at - from);
    out += troca;
    from = at + busca.size();
  }
}

std::string TextoEmUmaLinha(const std::string& texto) {
  if (texto.find_first_of("\r\n") == std::string::npos) return core::Trim(texto);
  std::string out;
  for (const auto& line : db::Strings::SplitLines(texto)) {
    out += core::Trim(line);
    // Separates this line from the next; after the last line the final trim removes it.
    out += ' ';
  }
  return core::Trim(out);
}

}  // namespace vorna::module
