// Field types of data sets, grids and reports. The ordinals are those of the platform's
// field-type enumeration, so a type can travel as a number (the filter dialog keeps them so).
#pragma once

namespace vorna::core {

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

// Smallint, Integer, Word, AutoInc, LargeInt (Boolean is not a number: it shows as text and
// aligns left, though it is stored as 0/1).
bool IsInteger(FieldType t);
bool IsNumeric(FieldType t);   // the integer kinds, Float, Currency, BCD
bool IsDateTime(FieldType t);  // Date, Time, DateTime
bool IsBlob(FieldType t);      // Bytes, VarBytes, Blob, Memo, Graphic

}  // namespace vorna::core
