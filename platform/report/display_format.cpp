// Display text of field and expression values.
#include "platform/report/display_format.h"

#include <string>

#include "platform/core/format.h"

namespace vorna::report {

// Picks the text by the variant's own type first; the field type matters only for dates without a
// format and for values left to the end, such as strings. There a format is tried when the field
// is numeric or a date or time, and a conversion that throws core::Exception falls back to the
// value's own text.
std::string FormatValue(const core::Variant& value, FieldType type, const std::string& format) {
  using core::VarType;
  switch (value.Type()) {
    case VarType::Unassigned:
    case VarType::Null:
      return "";
    case VarType::Boolean:
      return value.AsBoolean() ? "True" : "False";
    case VarType::Int32:
    case VarType::Int64:
      if (!format.empty()) return core::FormatFloat(format, value.AsFloat());
      return std::to_string(value.AsInt64());
    case VarType::Double:
      if (!format.empty()) return core::FormatFloat(format, value.AsFloat());
      return core::FloatToStr(value.AsFloat());
    case VarType::Date: {
      const core::DateTime d = value.AsDateTime();
      if (!format.empty()) return core::FormatDateTime(format, d);
      const auto& fs = core::ModuleFormat();
      // Dates, times and both together share one variant type, so the field type picks the
      // pattern; a type other than these two gets the text of DateTimeToStr.
      if (type == FieldType::Date) return core::FormatDateTime(fs.short_date_format, d);
      if (type == FieldType::Time) return core::FormatDateTime(fs.long_time_format, d);
      return core::DateTimeToStr(d);
    }
    default:
      break;
  }
  if (!format.empty() && (core::IsNumeric(type) || type == FieldType::Date ||
                          type == FieldType::DateTime || type == FieldType::Time)) {
    try {
      if (core::IsNumeric(type)) return core::FormatFloat(format, value.AsFloat());
      return core::FormatDateTime(format, value.AsDateTime());
    } catch (const core::Exception&) {
      // falls through to the plain text
    }
  }
  return value.AsString();
}

}  // namespace vorna::report
