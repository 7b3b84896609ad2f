// Field-type names, classes and value conversions.
#include "platform/db/field_type.h"

namespace vorna::db {

const char* FieldTypeName(FieldType t) {
  switch (t) {
    case FieldType::Unknown:
      return "Unknown";
    case FieldType::String:
      return "String";
    case FieldType::Smallint:
      return "Smallint";
    case FieldType::Integer:
      return "Integer";
    case FieldType::Word:
      return "Word";
    case FieldType::Boolean:
      return "Boolean";
    case FieldType::Float:
      return "Float";
    case FieldType::Currency:
      return "Currency";
    case FieldType::BCD:
      return "BCD";
    case FieldType::Date:
      return "Date";
    case FieldType::Time:
      return "Time";
    case FieldType::DateTime:
      return "DateTime";
    case FieldType::Bytes:
      return "Bytes";
    case FieldType::VarBytes:
      return "VarBytes";
    case FieldType::AutoInc:
      return "AutoInc";
    case FieldType::Blob:
      return "Blob";
    case FieldType::Memo:
      return "Memo";
    case FieldType::Graphic:
      return "Graphic";
    case FieldType::LargeInt:
      return "LargeInt";
  }
  return "Unknown";
}

bool IsIntegerType(FieldType t) {
  switch (t) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
    case FieldType::Boolean:
      return true;
    default:
      return false;
  }
}

bool IsNumericType(FieldType t) {
  return IsIntegerType(t) || t == FieldType::Float || t == FieldType::Currency ||
         t == FieldType::BCD;
}

bool IsDateTimeType(FieldType t) {
  return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

bool IsBlobType(FieldType t) {
  switch (t) {
    case FieldType::Bytes:
    case FieldType::VarBytes:
    case FieldType::Blob:
    case FieldType::Memo:
    case FieldType::Graphic:
      return true;
    default:
      return false;
  }
}

FieldType FromSqlType(sql::FieldType t) {
  switch (t) {
    case sql::FieldType::String:
      return FieldType::String;
    case sql::FieldType::Integer:
      return FieldType::Integer;
    case sql::FieldType::Float:
      return FieldType::Float;
    case sql::FieldType::DateTime:
      return FieldType::DateTime;
    case sql::FieldType::Blob:
      return FieldType::Blob;
    case sql::FieldType::Unknown:
      return FieldType::Unknown;
  }
  return FieldType::Unknown;
}

sql::FieldType ToSqlType(FieldType t) {
  if (t == FieldType::Unknown) return sql::FieldType::Unknown;
  if (t == FieldType::String) return sql::FieldType::String;
  if (t == FieldType::Memo) return sql::FieldType::String;
  if (IsIntegerType(t)) return sql::FieldType::Integer;
  if (IsNumericType(t)) return sql::FieldType::Float;
  if (IsDateTimeType(t)) return sql::FieldType::DateTime;
  if (IsBlobType(t)) return sql::FieldType::Blob;
  return sql::FieldType::Unknown;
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
  if (v.IsNull() || v.IsEmpty() || t == FieldType::Unknown) return v;
  if (t == FieldType::String || t == FieldType::Memo) {
    if (v.Type() == core::VarType::Bytes) {
      const core::Bytes b = v.AsBytes();
      return core::Variant(std::string(b.begin(), b.end()));
    }
    return core::Variant(v.AsString());
  }
  if (t == FieldType::Boolean)
    return core::Variant(static_cast<std::int64_t>(v.AsBoolean() ? 1 : 0));
  if (IsIntegerType(t)) return core::Variant(v.AsInt64());
  if (IsNumericType(t)) return core::Variant(v.AsFloat());
  if (IsDateTimeType(t)) return core::Variant(v.AsDateTime());
  if (IsBlobType(t)) {
    if (v.Type() == core::VarType::String) {
      const std::string s = v.AsString();
      return core::Variant(core::Bytes(s.begin(), s.end()));
    }
    return core::Variant(v.AsBytes());
  }
  return v;
}

}  // namespace vorna::db
