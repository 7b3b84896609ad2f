// Variant: a tagged value as the database and the windows pass it around.
// Unassigned and Null are distinct; VarIsNull is true for Null only.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/errors.h"

namespace vorna::core {

using Bytes = std::vector<std::uint8_t>;

enum class VarType { Unassigned, Null, Boolean, Int32, Int64, Double, String, Date, Bytes };

const char* VarTypeName(VarType t);  // "Empty", "Null", "Boolean", "Integer", "Int64", ...

class Variant {
 public:
  Variant() = default;  // Unassigned
  Variant(bool v) : v_(v) {}
  Variant(std::int32_t v) : v_(v) {}
  Variant(std::int64_t v) : v_(v) {}
  Variant(double v) : v_(v) {}
  Variant(std::string v) : v_(std::move(v)) {}
  Variant(const char* v) : v_(std::string(v)) {}
  Variant(DateTime v) : v_(v) {}
  Variant(Bytes v) : v_(std::move(v)) {}
  static Variant Null() {
    Variant r;
    r.v_ = NullTag{};
    return r;
  }

  VarType Type() const;
  bool IsNull() const { return Type() == VarType::Null; }
  bool IsEmpty() const { return Type() == VarType::Unassigned; }
  bool IsNumeric() const;

  // Conversions follow the platform's rules: strings parse strictly with the module's format
  // settings ("12,5" is 12.5; "dd/mm/yyyy" dates), numbers become dates by their day count.
  // Null and Unassigned convert to 0 / "" / false; an impossible conversion throws
  // EVariantError "Could not convert variant of type (String) into type (Double)".
  bool AsBoolean() const;
  std::int32_t AsInteger() const;
  std::int64_t AsInt64() const;
  double AsFloat() const;
  std::string AsString() const;
  DateTime AsDateTime() const;
  Bytes AsBytes() const;

  friend bool operator==(const Variant& a, const Variant& b);

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  std::variant<std::monostate, NullTag, bool, std::int32_t, std::int64_t, double, std::string,
               DateTime, Bytes>
      v_;
};

inline bool VarIsNull(const Variant& v) { return v.IsNull(); }

}  // namespace vorna::core
