// libFuzzer target for the optional-block switcher: every input must end, switching must be
// idempotent, and a text without off blocks that changes when switched off must come back
// exactly when switched on.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "module/session/alterna_blocos_sql.h"

using vorna::module::AlternaBlocosTexto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::vector<std::string> kNames = {"A", "XA", "NOTA_SAIDA", "EMPRESA", "B:C", ""};
  const std::uint8_t flags = data[0];
  const bool incluir = flags & 1;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (flags & (2u << i)) names.push_back(kNames[i]);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string once = AlternaBlocosTexto(text, names, incluir);
  if (AlternaBlocosTexto(once, names, incluir) != once) std::abort();
  if (!incluir && once != text && text.find("(R)") == std::string::npos &&
      AlternaBlocosTexto(once, names, true) != text)
    std::abort();
  return 0;
}
