// Param and ParamList.
#include "platform/db/param.h"

#include "platform/core/text.h"
#include "platform/db/errors.h"

namespace vorna::db {

// Holds the values that a query binds by name. SetValue adopts the value's type only while the
// data type is Unknown, so the typed setters store their type first and then call it. Giving a
// value, Null included, marks the parameter as bound. ParamList owns its parameters through unique
// pointers, so a Param keeps its address across a Rebuild while its name stays in the statement.
void Param::SetValue(const core::Variant& v) {
  value_ = v;
  bound_ = true;
  if (data_type_ == FieldType::Unknown) data_type_ = TypeOfVariant(v);
}

void Param::Clear() {
  // The data type is left alone, so the NULL is still bound with the type set earlier.
  value_ = core::Variant::Null();
  bound_ = true;
}

void Param::SetAsFloat(double v) {
  data_type_ = FieldType::Float;
  SetValue(core::Variant(v));
}

void Param::SetAsInteger(std::int32_t v) {
  data_type_ = FieldType::Integer;
  SetValue(core::Variant(v));
}

void Param::SetAsString(const std::string& v) {
  data_type_ = FieldType::String;
  SetValue(core::Variant(v));
}

void Param::SetAsDateTime(core::DateTime v) {
  data_type_ = FieldType::DateTime;
  SetValue(core::Variant(v));
}

void Param::SetAsDate(core::DateTime v) {
  data_type_ = FieldType::Date;
  // The time of day is cut off before the value is stored.
  SetValue(core::Variant(v.DatePart()));
}

void Param::SetAsBlob(const core::Bytes& v) {
  data_type_ = FieldType::Blob;
  SetValue(core::Variant(v));
}

void Param::AssignValue(const Param& other) {
  data_type_ = other.data_type_;
  value_ = other.value_;
  bound_ = other.bound_;
}

Param& ParamList::operator[](int i) {
  if (i < 0 || i >= Count())
    throw EDatabaseError("List index out of bounds (" + std::to_string(i) + ")");
  return *items_[static_cast<std::size_t>(i)];
}

const Param& ParamList::operator[](int i) const { return const_cast<ParamList&>(*this)[i]; }

Param* ParamList::FindParam(const std::string& name) {
  for (auto& p : items_)
    if (core::SameText(p->Name(), name)) return p.get();
  return nullptr;
}

const Param* ParamList::FindParam(const std::string& name) const {
  return const_cast<ParamList&>(*this).FindParam(name);
}

Param& ParamList::ParamByName(const std::string& name) {
  if (Param* p = FindParam(name)) return *p;
  throw EDatabaseError("Parameter '" + name + "' not found");
}

void ParamList::AssignValues(const ParamList& other) {
  for (auto& p : items_)
    if (const Param* src = other.FindParam(p->Name())) p->AssignValue(*src);
}

void ParamList::Rebuild(const std::vector<std::string>& names) {
  std::vector<std::unique_ptr<Param>> next;
  next.reserve(names.size());
  for (const auto& name : names) {
    std::unique_ptr<Param> kept;
    for (auto& old : items_) {
      // A kept parameter is moved out and leaves a null pointer behind, so later names must skip
      // that slot. Whatever is still in items_ after the loop is destroyed by the final
      // assignment.
      if (old && core::SameText(old->Name(), name)) {
        kept = std::move(old);
        break;
      }
    }
    if (kept) {
      kept->name_ = name;
    } else {
      kept = std::make_unique<Param>(name);
    }
    next.push_back(std::move(kept));
  }
  items_ = std::move(next);
}

}  // namespace vorna::db
