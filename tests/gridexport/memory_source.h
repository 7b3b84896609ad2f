// MemorySource: a GridSource over columns and rows held in memory, for the grid export
// tests and benchmark.
#pragma once

#include <stdexcept>
#include <vector>

#include "platform/gridexport/grid_source.h"

namespace vorna::gridexport::testing {

class MemorySource : public GridSource {
 public:
  std::vector<GridColumn> columns;
  std::vector<std::vector<core::Variant>> rows;  // rows[r][c]
  int fail_at_row = -1;                          // Value throws when reading this row

  int ColumnCount() const override { return static_cast<int>(columns.size()); }
  GridColumn Column(int col) const override { return columns.at(static_cast<size_t>(col)); }
  int RowCount() const override { return static_cast<int>(rows.size()); }
  core::Variant Value(int row, int col) const override {
    if (row == fail_at_row) throw std::runtime_error("source failed");
    return rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
  }
};

}  // namespace vorna::gridexport::testing
