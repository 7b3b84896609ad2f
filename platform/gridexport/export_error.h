// The error the spreadsheet writers throw. Its message is meant for the user as it stands.
#pragma once

#include <string>

#include "platform/core/errors.h"

namespace vorna::gridexport {

class ExportError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// "Não foi possível criar o arquivo "<path>": <reason>."
[[noreturn]] void ThrowCreateError(const std::string& path, const std::string& reason);
// "Não foi possível gravar o arquivo "<path>": <reason>."
[[noreturn]] void ThrowWriteError(const std::string& path, const std::string& reason);

}  // namespace vorna::gridexport
