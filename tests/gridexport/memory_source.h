// MemorySource: the in-memory grid, able to fail at a given row, for the grid export tests
// and benchmark.
#pragma once

#include <stdexcept>

#include "platform/gridexport/memory_source.h"

namespace vorna::gridexport::testing {

class MemorySource : public gridexport::MemorySource {
 public:
  int fail_at_row = -1;  // Value throws when reading this row

  core::Variant Value(int row, int col) const override {
    if (row == fail_at_row) throw std::runtime_error("source failed");
    return rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
  }
};

}  // namespace vorna::gridexport::testing
