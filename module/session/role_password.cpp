// Role password setting.
#include "module/session/role_password.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace vorna::module {

std::string SenhaPapelVorna() {
  std::string value;
  // The direct setting wins over the file. A variable that is set but empty counts as absent, so
  // the file is then tried.
  if (const char* env = std::getenv("VORNA_ROLE_PASSWORD"); env && *env) {
    value = env;
  } else if (const char* file = std::getenv("VORNA_ROLE_PASSWORD_FILE"); file && *file) {
    std::ifstream in(file);
    if (!in)
      throw core::Exception(std::string("Não foi possível ler o arquivo da senha do papel "
                                        "VORNA_USER (VORNA_ROLE_PASSWORD_FILE): ") +
                            file);
    // Only the first line is read; an empty file leaves `value` empty and is refused by the check
    // below.
    std::getline(in, value);
  } else {
    throw core::Exception(
        "A senha do papel VORNA_USER não está configurada (VORNA_ROLE_PASSWORD ou "
        "VORNA_ROLE_PASSWORD_FILE).");
  }
  value = core::Trim(value);
  bool ok = !value.empty();
  // The loop variable is unsigned because isalnum has undefined behaviour for negative values,
  // which bytes above 127 give where char is signed.
  for (unsigned char c : value)
    if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#')) ok = false;
  if (!ok) throw core::Exception("A senha do papel VORNA_USER configurada é inválida.");
  return value;
}

}  // namespace vorna::module
