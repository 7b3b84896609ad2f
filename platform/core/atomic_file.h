// Output files that are all or nothing: the bytes go to a temporary file in the target's
// folder, which replaces the target by a rename only once every byte is written, flushed and
// synced. A failure is always reported and never costs the file that was there; the
// temporary file is removed. A device or a pipe (a printer port, /dev/null) is written in
// place. The messages are for users (Portuguese).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/errors.h"

namespace vorna::core {

// An output file that could not be written. Error() is the system's error number (0 when the
// path was refused before anything was opened); Opening() tells that the failure came before
// any byte was written (the temporary file or the device could not be opened).
class FileError : public Exception {
 public:
  FileError(const std::string& message, int error, bool opening)
      : Exception(message), error_(error), opening_(opening) {}
  int Error() const { return error_; }
  bool Opening() const { return opening_; }

 private:
  int error_;
  bool opening_;
};

// The reason for a system error number as a user reads it ("não há espaço livre no disco").
std::string FileErrorReason(int error);

// Throws FileError with the reason when `path` cannot take an output file: an empty path, a
// folder, a folder that does not exist, an existing file without write permission, or (links
// followed) a file protected by ProtectFromOutput. Changes nothing.
void CheckOutputPath(const std::string& path);

// Marks a file that no output of this process may replace (the database file in use): the
// file itself under any name (symbolic or hard link) and its "-journal", "-wal" and "-shm"
// files are refused by CheckOutputPath and by AtomicFile, checked or not.
void ProtectFromOutput(const std::string& path);

class AtomicFile {
 public:
  enum class PathCheck { kChecked, kUnchecked };

  // Opens the temporary file (or the device) for `path`. With kChecked, `path` is first
  // checked as CheckOutputPath does; a protected file is refused either way. A replaced file
  // keeps its permissions; a symbolic link stays a link and its target is replaced.
  // Temporary files of the target that a process no longer running left behind (killed
  // before it could remove them) are removed. Throws FileError (Opening()) when it cannot.
  explicit AtomicFile(std::string path, PathCheck check = PathCheck::kChecked);
  // Removes the temporary file unless Commit succeeded; the target is left as it was.
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // The file being written, for writers that open it by name themselves (a library that
  // writes its own file): the temporary file, or the device.
  const std::string& WritePath() const { return written_; }

  // Appends bytes through a buffer; false once the system has refused a write (the first
  // error is kept and reported by Commit).
  bool Append(const char* data, std::size_t size);
  // Appends bytes; throws FileError at once when the system refuses them.
  void Write(std::string_view bytes);
  // The first error kept so far (0 when none).
  int Error() const { return error_; }
  // Throws FileError with the reason when a write has failed so far.
  void CheckWrites() const;
  // Flushes, syncs and closes the output, then moves it over the target. Throws FileError,
  // leaving the target untouched, when any write, the sync, the close or the rename failed.
  // A second call does nothing.
  void Commit();

 private:
  bool Send(const char* data, std::size_t size);
  bool Drain();
  [[noreturn]] void Fail(int error, bool opening) const;

  std::string path_;       // as given, for messages
  std::string target_;     // the file replaced (a symbolic link is followed)
  std::string temporary_;  // empty when writing in place
  std::string written_;    // the temporary file or the device
  std::string buffer_;
  int fd_ = -1;
  int error_ = 0;
  bool committed_ = false;
};

// Writes `bytes` to `path` through a checked AtomicFile.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace vorna::core
