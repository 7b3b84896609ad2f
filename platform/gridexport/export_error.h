// The error the spreadsheet writers throw. Its message is meant for the user as it stands.
#pragma once

#include <memory>
#include <string>

#include "platform/core/atomic_file.h"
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
// The failure of a spreadsheet's output file as one of the two above: "criar" when the file
// could not be opened, "gravar" after; the reason is the system's.
[[noreturn]] void ThrowFileError(const std::string& path, const core::FileError& error);

// A spreadsheet's output file for `path` (a temporary file renamed over it by Commit), and
// its commit; failures throw ExportError as ThrowFileError says.
std::unique_ptr<core::AtomicFile> CreateOutputFile(const std::string& path);
void CommitOutputFile(core::AtomicFile& file, const std::string& path);

}  // namespace vorna::gridexport
