// Clocks and summaries shared by the benchmarks' own timing loops.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vorna::bench {

// Milliseconds on the calling thread's CPU clock (`cpu`) or on the steady wall clock. On a
// busy machine the wall clock mostly measures waiting for a core.
inline double NowMs(bool cpu) {
  if (cpu) {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
  }
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The middle value (the upper one of an even count).
inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace vorna::bench
