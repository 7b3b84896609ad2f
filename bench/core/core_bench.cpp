// Formatting and parsing throughput: grids format every visible cell on each repaint, and
// the mirror layouts format every money column of every line.
#include <benchmark/benchmark.h>

#include "platform/core/format.h"
#include "platform/core/variant.h"

namespace {

using namespace vorna::core;

void BM_FormatFloatMoney(benchmark::State& state) {
  double v = 1234567.891;
  for (auto _ : state) {
    // The result goes to DoNotOptimize so that the compiler cannot drop the call, and v moves by a
    // cent so that each pass formats a new value.
    benchmark::DoNotOptimize(FormatFloat("#,###,###,##0.00", v));
    v += 0.01;
  }
}
BENCHMARK(BM_FormatFloatMoney);

void BM_FormatFloatSections(benchmark::State& state) {
  // The value is negative for 2,469 passes, exactly zero on the 2,470th (0.5 is exact in binary)
  // and positive from then on, so a long enough run formats all three signs.
  double v = -1234.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFloat("'R$ ',0.00;(,0.00);'-'", v));
    v += 0.5;
  }
}
BENCHMARK(BM_FormatFloatSections);

void BM_FloatToStr(benchmark::State& state) {
  double v = 0.1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloatToStr(v));
    v += 0.37;
  }
}
BENCHMARK(BM_FloatToStr);

void BM_StrToFloat(benchmark::State& state) {
  // The input carries a decimal comma and a blank at each end.
  for (auto _ : state) benchmark::DoNotOptimize(StrToFloat(" 1234567,891 "));
}
BENCHMARK(BM_StrToFloat);

void BM_FormatDateTime(benchmark::State& state) {
  // Built once outside the loop, so only the formatting is timed.
  const DateTime d = DateTime::FromParts({2024, 4, 20, 13, 5, 9, 0});
  for (auto _ : state) benchmark::DoNotOptimize(FormatDateTime("dd/mm/yyyy hh:nn:ss", d));
}
BENCHMARK(BM_FormatDateTime);

void BM_StrToDateTime(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(StrToDateTime("20/04/2024 13:05:09"));
}
BENCHMARK(BM_StrToDateTime);

void BM_VariantAsString(benchmark::State& state) {
  const Variant v(12345.67);
  for (auto _ : state) benchmark::DoNotOptimize(v.AsString());
}
BENCHMARK(BM_VariantAsString);

}  // namespace
