// Number and date formatting and strict parsing with the module's format settings.
//
// Numbers are turned into decimal digits through the shortest text that reads back as the
// same double, and every rounding (pattern decimals, 15 significant digits) is done on those
// digits, half away from zero, so 2.675 rounds to 2.68 as a user reading "2.675" expects.
#include "platform/core/format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/core/errors.h"

namespace vorna::core {
namespace {

// |value| = 0.d1d2d3... x 10^exp; `digits` has no trailing zeros and is empty for zero.
struct Decimal {
  // The sign survives rounding to zero, so code that prints a minus also checks IsZero().
  bool negative = false;
  std::string digits;
  int exp = 0;  // digits before the decimal point; <= 0 for values below 1
  bool IsZero() const { return digits.empty(); }
};

// Zeros at the end carry no value because exp counts from the front: "1200" with exp 4 becomes
// "12" with exp 4, still 1200. Zero has a single form, no digits and exp 0.
void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exp = 0;
}

// Splits the shortest scientific text into digits and exponent: 2.675 gives "2.675e+00", so digits
// "2675" and exp 1; 0.05 gives digits "5" and exp -1. The value must be finite, since the text of
// an infinity or NaN has no exponent to find; FormatFloat and FloatToStrF return early for those.
Decimal ToDecimal(double v) {
  Decimal d;
  d.negative = std::signbit(v);
  if (v == 0.0) {
    // Negative zero is treated as plain zero.
    d.negative = false;
    return d;
  }
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));  // "d.ddde+XX"
  const std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits.push_back(s[i]);
  int e10 = 0;
  std::size_t p = e + 1;
  const bool neg_exp = s[p] == '-';
  // from_chars does not accept a leading plus, so the sign is stepped over here and applied by
  // hand below.
  if (s[p] == '+' || s[p] == '-') ++p;
  std::from_chars(s.data() + p, s.data() + s.size(), e10);
  // The text has one digit before its point and Decimal has none, hence the extra 1.
  d.exp = (neg_exp ? -e10 : e10) + 1;
  StripTrailingZeros(d);
  return d;
}

// Keeps the first `keep` digits (counted from the first significant one), rounding half away
// from zero on the digit that follows.
void RoundAt(Decimal& d, int keep) {
  if (d.IsZero() || keep >= static_cast<int>(d.digits.size())) return;
  // The rounding place lies more than one position left of the first digit, so the value is below
  // a tenth of a unit there and becomes zero. With keep equal to 0 the first digit still decides:
  // 0.006 at two places has exp -2 and keep 0, and rounds up to 0.01.
  if (keep < 0) {
    d.digits.clear();
    d.exp = 0;
    return;
  }
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  // The carry runs left through the nines. 9.995 kept to 3 digits turns "999" into "000", then a 1
  // goes in front and exp grows from 1 to 2, giving 10.
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp;
    } else {
      ++d.digits[static_cast<std::size_t>(i)];
    }
  }
  StripTrailingZeros(d);
}

// Positions outside the stored digits read as '0'. This restores stripped trailing zeros and also
// supplies the zeros after the point of small values, where callers pass a negative index.
char DigitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size())
             ? d.digits[static_cast<std::size_t>(index)]
             : '0';
}

std::string NonFinite(double v) {
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// ---- FormatFloat -------------------------------------------------------------------------

struct SectionLayout {
  int digit_count = 0;     // '0' and '#' placeholders of the mantissa
  // -1 means no point was met during the scan; ScanSection then sets it to digit_count, making
  // every placeholder an integer one.
  int decimal_index = -1;  // placeholders before the decimal point
  // Index of the first '0' placeholder, limited to decimal_index after the scan; the distance
  // between the two is the minimum number of integer digits.
  int first_zero = INT_MAX;
  // One past the last '0' placeholder, raised to at least decimal_index after the scan; the excess
  // over decimal_index is the number of decimals printed even when they are zero.
  int last_zero = 0;
  bool thousands = false;
  bool scientific = false;
  // Only placeholders and grouping marks, then at most a point and placeholders, with at
  // least one placeholder before any point ("###,##0.00", "0"): the number alone.
  bool plain = false;
};

bool IsPlainSection(std::string_view sec) {
  const std::size_t point = sec.find('.');
  const std::string_view whole = sec.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? "" : sec.substr(point + 1);
  return whole.find_first_of("#0") != std::string_view::npos &&
         whole.find_first_not_of("#0,") == std::string_view::npos &&
         fraction.find_first_not_of("#0") == std::string_view::npos;
}

// The sign is required, so a letter E without one remains literal text.
bool IsExponentAt(std::string_view sec, std::size_t i) {
  return (sec[i] == 'E' || sec[i] == 'e') && i + 1 < sec.size() &&
         (sec[i + 1] == '+' || sec[i + 1] == '-');
}

// Measures a section without formatting anything. "#,##0.00" gives digit_count 6, decimal_index 4,
// first_zero 3, last_zero 6 and thousands set: at least one integer digit and exactly two
// decimals. Its reading of quotes, points and exponents must match that of ApplySection, which
// walks the same text again.
SectionLayout ScanSection(std::string_view sec) {
  SectionLayout l;
  for (std::size_t i = 0; i < sec.size(); ++i) {
    const char c = sec[i];
    if (c == '\'' || c == '"') {
      const std::size_t close = sec.find(c, i + 1);
      // An unclosed quote makes the rest of the section literal and ends the scan.
      i = close == std::string_view::npos ? sec.size() : close;
    } else if (c == '#') {
      if (!l.scientific) ++l.digit_count;
    } else if (c == '0') {
      if (!l.scientific) {
        if (l.digit_count < l.first_zero) l.first_zero = l.digit_count;
        ++l.digit_count;
        l.last_zero = l.digit_count;
      }
    } else if (c == '.') {
      // Only the first point before an exponent separates the integer placeholders from the
      // decimal ones.
      if (l.decimal_index < 0 && !l.scientific) l.decimal_index = l.digit_count;
    } else if (c == ',') {
      l.thousands = true;
    } else if (IsExponentAt(sec, i)) {
      l.scientific = true;
      ++i;
      while (i + 1 < sec.size() && sec[i + 1] == '0') ++i;
    }
  }
  if (l.decimal_index < 0) l.decimal_index = l.digit_count;
  // In "#.#0" the first '0' comes after the point, so no integer digit is compulsory; without this
  // limit the minimum integer length would come out negative.
  if (l.first_zero > l.decimal_index) l.first_zero = l.decimal_index;
  // In "0#.##" the last '0' comes before the point, so no decimal is compulsory.
  if (l.last_zero < l.decimal_index) l.last_zero = l.decimal_index;
  l.plain = IsPlainSection(sec);
  return l;
}

// Up to three sections of a pattern, without allocating.
class Sections {
 public:
  // There is no bounds check: SplitSections must add at most three items.
  void push_back(std::string_view s) { items_[count_++] = s; }
  std::size_t size() const { return count_; }
  std::string_view operator[](std::size_t i) const { return items_[i]; }

 private:
  // The views do not own their text, so the pattern they were cut from has to outlive them.
  std::array<std::string_view, 3> items_;
  std::size_t count_ = 0;
};

// Cuts at semicolons outside quotes, so "0.00;(0.00);-" yields three sections. At least one
// section is returned, and it is empty for an empty pattern.
Sections SplitSections(std::string_view pattern) {
  Sections out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\'' || c == '"') {
      const std::size_t close = pattern.find(c, i + 1);
      // After an unclosed quote no further semicolon counts, and the remaining text becomes the
      // last section.
      if (close == std::string_view::npos) break;
      i = close;
    } else if (c == ';') {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
      if (out.size() == 2) break;  // the third section runs to the end
    }
  }
  if (out.size() < 3) {
    std::string_view rest = pattern.substr(start);
    if (out.size() == 2) {
      // A third ';' ends the zero section; anything after it is ignored.
      for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '\'' || c == '"') {
          const std::size_t close = rest.find(c, i + 1);
          if (close == std::string_view::npos) break;
          i = close;
        } else if (c == ';') {
          rest = rest.substr(0, i);
          break;
        }
      }
    }
    out.push_back(rest);
  }
  return out;
}

// Most amounts are exactly some decimal with no more places than the pattern shows (money
// read from the database): when `v` is the double nearest to m / 10^places for an integer m,
// that decimal is the shortest text of `v` (below 2^52 / 10^places no other decimal with as
// few places lies as near), so its digits are m's and rounding changes nothing.
bool ExactAtPlaces(double v, int places, Decimal& d) {
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // The limits on places match the table, and zero is left to ToDecimal.
  if (v == 0.0 || places < 0 || places > 15) return false;
  const double a = std::fabs(v);
  const double scaled = a * kPow10[places];
  if (!(scaled < 4.5e15)) return false;         // 2^52, and not NaN
  // Between 2^52 and 2^53 doubles are one apart, so the addition rounds the fraction away and the
  // subtraction brings the whole number back.
  const double m = (scaled + 0x1p52) - 0x1p52;  // the nearest integer, below 2^52
  // Dividing back proves the match. 12.5 at two places gives m = 1250, and 1250 / 100 is 12.5
  // again; 2.675 at two places fails here and takes the longer route through ToDecimal.
  if (m / kPow10[places] != a) return false;
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(m));
  d.negative = std::signbit(v);
  d.digits.assign(buf, res.ptr);
  // The last `places` digits of m are decimals: m = 5 at two places gives exp -1, which is 0.05.
  d.exp = static_cast<int>(d.digits.size()) - places;
  StripTrailingZeros(d);
  return true;
}

// Rounds |value| for the section's layout. Returns the decimal and, for scientific
// sections, the exponent to print.
Decimal RoundForSection(double value, const SectionLayout& l, int& exponent) {
  exponent = 0;
  Decimal d;
  // The shortcut needs a fixed number of decimals, which a scientific section does not have
  // because its last place moves with the size of the value.
  if (!l.scientific && ExactAtPlaces(value, l.digit_count - l.decimal_index, d)) return d;
  d = ToDecimal(value);
  if (l.scientific) {
    // A scientific section rounds to its count of placeholders. For 1234.5 and "0.00E+00" three
    // digits remain, "123" with exp 4; one digit goes before the point, so the printed exponent is
    // 3 and the mantissa 1.23.
    RoundAt(d, l.digit_count > 0 ? l.digit_count : 1);
    // Zero has no first digit to line up, so its exponent stays 0.
    if (!d.IsZero()) {
      exponent = d.exp - l.decimal_index;
      d.exp = l.decimal_index;
    }
  } else {
    // The digits to keep are the integer digits plus the decimals: 1234.567 with two decimals
    // keeps 4 + 2 and becomes 1234.57.
    RoundAt(d, d.exp + (l.digit_count - l.decimal_index));
  }
  return d;
}

// Appends into room reserved up front: on the stack for the usual short numbers.
class Writer {
 public:
  // `room` must be an upper bound for everything put in later, because Put does not check for the
  // end of the buffer.
  explicit Writer(std::size_t room) {
    if (room > sizeof local_) {
      heap_.resize(room);
      begin_ = heap_.data();
    }
    end_ = begin_;
  }
  void Put(char c) { *end_++ = c; }
  void Put(std::string_view s) { end_ = std::copy(s.begin(), s.end(), end_); }
  std::string Take() const { return std::string(begin_, end_); }

 private:
  char local_[128];
  std::string heap_;
  // Points into this same object unless the heap is used, so a copied Writer would still refer to
  // the buffer of the original.
  char* begin_ = local_;
  char* end_;
};

std::string ApplySection(std::string_view sec, const SectionLayout& l, const Decimal& d,
                         int exponent, bool minus, const FormatSettings& fs) {
  // Integer digits, at least as many as the positions from the first '0' to the point.
  const int digits = std::max(d.exp, 0);
  // For 7 with the pattern "000" there is one digit but len is 3, so pad is 2 and the result is
  // "007".
  const int len = std::max(digits, l.decimal_index - l.first_zero);
  const int pad = len - digits;
  const auto int_digit = [&](int idx) { return idx < pad ? '0' : DigitAt(d, idx - pad); };
  const int decimals = l.digit_count - l.decimal_index;
  // Decimals that the value really has: 12.5 has 3 digits and exp 2, so one; 0.05 has 1 digit and
  // exp -1, so two.
  const int significant_frac = std::max(0, static_cast<int>(d.digits.size()) - d.exp);
  // Decimals run as far as the last '0' placeholder or the last significant digit, whichever is
  // further, but not past the placeholders. "0.0##" prints one decimal for 12.5 and two for 12.25.
  const int frac_len =
      std::min(decimals, std::max(l.last_zero - l.decimal_index, significant_frac));

  // Every pattern character gives at most one character, besides the integer digits with
  // their separators, the sign and the exponent's digits.
  Writer out(sec.size() + 2 * static_cast<std::size_t>(len) + 16);
  // The minus precedes the whole section, literal text included: "Total:,0" with -5 gives
  // "-Total:5".
  if (minus) out.Put('-');
  const int places = l.decimal_index;
  // Separators depend on how many integer digits are still to come, not on where the comma stands
  // in the pattern; 1234567 gets one after the first and the fourth digit.
  auto emit_int = [&](int idx) {
    out.Put(int_digit(idx));
    const int remaining = len - idx - 1;
    if (l.thousands && remaining > 0 && remaining % 3 == 0) out.Put(fs.thousand_separator);
  };
  // A number may have more integer digits than the section has places for them. For 123 and "0;x"
  // style sections without plain layout this prints "12", and the placeholder itself prints the
  // "3".
  auto emit_leading = [&] {  // digits beyond the integer placeholders
    for (int idx = 0; idx < len - places; ++idx) emit_int(idx);
  };
  if (l.plain) {  // every integer digit, then the decimals
    for (int idx = 0; idx < len; ++idx) emit_int(idx);
    if (frac_len > 0) out.Put(fs.decimal_separator);
    for (int j = 0; j < frac_len; ++j) out.Put(DigitAt(d, d.exp + j));
    return out.Take();
  }

  // Counts the placeholders passed so far; those below `places` belong to the integer part, the
  // others to the decimals.
  int k = 0;
  bool point_done = false;
  bool exponent_done = false;
  for (std::size_t i = 0; i < sec.size(); ++i) {
    const char c = sec[i];
    if (c == '\'' || c == '"') {
      const std::size_t close = sec.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? sec.size() : close;
      out.Put(sec.substr(i + 1, end - i - 1));
      i = end;
    } else if ((c == '#' || c == '0') && !exponent_done) {
      if (k < places) {
        if (k == 0) emit_leading();
        // Integer digits align to the right of their placeholders. With "####" and 12, idx is -2
        // and -1 for the first two, which print nothing, then 0 and 1.
        const int idx = len - (places - k);
        if (idx >= 0) emit_int(idx);
      } else {
        const int j = k - places;
        if (j < frac_len) out.Put(DigitAt(d, d.exp + j));
      }
      ++k;
    } else if (c == '.') {
      // Only the first point is printed, and later ones are dropped.
      if (!point_done && k == places) {
        point_done = true;
        // With no integer placeholder, as in ".00", nothing has printed the integer digits yet, so
        // they go out before the separator. A value below 1 has none.
        if (places == 0) emit_leading();
        // With only optional decimals and none to show, the separator goes too: 3 in "0.##" gives
        // "3".
        if (frac_len > 0) out.Put(fs.decimal_separator);
      }
    } else if (c == ',') {
      // grouping marker, never printed
    } else if (l.scientific && !exponent_done && IsExponentAt(sec, i)) {
      exponent_done = true;
      out.Put(c);
      const char sign = sec[++i];
      // A minus is printed for a negative exponent whatever the pattern says; a plus appears only
      // when the pattern asks for it with "E+".
      if (exponent < 0)
        out.Put('-');
      else if (sign == '+')
        out.Put('+');
      int zeros = 0;
      // The zeros after the sign set the minimum exponent width, so "E+00" prints an exponent of 3
      // as "E+03". They are consumed here and do not reach the literal branch.
      while (i + 1 < sec.size() && sec[i + 1] == '0') {
        ++zeros;
        ++i;
      }
      std::string e = std::to_string(exponent < 0 ? -exponent : exponent);
      if (static_cast<int>(e.size()) < zeros)
        e.insert(0, static_cast<std::size_t>(zeros) - e.size(), '0');
      out.Put(e);
    } else {
      // Anything without a meaning is printed as it stands, including '#' and '0' placed after the
      // exponent.
      out.Put(c);
    }
  }
  return out.Take();
}

// ---- FormatDateTime ------------------------------------------------------------------------

void AppendNumber(std::string& out, int value, int width) {
  // The width is a minimum: 5 at width 2 gives "05", while a longer number is not cut.
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  out += s;
}

// Shifts the one-based day to an index into the name arrays, which begin with Sunday.
int DayOfWeek(DateTime value) { return value.DayOfWeek() - 1; }  // 0 = Sunday

// Only the text is folded to lower case, so `what` has to be given in lower case.
bool StartsWithNoCase(std::string_view s, std::size_t pos, std::string_view what) {
  if (pos + what.size() > s.size()) return false;
  for (std::size_t i = 0; i < what.size(); ++i) {
    char a = s[pos + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != what[i]) return false;
  }
  return true;
}

// Walks the pattern run by run, appending to `out`; the standard formats of the settings are
// expanded by recursion. The default long date format turns 5 March 2024 into "terça-feira, 5 de
// março de 2024".
void AppendDateTime(std::string& out, std::string_view fmt, DateTime value,
                    const FormatSettings& fs, int level) {
  // A format in the settings may itself contain "c", "t" or "ddddd" and so refer back to itself.
  // Without this limit the recursion would not end.
  if (level > 2) return;
  const DateParts p = value.Parts();
  char last_token = ' ';
  std::size_t i = 0;
  // Counts a run of one letter in either case; setting bit 0x20 turns an upper-case letter into
  // its lower-case form.
  auto count_run = [&](char lower) {
    std::size_t n = 0;
    while (i + n < fmt.size() && (fmt[i + n] | 0x20) == lower) ++n;
    return n;
  };
  while (i < fmt.size()) {
    const char c = fmt[i];
    char token = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    if (token >= 'A' && token <= 'Z') {
      // An m directly after an hour token means minutes: "hh:mm" prints minutes but "dd/mm" the
      // month. Separators and quoted text do not update last_token, so they do not break the link.
      if (token == 'M' && last_token == 'H') token = 'N';
      last_token = token;
    }
    switch (token) {
      case 'Y': {
        const std::size_t n = count_run('y');
        i += n;
        // One or two letters give the last two digits of the year, three or more give four.
        if (n <= 2)
          AppendNumber(out, p.year % 100, 2);
        else
          AppendNumber(out, p.year, 4);
        break;
      }
      case 'M': {
        const std::size_t n = count_run('m');
        i += n;
        if (n <= 2)
          AppendNumber(out, p.month, static_cast<int>(n));
        else if (n == 3)
          out += fs.short_month_names[static_cast<std::size_t>(p.month - 1)];
        else
          out += fs.long_month_names[static_cast<std::size_t>(p.month - 1)];
        break;
      }
      case 'D': {
        const std::size_t n = count_run('d');
        i += n;
        if (n <= 2)
          AppendNumber(out, p.day, static_cast<int>(n));
        else if (n == 3)
          out += fs.short_day_names[static_cast<std::size_t>(DayOfWeek(value))];
        else if (n == 4)
          out += fs.long_day_names[static_cast<std::size_t>(DayOfWeek(value))];
        else if (n == 5)
          AppendDateTime(out, fs.short_date_format, value, fs, level + 1);
        else
          AppendDateTime(out, fs.long_date_format, value, fs, level + 1);
        break;
      }
      case 'H': {
        // The printed width stops at two digits, while the line below still skips the whole run.
        std::size_t n = std::min<std::size_t>(count_run('h'), 2);
        i += count_run('h');
        // A 12-hour clock when an am/pm marker follows before the next hour token.
        bool twelve = false;
        // Quoted text is skipped in this search, so an 'a' or 'h' inside a literal does not decide
        // the clock.
        bool quoted = false;
        char quote = 0;
        for (std::size_t j = i; j < fmt.size(); ++j) {
          const char q = fmt[j];
          if (quoted) {
            if (q == quote) quoted = false;
            continue;
          }
          if (q == '\'' || q == '"') {
            quoted = true;
            quote = q;
          } else if (q == 'a' || q == 'A') {
            twelve = StartsWithNoCase(fmt, j, "am/pm") || StartsWithNoCase(fmt, j, "a/p") ||
                     StartsWithNoCase(fmt, j, "ampm");
            break;
          } else if (q == 'h' || q == 'H') {
            break;
          }
        }
        int hour = p.hour;
        if (twelve) {
          hour %= 12;
          // Midnight and noon both read 12 on this clock; 15 becomes 3.
          if (hour == 0) hour = 12;
        }
        AppendNumber(out, hour, static_cast<int>(n));
        break;
      }
      case 'N': {
        // The token can be N although the pattern has an m, so the run is counted with the letter
        // really present. Counting the other letter would give 0, and the loop would not advance.
        const std::size_t n = token == 'N' && (c | 0x20) == 'm' ? count_run('m') : count_run('n');
        i += n;
        AppendNumber(out, p.minute, n >= 2 ? 2 : 1);
        break;
      }
      case 'S': {
        const std::size_t n = count_run('s');
        i += n;
        AppendNumber(out, p.second, n >= 2 ? 2 : 1);
        break;
      }
      case 'Z': {
        const std::size_t n = count_run('z');
        i += n;
        AppendNumber(out, p.msec, n >= 3 ? 3 : 1);
        break;
      }
      case 'T': {
        const std::size_t n = count_run('t');
        i += n;
        AppendDateTime(out, n == 1 ? fs.short_time_format : fs.long_time_format, value, fs,
                       level + 1);
        break;
      }
      case 'C': {
        i += count_run('c');
        AppendDateTime(out, fs.short_date_format, value, fs, level + 1);
        // A time of exactly midnight is left out, so a pure date prints as a date.
        if (p.hour != 0 || p.minute != 0 || p.second != 0 || p.msec != 0) {
          out.push_back(' ');
          AppendDateTime(out, fs.long_time_format, value, fs, level + 1);
        }
        break;
      }
      case 'A': {
        const bool pm = p.hour >= 12;
        // The case of the pattern's first letter sets the case of the output. "ampm" differs: it
        // takes its texts from the settings.
        if (StartsWithNoCase(fmt, i, "am/pm")) {
          const bool upper = fmt[i] == 'A';
          out += pm ? (upper ? "PM" : "pm") : (upper ? "AM" : "am");
          i += 5;
        } else if (StartsWithNoCase(fmt, i, "a/p")) {
          const bool upper = fmt[i] == 'A';
          out += pm ? (upper ? "P" : "p") : (upper ? "A" : "a");
          i += 3;
        } else if (StartsWithNoCase(fmt, i, "ampm")) {
          out += pm ? fs.time_pm_string : fs.time_am_string;
          i += 4;
        } else {
          // A lone 'a' that starts no marker is literal text.
          out.push_back(c);
          ++i;
        }
        break;
      }
      case '/':
        out.push_back(fs.date_separator);
        ++i;
        break;
      case ':':
        out.push_back(fs.time_separator);
        ++i;
        break;
      case '\'':
      case '"': {
        const std::size_t close = fmt.find(c, i + 1);
        const std::size_t end = close == std::string_view::npos ? fmt.size() : close;
        out.append(fmt.substr(i + 1, end - i - 1));
        // After an unclosed quote this steps past the end, which simply stops the loop.
        i = end + 1;
        break;
      }
      default:
        out.push_back(c);
        ++i;
        break;
    }
  }
}

// ---- Parsing -------------------------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the caller's text, without copying it.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..max_digits digits at pos; returns the count read (0 when none).
int ReadNumber(std::string_view s, std::size_t& pos, int max_digits, int& value) {
  // Two digits are allowed for a day, so "123" returns 0 instead of reading 12 and leaving the 3.
  // `pos` has still moved in that case, so a caller that wants to try another reading must reset
  // it.
  int n = 0;
  value = 0;
  while (pos < s.size() && IsDigit(s[pos]) && n < max_digits) {
    value = value * 10 + (s[pos] - '0');
    ++pos;
    ++n;
  }
  // More digits than allowed is not a number of this field.
  if (n == max_digits && pos < s.size() && IsDigit(s[pos])) return 0;
  return n;
}

bool ScanDate(std::string_view s, std::size_t& pos, DateTime& out, const FormatSettings& fs) {
  // Field order from the short date format: the first of d, m, y in it.
  std::string order;
  // "dd/mm/yyyy" yields "dmy" and "mm/dd/yyyy" yields "mdy"; repeated letters count once. A format
  // that lacks one of the three falls back to "dmy".
  for (char c : fs.short_date_format) {
    const char l = static_cast<char>(c | 0x20);
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  if (order.size() != 3) order = "dmy";
  int values[3] = {0, 0, 0};
  int lengths[3] = {0, 0, 0};
  int fields = 0;
  for (; fields < 3; ++fields) {
    if (fields > 0) {
      // A missing separator ends the fields without an error, which lets "05/03" through with two.
      // A separator with no digits after it fails below.
      if (pos >= s.size() || s[pos] != fs.date_separator) break;
      ++pos;
    }
    const int max_digits = order[static_cast<std::size_t>(fields)] == 'y' ? 4 : 2;
    lengths[fields] = ReadNumber(s, pos, max_digits, values[fields]);
    if (lengths[fields] == 0) return false;
  }
  int year = 0, month = 0, day = 0;
  if (fields == 3) {
    for (int f = 0; f < 3; ++f) {
      switch (order[static_cast<std::size_t>(f)]) {
        case 'd':
          day = values[f];
          break;
        case 'm':
          month = values[f];
          break;
        default:
          year = values[f];
          // The count of digits typed decides, not the value: "24" becomes 2024 with the default
          // pivot, while "0024" stays year 24.
          if (lengths[f] <= 2) year += year < fs.two_digit_year_pivot ? 2000 : 1900;
          break;
      }
    }
  } else if (fields == 2 && order.find('y') == 2) {
    // Day and month only: the current year.
    for (int f = 0; f < 2; ++f) {
      if (order[static_cast<std::size_t>(f)] == 'd')
        day = values[f];
      else
        month = values[f];
    }
    // Validity is then checked against the current year, so "29/02" is accepted only in a leap
    // year.
    year = Clock::Now().Parts().year;
  } else {
    return false;
  }
  // Rejects impossible days such as 31/02 before `out` is touched.
  if (!DateTime::IsValidDate(year, month, day)) return false;
  out = DateTime::FromDate(year, month, day);
  return true;
}

// hh:nn[:ss[.zzz]] with an optional AM/PM; returns the day fraction.
bool ScanTime(std::string_view s, std::size_t& pos, double& fraction, const FormatSettings& fs) {
  int h = 0, m = 0, sec = 0, ms = 0;
  if (ReadNumber(s, pos, 2, h) == 0) return false;
  if (pos >= s.size() || s[pos] != fs.time_separator) return false;
  ++pos;
  if (ReadNumber(s, pos, 2, m) == 0) return false;
  if (pos < s.size() && s[pos] == fs.time_separator) {
    ++pos;
    if (ReadNumber(s, pos, 2, sec) == 0) return false;
    if (pos < s.size() && (s[pos] == '.' || s[pos] == fs.decimal_separator)) {
      ++pos;
      // The digits are a decimal fraction of a second, so short ones are scaled up: ".5" is 500
      // milliseconds and ".05" is 50.
      int digits = ReadNumber(s, pos, 3, ms);
      if (digits == 0) return false;
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  // A separate position is used for the look past the spaces, so `pos` stays put when no marker
  // follows.
  std::size_t p = pos;
  while (p < s.size() && s[p] == ' ') ++p;
  if (StartsWithNoCase(s, p, "am") || StartsWithNoCase(s, p, "pm")) {
    // With a marker the typed hour must be 1 to 12. The remainder then makes 12 AM hour 0 and 12
    // PM hour 12.
    if (h < 1 || h > 12) return false;
    const bool pm = (s[p] | 0x20) == 'p';
    h %= 12;
    if (pm) h += 12;
    pos = p + 2;
  }
  if (h > 23 || m > 59 || sec > 59) return false;
  // 30 December 1899 is day zero of the date serial, so only the fraction of the day remains:
  // 06:00 gives 0.25.
  fraction = DateTime::FromParts({1899, 12, 30, h, m, sec, ms}).Value();
  return true;
}

// Before day zero the fraction counts away from zero, so day -1 at 06:00 is -1.25 and not -0.75.
DateTime Combine(DateTime date, double fraction) {
  const double d = date.Value();
  return DateTime(d < 0 ? d - fraction : d + fraction);
}

}  // namespace

// Created on first use and returned by reference, so a change made through it affects later calls
// that use the default settings.
FormatSettings& ModuleFormat() {
  static FormatSettings settings;
  return settings;
}

namespace {

// A pattern's sections and their layouts, read once: reports format the same few patterns
// over and over.
struct ParsedPattern {
  std::string pattern;
  Sections sections;  // views into `pattern`
  // Entry i belongs to section i; entries past sections.size() may be left over from an earlier
  // pattern and must not be read.
  std::array<SectionLayout, 3> layouts;
};

// The reference holds until another pattern that falls in the same slot is requested on the same
// thread, so it should be used at once and not stored.
const ParsedPattern& Parsed(std::string_view pattern) {
  // A slot per pattern by its length and a few of its characters; a pattern replaces whatever
  // shared its slot. Entries stay in place, so the views into their own text remain valid.
  thread_local std::array<ParsedPattern, 64> cache;
  thread_local std::array<bool, 64> filled{};
  // For "0.00" the sum is 124 + 336 + 624 + 48 = 1132, which is slot 44. Different patterns can
  // share a slot, so the full text is compared below.
  std::size_t slot = pattern.size() * 31;
  if (!pattern.empty()) {
    slot += static_cast<unsigned char>(pattern.front()) * 7 +
            static_cast<unsigned char>(pattern[pattern.size() / 2]) * 13 +
            static_cast<unsigned char>(pattern.back());
  }
  slot %= cache.size();
  ParsedPattern& entry = cache[slot];
  // The flag matters for the empty pattern, which equals the text of an unused entry that has not
  // yet been split and has no sections.
  if (filled[slot] && entry.pattern == pattern) return entry;
  filled[slot] = true;
  // The text is stored before it is split, so the views refer to the entry's own copy and not to
  // the caller's.
  entry.pattern = pattern;
  entry.sections = SplitSections(entry.pattern);
  for (std::size_t i = 0; i < entry.sections.size(); ++i)
    entry.layouts[i] = ScanSection(entry.sections[i]);
  return entry;
}

}  // namespace

std::string FormatFloat(std::string_view pattern, double value, const FormatSettings& fs) {
  if (!std::isfinite(value)) return NonFinite(value);
  const ParsedPattern& parsed = Parsed(pattern);
  const Sections& sections = parsed.sections;
  // An empty first section selects the general format for the whole value, even when other
  // sections have text.
  if (sections[0].empty()) return FloatToStr(value, fs);

  std::string_view sec = sections[0];
  const SectionLayout* layout = &parsed.layouts[0];
  int exponent = 0;
  // The section is chosen by the rounded value. -0.001 with "0.00;(0.00)" rounds to zero, so it
  // stays in the first section and prints without a minus.
  Decimal d = RoundForSection(value, *layout, exponent);
  bool minus = d.negative && !d.IsZero();
  std::size_t other = 0;
  if (d.IsZero() && sections.size() >= 3 && !sections[2].empty())
    other = 2;
  else if (d.negative && !d.IsZero() && sections.size() >= 2 && !sections[1].empty())
    other = 1;
  if (other != 0) {
    sec = sections[other];
    layout = &parsed.layouts[other];
    // Sections may have different numbers of decimals, so rounding starts again from the original
    // value. The negative section brings its own sign: -12.5 with "0.00;(0.00)" gives "(12,50)".
    d = RoundForSection(std::fabs(value), *layout, exponent);
    minus = false;
  }
  return ApplySection(sec, *layout, d, exponent, minus, fs);
}

std::string FloatToStrF(double value, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs) {
  if (!std::isfinite(value)) return NonFinite(value);
  precision = std::clamp(precision, 1, 18);
  digits = std::clamp(digits, 0, 18);
  Decimal d = ToDecimal(value);
  RoundAt(d, precision);
  // Tested after rounding to `precision`: 1234567 as Fixed with precision 4 has exp 7, so it is
  // printed in general form as "1,235E6".
  if ((format == FloatFormat::Fixed || format == FloatFormat::Number) && d.exp > precision) {
    format = FloatFormat::General;
    digits = 0;
  }
  std::string out;
  const auto exponent_text = [&](int e, bool plus, int min_digits) {
    std::string t = "E";
    if (e < 0)
      t.push_back('-');
    else if (plus)
      t.push_back('+');
    std::string n = std::to_string(e < 0 ? -e : e);
    if (static_cast<int>(n.size()) < min_digits)
      n.insert(0, static_cast<std::size_t>(min_digits) - n.size(), '0');
    return t + n;
  };
  switch (format) {
    case FloatFormat::General: {
      if (d.IsZero()) return "0";
      if (d.negative) out.push_back('-');
      const int n = static_cast<int>(d.digits.size());
      // The plain notation reaches down to exp -3: 0.0001 prints as "0,0001", and 0.00001, with
      // exp -4, as "1E-5".
      if (d.exp > precision || d.exp < -3) {
        out.push_back(d.digits[0]);
        if (n > 1) {
          out.push_back(fs.decimal_separator);
          out.append(d.digits, 1);
        }
        return out + exponent_text(d.exp - 1, false, digits);
      }
      if (d.exp <= 0) {
        out.push_back('0');
        out.push_back(fs.decimal_separator);
        // A negative exp is the number of zeros right after the separator: 0.05 has exp -1 and
        // gets one.
        out.append(static_cast<std::size_t>(-d.exp), '0');
        return out + d.digits;
      }
      // DigitAt puts back the trailing zeros that were stripped, as for 1200 stored as "12".
      for (int i = 0; i < d.exp; ++i) out.push_back(DigitAt(d, i));
      if (n > d.exp) {
        out.push_back(fs.decimal_separator);
        out.append(d.digits, static_cast<std::size_t>(d.exp));
      }
      return out;
    }
    case FloatFormat::Exponent: {
      if (d.negative && !d.IsZero()) out.push_back('-');
      out.push_back(DigitAt(d, 0));
      if (precision > 1) {
        out.push_back(fs.decimal_separator);
        // The mantissa is padded with zeros to the full precision, unlike in the general form.
        for (int i = 1; i < precision; ++i) out.push_back(DigitAt(d, i));
      }
      return out + exponent_text(d.IsZero() ? 0 : d.exp - 1, true, digits);
    }
    case FloatFormat::Fixed:
    case FloatFormat::Number: {
      // Rounding can lengthen the integer part: 999.995 with two decimals moves exp from 3 to 4
      // and prints 1000,00. The loops below therefore read exp only after this step.
      RoundAt(d, d.exp + digits);
      // Checked after rounding, so -0.001 with two decimals prints "0,00".
      if (d.negative && !d.IsZero()) out.push_back('-');
      if (d.exp <= 0) {
        out.push_back('0');
      } else {
        for (int i = 0; i < d.exp; ++i) {
          out.push_back(DigitAt(d, i));
          const int remaining = d.exp - i - 1;
          if (format == FloatFormat::Number && remaining > 0 && remaining % 3 == 0)
            out.push_back(fs.thousand_separator);
        }
      }
      if (digits > 0) {
        out.push_back(fs.decimal_separator);
        // For 0.05 exp is -1, so the first index is -1 and reads as '0', and the next reads the 5.
        for (int j = 0; j < digits; ++j) out.push_back(DigitAt(d, d.exp + j));
      }
      return out;
    }
  }
  return out;
}

// Fifteen digits hide binary noise: the sum 0.1 + 0.2 needs 17 digits to read back exactly, yet
// prints as "0,3".
std::string FloatToStr(double value, const FormatSettings& fs) {
  return FloatToStrF(value, FloatFormat::General, 15, 0, fs);
}

std::string FormatDateTime(const std::string& pattern, DateTime value, const FormatSettings& fs) {
  std::string out;
  AppendDateTime(out, pattern.empty() ? std::string_view("c") : std::string_view(pattern), value,
                 fs, 0);
  return out;
}

std::string DateTimeToStr(DateTime value, const FormatSettings& fs) {
  return FormatDateTime("c", value, fs);
}

// Checks the grammar by hand while building the text for from_chars. Thousands separators are
// refused, so with the default settings "1.234,5" fails at the point. `out` changes only on
// success.
bool TryStrToFloat(const std::string& text, double& out, const FormatSettings& fs) {
  const std::string_view s = TrimBlanks(text);
  std::string c;  // the number in C form for from_chars
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    // A leading plus is accepted but not copied, because from_chars would reject it.
    if (s[i] == '-') c.push_back('-');
    ++i;
  }
  // Digits on both sides of the separator count together, so ",5" and "5," are accepted while ","
  // or a lone sign is not.
  int mantissa_digits = 0;
  while (i < s.size() && IsDigit(s[i])) {
    c.push_back(s[i++]);
    ++mantissa_digits;
  }
  if (i < s.size() && s[i] == fs.decimal_separator) {
    c.push_back('.');
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      c.push_back(s[i++]);
      ++mantissa_digits;
    }
  }
  if (mantissa_digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    c.push_back('e');
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) c.push_back(s[i++]);
    int exp_digits = 0;
    while (i < s.size() && IsDigit(s[i])) {
      c.push_back(s[i++]);
      ++exp_digits;
    }
    // An exponent letter needs at least one digit after it, so "1e" is refused.
    if (exp_digits == 0) return false;
  }
  if (i != s.size()) return false;
  double v = 0;
  const auto res = std::from_chars(c.data(), c.data() + c.size(), v);
  // A number outside the range of double, such as "1e999", is reported as a failure and not turned
  // into infinity.
  if (res.ec != std::errc() || res.ptr != c.data() + c.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

double StrToFloat(const std::string& text, const FormatSettings& fs) {
  double v = 0;
  if (!TryStrToFloat(text, v, fs))
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return v;
}

bool TryStrToDate(const std::string& text, DateTime& out, const FormatSettings& fs) {
  const std::string_view s = TrimBlanks(text);
  std::size_t pos = 0;
  DateTime d;
  // Text left after the date fails the whole parse, and `out` keeps its old value because the
  // result is built in a local.
  if (!ScanDate(s, pos, d, fs) || pos != s.size()) return false;
  out = d;
  return true;
}

// Accepts a date, a date followed by blanks and a time, or a time alone, which is combined with a
// default-constructed date.
bool TryStrToDateTime(const std::string& text, DateTime& out, const FormatSettings& fs) {
  const std::string_view s = TrimBlanks(text);
  std::size_t pos = 0;
  DateTime date;
  double fraction = 0;
  if (ScanDate(s, pos, date, fs)) {
    if (pos < s.size()) {
      if (!IsBlank(s[pos])) return false;
      while (pos < s.size() && IsBlank(s[pos])) ++pos;
      if (!ScanTime(s, pos, fraction, fs)) return false;
    }
  } else {
    // The attempt to read a date has already consumed digits, for example the "08" of "08:30", so
    // the time is read again from the start.
    pos = 0;
    if (!ScanTime(s, pos, fraction, fs)) return false;
  }
  if (pos != s.size()) return false;
  out = Combine(date, fraction);
  return true;
}

DateTime StrToDate(const std::string& text, const FormatSettings& fs) {
  DateTime d;
  if (!TryStrToDate(text, d, fs)) throw EConvertError("'" + text + "' is not a valid date");
  return d;
}

DateTime StrToDateTime(const std::string& text, const FormatSettings& fs) {
  DateTime d;
  if (!TryStrToDateTime(text, d, fs))
    throw EConvertError("'" + text + "' is not a valid date and time");
  return d;
}

}  // namespace vorna::core
