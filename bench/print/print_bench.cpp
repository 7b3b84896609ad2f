// Printing 1,000 mirror-sized pages (72 lines of 170 columns) on a raw queue of the spooler
// against writing the same job as a .prn file. The queue's device is a loopback printer in
// this program that reads every byte; the queue time runs until the spooler reports the job
// completed. Target: the queue takes at most 1.2 times the file.
//
// Needs a private spooler: CUPS_SERVER=$(scripts/cups_spooler start DIR). The program creates
// its raw queue there and removes it at the end.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "bench/common/timing.h"
#include "platform/print/cups_spooler.h"
#include "platform/textprint/escp_render.h"
#include "platform/textprint/job.h"
#include "platform/textprint/queue_printer.h"
#include "platform/textprint/style.h"

namespace {

using namespace vorna::textprint;

constexpr int kPages = 1000;

std::unique_ptr<Job> LayOut(int pages) {
  auto job = std::make_unique<Job>(JobSettings{});
  const std::string fields[] = {"LINGUIÇA TOSCANA ", "PICANHA RESFRIADA", "  1.234.567,89   ",
                                "AÇOUGUE SÃO JOÃO ", "CEP 99700-000 RS "};
  for (int p = 0; p < pages; ++p) {
    if (p > 0) job->NewPage();
    for (int line = 1; line <= 72; ++line)
      for (int f = 0; f < 10; ++f)
        job->Print(line, 1 + 17 * f, (line + f) % 10 == 0 ? kBold : 0u, fields[(line + f) % 5]);
  }
  return job;
}

const Job& SharedJob() {
  static const std::unique_ptr<Job> job = LayOut(kPages);
  return *job;
}

// A network printer that takes everything as fast as it comes.
class Sink {
 public:
  Sink() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 4) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    std::thread([this] {
      for (;;) {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        char buf[1 << 16];
        for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;) bytes_ += n;
        ::close(c);
      }
    }).detach();
  }
  int Port() const { return port_; }
  long long Bytes() const { return bytes_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<long long> bytes_{0};
};

std::string g_queue;  // empty when no private spooler answers

void BM_PrnFile1000Pages(benchmark::State& state) {
  const Job& job = SharedJob();
  const std::string path = (std::filesystem::temp_directory_path() / "print_bench.prn").string();
  for (auto _ : state) WriteEscP(job, path);
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::remove(path.c_str());
}
BENCHMARK(BM_PrnFile1000Pages)->Unit(benchmark::kMillisecond)->Iterations(5);

// Each iteration times the file and then the queue; the counter is the ratio of the totals.
void BM_RawQueue1000Pages(benchmark::State& state) {
  if (g_queue.empty()) {
    state.SkipWithError("no private spooler: CUPS_SERVER=$(scripts/cups_spooler start DIR)");
    return;
  }
  const Job& job = SharedJob();
  const std::string path = (std::filesystem::temp_directory_path() / "print_bench.prn").string();
  double fileMs = 0, queueMs = 0;
  for (auto _ : state) {
    double t = vorna::bench::NowMs(false);
    WriteEscP(job, path);
    fileMs += vorna::bench::NowMs(false) - t;
    t = vorna::bench::NowMs(false);
    PrintOnQueue(job, g_queue);
    const double q = vorna::bench::NowMs(false) - t;
    queueMs += q;
    state.SetIterationTime(q / 1000);
  }
  std::remove(path.c_str());
  state.counters["file_ms"] = fileMs / static_cast<double>(state.iterations());
  state.counters["queue_to_file"] = queueMs / fileMs;
}
BENCHMARK(BM_RawQueue1000Pages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Sink sink;
  const char* server = std::getenv("CUPS_SERVER");
  std::string queue = "vorna_bench_" + std::to_string(::getpid());
  if (server && server[0] == '/') {
    const std::string add = "lpadmin -p " + queue +
                            " -E -m raw -v socket://127.0.0.1:" + std::to_string(sink.Port()) +
                            " 2>/dev/null";
    if (std::system(add.c_str()) == 0) g_queue = queue;
  }
  if (g_queue.empty()) std::cerr << "print_bench: no private spooler; the queue is skipped\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_queue.empty()) {
    std::cerr << "print_bench: " << sink.Bytes() << " bytes reached the printer\n";
    (void)std::system(("lpadmin -x " + g_queue).c_str());
  }
  return 0;
}
