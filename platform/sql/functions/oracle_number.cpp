// Decimal arithmetic on OracleNumber: parsing, rounding, conversion and Oracle's text.
#include "platform/sql/functions/oracle_number.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/errors.h"

namespace vorna::sql {
namespace {

constexpr int kMaxDigits = 40;     // Oracle keeps 38-40 significant digits
constexpr int kMaxExponent = 400;  // beyond any double

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

// Restores the form the other methods rely on: the value is 0.digits_ times ten to the power
// point_, with no zeros at either end of digits_. "0.05" arrives as "005" with point 1 and becomes
// "5" with point -1. Trailing zeros go without moving the point. Zero has one form: no digits,
// point 0, not negative.
void OracleNumber::Normalize() {
  std::size_t lead = 0;
  while (lead < digits_.size() && digits_[lead] == '0') ++lead;
  digits_.erase(0, lead);
  point_ -= static_cast<int>(lead);
  while (!digits_.empty() && digits_.back() == '0') digits_.pop_back();
  if (digits_.empty()) {
    negative_ = false;
    point_ = 0;
  }
}

OracleNumber OracleNumber::FromInt64(std::int64_t value) {
  OracleNumber n;
  n.negative_ = value < 0;
  // Negating in unsigned arithmetic also works for the smallest int64, whose magnitude does not
  // fit the signed type.
  std::uint64_t magnitude = value < 0
                                ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value)
                                : static_cast<std::uint64_t>(value);
  n.digits_ = std::to_string(magnitude);
  n.point_ = static_cast<int>(n.digits_.size());
  n.Normalize();
  return n;
}

OracleNumber OracleNumber::FromDouble(double value) {
  if (!std::isfinite(value)) throw core::EConvertError("ORA-01426: numeric overflow");
  char buf[64];
  // One digit plus 14 decimals makes 15 significant digits, so 0.1 + 0.2 is read as 0.3. The
  // output is plain scientific notation, which Parse accepts, so its result can be dereferenced.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  return *Parse(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

// Malformed text gives nullopt, while a well-formed number that is too large throws. Digits are
// gathered without the point, and int_digits records where it stood.
std::optional<OracleNumber> OracleNumber::Parse(std::string_view s) {
  std::size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  while (n > i && IsBlank(s[n - 1])) --n;
  OracleNumber r;
  if (i < n && (s[i] == '+' || s[i] == '-')) r.negative_ = s[i++] == '-';
  bool any = false;
  int int_digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    r.digits_ += s[i++];
    ++int_digits;
    any = true;
  }
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      r.digits_ += s[i++];
      any = true;
    }
  }
  // At least one digit is needed on either side of the point: ".5" and "5." pass, while "." and an
  // empty text do not.
  if (!any) return std::nullopt;
  long exponent = 0;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    if (i >= n || s[i] < '0' || s[i] > '9') return std::nullopt;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      // Further exponent digits are read but no longer added, which keeps the value below 1000000
      // and free of overflow.
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (neg) exponent = -exponent;
  }
  if (i != n) return std::nullopt;
  r.point_ = int_digits;
  r.Normalize();
  // Zero returns before the exponent is applied, so "0e999" is 0 and not an overflow.
  if (r.IsZero()) return r;
  long point = r.point_ + exponent;
  if (point > kMaxExponent) throw core::EConvertError("ORA-01426: numeric overflow");
  // A value too small to represent becomes zero without an error.
  if (point < -kMaxExponent) return OracleNumber();
  r.point_ = static_cast<int>(point);
  // These places make Cut keep exactly kMaxDigits digits, wherever the point is.
  if (static_cast<int>(r.digits_.size()) > kMaxDigits) r = r.Rounded(kMaxDigits - r.point_);
  return r;
}

OracleNumber OracleNumber::Cut(int places, bool round) const {
  if (IsZero()) return *this;
  // For 123.456 and one place, 3 + 1 = 4 digits are kept: "1234". The next digit, 5, rounds them
  // to 123.5.
  const long keep = static_cast<long>(point_) + places;  // digits kept
  if (keep >= static_cast<long>(digits_.size())) return *this;
  // Zero digits kept can still round up: 0.5 to no places gives 1. Below that, as for 0.05, the
  // first dropped position is a 0 and the result is zero.
  if (keep < 0) return OracleNumber();
  OracleNumber r;
  r.negative_ = negative_;
  r.point_ = point_;
  r.digits_ = digits_.substr(0, static_cast<std::size_t>(keep));
  // The first dropped digit decides alone. The sign is held apart, so halves round away from zero.
  if (round && digits_[static_cast<std::size_t>(keep)] >= '5') {
    int k = static_cast<int>(r.digits_.size()) - 1;
    while (k >= 0 && r.digits_[static_cast<std::size_t>(k)] == '9') {
      r.digits_[static_cast<std::size_t>(k)] = '0';
      --k;
    }
    if (k >= 0) {
      ++r.digits_[static_cast<std::size_t>(k)];
    } else {
      // The carry ran past the first digit: 9.99 to one place turns "99" into "00" and then "100"
      // with point 2, which is 10.
      r.digits_.insert(r.digits_.begin(), '1');
      ++r.point_;
    }
  }
  r.Normalize();
  return r;
}

OracleNumber OracleNumber::Rounded(int places) const { return Cut(places, true); }
OracleNumber OracleNumber::Truncated(int places) const { return Cut(places, false); }

OracleNumber OracleNumber::Negated() const {
  OracleNumber r = *this;
  // Zero must stay non-negative, as Compare looks at the sign first.
  if (!r.IsZero()) r.negative_ = !r.negative_;
  return r;
}

OracleNumber OracleNumber::Scaled(int power_of_ten) const {
  OracleNumber r = *this;
  // Moving the point is exact and touches no digit. Zero keeps point 0.
  if (!r.IsZero()) r.point_ += power_of_ten;
  return r;
}

bool OracleNumber::ToInt64(std::int64_t& out) const {
  if (!IsInteger()) return false;
  if (IsZero()) {
    out = 0;
    return true;
  }
  // More than 19 whole digits cannot fit int64. This also bounds the padding below, and 19 digits
  // always fit the unsigned parse.
  if (point_ > 19) return false;
  std::string whole = digits_ + std::string(static_cast<std::size_t>(point_) - digits_.size(), '0');
  std::uint64_t magnitude = 0;
  auto res = std::from_chars(whole.data(), whole.data() + whole.size(), magnitude);
  if (res.ec != std::errc()) return false;
  // The negative range reaches one further, so a magnitude of 2^63 is accepted with a minus sign.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative_ ? 1 : 0);
  if (magnitude > limit) return false;
  out = negative_ ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

double OracleNumber::ToDouble() const {
  if (IsZero()) return 0.0;
  // Writes the stored form out as text, for example "0.125e1" for 1.25, and lets from_chars round
  // once to a double, independent of the locale.
  std::string text = "0." + digits_ + "e" + std::to_string(point_);
  double v = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return negative_ ? -v : v;
}

std::string OracleNumber::ToText() const {
  if (IsZero()) return "0";
  std::string out = negative_ ? "-" : "";
  const int n = static_cast<int>(digits_.size());
  // No zero is written before the point: digits "5" with point -1 give ".05". Whole numbers get
  // back the zeros Normalize removed.
  if (point_ <= 0) {
    out += "." + std::string(static_cast<std::size_t>(-point_), '0') + digits_;
  } else if (point_ >= n) {
    out += digits_ + std::string(static_cast<std::size_t>(point_ - n), '0');
  } else {
    out += digits_.substr(0, static_cast<std::size_t>(point_)) + "." +
           digits_.substr(static_cast<std::size_t>(point_));
  }
  // The limit counts the sign and the point as well as the digits.
  if (out.size() <= 64) return out;
  // Too wide for fixed notation: d.dddE+nn.
  out = negative_ ? "-" : "";
  out += digits_.substr(0, 1) + "." + (n > 1 ? digits_.substr(1) : "0");
  const int exponent = point_ - 1;
  out += exponent < 0 ? "E-" : "E+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) out += "0";
  out += std::to_string(magnitude);
  return out;
}

int OracleNumber::Compare(const OracleNumber& o) const {
  if (negative_ != o.negative_) return negative_ ? -1 : 1;
  // Zero must be settled before the points are compared: its point is 0, which would rank it above
  // 0.05 with point -1.
  if (IsZero() || o.IsZero()) {
    if (IsZero() && o.IsZero()) return 0;
    return IsZero() ? (o.negative_ ? 1 : -1) : (negative_ ? -1 : 1);
  }
  int mag = 0;
  if (point_ != o.point_) {
    mag = point_ < o.point_ ? -1 : 1;
  } else {
    // With equal points the digits line up from the left, so text order is numeric order: "12"
    // sorts before "123", as 0.12 is below 0.123.
    int c = digits_.compare(o.digits_);
    mag = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return negative_ ? -mag : mag;
}

}  // namespace vorna::sql
