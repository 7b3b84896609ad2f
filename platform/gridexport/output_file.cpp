// Temporary file beside the target, renamed over it on success.
#include "platform/gridexport/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/gridexport/export_error.h"

namespace vorna::gridexport {

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
  if (target_.empty()) ThrowCreateError(target_, "nome de arquivo vazio");
  std::random_device rd;
  std::mt19937 gen(rd());
  // O_EXCL refuses a name already in use, so a collision draws another random suffix; other errors
  // end the attempts at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%06x.tmp", static_cast<unsigned>(gen() & 0xFFFFFF));
    std::string candidate = target_ + suffix;
    // 0666 and the umask: the final file gets the permissions a new file would.
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temp_ = candidate;
      return;
    }
    if (errno != EEXIST) ThrowCreateError(target_, std::strerror(errno));
  }
  ThrowCreateError(target_, std::strerror(EEXIST));
}

OutputFile::~OutputFile() {
  if (stream_) std::fclose(stream_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

std::FILE* OutputFile::Stream() {
  if (!stream_) {
    stream_ = std::fopen(temp_.c_str(), "wb");
    if (!stream_) ThrowCreateError(target_, std::strerror(errno));
  }
  return stream_;
}

void OutputFile::Commit() {
  if (stream_) {
    std::FILE* f = stream_;
    // Cleared before anything can throw, so the destructor does not close the stream a second
    // time.
    stream_ = nullptr;
    bool ok = std::fflush(f) == 0 && !std::ferror(f);
    // Saved before fclose can overwrite it; a failure of fclose itself is reported only when the
    // flush succeeded.
    int err = errno;
    if (std::fclose(f) != 0 && ok) {
      ok = false;
      err = errno;
    }
    if (!ok) ThrowWriteError(target_, std::strerror(err));
  }
  // A file being replaced keeps its permissions.
  struct stat st;
  // This comes before the rename so that the mode is set by the time the file takes the target's
  // name.
  if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    ::chmod(temp_.c_str(), st.st_mode & 07777);
  // Both paths lie in the same folder, so rename replaces the target in a single step.
  if (std::rename(temp_.c_str(), target_.c_str()) != 0)
    ThrowWriteError(target_, std::strerror(errno));
  // Until this is set the destructor deletes the temporary file, which covers the throws above.
  committed_ = true;
}

}  // namespace vorna::gridexport
