// OracleNumber: a decimal value as Oracle's NUMBER holds it (sign, significant digits and
// the position of the decimal point). Doubles enter with 15 significant digits, the way
// SQLite renders them, so 2.675 is the decimal 2.675 and rounds to 2.68 as Oracle does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vorna::sql {

class OracleNumber {
 public:
  OracleNumber() = default;  // zero

  static OracleNumber FromInt64(std::int64_t value);
  // Rounded to 15 significant digits. Throws core::EConvertError "ORA-01426: numeric
  // overflow" for infinities and NaN.
  static OracleNumber FromDouble(double value);
  // An Oracle number literal with optional surrounding blanks: "12", "-3.5", ".5", "5.",
  // "+1e3". Returns nullopt for anything else (the caller raises ORA-01722).
  static std::optional<OracleNumber> Parse(std::string_view text);

  bool IsZero() const { return digits_.empty(); }
  bool IsNegative() const { return negative_; }
  bool IsInteger() const { return static_cast<int>(digits_.size()) <= point_; }
  // Significant digits without leading or trailing zeros ("" for zero); the value is
  // 0.DIGITS x 10^Point().
  const std::string& Digits() const { return digits_; }
  int Point() const { return point_; }

  // Rounded half away from zero / truncated to `places` digits after the point
  // (negative places round to tens, hundreds...).
  OracleNumber Rounded(int places) const;
  OracleNumber Truncated(int places) const;
  OracleNumber Negated() const;
  OracleNumber Scaled(int power_of_ten) const;  // value x 10^power_of_ten

  // True with the value when it is a whole number inside the int64 range.
  bool ToInt64(std::int64_t& out) const;
  double ToDouble() const;
  // Oracle's text with no format mask: "3", "3.5", ".5", "-.25", scientific beyond 64 chars.
  std::string ToText() const;

  // -1, 0 or 1.
  int Compare(const OracleNumber& other) const;

 private:
  void Normalize();
  OracleNumber Cut(int places, bool round) const;

  bool negative_ = false;
  std::string digits_;
  int point_ = 0;
};

}  // namespace vorna::sql
