// Writing a rendered job to a file so that a failure is always reported and never costs a
// good file: the bytes go to a temporary file in the target's folder, which replaces the
// target by a rename only once every byte is written, flushed and synced. A device or a pipe
// (a printer port, /dev/null) is written in place. Every write is checked; the messages are
// for users (Portuguese).
#pragma once

#include <QIODevice>
#include <memory>
#include <string>
#include <string_view>

class QImage;

namespace vorna::textprint {

// Throws TextPrintError with the reason when `path` cannot take an output file: an empty
// path, a folder, a folder that does not exist, or an existing file without write permission.
// Changes nothing.
void CheckOutputPath(const std::string& path);

class OutputFile {
 public:
  // Checks `path` as CheckOutputPath does and opens the temporary file (or the device).
  // Throws TextPrintError when it cannot.
  explicit OutputFile(std::string path);
  // Removes the temporary file unless Commit succeeded; the target is left as it was.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The open output for writers that take a device (QPdfWriter). A failed write is kept and
  // reported by Commit.
  QIODevice& Device();
  // Appends bytes; throws TextPrintError at once when the system refuses them.
  void Write(std::string_view bytes);
  // Throws TextPrintError with the reason when a write through Device() has failed so far.
  void CheckWrites() const;
  // Flushes, syncs and closes the output, then moves it over the target. Throws
  // TextPrintError, leaving the target untouched, when any write, the sync, the close or
  // the rename failed.
  void Commit();

  class Sink;

 private:
  [[noreturn]] void Fail(int error) const;

  std::string path_;       // as given, for messages
  std::string target_;     // the file replaced (a symbolic link is followed)
  std::string temporary_;  // empty when writing in place
  std::unique_ptr<Sink> device_;
  bool committed_ = false;
};

// Writes `bytes` to `path` through an OutputFile.
void WriteOutputFile(const std::string& path, std::string_view bytes);

// Writes `image` to `path` in `format` ("PNG") through an OutputFile. Throws TextPrintError
// for an empty image or one the encoder refuses, as for a failed write.
void WriteImageFile(const std::string& path, const QImage& image, const char* format = "PNG");

}  // namespace vorna::textprint
