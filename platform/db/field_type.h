// Field and parameter data types: core::FieldType, its mapping to the front end's storage
// classes and value conversions.
#pragma once

#include "platform/core/field_type.h"
#include "platform/core/variant.h"
#include "platform/sql/connection.h"

namespace vorna::db {

using core::FieldType;

// The front end's storage classes and back.
FieldType FromSqlType(sql::StorageType t);
sql::StorageType ToSqlType(FieldType t);

// The field type that a value of this variant type would get (Unknown for Null/Unassigned).
FieldType TypeOfVariant(const core::Variant& v);

// The value converted to the storage form of `t`: integers and booleans as Int64, floats as
// Double, dates as DateTime, text as String, blobs as Bytes. Null and Unassigned stay as they
// are, and Unknown keeps the value. Throws core::EVariantError/EConvertError when impossible.
core::Variant ConvertTo(const core::Variant& v, FieldType t);

}  // namespace vorna::db
