// Field: typed access to a column of the current record.
#include "platform/db/field.h"

#include <cmath>

#include "platform/core/format.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"

namespace vorna::db {

void Field::SetDisplayFormat(const std::string& format) {
  display_format_ = format;
  // -1 stands for the whole record, so listeners refresh with the new format even though no value
  // changed.
  if (query_->Active()) emit query_->RecordChanged(-1);
}

const core::Variant& Field::Current() const {
  // The function returns a reference, so the Null used when there is no record must outlive the
  // call; one static serves all fields.
  static const core::Variant null = core::Variant::Null();
  if (!query_->Active() || query_->cur_ < 0) return null;
  const core::Variant& v = query_->CurrentValue(static_cast<std::size_t>(index_));
  // An Unassigned value is reported as Null, so the accessors below need to test only IsNull.
  return v.IsEmpty() ? null : v;
}

core::Variant Field::Value() const { return Current(); }

bool Field::IsNull() const { return Current().IsNull(); }

std::string Field::AsString() const {
  // Text is copied straight from the record.
  std::string_view text;
  // The view is copied into a string before returning, so the caller does not depend on the
  // record's storage. When CurrentText declines, the value goes through the variant below.
  if (query_->Active() && query_->cur_ >= 0 && query_->CurrentText(index_, text))
    return std::string(text);
  const core::Variant& v = Current();
  if (v.IsNull()) return {};
  switch (v.Type()) {
    case core::VarType::Bytes: {
      const core::Bytes b = v.AsBytes();
      return std::string(b.begin(), b.end());
    }
    case core::VarType::Double:
      return core::FloatToStr(v.AsFloat());
    case core::VarType::Date: {
      // The variant has a single Date type for dates, times and timestamps, so the field's type
      // decides which part is shown.
      if (type_ == FieldType::Date)
        return core::FormatDateTime(core::ModuleFormat().short_date_format, v.AsDateTime());
      if (type_ == FieldType::Time)
        return core::FormatDateTime(core::ModuleFormat().long_time_format, v.AsDateTime());
      return core::DateTimeToStr(v.AsDateTime());
    }
    default:
      return v.AsString();
  }
}

double Field::AsFloat() const {
  // Numbers are read straight from the record.
  double number;
  if (query_->Active() && query_->cur_ >= 0 && query_->CurrentNumber(index_, number)) return number;
  // Without a current record this is Null, which converts to 0.
  return Current().AsFloat();
}

std::int32_t Field::AsInteger() const {
  const core::Variant& v = Current();
  if (v.Type() == core::VarType::Double) {
    const double r = std::nearbyint(v.AsFloat());  // half to even under the default mode
    // Wrapping the rounded number in a Variant reuses its range check, so a value beyond Int32
    // throws EVariantError instead of being cut off.
    return core::Variant(r).AsInteger();
  }
  return v.AsInteger();
}

std::int64_t Field::AsLargeInt() const {
  const core::Variant v = Value();
  if (v.Type() == core::VarType::Double)
    return core::Variant(std::nearbyint(v.AsFloat())).AsInt64();
  return v.AsInt64();
}

bool Field::AsBoolean() const { return Value().AsBoolean(); }
core::DateTime Field::AsDateTime() const { return Current().AsDateTime(); }

// Null gives an empty array and text its raw characters; a number, boolean or date throws from
// Variant::AsBytes.
core::Bytes Field::AsBytes() const {
  const core::Variant v = Value();
  if (v.IsNull()) return {};
  if (v.Type() == core::VarType::String) {
    const std::string s = v.AsString();
    return core::Bytes(s.begin(), s.end());
  }
  return v.AsBytes();
}

std::string Field::FormatValue(const core::Variant& v) const {
  if (v.IsNull() || v.IsEmpty()) return {};
  // Binary fields are answered before any format is looked at, so their content never reaches the
  // display. Null comes earlier still and shows as empty text.
  if (type_ == FieldType::Blob || type_ == FieldType::Graphic || type_ == FieldType::Bytes ||
      type_ == FieldType::VarBytes)
    return "(BLOB)";
  if (!display_format_.empty()) {
    // Either the field's type or the value's own type is enough to select numeric formatting,
    // which is tried before date formatting. A display format on a plain text value matches
    // neither test and is ignored, and the value falls through to the default rules below.
    if (core::IsNumeric(type_) || v.IsNumeric())
      return core::FormatFloat(display_format_, v.AsFloat());
    if (core::IsDateTime(type_) || v.Type() == core::VarType::Date)
      return core::FormatDateTime(display_format_, v.AsDateTime());
  }
  switch (v.Type()) {
    case core::VarType::Double:
      return core::FloatToStr(v.AsFloat());
    case core::VarType::Date:
      if (type_ == FieldType::Date)
        return core::FormatDateTime(core::ModuleFormat().short_date_format, v.AsDateTime());
      if (type_ == FieldType::Time)
        return core::FormatDateTime(core::ModuleFormat().long_time_format, v.AsDateTime());
      return core::DateTimeToStr(v.AsDateTime());
    case core::VarType::Bytes: {
      const core::Bytes b = v.AsBytes();
      return std::string(b.begin(), b.end());
    }
    default:
      return v.AsString();
  }
}

// Unlike AsString, this applies the display format and shows a placeholder for binary fields, so
// use it for showing a value and not for reading one.
std::string Field::DisplayText() const { return FormatValue(Value()); }

core::Variant Field::OldValue() const {
  // A record being inserted has no earlier version, so its old value is Null.
  if (!query_->Active() || query_->cur_ < 0 || query_->state_ == DataSetState::Insert)
    return core::Variant::Null();
  RowImage original = query_->OriginalImage();
  if (!original) return core::Variant::Null();
  // The original is kept as a row image, so the store has to decode this column from it.
  core::Variant v = query_->store_.Decode(original, static_cast<std::size_t>(index_));
  return v.IsEmpty() ? core::Variant::Null() : v;
}

bool Field::Modified() const {
  // Only blob fields are tracked, so other types report false even after a write. The size test
  // covers a flag list shorter than the field's index.
  return IsBlob() && static_cast<std::size_t>(index_) < query_->blob_modified_.size() &&
         query_->blob_modified_[static_cast<std::size_t>(index_)];
}

// The value is converted to the field's type before it reaches the query, so WriteField receives
// the same kind of value whether the caller passed text, a number or a date.
void Field::SetValue(const core::Variant& v) { query_->WriteField(index_, ConvertTo(v, type_)); }

void Field::SetAsString(const std::string& v) {
  // Empty text clears a number, date, boolean or binary field, while String and Memo fields go on
  // to store the empty string itself.
  if (v.empty() && type_ != FieldType::String && type_ != FieldType::Memo) {
    Clear();
    return;
  }
  if (core::IsNumeric(type_) || type_ == FieldType::Boolean) {  // a boolean is typed as 0/1
    // Parsing happens before SetValue, so text that is not a number throws and the record is left
    // as it was. The date branch below works the same way.
    SetValue(core::Variant(core::StrToFloat(v)));
    return;
  }
  if (core::IsDateTime(type_)) {
    SetValue(core::Variant(core::StrToDateTime(v)));
    return;
  }
  SetValue(core::Variant(v));
}

}  // namespace vorna::db
