// Field: one column of an open query, read and written through the query's current record.
// Text forms follow the module's format settings; a display format (number or date pattern)
// shapes DisplayText only.
#pragma once

#include <string>

#include "platform/core/variant.h"
#include "platform/db/field_type.h"

namespace vorna::db {

class Query;

class Field {
 public:
  Field(Query* query, int index, std::string name, FieldType type)
      : query_(query), index_(index), name_(std::move(name)), type_(type), label_(name_) {}
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  Query& DataSet() const { return *query_; }
  int Index() const { return index_; }  // position in field order, from 0
  const std::string& FieldName() const { return name_; }
  FieldType DataType() const { return type_; }
  bool IsBlob() const { return core::IsBlob(type_); }

  const std::string& DisplayLabel() const { return label_; }
  void SetDisplayLabel(const std::string& label) { label_ = label; }
  const std::string& DisplayFormat() const { return display_format_; }
  void SetDisplayFormat(const std::string& format);
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { visible_ = v; }

  // The value of the current record (Null on an empty or closed query).
  core::Variant Value() const;
  core::Variant AsVariant() const { return Value(); }
  bool IsNull() const;
  // Null reads as "", 0, 0.0 or day 0. AsString of a float uses the module's decimal
  // separator; of a date-time its short date and, when not midnight, its long time. AsInteger
  // of a float rounds half to even. Impossible conversions throw core::EVariantError or
  // core::EConvertError.
  std::string AsString() const;
  double AsFloat() const;
  std::int32_t AsInteger() const;
  std::int64_t AsLargeInt() const;
  bool AsBoolean() const;
  core::DateTime AsDateTime() const;
  core::Bytes AsBytes() const;
  // The text a control shows: "" for Null; a number or date through its display format when
  // one is set; "(BLOB)" for a picture or binary blob; otherwise AsString.
  std::string DisplayText() const;
  // The text for `v` as DisplayText would show it in this field.
  std::string FormatValue(const core::Variant& v) const;

  // Value as read from the database (Null on an inserted record), and as it stands now.
  core::Variant OldValue() const;
  core::Variant NewValue() const { return Value(); }
  // Blob fields: set when the value was written in the current edit.
  bool Modified() const;

  // Writers convert to the field's type and need the query in edit or insert state (else
  // EDatabaseError "Dataset not in edit or insert mode"); a bad text throws EConvertError.
  void SetValue(const core::Variant& v);
  void SetAsVariant(const core::Variant& v) { SetValue(v); }
  void SetAsString(const std::string& v);
  void SetAsFloat(double v) { SetValue(core::Variant(v)); }
  void SetAsInteger(std::int32_t v) { SetValue(core::Variant(v)); }
  void SetAsDateTime(core::DateTime v) { SetValue(core::Variant(v)); }
  void SetAsBytes(const core::Bytes& v) { SetValue(core::Variant(v)); }
  void Clear() { SetValue(core::Variant::Null()); }

 private:
  friend class Query;
  // The current value without a copy: Null on a closed query, before the first record or
  // for an unassigned value.
  const core::Variant& Current() const;

  Query* query_;
  int index_;
  std::string name_;
  FieldType type_;
  std::string label_;
  std::string display_format_;
  bool visible_ = true;
};

}  // namespace vorna::db
