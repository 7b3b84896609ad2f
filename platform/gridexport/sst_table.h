// SstTable: the workbook's shared strings. Cells refer to a string by its index; the table
// is written once in the workbook globals as an SST record continued by CONTINUE records,
// followed by its EXTSST index.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gridexport/biff_buffer.h"

namespace vorna::gridexport {

class SstTable {
 public:
  // Index of `utf8` (valid or not; invalid bytes become U+FFFD, long text is cut to a cell's
  // 32,767 characters), adding it on first use. Counts one more reference.
  std::uint32_t Add(const std::string& utf8);

  std::size_t UniqueCount() const { return strings_.size(); }

  // Appends SST, its CONTINUE records and EXTSST to `out`. The positions in EXTSST assume
  // `out` starts at the beginning of the workbook stream.
  void Write(BiffBuffer& out) const;

 private:
  std::unordered_map<std::string, std::uint32_t> index_;
  std::vector<std::u16string> strings_;
  std::uint32_t references_ = 0;
};

}  // namespace vorna::gridexport
