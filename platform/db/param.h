// Param and ParamList: the named parameters of a query, rebuilt from its statement text.
// A parameter has a name, a data type and a value; it is "bound" once a value (Null
// included) has been given. Values convert to the data type when the query runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/variant.h"
#include "platform/db/field_type.h"

namespace vorna::db {

class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  FieldType DataType() const { return data_type_; }
  // Sets the type only; the value is kept and converted when the query runs.
  void SetDataType(FieldType t) { data_type_ = t; }

  const core::Variant& Value() const { return value_; }
  // Sets the value; an Unknown data type takes the value's type.
  void SetValue(const core::Variant& v);
  bool IsNull() const { return value_.IsNull() || value_.IsEmpty(); }
  bool Bound() const { return bound_; }
  // Null value, still bound (the query binds NULL).
  void Clear();

  // Typed setters: value and data type together.
  void SetAsFloat(double v);
  void SetAsInteger(std::int32_t v);
  void SetAsString(const std::string& v);
  void SetAsDateTime(core::DateTime v);
  void SetAsDate(core::DateTime v);
  void SetAsBlob(const core::Bytes& v);

  // Readers follow the variant's conversions (Null reads as 0 / "" ).
  double AsFloat() const { return value_.AsFloat(); }
  std::int32_t AsInteger() const { return value_.AsInteger(); }
  std::string AsString() const { return value_.AsString(); }
  core::DateTime AsDateTime() const { return value_.AsDateTime(); }

  // Value and type from another parameter (kept across statement changes).
  void AssignValue(const Param& other);

 private:
  friend class ParamList;
  std::string name_;
  FieldType data_type_ = FieldType::Unknown;
  core::Variant value_;
  bool bound_ = false;
};

class ParamList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Throws EDatabaseError "List index out of bounds (i)".
  Param& operator[](int i);
  const Param& operator[](int i) const;
  // Case-insensitive; nullptr when absent.
  Param* FindParam(const std::string& name);
  const Param* FindParam(const std::string& name) const;
  // Throws EDatabaseError "Parameter 'NAME' not found" when absent.
  Param& ParamByName(const std::string& name);

  // Gives every parameter of this list the value and type of the parameter of the same name
  // (case-insensitive) in `other`; parameters without a namesake keep theirs.
  void AssignValues(const ParamList& other);

  // Rebuilds the list for `names` (in that order), keeping the objects, values and types of
  // names that remain (the spelling follows the new text); the others go away.
  void Rebuild(const std::vector<std::string>& names);

 private:
  std::vector<std::unique_ptr<Param>> items_;
};

}  // namespace vorna::db
