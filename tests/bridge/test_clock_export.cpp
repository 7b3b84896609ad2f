// The test build of the module library carries one more export: vorna_teste_relogio_local
// fixes the module's local clock at `days` (days since 1899-12-30, local time); a negative
// value or NaN gives back the machine clock. The shipped library has no such entry point.
#include <cmath>

#include "platform/core/datetime.h"

extern "C" __attribute__((visibility("default"))) void vorna_teste_relogio_local(double days) {
  if (std::isnan(days) || days < 0) {
    vorna::core::Clock::Reset();
  } else {
    const vorna::core::DateTime fixed(days);
    vorna::core::Clock::Set([fixed] { return fixed; });
  }
}
