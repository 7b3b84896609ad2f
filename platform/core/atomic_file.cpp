// Checked, all-or-nothing output files.
#include "platform/core/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace vorna::core {

namespace {

// Gathers output in memory and beside the target, then swaps it in with one rename. A path passes
// the checks and the list of protected files, the constructor opens the temporary file, appended
// bytes are sent once 65536 have gathered, and Commit must follow or the destructor discards
// everything. The first system error stays in error_ and stops later writes, so Commit reports it
// even when the result of Append was ignored. The protected list is shared by the whole process,
// so a file has to be registered before outputs are opened.
constexpr std::size_t kChunk = 1 << 16;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Works on the text alone: "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

// The real path of an existing file (symbolic links followed), or `path` itself.
std::string Resolved(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer)) return buffer;
  return path;
}

// The real path of the file `path` names, whether or not it exists yet: its folder resolved
// and its name (itself resolved when it is a link to an existing file).
std::string ResolvedTarget(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer)) return buffer;
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A new file has no real path yet, but its folder has: with /d a link to /data, "/d/new.db"
  // becomes "/data/new.db" and compares equal to a protected name.
  if (::realpath(ParentOf(path).c_str(), buffer)) return std::string(buffer) + "/" + name;
  return path;
}

// A protected file has two identities: the resolved path, which works even before the file exists,
// and the device and inode, which recognise it under another hard link.
struct Protected {
  std::string resolved;
  dev_t device = 0;
  ino_t inode = 0;
  bool known = false;  // device and inode were read
};

std::mutex protected_mutex;
// Callers hold protected_mutex while they read or extend the list.
std::vector<Protected>& ProtectedFiles() {
  static std::vector<Protected> files;
  return files;
}

// The protected file that `path` would replace, or nullptr.
const Protected* ProtectedTarget(const std::string& path) {
  std::lock_guard<std::mutex> lock(protected_mutex);
  if (ProtectedFiles().empty()) return nullptr;
  const std::string resolved = ResolvedTarget(path);
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  for (const Protected& p : ProtectedFiles()) {
    if (p.known && exists && st.st_dev == p.device && st.st_ino == p.inode) return &p;
    // The empty suffix is the file itself. The side files are compared by name because they may
    // not exist at this moment.
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
      if (resolved == p.resolved + suffix) return &p;
  }
  return nullptr;
}

void RefuseProtected(const std::string& path) {
  if (const Protected* p = ProtectedTarget(path))
    throw FileError("A saída " + Quoted(path) + " é o banco de dados em uso (" +
                        Quoted(p->resolved) + ") ou um arquivo dele e não pode ser substituída.",
                    0, true);
}

// Signal 0 sends nothing and only tests for the process. EPERM means it runs under another user,
// so only ESRCH counts as gone. Zero and negative numbers would address process groups.
bool ProcessGone(pid_t pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

// Removes ".<name>.<pid>.<n>.tmp" in folder when process pid no longer runs.
void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = "." + name + ".";
  while (const dirent* e = ::readdir(dir)) {
    const std::string entry = e->d_name;
    // The length test comes first so that the prefix and ".tmp" cannot overlap and something is
    // left between them.
    if (entry.size() <= prefix.size() + 4 || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - 4, 4, ".tmp") != 0)
      continue;
    const std::string middle = entry.substr(prefix.size(), entry.size() - prefix.size() - 4);
    const std::size_t dot = middle.find('.');
    // What remains must be digits, one dot and digits, as in "4120.7". At most nine digits before
    // the dot keep the number within pid_t.
    if (dot == 0 || dot == std::string::npos || dot + 1 == middle.size() ||
        middle.find_first_not_of("0123456789.") != std::string::npos ||
        middle.find('.', dot + 1) != std::string::npos || dot > 9)
      continue;
    if (ProcessGone(static_cast<pid_t>(std::stol(middle.substr(0, dot)))))
      ::unlink((folder + "/" + entry).c_str());
  }
  ::closedir(dir);
}

// Returns the descriptor, or -1 with errno set. The process number and the shared counter keep two
// outputs for the same target on different temporary files.
int OpenTemporary(const std::string& folder, const std::string& name, std::string& chosen) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    chosen = folder + "/." + name + "." + std::to_string(::getpid()) + "." +
             std::to_string(counter++) + ".tmp";
    // 0666 and the umask: a new target gets the permissions a new file would.
    const int fd = ::open(chosen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another attempt; other errors go straight back to the
    // caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string FileErrorReason(int error) {
  switch (error) {
    case ENOSPC:
      return "não há espaço livre no disco";
    case EDQUOT:
      return "a cota de disco foi excedida";
    case EFBIG:
      return "o arquivo excede o tamanho permitido";
    case EACCES:
    case EPERM:
      return "permissão negada";
    case EROFS:
      return "o disco é somente leitura";
    case EIO:
      return "erro de entrada e saída no dispositivo";
    // The temporary file is opened with O_CREAT, so there ENOENT points to the folder and not to
    // the file.
    case ENOENT:
      return "a pasta não existe";
    case ENOTDIR:
      return "parte do caminho não é uma pasta";
    case EISDIR:
      return "o caminho é uma pasta";
    default:
      return std::strerror(error);
  }
}

void ProtectFromOutput(const std::string& path) {
  Protected p;
  p.resolved = ResolvedTarget(path);
  struct stat st {};
  // When the file does not exist yet, known stays false and later outputs are compared by name
  // only.
  if (::stat(path.c_str(), &st) == 0) {
    p.device = st.st_dev;
    p.inode = st.st_ino;
    p.known = true;
  }
  std::lock_guard<std::mutex> lock(protected_mutex);
  ProtectedFiles().push_back(std::move(p));
}

void CheckOutputPath(const std::string& path) {
  const auto refuse = [](const std::string& message) { throw FileError(message, 0, true); };
  if (path.empty()) refuse("Nenhum arquivo de saída foi indicado.");
  RefuseProtected(path);
  struct stat st {};
  if (path.back() == '/' || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
    refuse("A saída " + Quoted(path) + " é uma pasta, não um arquivo.");
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) {
      // The owner's write bit counts even for a user whom the system would let through.
      if ((st.st_mode & 0222) == 0 || !Writable(path))
        refuse("O arquivo " + Quoted(path) + " é somente leitura e não pode ser substituído.");
      // The rename needs write permission on the folder of the real file, which differs from the
      // folder of the link when the path is a symbolic link.
      const std::string folder = ParentOf(Resolved(path));
      if (!Writable(folder)) refuse("Sem permissão para gravar na pasta " + Quoted(folder) + ".");
    } else if (!Writable(path)) {
      refuse("Sem permissão para gravar em " + Quoted(path) + ".");
    }
    return;
  }
  // errno still comes from the stat above. ENOENT may just mean a new file, so the folder is
  // examined next.
  if (errno != ENOENT)
    refuse("Não é possível gravar em " + Quoted(path) + ": " + FileErrorReason(errno) + ".");
  const std::string folder = ParentOf(path);
  if (::stat(folder.c_str(), &st) != 0) refuse("A pasta " + Quoted(folder) + " não existe.");
  if (!S_ISDIR(st.st_mode)) refuse(Quoted(folder) + " não é uma pasta.");
  if (!Writable(folder)) refuse("Sem permissão para gravar na pasta " + Quoted(folder) + ".");
}

AtomicFile::AtomicFile(std::string path, PathCheck check) : path_(std::move(path)) {
  if (check == PathCheck::kChecked) CheckOutputPath(path_);
  if (path_.empty()) Fail(ENOENT, true);
  // A checked path has been through this already; an unchecked one is tested here.
  RefuseProtected(path_);
  struct stat st {};
  const bool exists = ::stat(path_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    // A device or a pipe cannot be replaced: it is written in place.
    target_ = written_ = path_;
    // O_NOCTTY keeps a terminal device from becoming the controlling terminal of the process.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) Fail(errno, true);
    // temporary_ stays empty, which tells Commit to skip the rename and the destructor to remove
    // nothing.
    return;
  }
  // A folder in the target's place is only found out by the rename.
  target_ = exists ? Resolved(path_) : path_;
  const std::size_t slash = target_.find_last_of('/');
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  RemoveStaleTemporaries(ParentOf(target_), name);
  fd_ = OpenTemporary(ParentOf(target_), name, temporary_);
  if (fd_ < 0) {
    // Saved at once, before another call can change errno.
    const int error = errno;
    temporary_.clear();
    Fail(error, true);
  }
  written_ = temporary_;
  if (exists && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
}

AtomicFile::~AtomicFile() {
  if (fd_ >= 0) ::close(fd_);
  // After a failed Commit the descriptor is already closed and only this removal is left.
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

// A write may take fewer bytes than offered: if 4096 of 70000 are taken, the loop goes on from
// byte 4096. An interrupted call is repeated.
bool AtomicFile::Send(const char* data, std::size_t size) {
  std::size_t done = 0;
  while (error_ == 0 && done < size) {
    const ssize_t n = ::write(fd_, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no errno; it is recorded as a full disk, since repeating it
    // might never end.
    if (n <= 0)
      error_ = n < 0 ? errno : ENOSPC;
    else
      done += static_cast<std::size_t>(n);
  }
  return error_ == 0;
}

bool AtomicFile::Drain() {
  Send(buffer_.data(), buffer_.size());
  // Cleared even after a failure: the kept error_ already makes the output unusable.
  buffer_.clear();
  return error_ == 0;
}

bool AtomicFile::Append(const char* data, std::size_t size) {
  if (error_ != 0 || fd_ < 0) return false;
  // A large block bypasses the buffer only when nothing is waiting there; otherwise it would
  // overtake earlier bytes.
  if (buffer_.empty() && size >= kChunk) return Send(data, size);
  buffer_.append(data, size);
  return buffer_.size() < kChunk || Drain();
}

void AtomicFile::Write(std::string_view bytes) {
  // error_ is still 0 here only when the output has already been closed, which is reported as EIO.
  if (!Append(bytes.data(), bytes.size())) Fail(error_ ? error_ : EIO, false);
}

void AtomicFile::CheckWrites() const {
  if (error_ != 0) Fail(error_, false);
}

void AtomicFile::Commit() {
  if (committed_) return;
  if (fd_ >= 0) {
    Drain();
    // The sync comes before the rename, or a power failure could leave the target's name on
    // incomplete content.
    if (error_ == 0 && ::fsync(fd_) != 0 && !temporary_.empty())
      error_ = errno;  // a device may not sync; a file must
    const int rc = ::close(fd_);
    // Reset before the result is examined, so the destructor cannot close a number that another
    // thread may have received meanwhile.
    fd_ = -1;
    if (rc != 0 && errno != EINTR && error_ == 0) error_ = errno;
  }
  if (error_ != 0) Fail(error_, false);
  if (!temporary_.empty()) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno, false);
    // The rename is a change to the folder, so the folder is synced too. The target has been
    // replaced by now, so a failure here is not reported.
    const int folder = ::open(ParentOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
  }
  committed_ = true;
}

void AtomicFile::Fail(int error, bool opening) const {
  throw FileError(
      "Não foi possível gravar o arquivo " + Quoted(path_) + ": " + FileErrorReason(error) + ".",
      error, opening);
}

// When Write or Commit throws, the destructor of the local object removes the temporary file.
void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  AtomicFile file(path);
  file.Write(bytes);
  file.Commit();
}

}  // namespace vorna::core
