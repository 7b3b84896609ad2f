// Oracle number format masks (TO_CHAR and TO_NUMBER with a mask).
#include "platform/sql/functions/number_format.h"

#include <algorithm>
#include <vector>

#include "platform/core/errors.h"

namespace vorna::sql {
namespace {

[[noreturn]] void BadMask() { throw core::EConvertError("ORA-01481: invalid number format model"); }
[[noreturn]] void BadNumber() { throw core::EConvertError("ORA-01722: invalid number"); }

// One position of the integer part. Digit slots are stored with out = 0, since their printed
// character comes from the number.
struct Slot {
  char kind;  // '9', '0' or 'G' (group separator)
  char out;   // the character a group separator prints
};

// ParseMask fills this once per call; both the formatter and the reader then work from it and
// never look at the mask text again.
struct NumberMask {
  bool tm = false;  // text-minimum: same as no mask
  bool fm = false, blank_zero = false, dollar = false;
  bool sign_lead = false, sign_trail = false, mi = false, pr = false, eeee = false;
  bool hex = false, hex_lower = false, hex_zero = false;
  int hex_width = 0;
  // Left to right, with separators among the digits. Digits after V are kept here too, because V
  // shifts them into the whole part.
  std::vector<Slot> int_slots;
  std::vector<char> dec_slots;  // '9' or '0'
  bool has_point = false;
  char point = '.';
  int v_digits = 0;

  // Counts how many whole digits the mask can hold, leaving out separators: "9,999" gives 4, and
  // "99V99" also gives 4.
  int IntDigits() const {
    return static_cast<int>(std::count_if(int_slots.begin(), int_slots.end(),
                                          [](const Slot& s) { return s.kind != 'G'; }));
  }
};

char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Walks an upper-cased copy of the mask from left to right. Each branch must advance i itself, and
// an element in a place it may not stand ends in BadMask. The flags set so far decide what is
// still allowed, so the order of the branches and their checks matters.
NumberMask ParseMask(const std::string& mask, char decimal, char group) {
  NumberMask m;
  std::string u;
  for (char c : mask) u += Up(c);
  std::size_t i = 0;
  if (u.rfind("FM", 0) == 0) {
    m.fm = true;
    i = 2;
  }
  // TM must be the whole rest of the mask. With more text after it, the loop below meets the 'T'
  // and rejects the mask.
  if (u.substr(i) == "TM" || u.substr(i) == "TM9" || u.substr(i) == "TME") {
    m.tm = true;
    return m;
  }
  bool after_v = false;
  bool any_slot = false;
  while (i < u.size()) {
    const char c = u[i];
    const bool last = i + 1 == u.size();
    if (c == '9' || c == '0') {
      if (m.hex) {
        BadMask();
      } else if (after_v) {
        ++m.v_digits;
        // The caller multiplies the value by 10 to the power v_digits, so these digits print as
        // whole digits and need integer slots.
        m.int_slots.push_back({c, 0});
      } else if (m.has_point) {
        m.dec_slots.push_back(c);
      } else {
        m.int_slots.push_back({c, 0});
      }
      any_slot = true;
      ++i;
    } else if (c == ',' || c == 'G') {
      // A separator needs a digit slot to its left, and none may follow the point or V.
      // FormatNumberMask relies on slot 0 being a digit.
      if (m.has_point || m.int_slots.empty() || after_v) BadMask();
      m.int_slots.push_back({'G', c == ',' ? ',' : group});
      ++i;
    } else if (c == '.' || c == 'D') {
      if (m.has_point || after_v) BadMask();
      m.has_point = true;
      m.point = c == '.' ? '.' : decimal;
      ++i;
    } else if (c == '$') {
      if (m.dollar) BadMask();
      m.dollar = true;
      ++i;
    } else if (c == 'B') {
      m.blank_zero = true;
      ++i;
    } else if (c == 'S') {
      // S before the first digit or point is a leading sign. Otherwise it must be the last
      // element, and a mask cannot have both.
      if (!any_slot && !m.has_point && !m.sign_lead) {
        m.sign_lead = true;
      } else if (last && !m.sign_lead) {
        m.sign_trail = true;
      } else {
        BadMask();
      }
      ++i;
    } else if (u.compare(i, 2, "MI") == 0 && i + 2 == u.size()) {
      m.mi = true;
      i += 2;
    } else if (u.compare(i, 2, "PR") == 0 && i + 2 == u.size()) {
      m.pr = true;
      i += 2;
    } else if (u.compare(i, 4, "EEEE") == 0) {
      m.eeee = true;
      i += 4;
    } else if (c == 'X') {
      // A single '0' is allowed ahead of the first X and asks for zero padding. In "0XXX" that '0'
      // moves from int_slots into hex_width, giving a width of 4, so 255 prints as 00FF.
      if (m.has_point ||
          (!m.hex && any_slot && !(m.int_slots.size() == 1 && m.int_slots[0].kind == '0')))
        BadMask();
      if (!m.hex) {
        m.hex = true;
        m.hex_zero = !m.int_slots.empty();
        m.hex_width = static_cast<int>(m.int_slots.size());
        m.int_slots.clear();
      }
      // The case is read from the original mask, whose positions match those of u. The last X
      // decides it for the whole number.
      m.hex_lower = mask[i] == 'x';
      ++m.hex_width;
      ++i;
    } else if (c == 'V') {
      if (after_v || m.has_point) BadMask();
      after_v = true;
      ++i;
    } else {
      BadMask();
    }
  }
  // The bools add up as integers, so S, MI and PR exclude each other.
  if ((m.sign_lead || m.sign_trail) + m.mi + m.pr > 1) BadMask();
  // Scientific form prints one digit before the point, so "9.99EEEE" passes and "99EEEE" does not.
  if (m.eeee && m.int_slots.size() > 1) BadMask();
  return m;
}

// Width of the output Oracle reserves, used for the '#' of an overflow.
std::size_t FullWidth(const NumberMask& m) {
  // Separators count as positions. "999.99" gives 3 + 2 + 1 for the point and 1 for the sign, 7 in
  // all; PR needs two sign columns for its brackets.
  std::size_t w = m.int_slots.size() + m.dec_slots.size() + (m.has_point ? 1 : 0) +
                  (m.dollar ? 1 : 0) + (m.eeee ? 5 : 0);
  if (m.pr) return w + 2;
  return w + 1;
}

// Rounds to a whole number first. A negative value, one outside int64 or one with more hex digits
// than the mask gives '#' characters, one more than hex_width.
std::string FormatHex(const OracleNumber& value, const NumberMask& m) {
  const OracleNumber r = value.Rounded(0);
  std::int64_t v = 0;
  if (r.IsNegative() || !r.ToInt64(v))
    return std::string(static_cast<std::size_t>(m.hex_width) + 1, '#');
  std::string hex;
  const char* digits = m.hex_lower ? "0123456789abcdef" : "0123456789ABCDEF";
  // The test comes after the body so that zero still yields the digit "0".
  do {
    hex.insert(hex.begin(), digits[v % 16]);
    v /= 16;
  } while (v > 0);
  if (static_cast<int>(hex.size()) > m.hex_width)
    return std::string(static_cast<std::size_t>(m.hex_width) + 1, '#');
  const std::size_t pad = static_cast<std::size_t>(m.hex_width) - hex.size();
  if (m.hex_zero) return std::string(pad, '0') + hex;
  return m.fm ? hex : std::string(pad, ' ') + hex;
}

std::string FormatScientific(const OracleNumber& value, const NumberMask& m) {
  const int ndec = static_cast<int>(m.dec_slots.size());
  OracleNumber r = value;
  int exponent = 0;
  if (!value.IsZero()) {
    // Point() counts the digits before the decimal point: 1234 has 4, so the exponent is 3 and the
    // scaled value 1.234.
    exponent = value.Point() - 1;
    r = value.Scaled(-exponent).Rounded(ndec);
    if (r.Point() > 1) {  // 9.99 rounded up to 10.0
      ++exponent;
      // Rounds again from the unrounded value. With two decimals 9.996 first becomes 10.00; with
      // the exponent raised, 0.9996 becomes 1.00.
      r = value.Scaled(-exponent).Rounded(ndec);
    }
  }
  std::string digits = r.Digits();
  // Digits() carries no trailing zeros and is empty for zero, so the string is padded to one whole
  // digit plus the mask's decimals.
  digits.resize(static_cast<std::size_t>(ndec) + 1, '0');
  std::string body = digits.substr(0, 1);
  if (m.has_point) body.append(1, m.point).append(digits, 1, std::string::npos);
  const int mag = exponent < 0 ? -exponent : exponent;
  body += exponent < 0 ? "E-" : "E+";
  if (mag < 10) body += '0';
  body += std::to_string(mag);
  const bool neg = r.IsNegative();
  if (m.sign_lead) return (neg ? "-" : "+") + body;
  if (m.sign_trail) return body + (neg ? "-" : "+");
  if (m.mi) return body + (neg ? "-" : (m.fm ? "" : " "));
  if (m.pr) return neg ? "<" + body + ">" : (m.fm ? body : " " + body + " ");
  return neg ? "-" + body : (m.fm ? body : " " + body);
}

}  // namespace

// Scales and rounds the value, splits it into whole and fraction digits, lays the whole digits
// into the slots from the right, then adds the point, the sign and the padding. TM, hex and EEEE
// masks leave early and use none of the slot logic.
std::string FormatNumberMask(const OracleNumber& value, const std::string& mask, char decimal,
                             char group) {
  const NumberMask m = ParseMask(mask, decimal, group);
  if (m.tm) return value.ToText();
  if (m.hex) return FormatHex(value, m);
  if (m.eeee) return FormatScientific(value, m);

  const int ndec = static_cast<int>(m.dec_slots.size());
  // V scales before rounding: 1.5 with "99V99" becomes 150. All later steps use r, so overflow,
  // blanking and sign follow the rounded value.
  const OracleNumber r = value.Scaled(m.v_digits).Rounded(ndec);
  if (m.blank_zero && r.IsZero()) return m.fm ? std::string() : std::string(FullWidth(m), ' ');
  // A negative value that rounds to zero prints without a minus, as -0.004 does with two decimals.
  const bool neg = r.IsNegative();

  // Whole and fraction digits of |r|.
  std::string whole, frac;
  const std::string& d = r.Digits();
  const int point = r.Point();
  // Trailing zeros are not stored, so they are put back here: 1200 has digits "12" and point 4. A
  // value below 1 leaves whole empty.
  for (int k = 0; k < point; ++k)
    whole += k < static_cast<int>(d.size()) ? d[static_cast<std::size_t>(k)] : '0';
  // For 0.05 the digits are "5" and point is -1, so index -1 yields '0' and index 0 yields '5',
  // giving "05".
  for (int k = 0; k < ndec; ++k) {
    const int idx = point + k;
    frac += (idx >= 0 && idx < static_cast<int>(d.size())) ? d[static_cast<std::size_t>(idx)] : '0';
  }
  // Tested after rounding: 999.9 with "999" becomes 1000, needs four digits and prints "####".
  if (static_cast<int>(whole.size()) > m.IntDigits()) return std::string(FullWidth(m), '#');

  // Integer slots right to left; the shown ones form a suffix of the slots.
  const std::size_t nslots = m.int_slots.size();
  // Stays at nslots when the mask has no '0', which makes the later comparisons with it false.
  std::size_t leftmost_zero = nslots;
  for (std::size_t k = 0; k < nslots; ++k) {
    if (m.int_slots[k].kind == '0') {
      leftmost_zero = k;
      break;
    }
  }
  // A 0 entry means the slot prints nothing and counts as a blank.
  std::vector<char> shown(nslots, 0);
  std::size_t digit_index = 0;  // digits of `whole` used, from the right
  for (std::size_t k = nslots; k-- > 0;) {
    const Slot& s = m.int_slots[k];
    if (s.kind == 'G') {
      // A separator prints when digits remain to its left or the slot there is forced to print by
      // a '0'. With "9,999", 1234 shows the comma and 123 does not; with "0,999", 5 gives 0,005.
      shown[k] = (k > 0 && (digit_index < whole.size() || k - 1 >= leftmost_zero)) ? s.out : 0;
      continue;
    }
    if (digit_index < whole.size()) {
      shown[k] = whole[whole.size() - 1 - digit_index];
      ++digit_index;
    } else if (k >= leftmost_zero) {
      shown[k] = '0';
    }
  }
  if (m.fm) {  // FM drops the trailing zeros that '9' positions would print
    // frac and dec_slots have equal length here, so one index serves both. "FM9.99" turns 1.50
    // into 1.5, while a '0' slot stops the trimming.
    std::size_t keep = frac.size();
    while (keep > 0 && m.dec_slots[keep - 1] == '9' && frac[keep - 1] == '0') --keep;
    frac.resize(keep);
  }
  const bool any_digit =
      std::any_of(shown.begin(), shown.end(), [](char c) { return c != 0; }) || !frac.empty();
  // Zero with "999" would print no digit at all, so the rightmost digit slot is made to show 0.
  // With "9.99" the fraction "00" already counts as digits and the whole part stays blank.
  if (!any_digit && nslots > 0) {
    for (std::size_t k = nslots; k-- > 0;) {
      if (m.int_slots[k].kind != 'G') {
        shown[k] = '0';
        break;
      }
    }
  }
  // Blanks are counted apart and put in front at the end, so that the sign and '$' stand right
  // against the first digit: -12 with "$9999" ends in -$12.
  std::size_t blanks = 0;
  std::string digits = m.dollar ? "$" : "";
  for (char c : shown) {
    if (c == 0) {
      ++blanks;
    } else {
      digits += c;
    }
  }
  if (m.has_point) {
    digits += m.point;
    digits += frac;
  }

  std::string body;
  if (m.sign_lead) {
    body.append(neg ? "-" : "+").append(digits);
  } else if (m.sign_trail) {
    body.append(digits).append(neg ? "-" : "+");
  } else if (m.mi) {
    body.append(digits).append(neg ? "-" : " ");
  } else if (m.pr) {
    body.append(neg ? "<" : " ").append(digits).append(neg ? ">" : " ");
  } else {
    body.append(neg ? "-" : (m.fm ? "" : " ")).append(digits);
  }
  // MI and PR put a space where a positive value has no mark; FM removes it.
  if (m.fm) {
    while (!body.empty() && body.back() == ' ') body.pop_back();
    while (!body.empty() && body.front() == ' ') body.erase(0, 1);
    return body;
  }
  return std::string(blanks, ' ') + body;
}

// Strips the sign, then the '$', then reads the digits, so a leading minus is expected before the
// '$'. A bad mask is reported before the text is looked at.
OracleNumber ParseNumberMask(const std::string& text_in, const std::string& mask, char decimal,
                             char group) {
  const NumberMask m = ParseMask(mask, decimal, group);
  std::string t = text_in;
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (m.tm || m.eeee) {
    auto n = OracleNumber::Parse(t);
    if (!n) BadNumber();
    return *n;
  }
  if (m.hex) {
    if (t.empty() || static_cast<int>(t.size()) > m.hex_width) BadNumber();
    std::int64_t v = 0;
    for (char c : t) {
      const char u = Up(c);
      int digit = -1;
      if (u >= '0' && u <= '9') digit = u - '0';
      if (u >= 'A' && u <= 'F') digit = u - 'A' + 10;
      // Checked before the multiplication so that v cannot overflow: the largest v let through,
      // 2^58, gives at most 2^62 + 15.
      if (digit < 0 || v > (std::int64_t{1} << 58)) BadNumber();
      v = v * 16 + digit;
    }
    return OracleNumber::FromInt64(v);
  }
  bool neg = false;
  // Which signs are accepted depends on the mask. A text with no sign is read as positive in each
  // style, and a sign the mask does not expect stays in t and fails in the digit loop.
  if (m.pr && t.size() >= 2 && t.front() == '<' && t.back() == '>') {
    neg = true;
    t = t.substr(1, t.size() - 2);
  } else if ((m.sign_trail || m.mi) && !t.empty() && (t.back() == '-' || t.back() == '+')) {
    neg = t.back() == '-';
    t.pop_back();
  } else if (!m.sign_trail && !m.mi && !m.pr && !t.empty() &&
             (t.front() == '-' || t.front() == '+')) {
    // A leading minus is accepted without S in the mask, but a leading plus needs it.
    if (t.front() == '+' && !m.sign_lead) BadNumber();
    neg = t.front() == '-';
    t.erase(0, 1);
  }
  if (m.dollar) {
    if (t.empty() || t.front() != '$') BadNumber();
    t.erase(0, 1);
  }
  const bool has_groups = std::any_of(m.int_slots.begin(), m.int_slots.end(),
                                      [](const Slot& s) { return s.kind == 'G'; });
  std::string plain;
  int int_digits = 0, dec_digits = 0;
  bool in_frac = false;
  // The point is tested before the separators, so when D stands for ',' the first comma is the
  // decimal point. The output always uses '.', the form Parse reads.
  for (char c : t) {
    if (c >= '0' && c <= '9') {
      plain += c;
      (in_frac ? dec_digits : int_digits)++;
    } else if (!in_frac && m.has_point && c == m.point) {
      in_frac = true;
      plain += '.';
    } else if (!in_frac && has_groups && (c == group || c == ',') && int_digits > 0) {
      // Separators are dropped without checking their position, as long as they follow a digit and
      // come before the point.
      continue;
    } else {
      BadNumber();
    }
  }
  if (int_digits + dec_digits == 0) BadNumber();
  // Digits are counted as written, leading zeros included, so "007" does not fit "99".
  if (int_digits > m.IntDigits() || dec_digits > static_cast<int>(m.dec_slots.size())) BadNumber();
  auto n = OracleNumber::Parse(plain);
  if (!n) BadNumber();
  // Undoes the scaling of V: "150" read with "99V99" gives 1.5.
  OracleNumber r = n->Scaled(-m.v_digits);
  return neg ? r.Negated() : r;
}

}  // namespace vorna::sql
