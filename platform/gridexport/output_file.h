// OutputFile: a spreadsheet is written to a new file beside the target and renamed over it
// only once complete, so a failed export leaves no half-written file and keeps the file
// that was there before.
#pragma once

#include <cstdio>
#include <string>

namespace vorna::gridexport {

class OutputFile {
 public:
  // Creates the temporary file in the target's folder. Throws ExportError ("Não foi possível
  // criar o arquivo ...") when the folder does not exist or is not writable.
  explicit OutputFile(std::string target);
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& TempPath() const { return temp_; }
  const std::string& Target() const { return target_; }

  // The temporary file opened for writing (for writers that write it themselves), positioned
  // at its start. Throws ExportError on failure.
  std::FILE* Stream();
  // Flushes and closes the stream if open, then renames the temporary file over the target
  // (an existing target's permissions carry over).
  // Throws ExportError ("Não foi possível gravar o arquivo ...") on any failure.
  void Commit();

 private:
  std::string target_;
  std::string temp_;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

}  // namespace vorna::gridexport
