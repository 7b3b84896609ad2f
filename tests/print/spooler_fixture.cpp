// The loopback printer, the queue helper and the program runner of the printing tests.
#include "tests/print/spooler_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/print/cups_spooler.h"

namespace vorna::print_test {

ByteListener::ByteListener(bool hold) : hold_(hold) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below, so listeners in
  // parallel runs don't collide.
  addr.sin_port = 0;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 8) != 0 || ::pipe(stopPipe_) != 0)
    throw std::runtime_error("listener: cannot listen on 127.0.0.1");
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, because Run uses the listening socket and the stop pipe as soon as it begins.
  thread_ = std::thread([this] { Run(); });
}

ByteListener::~ByteListener() {
  // The value doesn't matter. Run only polls the pipe and never reads it, so the byte stays
  // readable and ends whichever of its two polls is waiting.
  const char c = 'x';
  (void)!::write(stopPipe_[1], &c, 1);
  // The join comes before the closes, since Run still uses these descriptors until it returns.
  thread_.join();
  ::close(listenFd_);
  ::close(stopPipe_[0]);
  ::close(stopPipe_[1]);
}

// One thread serves one connection at a time, and later ones wait in the listen backlog. This
// keeps deliveries whole and in arrival order.
void ByteListener::Run() {
  std::vector<int> held;
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents) break;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    // Counted before anything is read, so Accepted() can be ahead of the number of deliveries.
    ++accepted_;
    std::string bytes;
    bool stop = false;
    for (;;) {
      // The stop pipe is watched here too; otherwise a sender that never finishes would block the
      // destructor's join.
      pollfd c[2] = {{fd, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
      ::poll(c, 2, -1);
      if (c[1].revents) {
        stop = true;
        break;
      }
      char buf[65536];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      // Zero means the sender has finished and a negative value is a read error. Either way the
      // bytes so far become a delivery, even if there are none.
      if (n <= 0) break;
      bytes.append(buf, static_cast<std::size_t>(n));
    }
    // A connection interrupted by the destructor is dropped and not recorded as a delivery.
    if (stop) {
      ::close(fd);
      break;
    }
    {
      // Stored before the socket is closed below, so a sender that waits for the close finds its
      // delivery already listed.
      std::lock_guard<std::mutex> lock(mutex_);
      deliveries_.push_back(std::move(bytes));
    }
    if (hold_)
      held.push_back(fd);
    else
      ::close(fd);
  }
  for (int fd : held) ::close(fd);
}

std::vector<std::string> ByteListener::Deliveries() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returns a copy made under the lock, so the caller can go through it while Run adds more.
  return deliveries_;
}

bool ByteListener::WaitFor(std::size_t n, std::chrono::milliseconds timeout) const {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Checks before looking at the clock, so a zero timeout still succeeds when n deliveries are
  // already there. More than n also counts.
  while (Deliveries().size() < n) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

ProgramRun RunTool(const std::string& program, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env, int timeoutMs) {
  QProcess p;
  QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
  // Lets Qt programs run without a display; set before the caller's entries so that env can
  // override it.
  e.insert("QT_QPA_PLATFORM", "offscreen");
  for (const auto& [k, v] : env) {
    if (v.empty())
      e.remove(QString::fromStdString(k));
    else
      e.insert(QString::fromStdString(k), QString::fromStdString(v));
  }
  p.setProcessEnvironment(e);
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  p.start(QString::fromStdString(program), list);
  if (!p.waitForFinished(timeoutMs)) {
    ADD_FAILURE() << program << " did not finish";
    p.kill();
    p.waitForFinished();
  }
  ProgramRun r;
  // The exit code means something only after a normal exit, so a crashed or killed program is
  // reported as -1.
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

bool SpoolerRequired() {
  const char* v = std::getenv("VORNA_REQUIRE_CUPS");
  return v && *v && std::string(v) != "0";
}

// An empty result means the spooler can be used; otherwise it is the reason for the skip or
// failure.
std::string SpoolerMissing() {
  const char* server = std::getenv("CUPS_SERVER");
  // Only an absolute socket path is accepted. Unset or a host name such as localhost is refused,
  // which keeps the tests from creating queues on the machine's ordinary spooler.
  if (!server || server[0] != '/')
    return "CUPS_SERVER does not name a private spooler's socket "
           "(scripts/cups_spooler start DIR prints one)";
  try {
    // Called only as a probe: the list is discarded, and an exception means no answer.
    print::ListQueues();
  } catch (const std::exception& e) {
    return std::string("the spooler at CUPS_SERVER does not answer: ") + e.what();
  }
  return {};
}

namespace {

void Tool(const std::vector<std::string>& args) {
  const ProgramRun r = RunTool(args[0], {args.begin() + 1, args.end()});
  if (r.code != 0) {
    std::string line;
    for (const std::string& a : args) line += a + " ";
    // A non-fatal failure, which can be raised from a constructor, where a fatal assertion can't
    // return.
    ADD_FAILURE() << line << "exited " << r.code << ": " << r.err;
  }
}

}  // namespace

Queue::Queue(std::string name, const std::string& deviceUri, bool raw,
             const std::vector<std::string>& extra)
    : name_(std::move(name)) {
  // The position of -E matters to lpadmin: after -p it enables the queue and accepts jobs, before
  // it it asks for encryption.
  std::vector<std::string> args{"lpadmin", "-p", name_, "-E", "-v", deviceUri};
  if (raw) {
    args.insert(args.end(), {"-m", "raw"});
  } else {
    args.insert(args.end(), {"-P", "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"});
  }
  args.insert(args.end(), extra.begin(), extra.end());
  Tool(args);
}

Queue::~Queue() { RunTool("lpadmin", {"-x", name_}); }

std::string Queue::PendingJobs() const { return RunTool("lpstat", {"-o", name_}).out; }

std::string QueueName(const std::string& stem) {
  // The process id separates test programs running at once; within one program, the same stem
  // gives the same name again.
  return "vorna_" + stem + "_" + std::to_string(::getpid());
}

std::string PdfText(const std::string& bytes) {
  // A driver may wrap the PDF in printer-language commands; the PDF itself starts at %PDF.
  const std::size_t at = bytes.find("%PDF");
  if (at == std::string::npos) return {};
  QTemporaryDir dir;
  const std::string path = dir.filePath("in.pdf").toStdString();
  const std::size_t eof = bytes.rfind("%%EOF");
  // Ends after the last %%EOF, 5 characters long, or at the end of the data when there is none
  // after the start. With %PDF at 100 and %%EOF at 900, bytes 100 to 904 are kept.
  const std::size_t end = eof == std::string::npos || eof < at ? bytes.size() : eof + 5;
  // The temporary stream closes at the end of this statement, so the file is complete before
  // pdftotext opens it.
  std::ofstream(path, std::ios::binary) << bytes.substr(at, end - at);
  const ProgramRun r = RunTool("pdftotext", {"-layout", path, "-"});
  return r.code == 0 ? r.out : std::string();
}

}  // namespace vorna::print_test
