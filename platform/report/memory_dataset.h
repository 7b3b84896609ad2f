// MemoryDataSet: a data set of rows held in memory, with typed columns and display formats.
// Reports over lists built in code use it, and tests feed reports through it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/variant.h"
#include "platform/report/dataset.h"

namespace vorna::report {

class MemoryDataSet : public DataSet {
 public:
  MemoryDataSet() = default;

  // Adds a column. Throws EReportError "Duplicate field 'X'" when the name (any case) exists.
  // Must be called before rows are added.
  void AddField(std::string name, FieldType type, std::string display_format = "");
  // Sets the display format of a column; EReportError for an unknown field.
  void SetDisplayFormat(std::string_view field, std::string format);
  // Appends a row; values in column order. Throws EReportError when the count differs.
  void AppendRow(std::vector<core::Variant> values);
  void Clear();  // removes the rows, keeps the columns
  std::size_t RecordCount() const { return rows_.size(); }
  // Index of the current record (0 when empty).
  std::size_t RecNo() const { return pos_; }

  void First() override {
    pos_ = 0;
    eof_ = rows_.empty();
  }
  void Next() override {
    if (pos_ + 1 < rows_.size()) {
      ++pos_;
    } else {
      eof_ = true;
    }
  }
  bool Eof() const override { return eof_; }
  bool HasField(std::string_view name) const override;
  core::Variant FieldValue(std::string_view name) const override;
  std::string DisplayText(std::string_view name) const override;
  FieldType GetFieldType(std::string_view name) const override;

 private:
  struct Column {
    std::string name;
    FieldType type;
    std::string display_format;
  };
  std::size_t IndexOf(std::string_view name) const;  // throws for an unknown field

  std::vector<Column> columns_;
  std::vector<std::vector<core::Variant>> rows_;
  std::size_t pos_ = 0;
  bool eof_ = true;
};

}  // namespace vorna::report
