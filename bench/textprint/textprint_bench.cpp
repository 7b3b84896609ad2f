// Throughput of the character-grid printer on 1,000 full pages (72 lines of 170 columns,
// each line printed as ten 17-character fields, a tenth of them styled): laying the job
// out, and rendering it as plain text, ESC/P stream, PDF and one preview image.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/textprint/escp_render.h"
#include "platform/textprint/job.h"
#include "platform/textprint/sheet_painter.h"
#include "platform/textprint/style.h"
#include "platform/textprint/text_render.h"

namespace {

using namespace vorna::textprint;

// Also goes into SetItemsProcessed, so the items per second reported are pages per second.
constexpr int kPages = 1000;

// Fields start at columns 1, 18 and so on up to 154, so the last one ends at column 170. On each
// line exactly one f makes line + f a multiple of 10, which gives one bold field in ten.
std::unique_ptr<Job> LayOut(int pages) {
  // Each text is 17 characters wide, counted in characters and not bytes, as the accented letters
  // take more than one byte in UTF-8.
  auto job = std::make_unique<Job>(JobSettings{});
  const std::string fields[] = {"LINGUIÇA TOSCANA ", "PICANHA RESFRIADA", "  1.234.567,89   ",
                                "AÇOUGUE SÃO JOÃO ", "CEP 99700-000 RS "};
  for (int p = 0; p < pages; ++p) {
    // Called only between pages, so 1000 pages take 999 calls.
    if (p > 0) job->NewPage();
    for (int line = 1; line <= 72; ++line)
      for (int f = 0; f < 10; ++f)
        job->Print(line, 1 + 17 * f, (line + f) % 10 == 0 ? kBold : 0u, fields[(line + f) % 5]);
  }
  return job;
}

// Built on the first call and then kept. The benchmarks call it before their timing loop, so
// layout time stays out of their results.
const Job& SharedJob() {
  static const std::unique_ptr<Job> job = LayOut(kPages);
  return *job;
}

void BM_LayOut1000Pages(benchmark::State& state) {
  // The job is also destroyed within the loop, so freeing it counts in the time.
  for (auto _ : state) benchmark::DoNotOptimize(LayOut(kPages));
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_LayOut1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainText1000Pages(benchmark::State& state) {
  const Job& job = SharedJob();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = RenderPlainText(job);
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  // The size of one rendering in millions of bytes, not a rate.
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_PlainText1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EscP1000Pages(benchmark::State& state) {
  const Job& job = SharedJob();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string stream = RenderEscP(job);
    bytes = stream.size();
    benchmark::DoNotOptimize(stream.data());
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_EscP1000Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Pdf1000Pages(benchmark::State& state) {
  const Job& job = SharedJob();
  const std::string path =
      (std::filesystem::temp_directory_path() / "textprint_bench.pdf").string();
  // Each pass writes to the same path, so one file is left to measure and remove.
  for (auto _ : state) WritePdf(job, path);
  // The size has to be read before the file is removed.
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_Pdf1000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PreviewImageOnePage(benchmark::State& state) {
  const Job& job = SharedJob();
  for (auto _ : state) benchmark::DoNotOptimize(RenderPageImage(job, 0, 96));
}
BENCHMARK(BM_PreviewImageOnePage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QGuiApplication is constructed, which picks the platform then. A value set
  // by the user is kept.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  // Takes Qt's own options out of argv before the benchmark library parses the rest.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
