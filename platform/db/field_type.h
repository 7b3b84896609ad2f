// Field and parameter data types. The ordinals are those of the platform's field-type
// enumeration, so a type can travel as a number (the filter dialog keeps them that way).
#pragma once

#include "platform/core/variant.h"
#include "platform/sql/connection.h"

namespace vorna::db {

enum class FieldType : int {
  Unknown = 0,
  String = 1,
  Smallint = 2,
  Integer = 3,
  Word = 4,
  Boolean = 5,
  Float = 6,
  Currency = 7,
  BCD = 8,
  Date = 9,
  Time = 10,
  DateTime = 11,
  Bytes = 12,
  VarBytes = 13,
  AutoInc = 14,
  Blob = 15,
  Memo = 16,
  Graphic = 17,
  LargeInt = 25,
};

// "Float", "String"... for messages and tests.
const char* FieldTypeName(FieldType t);

bool IsNumericType(FieldType t);   // the integer kinds, Float, Currency, BCD
bool IsIntegerType(FieldType t);   // Smallint, Integer, Word, AutoInc, LargeInt, Boolean
bool IsDateTimeType(FieldType t);  // Date, Time, DateTime
bool IsBlobType(FieldType t);      // Bytes, VarBytes, Blob, Memo, Graphic

// The front end's column types and back.
FieldType FromSqlType(sql::FieldType t);
sql::FieldType ToSqlType(FieldType t);

// The field type that a value of this variant type would get (Unknown for Null/Unassigned).
FieldType TypeOfVariant(const core::Variant& v);

// The value converted to the storage form of `t`: integers as Int64, floats as Double,
// dates as DateTime, text as String, blobs as Bytes. Null and Unassigned stay as they are,
// and Unknown keeps the value. Throws core::EVariantError/EConvertError when impossible.
core::Variant ConvertTo(const core::Variant& v, FieldType t);

}  // namespace vorna::db
