// Variant conversions.
#include "platform/core/variant.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include "platform/core/format.h"
#include "platform/core/text.h"

namespace vorna::core {

const char* VarTypeName(VarType t) {
  switch (t) {
    case VarType::Unassigned:
      return "Empty";
    case VarType::Null:
      return "Null";
    case VarType::Boolean:
      return "Boolean";
    case VarType::Int32:
      return "Integer";
    case VarType::Int64:
      return "Int64";
    case VarType::Double:
      return "Double";
    case VarType::String:
      return "String";
    case VarType::Date:
      return "Date";
    case VarType::Bytes:
      return "Array Byte";
  }
  return "Unknown";
}

// The cast holds only while VarType lists its values in the same order as the alternatives of v_
// (0 Unassigned, 1 Null, up to 8 Bytes). Change both together.
VarType Variant::Type() const { return static_cast<VarType>(v_.index()); }

// Boolean counts as a number here and Date does not. operator== uses a narrower set of its own
// that leaves Boolean out.
bool Variant::IsNumeric() const {
  VarType t = Type();
  return t == VarType::Int32 || t == VarType::Int64 || t == VarType::Double ||
         t == VarType::Boolean;
}

namespace {
// Being noreturn lets the conversions below end a case, or the whole function, with Fail and no
// return value.
[[noreturn]] void Fail(VarType from, VarType to) {
  throw EVariantError(std::string("Could not convert variant of type (") + VarTypeName(from) +
                      ") into type (" + VarTypeName(to) + ")");
}
}  // namespace

double Variant::AsFloat() const {
  switch (Type()) {
    case VarType::Unassigned:
    case VarType::Null:
      return 0.0;
    case VarType::Boolean:
      return std::get<bool>(v_) ? -1.0 : 0.0;
    case VarType::Int32:
      return std::get<std::int32_t>(v_);
    case VarType::Int64:
      return static_cast<double>(std::get<std::int64_t>(v_));
    case VarType::Double:
      return std::get<double>(v_);
    case VarType::Date:
      return std::get<DateTime>(v_).Value();
    case VarType::String: {
      double d;
      // Number parsing is the only route for text here; the words True and False are recognised by
      // ToInt64 and AsBoolean instead.
      if (TryStrToFloat(std::get<std::string>(v_), d)) return d;
      Fail(VarType::String, VarType::Double);
    }
    case VarType::Bytes:
      Fail(VarType::Bytes, VarType::Double);
  }
  Fail(Type(), VarType::Double);
}

namespace {

// A whole number in the text (blanks around allowed), read exactly.
bool TryStrToInt64(const std::string& text, std::int64_t& out) {
  const std::string t = Trim(text);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars accepts a leading minus but no plus, so the plus is skipped by hand. "+-5" has to
  // be refused here, because the remaining "-5" would parse.
  if (first != last && *first == '+') {
    ++first;
    if (first != last && *first == '-') return false;
  }
  std::int64_t v = 0;
  const auto res = std::from_chars(first, last, v);
  // Both tests are needed: a number too large for Int64 sets ec, while "12,5" parses as 12 and
  // stops at the comma, short of last. Empty text also sets ec. On failure out keeps its old
  // value.
  if (res.ec != std::errc() || res.ptr != last) return false;
  out = v;
  return true;
}

// Round half to even, within the Int64 range; false when the value does not fit.
bool RoundToInt64(double d, std::int64_t& out) {
  if (!std::isfinite(d)) return false;
  const double r = std::nearbyint(d);
  // The bounds are -2^63 and 2^63. The lower one fits in an Int64 and the upper one does not,
  // hence < on one side and >= on the other. The test must come before the cast, which is
  // undefined for a value out of range.
  if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
  out = static_cast<std::int64_t>(r);
  return true;
}

// Integer value of `v`; a failure names `target` as the type asked for.
std::int64_t ToInt64(const Variant& v, VarType target) {
  std::int64_t r = 0;
  switch (v.Type()) {
    case VarType::String: {
      const std::string s = v.AsString();
      // Whole numbers are tried first because a double holds only 53 bits of precision:
      // "9007199254740993" would come back from the double route as 9007199254740992.
      if (TryStrToInt64(s, r)) return r;
      double d;
      if (TryStrToFloat(s, d)) {
        // Text that is a number but too large fails at once with the target named, without trying
        // the words below.
        if (RoundToInt64(d, r)) return r;
        Fail(VarType::String, target);
      }
      if (SameText(Trim(s), "True")) return -1;
      if (SameText(Trim(s), "False")) return 0;
      Fail(VarType::String, target);
    }
    case VarType::Bytes:
      Fail(VarType::Bytes, target);
    default:
      // Null and Unassigned arrive as 0.0, True as -1.0 and a Date as its day count, so 1.75 days
      // round to 2. An Int64 gets here only from AsInteger; a double holds every value of the
      // Int32 range exactly, so the detour costs nothing in results that pass the caller's range
      // check.
      if (!RoundToInt64(v.AsFloat(), r)) Fail(v.Type(), target);
      return r;
  }
}

}  // namespace

std::int64_t Variant::AsInt64() const {
  switch (Type()) {
    case VarType::Int32:
      return std::get<std::int32_t>(v_);
    // The stored integer is returned directly, since going through AsFloat could change the low
    // digits of a large value.
    case VarType::Int64:
      return std::get<std::int64_t>(v_);
    default:
      return ToInt64(*this, VarType::Int64);
  }
}

std::int32_t Variant::AsInteger() const {
  const std::int64_t v =
      Type() == VarType::Int32 ? std::get<std::int32_t>(v_) : ToInt64(*this, VarType::Int32);
  // ToInt64 checks only the 64-bit range, so the narrower limit is applied here: 3000000000 passes
  // there but exceeds 2147483647 and fails. The error names the variant's own type as the source.
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    Fail(Type(), VarType::Int32);
  return static_cast<std::int32_t>(v);
}

bool Variant::AsBoolean() const {
  switch (Type()) {
    case VarType::Boolean:
      return std::get<bool>(v_);
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      // The words are tested before the number, the reverse of ToInt64, and without regard to case
      // or surrounding blanks.
      if (SameText(Trim(s), "True")) return true;
      if (SameText(Trim(s), "False")) return false;
      double d;
      if (TryStrToFloat(s, d)) return d != 0.0;
      Fail(VarType::String, VarType::Boolean);
    }
    case VarType::Bytes:
      Fail(VarType::Bytes, VarType::Boolean);
    default:
      // There is no rounding before the test, so 0.4 is true although AsInteger turns it into 0.
      // Null and Unassigned give false.
      return AsFloat() != 0.0;
  }
}

std::string Variant::AsString() const {
  switch (Type()) {
    case VarType::Unassigned:
    case VarType::Null:
      return "";
    case VarType::Boolean:
      return std::get<bool>(v_) ? "True" : "False";
    case VarType::Int32:
      return std::to_string(std::get<std::int32_t>(v_));
    case VarType::Int64:
      return std::to_string(std::get<std::int64_t>(v_));
    case VarType::Double:
      return FloatToStr(std::get<double>(v_));
    case VarType::String:
      return std::get<std::string>(v_);
    case VarType::Date:
      return DateTimeToStr(std::get<DateTime>(v_));
    case VarType::Bytes: {
      const Bytes& b = std::get<Bytes>(v_);
      // Each byte becomes one char with no decoding or check, so the string may hold zero bytes or
      // invalid UTF-8. AsBytes does the reverse for strings.
      return std::string(b.begin(), b.end());
    }
  }
  return "";
}

DateTime Variant::AsDateTime() const {
  switch (Type()) {
    case VarType::Date:
      return std::get<DateTime>(v_);
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      DateTime d;
      // The module's format settings have the first say; ISO text is the fallback when they do not
      // match.
      if (TryStrToDateTime(s, d)) return d;
      try {
        return DateTime::ParseIso(Trim(s));
      } catch (const EConvertError&) {
        // A parse failure is turned into EVariantError, so callers see the same error type as for
        // the other conversions.
        Fail(VarType::String, VarType::Date);
      }
    }
    case VarType::Bytes:
      Fail(VarType::Bytes, VarType::Date);
    default:
      // Numbers are taken as a day count. Null and Unassigned become day 0 instead of throwing.
      return DateTime(AsFloat());
  }
}

Bytes Variant::AsBytes() const {
  switch (Type()) {
    case VarType::Bytes:
      return std::get<Bytes>(v_);
    case VarType::Unassigned:
    case VarType::Null:
      return {};
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      return Bytes(s.begin(), s.end());
    }
    default:
      // Numbers, booleans and dates have no byte form here, so they throw rather than expose their
      // memory layout.
      Fail(Type(), VarType::Bytes);
  }
}

bool operator==(const Variant& a, const Variant& b) {
  // Boolean is left out, so Variant(true) does not equal Variant(-1) even though True converts to
  // -1.
  const auto number = [](VarType t) {
    return t == VarType::Int32 || t == VarType::Int64 || t == VarType::Double;
  };
  const VarType ta = a.Type();
  const VarType tb = b.Type();
  if (ta != tb && number(ta) && number(tb)) {
    // Two integers of different width are compared as Int64, which holds both exactly.
    if (ta != VarType::Double && tb != VarType::Double) return a.AsInt64() == b.AsInt64();
    // Compare an integer with a double exactly: equal only when the double is that integer.
    const double d = ta == VarType::Double ? std::get<double>(a.v_) : std::get<double>(b.v_);
    const std::int64_t i = ta == VarType::Double ? b.AsInt64() : a.AsInt64();
    // The order matters: NaN fails the first test and infinities fail the range tests, so the cast
    // runs only on a value that fits. 2.5 is never equal to 2, because nearbyint changes it.
    return std::nearbyint(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0 &&
           static_cast<std::int64_t>(d) == i;
  }
  // Reached for equal types and for pairs that are not both numbers. std::variant compares the
  // alternative first, so Null and Unassigned differ from each other and from 0 or "".
  return a.v_ == b.v_;
}

std::ostream& operator<<(std::ostream& os, const Variant& v) {
  switch (v.Type()) {
    case VarType::Unassigned:
    case VarType::Null:
      return os << VarTypeName(v.Type());
    case VarType::String:
      return os << "String(\"" << std::get<std::string>(v.v_) << "\")";
    case VarType::Date:
      return os << "Date(" << std::get<DateTime>(v.v_).ToIso() << ")";
    case VarType::Bytes:
      return os << "Array Byte(" << std::get<Bytes>(v.v_).size() << " bytes)";
    default:
      // Covers Boolean and the numeric types, for example Boolean(True) or Integer(5).
      return os << VarTypeName(v.Type()) << "(" << v.AsString() << ")";
  }
}

}  // namespace vorna::core
