// Variant: a tagged value as the database and the windows pass it around.
// Unassigned and Null are distinct; VarIsNull is true for Null only.
#pragma once

#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>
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
  Variant(float v) : v_(static_cast<double>(v)) {}
  // Other integer types keep their width: short, unsigned short -> Int32; long long,
  // unsigned, std::size_t... -> Int64 (an unsigned 64-bit value above the Int64 range
  // becomes a Double).
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, std::int32_t> &&
           !std::same_as<T, std::int64_t> && !std::same_as<T, char>) Variant(T v) {
    if constexpr (sizeof(T) < 4 || (std::is_signed_v<T> && sizeof(T) == 4)) {
      v_ = static_cast<std::int32_t>(v);
    } else if constexpr (std::is_signed_v<T> || sizeof(T) < 8) {
      v_ = static_cast<std::int64_t>(v);
    } else if (static_cast<unsigned long long>(v) > static_cast<unsigned long long>(INT64_MAX)) {
      v_ = static_cast<double>(v);
    } else {
      v_ = static_cast<std::int64_t>(v);
    }
  }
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
  // Integer conversions round a fraction half to even, as the platform does (2.5 -> 2,
  // 3.5 -> 4); strings read as integers first, then as numbers ("12,5" -> 12), then as
  // True/False (-1/0). True converts to -1 as a number. A value outside the target range
  // throws EVariantError "... into type (Integer)". AsDateTime also accepts the database's
  // "YYYY-MM-DD HH:MM:SS" text.
  bool AsBoolean() const;
  std::int32_t AsInteger() const;
  std::int64_t AsInt64() const;
  double AsFloat() const;
  std::string AsString() const;
  DateTime AsDateTime() const;
  Bytes AsBytes() const;

  // Numbers compare by value across Int32, Int64 and Double; other types compare equal only
  // to the same type with the same value (Null == Null, Unassigned == Unassigned).
  friend bool operator==(const Variant& a, const Variant& b);
  // Debug form: the type and the value, e.g. String("abc"), Double(12.5), Null.
  friend std::ostream& operator<<(std::ostream& os, const Variant& v);

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  std::variant<std::monostate, NullTag, bool, std::int32_t, std::int64_t, double, std::string,
               DateTime, Bytes>
      v_;
};

inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
// The value as text, "" for Null and Unassigned; EVariantError only for impossible cases.
inline std::string VarToStr(const Variant& v) { return v.AsString(); }

}  // namespace vorna::core
