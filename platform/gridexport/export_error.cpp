// Messages of the spreadsheet writers.
#include "platform/gridexport/export_error.h"

#include <cstring>

namespace vorna::gridexport {

// Turns failures of the output file into ExportError with a message for the user. Creating and
// committing both catch the file error and pass it to ThrowFileError, which picks the wording by
// whether the file was being opened.
void ThrowCreateError(const std::string& path, const std::string& reason) {
  throw ExportError("Não foi possível criar o arquivo \"" + path + "\": " + reason + ".");
}

void ThrowWriteError(const std::string& path, const std::string& reason) {
  throw ExportError("Não foi possível gravar o arquivo \"" + path + "\": " + reason + ".");
}

void ThrowFileError(const std::string& path, const core::FileError& error) {
  // Without a system error code the exception's own text is the reason.
  const std::string reason = error.Error() != 0 ? std::strerror(error.Error()) : error.what();
  // ThrowCreateError does not return, so the next line is reached only for failures after opening.
  if (error.Opening()) ThrowCreateError(path, reason);
  ThrowWriteError(path, reason);
}

std::unique_ptr<core::AtomicFile> CreateOutputFile(const std::string& path) {
  if (path.empty()) ThrowCreateError(path, "nome de arquivo vazio");
  try {
    return std::make_unique<core::AtomicFile>(path, core::AtomicFile::PathCheck::kUnchecked);
  } catch (const core::FileError& e) {
    ThrowFileError(path, e);
  }
}

void CommitOutputFile(core::AtomicFile& file, const std::string& path) {
  try {
    file.Commit();
  } catch (const core::FileError& e) {
    ThrowFileError(path, e);
  }
}

}  // namespace vorna::gridexport
