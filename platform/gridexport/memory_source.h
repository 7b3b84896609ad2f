// MemorySource: a GridSource over columns and rows held in memory, for sheets that come
// from no grid on screen (a summary of the filter, totals).
#pragma once

#include <vector>

#include "platform/gridexport/grid_source.h"

namespace vorna::gridexport {

class MemorySource : public GridSource {
 public:
  std::vector<GridColumn> columns;
  std::vector<std::vector<core::Variant>> rows;  // rows[r][c]

  int ColumnCount() const override { return static_cast<int>(columns.size()); }
  GridColumn Column(int col) const override { return columns.at(static_cast<size_t>(col)); }
  int RowCount() const override { return static_cast<int>(rows.size()); }
  core::Variant Value(int row, int col) const override {
    return rows.at(static_cast<size_t>(row)).at(static_cast<size_t>(col));
  }
};

}  // namespace vorna::gridexport
