// DataSet: what a report reads from a data set. A report walks it from the first record with
// First/Next/Eof and reads fields by name (case-insensitive). The module's query component
// is wrapped in an adapter that implements this; MemoryDataSet serves rows held in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_type.h"
#include "platform/core/variant.h"

namespace vorna::report {

using core::FieldType;

class DataSet {
 public:
  virtual ~DataSet() = default;

  // Moves to the first record; Eof() is true afterwards when there is none.
  virtual void First() = 0;
  // Moves to the next record. From the last record Eof() becomes true and the last record
  // stays current (its fields can still be read, as a summary does). No effect at Eof.
  virtual void Next() = 0;
  virtual bool Eof() const = 0;

  virtual bool HasField(std::string_view name) const = 0;
  // Value of a field of the current record (Null for a null value, and for every field of
  // an empty data set). Throws EReportError "Field 'X' not found" for an unknown field.
  virtual core::Variant FieldValue(std::string_view name) const = 0;
  // The field's value as shown: its display format applied, "" for Null. Same errors.
  virtual std::string DisplayText(std::string_view name) const = 0;
  // Type of a field; throws EReportError "Field 'X' not found" for an unknown field.
  virtual FieldType GetFieldType(std::string_view name) const = 0;
};

}  // namespace vorna::report
