// Field types against storage classes, and value conversions.
#include "platform/db/field_type.h"

namespace vorna::db {

// Maps the SQL layer's storage classes to field types and back, and brings a variant into the form
// that a field type is stored in. A query types its columns with the first mapping, settles those
// that come back Unknown by giving TypeOfVariant their first real value, and passes bound
// parameters through ConvertTo and ToSqlType. Nothing here keeps state. The mappings are not exact
// inverses: Memo goes out as String and Boolean as Integer, and they come back as String and
// Integer.
FieldType FromSqlType(sql::StorageType t) {
  switch (t) {
    case sql::StorageType::String:
      return FieldType::String;
    case sql::StorageType::Integer:
      return FieldType::Integer;
    case sql::StorageType::Float:
      return FieldType::Float;
    case sql::StorageType::DateTime:
      return FieldType::DateTime;
    case sql::StorageType::Blob:
      return FieldType::Blob;
    case sql::StorageType::Unknown:
      return FieldType::Unknown;
  }
  return FieldType::Unknown;
}

sql::StorageType ToSqlType(FieldType t) {
  if (t == FieldType::Unknown) return sql::StorageType::Unknown;
  if (t == FieldType::String) return sql::StorageType::String;
  if (t == FieldType::Memo) return sql::StorageType::String;
  // Integers are tested before IsNumeric, so a type that both tests accept is bound as Integer and
  // not as Float.
  if (core::IsInteger(t) || t == FieldType::Boolean) return sql::StorageType::Integer;
  if (core::IsNumeric(t)) return sql::StorageType::Float;
  if (core::IsDateTime(t)) return sql::StorageType::DateTime;
  if (core::IsBlob(t)) return sql::StorageType::Blob;
  return sql::StorageType::Unknown;
}

FieldType TypeOfVariant(const core::Variant& v) {
  switch (v.Type()) {
    case core::VarType::Boolean:
      return FieldType::Boolean;
    case core::VarType::Int32:
      return FieldType::Integer;
    case core::VarType::Int64:
      return FieldType::LargeInt;
    case core::VarType::Double:
      return FieldType::Float;
    case core::VarType::String:
      return FieldType::String;
    case core::VarType::Date:
      return FieldType::DateTime;
    case core::VarType::Bytes:
      return FieldType::Blob;
    default:
      return FieldType::Unknown;
  }
}

core::Variant ConvertTo(const core::Variant& v, FieldType t) {
  // Missing values leave before the conversions, so none of them can turn a Null into an empty
  // text or a zero.
  if (v.IsNull() || v.IsEmpty() || t == FieldType::Unknown) return v;
  if (t == FieldType::String || t == FieldType::Memo) {
    if (v.Type() == core::VarType::Bytes) {
      // Bytes become characters one for one, with no decoding; the blob branch below does the
      // reverse.
      const core::Bytes b = v.AsBytes();
      return core::Variant(std::string(b.begin(), b.end()));
    }
    return core::Variant(v.AsString());
  }
  if (t == FieldType::Boolean)
    return core::Variant(static_cast<std::int64_t>(v.AsBoolean() ? 1 : 0));
  if (core::IsInteger(t)) return core::Variant(v.AsInt64());
  if (core::IsNumeric(t)) return core::Variant(v.AsFloat());
  if (core::IsDateTime(t)) return core::Variant(v.AsDateTime());
  if (core::IsBlob(t)) {
    if (v.Type() == core::VarType::String) {
      const std::string s = v.AsString();
      return core::Variant(core::Bytes(s.begin(), s.end()));
    }
    return core::Variant(v.AsBytes());
  }
  return v;
}

}  // namespace vorna::db
