// In-memory data set.
#include "platform/report/memory_dataset.h"

#include "platform/core/text.h"
#include "platform/report/display_format.h"
#include "platform/report/report_error.h"

namespace vorna::report {

namespace {
// Keeps named, typed columns and rows of values in memory and reads them at a current position.
// Columns come first and rows after, since the layout is fixed once a row exists. Values are found
// by field name through IndexOf, which throws for an unknown one.
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
}

// Stored rows have one value per column, so a late column would leave them short. After Clear,
// fields can be added again.
void MemoryDataSet::AddField(std::string name, FieldType type, std::string display_format) {
  if (!rows_.empty()) throw EReportError("Cannot add field '" + name + "' to a filled data set");
  for (const auto& c : columns_) {
    if (core::SameText(c.name, name)) throw EReportError("Duplicate field '" + name + "'");
  }
  columns_.push_back({std::move(name), type, std::move(display_format)});
}

void MemoryDataSet::SetDisplayFormat(std::string_view field, std::string format) {
  columns_[IndexOf(field)].display_format = std::move(format);
}

// The size check is what lets the readers index a row by column without checking again.
void MemoryDataSet::AppendRow(std::vector<core::Variant> values) {
  if (values.size() != columns_.size()) {
    throw EReportError("Row has " + std::to_string(values.size()) + " values for " +
                       std::to_string(columns_.size()) + " fields");
  }
  rows_.push_back(std::move(values));
  if (rows_.size() == 1) First();  // a filled set starts on its first record, as an open query
}

// Columns stay, so the set can be refilled with the same fields.
void MemoryDataSet::Clear() {
  rows_.clear();
  pos_ = 0;
  eof_ = true;
}

bool MemoryDataSet::HasField(std::string_view name) const {
  for (const auto& c : columns_) {
    if (core::SameText(c.name, name)) return true;
  }
  return false;
}

std::size_t MemoryDataSet::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (core::SameText(columns_[i].name, name)) return i;
  }
  throw EReportError("Field '" + std::string(name) + "' not found");
  return kNotFound;
}

core::Variant MemoryDataSet::FieldValue(std::string_view name) const {
  // Resolved before the test for rows, so a misspelt field throws even on an empty set.
  const std::size_t i = IndexOf(name);
  if (rows_.empty()) return core::Variant::Null();
  return rows_[pos_][i];
}

std::string MemoryDataSet::DisplayText(std::string_view name) const {
  const std::size_t i = IndexOf(name);
  if (rows_.empty()) return "";
  return FormatValue(rows_[pos_][i], columns_[i].type, columns_[i].display_format);
}

FieldType MemoryDataSet::GetFieldType(std::string_view name) const {
  return columns_[IndexOf(name)].type;
}

}  // namespace vorna::report
