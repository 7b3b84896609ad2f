// Variant conversions.
#include "platform/core/variant.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/format.h"

namespace vorna::core {

const char* VarTypeName(VarType t) {
  switch (t) {
    case VarType::Unassigned: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Boolean: return "Boolean";
    case VarType::Int32: return "Integer";
    case VarType::Int64: return "Int64";
    case VarType::Double: return "Double";
    case VarType::String: return "String";
    case VarType::Date: return "Date";
    case VarType::Bytes: return "Array Byte";
  }
  return "Unknown";
}

VarType Variant::Type() const { return static_cast<VarType>(v_.index()); }

bool Variant::IsNumeric() const {
  VarType t = Type();
  return t == VarType::Int32 || t == VarType::Int64 || t == VarType::Double ||
         t == VarType::Boolean;
}

namespace {
[[noreturn]] void Fail(VarType from, VarType to) {
  throw EVariantError(std::string("Could not convert variant of type (") + VarTypeName(from) +
                      ") into type (" + VarTypeName(to) + ")");
}
}  // namespace

double Variant::AsFloat() const {
  switch (Type()) {
    case VarType::Unassigned:
    case VarType::Null: return 0.0;
    case VarType::Boolean: return std::get<bool>(v_) ? -1.0 : 0.0;
    case VarType::Int32: return std::get<std::int32_t>(v_);
    case VarType::Int64: return static_cast<double>(std::get<std::int64_t>(v_));
    case VarType::Double: return std::get<double>(v_);
    case VarType::Date: return std::get<DateTime>(v_).Value();
    case VarType::String: {
      double d;
      if (TryStrToFloat(std::get<std::string>(v_), d)) return d;
      Fail(VarType::String, VarType::Double);
    }
    case VarType::Bytes: Fail(VarType::Bytes, VarType::Double);
  }
  Fail(Type(), VarType::Double);
}

std::int64_t Variant::AsInt64() const {
  switch (Type()) {
    case VarType::Int32: return std::get<std::int32_t>(v_);
    case VarType::Int64: return std::get<std::int64_t>(v_);
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      double d;
      if (TryStrToFloat(s, d) && std::nearbyint(d) == d && std::fabs(d) < 9.2e18)
        return static_cast<std::int64_t>(d);
      Fail(VarType::String, VarType::Int64);
    }
    default: {
      double d = AsFloat();
      if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) Fail(Type(), VarType::Int64);
      return std::llround(d);  // banker's rounding is not needed for the module's keys
    }
  }
}

std::int32_t Variant::AsInteger() const {
  std::int64_t v = AsInt64();
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    Fail(Type(), VarType::Int32);
  return static_cast<std::int32_t>(v);
}

bool Variant::AsBoolean() const {
  switch (Type()) {
    case VarType::Boolean: return std::get<bool>(v_);
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      if (s == "True" || s == "true" || s == "TRUE") return true;
      if (s == "False" || s == "false" || s == "FALSE") return false;
      double d;
      if (TryStrToFloat(s, d)) return d != 0.0;
      Fail(VarType::String, VarType::Boolean);
    }
    case VarType::Bytes: Fail(VarType::Bytes, VarType::Boolean);
    default: return AsFloat() != 0.0;
  }
}

std::string Variant::AsString() const {
  switch (Type()) {
    case VarType::Unassigned:
    case VarType::Null: return "";
    case VarType::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case VarType::Int32: return std::to_string(std::get<std::int32_t>(v_));
    case VarType::Int64: return std::to_string(std::get<std::int64_t>(v_));
    case VarType::Double: return FloatToStr(std::get<double>(v_));
    case VarType::String: return std::get<std::string>(v_);
    case VarType::Date: return DateTimeToStr(std::get<DateTime>(v_));
    case VarType::Bytes: {
      const Bytes& b = std::get<Bytes>(v_);
      return std::string(b.begin(), b.end());
    }
  }
  return "";
}

DateTime Variant::AsDateTime() const {
  switch (Type()) {
    case VarType::Date: return std::get<DateTime>(v_);
    case VarType::String: {
      DateTime d;
      if (TryStrToDateTime(std::get<std::string>(v_), d)) return d;
      Fail(VarType::String, VarType::Date);
    }
    case VarType::Bytes: Fail(VarType::Bytes, VarType::Date);
    default: return DateTime(AsFloat());
  }
}

Bytes Variant::AsBytes() const {
  switch (Type()) {
    case VarType::Bytes: return std::get<Bytes>(v_);
    case VarType::Unassigned:
    case VarType::Null: return {};
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      return Bytes(s.begin(), s.end());
    }
    default: Fail(Type(), VarType::Bytes);
  }
}

bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

}  // namespace vorna::core
