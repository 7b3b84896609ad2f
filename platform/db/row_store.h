// RowStore: the compact local result of a query. Each row is one immutable image in a
// chunked arena: per value one tag byte, then the payload (integers as zig-zag varints,
// floats and dates as 8 bytes, text and blobs as a varint length and the bytes). The row
// order is a vector of image pointers, so grids read any row by index, edits replace a
// pointer, and old images stay valid for as long as the store lives (cached updates keep
// the image a row had when it was read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"

namespace vorna::db {

using RowImage = const std::uint8_t*;

class RowStore {
 public:
  explicit RowStore(std::size_t column_count = 0) : columns_(column_count) {}

  std::size_t ColumnCount() const { return columns_; }

  // Stores one row of exactly ColumnCount() values and returns its image. Unassigned is
  // stored as Null. Never fails except on allocation failure.
  RowImage Encode(std::span<const core::Variant> values);

  // Value of column `col` of an image (a walk over the earlier values).
  core::Variant Decode(RowImage row, std::size_t col) const;
  void DecodeAll(RowImage row, std::vector<core::Variant>& out) const;
  // Where each value of an image starts, for DecodeAt: one walk, nothing decoded.
  void Locate(RowImage row, std::vector<RowImage>& out) const;
  // The value starting at `value` (a position Locate gave).
  static core::Variant DecodeAt(RowImage value);
  // The characters of the text value starting at `value`, read in place; false when the
  // value is not text.
  static bool TextAt(RowImage value, std::string_view& text);
  // The number starting at `value` (Null reads 0); false when the value is no number.
  static bool NumberAt(RowImage value, double& number);

  // The visible rows.
  std::size_t Count() const { return rows_.size(); }
  RowImage At(std::size_t i) const { return rows_[i]; }
  void Append(RowImage row) { rows_.push_back(row); }
  void Insert(std::size_t at, RowImage row) {
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), row);
  }
  void Erase(std::size_t at) { rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(at)); }
  void Replace(std::size_t at, RowImage row) { rows_[at] = row; }
  std::vector<RowImage>& Order() { return rows_; }
  // Gives back the spare capacity of the row order (after the fetch).
  void ShrinkToFit() { rows_.shrink_to_fit(); }
  void Clear();

  // Bytes held: arena chunks plus the row order's capacity.
  std::size_t MemoryUsage() const;

 private:
  std::uint8_t* Allocate(std::size_t size);

  std::size_t columns_;
  std::vector<RowImage> rows_;
  std::vector<std::unique_ptr<std::uint8_t[]>> chunks_;
  std::size_t chunk_bytes_ = 0;  // total bytes allocated in chunks
  std::uint8_t* cursor_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace vorna::db
