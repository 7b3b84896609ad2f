// What the printing tests need around the private spooler of the test run (CUPS_SERVER, a
// socket of scripts/cups_spooler): a loopback "network printer" that keeps every byte it
// receives, queues created and removed with the spooler's own tools, and programs run with
// their exit code and outputs.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorna::print_test {

// A printer on 127.0.0.1 at a free port: every connection's bytes are one delivery. With
// hold, a connection is kept open after the sender has finished (a printer still printing).
class ByteListener {
 public:
  explicit ByteListener(bool hold = false);
  ~ByteListener();
  ByteListener(const ByteListener&) = delete;
  ByteListener& operator=(const ByteListener&) = delete;

  int Port() const { return port_; }
  // Deliveries of connections the sender has finished, in arrival order.
  std::vector<std::string> Deliveries() const;
  // Waits until `n` deliveries arrived; false after `timeout`.
  bool WaitFor(std::size_t n, std::chrono::milliseconds timeout) const;
  // Connections accepted so far (finished or not).
  int Accepted() const { return accepted_; }

 private:
  void Run();

  bool hold_;
  int listenFd_ = -1;
  int stopPipe_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<int> accepted_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> deliveries_;
  std::thread thread_;
};

struct ProgramRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Runs `program` with `args`; `env` entries override the environment (an empty value removes
// the variable).
ProgramRun RunTool(const std::string& program, const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env = {}, int timeoutMs = 180000);

// Skips the test (or fails it when VORNA_REQUIRE_CUPS is set) unless CUPS_SERVER names a
// private spooler that answers.
#define VORNA_REQUIRE_SPOOLER()                                                      \
  if (const std::string why = ::vorna::print_test::SpoolerMissing(); !why.empty()) { \
    if (::vorna::print_test::SpoolerRequired()) FAIL() << why;                       \
    GTEST_SKIP() << why;                                                             \
  }

std::string SpoolerMissing();
bool SpoolerRequired();

// A queue of the spooler named `name` on `deviceUri`, raw or with the generic PDF driver,
// created with lpadmin (and enabled, accepting) and removed with it when destroyed.
class Queue {
 public:
  Queue(std::string name, const std::string& deviceUri, bool raw,
        const std::vector<std::string>& extra = {});
  ~Queue();
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;
  const std::string& Name() const { return name_; }
  // Jobs of the queue not yet finished (lpstat -o).
  std::string PendingJobs() const;

 private:
  std::string name_;
};

// A unique queue name for this test program.
std::string QueueName(const std::string& stem);

// The text of a PDF (pdftotext), or an empty string when it is not one.
std::string PdfText(const std::string& bytes);

}  // namespace vorna::print_test
