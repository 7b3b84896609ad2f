// Field-type names and classes.
#include "platform/core/field_type.h"

namespace vorna::core {

// Names and classifies field types from the value alone, without state. The name switch lists the
// enumerators and has no default, so a compiler that warns about unhandled ones can point out a
// newly added type. The class tests give false for whatever they do not list, so a new type
// belongs to no class until it is added to them.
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
  // Reached when a number cast to FieldType matches no enumerator, such as 18.
  return "Unknown";
}

bool IsInteger(FieldType t) {
  switch (t) {
    case FieldType::Smallint:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::LargeInt:
      return true;
    default:
      return false;
  }
}

bool IsNumeric(FieldType t) {
  // Builds on IsInteger, so a type added there also becomes numeric.
  return IsInteger(t) || t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD;
}

bool IsDateTime(FieldType t) {
  return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

bool IsBlob(FieldType t) {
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

}  // namespace vorna::core
