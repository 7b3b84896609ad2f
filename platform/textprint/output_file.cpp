// Checked, all-or-nothing output files.
#include "platform/textprint/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/textprint/job.h"

namespace vorna::textprint {

namespace {

// Gives the cause as a fragment without capital or full stop, since callers put it after a colon
// and add the period themselves. Codes not listed fall back to the system's own text.
std::string Reason(int error) {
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

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The folder part by text alone, without touching the disk: "a.txt" gives ".", "/a.txt" gives "/",
// "/var/out/a.txt" gives "/var/out".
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

// Creates a new hidden file beside the target and returns its descriptor, or -1 with errno set for
// the caller. For "a.pdf" in /tmp, process 4242 first tries "/tmp/.a.pdf.4242.0.tmp". The process
// id separates processes, the atomic counter threads. O_EXCL makes a taken name fail with EEXIST,
// the one error worth another name.
int OpenTemporary(const std::string& folder, const std::string& name, std::string& chosen) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    chosen = folder + "/." + name + "." + std::to_string(::getpid()) + "." +
             std::to_string(counter++) + ".tmp";
    const int fd = ::open(chosen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

// A write-only device over a file descriptor with its own buffer; the first failure is kept.
class OutputFile::Sink : public QIODevice {
 public:
  // Unbuffered turns off QIODevice's own buffer, so bytes reach writeData directly and buffer_
  // alone holds what is pending.
  explicit Sink(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  // Closes without draining: bytes still in the buffer are dropped when the output is abandoned.
  ~Sink() override {
    if (fd_ >= 0) ::close(fd_);
  }

  int Error() const { return error_; }
  int Descriptor() const { return fd_; }

  // Sends the buffer to the system; false (the error kept) when it refuses.
  bool Drain() {
    Send(buffer_.data(), buffer_.size());
    buffer_.clear();
    return error_ == 0;
  }

  // Sends `size` bytes to the system; false (the error kept) when it refuses.
  bool Send(const char* data, std::size_t size) {
    // A write may take only part of the bytes, so the loop resumes after those accepted. An
    // interrupted call is repeated; one that accepts nothing counts as a full disk, which also
    // keeps the loop from spinning.
    std::size_t done = 0;
    while (error_ == 0 && done < size) {
      const ssize_t n = ::write(fd_, data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        error_ = n < 0 ? errno : ENOSPC;
      else
        done += static_cast<std::size_t>(n);
    }
    return error_ == 0;
  }

  // Closes the descriptor; false (the error kept) when the close reports a failure.
  bool CloseDescriptor() {
    if (fd_ < 0) return error_ == 0;
    const int rc = ::close(fd_);
    // Cleared whatever close returned, so the destructor cannot close a number the system may have
    // reused.
    fd_ = -1;
    if (rc != 0 && errno != EINTR && error_ == 0) error_ = errno;
    QIODevice::close();
    return error_ == 0;
  }

  void Keep(int error) {
    if (error_ == 0) error_ = error;
  }

  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override {
    if (error_ != 0 || fd_ < 0) return -1;
    const auto size = static_cast<std::size_t>(length);
    // Large pieces skip the buffer only while it is empty, otherwise they would overtake earlier
    // bytes. With 40,000 bytes pending, 30,000 more are appended and all 70,000 drained, being
    // past 65,536.
    if (buffer_.empty() && size >= kChunk) return Send(data, size) ? length : -1;
    buffer_.append(data, size);
    if (buffer_.size() >= kChunk && !Drain()) return -1;
    return length;
  }

 private:
  static constexpr std::size_t kChunk = 1 << 16;
  int fd_;
  int error_ = 0;
  std::string buffer_;
};

void CheckOutputPath(const std::string& path) {
  if (path.empty()) throw TextPrintError("Nenhum arquivo de saída foi indicado.");
  struct stat st {};
  if (path.back() == '/' || (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
    throw TextPrintError("A saída " + Quoted(path) + " é uma pasta, não um arquivo.");
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) {
      // The owner's write bit counts even for a user whom the system would let through.
      if ((st.st_mode & 0222) == 0 || !Writable(path))
        throw TextPrintError("O arquivo " + Quoted(path) +
                             " é somente leitura e não pode ser substituído.");
      // Replacing a file by rename changes its folder, so the folder must be writable too; for a
      // symbolic link that is the folder of the real file.
      const std::string folder = ParentOf(Resolved(path));
      if (!Writable(folder))
        throw TextPrintError("Sem permissão para gravar na pasta " + Quoted(folder) + ".");
    } else if (!Writable(path)) {
      throw TextPrintError("Sem permissão para gravar em " + Quoted(path) + ".");
    }
    return;
  }
  // errno still comes from the second stat above. ENOENT means either the file or its folder is
  // missing, which the checks below tell apart.
  if (errno != ENOENT)
    throw TextPrintError("Não é possível gravar em " + Quoted(path) + ": " + Reason(errno) + ".");
  const std::string folder = ParentOf(path);
  if (::stat(folder.c_str(), &st) != 0)
    throw TextPrintError("A pasta " + Quoted(folder) + " não existe.");
  if (!S_ISDIR(st.st_mode)) throw TextPrintError(Quoted(folder) + " não é uma pasta.");
  if (!Writable(folder))
    throw TextPrintError("Sem permissão para gravar na pasta " + Quoted(folder) + ".");
}

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  CheckOutputPath(path_);
  struct stat st {};
  const bool exists = ::stat(path_.c_str(), &st) == 0;
  int fd = -1;
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe cannot be replaced: it is written in place.
    target_ = path_;
    fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) Fail(errno);
  } else {
    // With the link followed, the rename replaces the file it points to and the link itself
    // survives.
    target_ = exists ? Resolved(path_) : path_;
    const std::size_t slash = target_.find_last_of('/');
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    fd = OpenTemporary(ParentOf(target_), name, temporary_);
    if (fd < 0) {
      const int error = errno;
      temporary_.clear();
      Fail(error);
    }
    // The temporary file was created with 0666 cut by the umask; this gives it the old file's
    // permissions, so a 0640 file stays 0640.
    if (exists) ::fchmod(fd, st.st_mode & 07777);
  }
  device_ = std::make_unique<Sink>(fd);
}

// Closes the descriptor before unlinking. For a device temporary_ is empty, so nothing is removed.
OutputFile::~OutputFile() {
  device_.reset();
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

QIODevice& OutputFile::Device() { return *device_; }

// Success may only mean the bytes were buffered; a refusal can then surface in a later Write or in
// Commit. EIO stands in when the device refuses without a kept error, as after Commit has closed
// it.
void OutputFile::Write(std::string_view bytes) {
  if (device_->write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size()))
    Fail(device_->Error() ? device_->Error() : EIO);
}

void OutputFile::CheckWrites() const {
  if (device_->Error() != 0) Fail(device_->Error());
}

void OutputFile::Commit() {
  if (committed_) return;
  // The result can be ignored here: the sink keeps the error and CloseDescriptor reports it below.
  device_->Drain();
  // Synced before the rename, or a crash could leave the target's name on incomplete data.
  if (device_->Error() == 0 && ::fsync(device_->Descriptor()) != 0 && !temporary_.empty())
    device_->Keep(errno);  // a device may not sync; a file must
  if (!device_->CloseDescriptor()) Fail(device_->Error());
  if (!temporary_.empty()) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail(errno);
    // Syncing the folder makes the rename itself durable. Failures are ignored because the new
    // file is already in place.
    const int folder = ::open(ParentOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
  }
  committed_ = true;
}

void OutputFile::Fail(int error) const {
  throw TextPrintError("Não foi possível gravar o arquivo " + Quoted(path_) + ": " + Reason(error) +
                       ".");
}

void WriteOutputFile(const std::string& path, std::string_view bytes) {
  OutputFile file(path);
  file.Write(bytes);
  file.Commit();
}

void WriteImageFile(const std::string& path, const QImage& image, const char* format) {
  if (image.isNull()) throw TextPrintError("Não há imagem para gravar em " + Quoted(path) + ".");
  OutputFile file(path);
  if (!image.save(&file.Device(), format)) {
    // A kept write error gives the precise reason; without one the encoder refused the image and
    // the general message follows.
    file.CheckWrites();
    throw TextPrintError("Não foi possível gravar a imagem " + Quoted(path) + ".");
  }
  file.Commit();
}

}  // namespace vorna::textprint
