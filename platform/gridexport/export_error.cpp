// Messages of the spreadsheet writers.
#include "platform/gridexport/export_error.h"

namespace vorna::gridexport {

void ThrowCreateError(const std::string& path, const std::string& reason) {
  throw ExportError("Não foi possível criar o arquivo \"" + path + "\": " + reason + ".");
}

void ThrowWriteError(const std::string& path, const std::string& reason) {
  throw ExportError("Não foi possível gravar o arquivo \"" + path + "\": " + reason + ".");
}

}  // namespace vorna::gridexport
