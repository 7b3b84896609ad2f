// Oracle date format masks: TO_CHAR(date, mask) and TO_DATE(text, mask).
//
// A mask is read into elements (YYYY, MM, DD, HH24, MON, "literal", punctuation...). TO_CHAR
// writes each element; FM toggles the padding of numbers and names. TO_DATE reads the text
// the way Oracle does without FX: numbers may have fewer digits than their element, any
// punctuation matches any punctuation ('/' for '-'), missing trailing elements keep their
// defaults (current year and month, day 1, midnight). Names are in English
// (NLS_DATE_LANGUAGE AMERICAN); the week starts on Sunday (D = 1).
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/errors.h"
#include "platform/sql/functions/date_format.h"
#include "platform/sql/functions/oracle_functions.h"
#include "platform/sql/functions/utf8_text.h"

namespace vorna::sql {
namespace {

using core::DateParts;
using core::DateTime;

// HH and HH12 share one meaning, RRRR is written like YYYY, and AMDOT stands for both "A.M." and
// "P.M.". The switches in OracleFormatDate and DateReader::Apply have no default branch, so a new
// code needs a case in both.
enum class Code {
  SYYYY,
  YYYY,
  YYY,
  YY,
  Y,
  RRRR,
  RR,
  MONTH,
  MON,
  MM,
  MI,
  RM,
  DDD,
  DD,
  DAY,
  DY,
  D,
  HH24,
  HH12,
  HH,
  SSSSS,
  SS,
  AMDOT,
  AM,
  Q,
  WW,
  W,
  IW,
  J,
  SCC,
  CC,
  FM,
  FX,
  Text
};

// The letter case for names written by TO_CHAR, taken from the way the element is typed in the
// mask: MON gives JAN, Mon gives Jan, mon gives jan.
enum class Casing { Upper, Capital, Lower };

struct Token {
  Code code = Code::Text;
  std::string text;  // literal text, or the element as written
  Casing casing = Casing::Upper;
  bool quoted = false;  // a "literal"; unquoted Text is punctuation
};

// One row of the table that Tokenize searches. The name must be in upper case, because only the
// mask's side of the comparison is raised with Up.
struct Element {
  const char* name;
  Code code;
};

// The first match wins, so a name must stand before any shorter name it begins with: MONTH before
// MON, HH24 before HH, DDD before DD before D. With DD first, the mask DDD would split into DD and
// D.
constexpr Element kElements[] = {
    {"SYYYY", Code::SYYYY}, {"SSSSS", Code::SSSSS}, {"YYYY", Code::YYYY},  {"YYY", Code::YYY},
    {"YY", Code::YY},       {"Y", Code::Y},         {"RRRR", Code::RRRR},  {"RR", Code::RR},
    {"RM", Code::RM},       {"MONTH", Code::MONTH}, {"MON", Code::MON},    {"MM", Code::MM},
    {"MI", Code::MI},       {"DDD", Code::DDD},     {"DD", Code::DD},      {"DAY", Code::DAY},
    {"DY", Code::DY},       {"D", Code::D},         {"HH24", Code::HH24},  {"HH12", Code::HH12},
    {"HH", Code::HH},       {"SS", Code::SS},       {"A.M.", Code::AMDOT}, {"P.M.", Code::AMDOT},
    {"AM", Code::AM},       {"PM", Code::AM},       {"Q", Code::Q},        {"WW", Code::WW},
    {"W", Code::W},         {"IW", Code::IW},       {"J", Code::J},        {"SCC", Code::SCC},
    {"CC", Code::CC},       {"FM", Code::FM},       {"FX", Code::FX},
};

constexpr std::array<const char*, 12> kMonths = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                                 "MAY",       "JUNE",     "JULY",     "AUGUST",
                                                 "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
constexpr std::array<const char*, 7> kDays = {"SUNDAY",   "MONDAY", "TUESDAY", "WEDNESDAY",
                                              "THURSDAY", "FRIDAY", "SATURDAY"};
constexpr std::array<const char*, 12> kRoman = {"I",   "II",   "III", "IV", "V",  "VI",
                                                "VII", "VIII", "IX",  "X",  "XI", "XII"};

// The exception type matters: ToDate catches EConvertError and, for a date value, retries with the
// text written in the default mask. Errors in the mask and errors in the text both come through
// here.
[[noreturn]] void Fail(const char* message) { throw core::EConvertError(message); }

// These three tests cover ASCII only and do not depend on the locale. A byte of a multibyte UTF-8
// character is neither a letter nor a digit here, and Up leaves it alone.
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Splits the mask from left to right into tokens, for both writing and reading. Each step takes a
// quoted literal, a known element or one punctuation character, in that order, so letters inside
// quotes are never taken for elements.
std::vector<Token> Tokenize(const std::string& mask) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < mask.size()) {
    const char c = mask[i];
    if (c == '"') {
      const std::size_t end = mask.find('"', i + 1);
      if (end == std::string::npos) Fail("ORA-01821: date format not recognized");
      // The quotes themselves are dropped. The quoted flag makes the reader demand this exact
      // text, where plain punctuation may match other punctuation.
      out.push_back({Code::Text, mask.substr(i + 1, end - i - 1), Casing::Upper, true});
      i = end + 1;
      continue;
    }
    bool matched = false;
    for (const Element& e : kElements) {
      const std::string_view name(e.name);
      if (i + name.size() > mask.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < name.size() && same; ++k) same = Up(mask[i + k]) == name[k];
      if (!same) continue;
      Token t{e.code, mask.substr(i, name.size()), Casing::Upper, false};
      const char first = mask[i];
      // A one-letter element has no second letter, so its first letter stands in and the result is
      // Upper or Lower, never Capital.
      const char second = name.size() > 1 ? mask[i + 1] : first;
      if (first >= 'a' && first <= 'z') {
        t.casing = Casing::Lower;
      } else if (second >= 'a' && second <= 'z') {
        t.casing = Casing::Capital;
      }
      out.push_back(std::move(t));
      i += name.size();
      matched = true;
      break;
    }
    if (matched) continue;
    // A letter or digit that starts no element is an error, so words in a mask need quotes:
    // DD"T"HH24 is accepted, while DDTHH24 fails at the T. Other characters become punctuation
    // tokens of one byte each.
    if (IsAlpha(c) || IsDigit(c)) Fail("ORA-01821: date format not recognized");
    out.push_back({Code::Text, std::string(1, c), Casing::Upper, false});
    ++i;
  }
  return out;
}

// Expects upper-case ASCII and only lowers letters; dots pass through, so "A.M." becomes "a.m.".
// Capital keeps the first character and lowers the rest.
std::string Cased(const std::string& upper, Casing casing) {
  if (casing == Casing::Upper) return upper;
  std::string out = upper;
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (casing == Casing::Capital && k == 0) continue;
    if (out[k] >= 'A' && out[k] <= 'Z') out[k] = static_cast<char>(out[k] + 32);
  }
  return out;
}

// Pads with zeros on the left unless FM is on. The minus sign is put in front afterwards and does
// not count towards the width: -5 at width 4 gives -0005. A longer value is never cut.
std::string Padded(long value, int width, bool fm) {
  std::string s = std::to_string(value < 0 ? -value : value);
  if (!fm && static_cast<int>(s.size()) < width)
    s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return value < 0 ? "-" + s : s;
}

// Pads names with trailing blanks to a fixed column unless FM is on. Callers pass the longest
// name's length: 9 for SEPTEMBER and WEDNESDAY, 4 for VIII.
std::string PaddedName(std::string s, std::size_t width, bool fm) {
  if (!fm && s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

// Value() counts in days, so the distance from 1 January plus one is the day number: 1 February
// gives 31 + 1 = 32.
int DayOfYear(const DateParts& p) {
  const DateTime jan1 = DateTime::FromDate(p.year, 1, 1);
  return static_cast<int>(DateTime::FromDate(p.year, p.month, p.day).Value() - jan1.Value()) + 1;
}

// 0 = Sunday.
int WeekDay(const DateParts& p) {
  // The remainder is negative for dates before day 0, so 7 is added before the final modulo. Day
  // -1 gives -1 + 7 + 6 = 12, and 12 % 7 = 5, a Friday.
  const auto days = static_cast<std::int64_t>(DateTime::FromDate(p.year, p.month, p.day).Value());
  return static_cast<int>(((days % 7) + 7 + 6) % 7);  // day 0 (1899-12-30) was a Saturday
}

int IsoWeek(const DateParts& p) {
  // The week holding the year's first Thursday is week 1; weeks start on Monday.
  const int wd = (WeekDay(p) + 6) % 7;  // 0 = Monday
  // A week belongs to the year that holds its Thursday, so the count is made on that day and may
  // fall in a neighbouring year. Friday 2021-01-01 has wd 4, its Thursday is 2020-12-31, day 366,
  // and the result is week 53.
  const double thursday = DateTime::FromDate(p.year, p.month, p.day).Value() - wd + 3;
  const DateParts tp = DateTime(thursday).Parts();
  return (DayOfYear(tp) - 1) / 7 + 1;
}

// Shifts the day count, whose day 0 is 1899-12-30, to Julian day numbers: 2000-01-01 is day 36526
// and gives 2451545. Build subtracts the same constant when it reads J, so the two must change
// together.
std::int64_t Julian(const DateParts& p) {
  return static_cast<std::int64_t>(DateTime::FromDate(p.year, p.month, p.day).Value()) + 2415019;
}

}  // namespace

// Walks the tokens once and appends the text of each. An empty mask falls back to the fixed
// kDefaultDateMask; the SQL functions pass DateMask() themselves when the statement gives no mask.
std::string OracleFormatDate(DateTime value, const std::string& mask_in) {
  const std::string& mask = mask_in.empty() ? std::string(kDefaultDateMask) : mask_in;
  const DateParts p = value.Parts();
  bool fm = false;
  std::string out;
  for (const Token& t : Tokenize(mask)) {
    // The 12-hour clock has no hour 0: hours 0 and 12 both show as 12, and 13 shows as 1.
    const int h12 = p.hour % 12 == 0 ? 12 : p.hour % 12;
    switch (t.code) {
      case Code::Text:
        out += t.text;
        break;
      case Code::FM:
        // FM is a switch that affects only the elements after it, and a second FM turns padding
        // back on. For 5 January, FMDD/FMMM gives 5/01.
        fm = !fm;
        break;
      case Code::FX:
        break;
      case Code::SYYYY:
        out += (fm ? "" : " ") + Padded(p.year, 4, fm);
        break;
      case Code::YYYY:
      case Code::RRRR:
        out += Padded(p.year, 4, fm);
        break;
      case Code::YYY:
        out += Padded(p.year % 1000, 3, fm);
        break;
      case Code::YY:
      case Code::RR:
        out += Padded(p.year % 100, 2, fm);
        break;
      case Code::Y:
        out += Padded(p.year % 10, 1, fm);
        break;
      case Code::MM:
        out += Padded(p.month, 2, fm);
        break;
      case Code::MONTH:
        out += PaddedName(Cased(kMonths[p.month - 1], t.casing), 9, fm);
        break;
      case Code::MON:
        out += Cased(std::string(kMonths[p.month - 1]).substr(0, 3), t.casing);
        break;
      case Code::RM: {
        std::string r = kRoman[p.month - 1];
        if (t.casing == Casing::Lower) r = Cased(r, Casing::Lower);
        out += PaddedName(r, 4, fm);
        break;
      }
      case Code::DD:
        out += Padded(p.day, 2, fm);
        break;
      case Code::DDD:
        out += Padded(DayOfYear(p), 3, fm);
        break;
      case Code::D:
        out += std::to_string(WeekDay(p) + 1);
        break;
      case Code::DAY:
        out += PaddedName(Cased(kDays[WeekDay(p)], t.casing), 9, fm);
        break;
      case Code::DY:
        out += Cased(std::string(kDays[WeekDay(p)]).substr(0, 3), t.casing);
        break;
      case Code::HH24:
        out += Padded(p.hour, 2, fm);
        break;
      case Code::HH:
      case Code::HH12:
        out += Padded(h12, 2, fm);
        break;
      case Code::MI:
        out += Padded(p.minute, 2, fm);
        break;
      case Code::SS:
        out += Padded(p.second, 2, fm);
        break;
      case Code::SSSSS:
        out += Padded(p.hour * 3600 + p.minute * 60 + p.second, 5, fm);
        break;
      case Code::AM:
        out += Cased(p.hour < 12 ? "AM" : "PM", t.casing);
        break;
      case Code::AMDOT:
        out += Cased(p.hour < 12 ? "A.M." : "P.M.", t.casing);
        break;
      case Code::Q:
        // Integer division groups the months by three: March gives 5 / 3 = 1 and April gives 6 / 3
        // = 2.
        out += std::to_string((p.month + 2) / 3);
        break;
      case Code::WW:
        // WW counts blocks of seven days from 1 January, whatever the weekday, so day 7 is in week
        // 1 and day 8 in week 2. W does the same from the first of the month; only IW follows
        // calendar weeks.
        out += Padded((DayOfYear(p) - 1) / 7 + 1, 2, fm);
        break;
      case Code::W:
        out += std::to_string((p.day - 1) / 7 + 1);
        break;
      case Code::IW:
        out += Padded(IsoWeek(p), 2, fm);
        break;
      case Code::J:
        out += Padded(static_cast<long>(Julian(p)), 7, fm);
        break;
      case Code::SCC:
      case Code::CC:
        // A century ends with its hundredth year: 2000 gives 1999 / 100 + 1 = 20, and 2001 gives
        // 21.
        out += Padded((p.year - 1) / 100 + 1, 2, fm);
        break;
    }
  }
  return out;
}

namespace {

// Bytes with the high bit set are excluded, so a mask's punctuation cannot consume a single byte
// of a multibyte UTF-8 character.
bool IsSeparator(char c) { return !IsAlpha(c) && !IsDigit(c) && !(c & 0x80); }

// Reads one text against one token list. Apply moves the cursor and stores raw field values; Build
// combines them only after the whole text is read, so the order of elements in the mask does not
// affect the date. The cursor and fields are not reset, so each parse needs a new reader.
class DateReader {
 public:
  DateReader(const std::string& text, DateTime now) : s_(text), now_(now.Parts()) {}

  DateTime Read(const std::vector<Token>& tokens) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.code == Code::FX) {
        fx_ = !fx_;
        continue;
      }
      if (t.code == Code::FM) continue;
      // This check also guarantees that Apply starts with at least one character left; its
      // punctuation and MM branches index s_[pos_] without testing again.
      if (pos_ >= s_.size()) break;  // the rest keeps its defaults
      std::size_t k = i + 1;
      while (k < tokens.size() && (tokens[k].code == Code::FM || tokens[k].code == Code::FX)) ++k;
      // FM and FX consume no input, so the lookahead skips them. The year elements need to know
      // whether digits of another element may follow directly, as in YYMMDD.
      next_is_text_ = k >= tokens.size() || tokens[k].code == Code::Text;
      Apply(t);
    }
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    // Trailing blanks have been skipped by now, and anything else left over is an error:
    // "05/01/2024 10" does not fit DD/MM/YYYY.
    if (pos_ < s_.size())
      Fail("ORA-01830: date format picture ends before converting entire input string");
    return Build();
  }

 private:
  // Reads up to `width` digits at the cursor and leaves their count in digits_ for the year rules.
  // Without FX, leading blanks are skipped and fewer digits will do, so "5/1" gives 5 for DD;
  // under FX the count must equal the width. A sign is taken for SYYYY only and is not counted as
  // a digit.
  long Number(int width, Code code) {
    if (!fx_)
      while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
    std::size_t start = pos_;
    bool negative = false;
    if (code == Code::SYYYY && pos_ < s_.size() && (s_[pos_] == '-' || s_[pos_] == '+')) {
      negative = s_[pos_] == '-';
      start = ++pos_;
    }
    long v = 0;
    while (pos_ < s_.size() && IsDigit(s_[pos_]) && static_cast<int>(pos_ - start) < width)
      v = v * 10 + (s_[pos_++] - '0');
    if (pos_ == start)
      Fail("ORA-01858: a non-numeric character was found where a numeric was expected");
    if (fx_ && static_cast<int>(pos_ - start) < width)
      Fail("ORA-01862: the numeric value does not match the length of the format item");
    digits_ = static_cast<int>(pos_ - start);
    return negative ? -v : v;
  }

  // Index of the name in `names` read at the cursor (full name, or its first 3 letters
  // when `abbrev`); -1 when none matches.
  template <std::size_t N>
  int Name(const std::array<const char*, N>& names, bool full, bool abbrev) {
    // The longest match wins, so "MARCH" is consumed whole instead of stopping after "MAR" and
    // leaving "CH" for the next element. With no match best_len stays 0 and the cursor does not
    // move.
    int best = -1;
    std::size_t best_len = 0;
    for (std::size_t k = 0; k < N; ++k) {
      std::string name = names[k];
      for (int pass = 0; pass < 2; ++pass) {
        const std::string candidate = pass == 0 ? name : name.substr(0, 3);
        if ((pass == 0 && !full) || (pass == 1 && !abbrev)) continue;
        if (pos_ + candidate.size() > s_.size() || candidate.size() <= best_len) continue;
        bool same = true;
        for (std::size_t c = 0; c < candidate.size() && same; ++c)
          same = Up(s_[pos_ + c]) == candidate[c];
        if (same) {
          best = static_cast<int>(k);
          best_len = candidate.size();
        }
      }
    }
    pos_ += best_len;
    return best;
  }

  void Apply(const Token& t) {
    switch (t.code) {
      case Code::Text: {
        if (t.quoted) {
          // A literal is compared character by character, ignoring ASCII case, with or without FX.
          // Text that ends inside the literal is an error.
          for (char c : t.text) {
            if (pos_ >= s_.size() || Up(s_[pos_]) != Up(c))
              Fail("ORA-01861: literal does not match format string");
            ++pos_;
          }
        } else if (t.text == " " && !fx_) {
          while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
        } else {
          // Without FX a blank in the mask matches any number of blanks, even none. Other
          // punctuation needs exactly one separator, which may differ from the mask's; under FX it
          // must be the same character.
          const char c = s_[pos_];
          if (!IsSeparator(c) || (fx_ && c != t.text[0]))
            Fail("ORA-01861: literal does not match format string");
          ++pos_;
        }
        break;
      }
      case Code::SYYYY:
      case Code::YYYY:
        Set(year_, Number(4, t.code));
        break;
      case Code::YYY:
      case Code::YY:
      case Code::Y: {
        // Oracle tries YYYY where YY fails: a longer year before a separator is a full year.
        const int width = t.code == Code::YYY ? 3 : (t.code == Code::YY ? 2 : 1);
        // With text or the end next, "1998" under YY reads four digits and is taken as the full
        // year. In YYMMDD only two are read, so "240105" splits into 24, 01 and 05.
        const long v = Number(!fx_ && next_is_text_ ? 4 : width, t.code);
        long scale = 10;
        for (int k = 1; k < width; ++k) scale *= 10;
        // A short year borrows its leading digits from the current year. With now in 2024 and YY,
        // scale is 100 and "31" gives 2000 + 31 = 2031.
        Set(year_, digits_ > width ? v : now_.year / scale * scale + v);
        break;
      }
      case Code::RR:
      case Code::RRRR: {
        const long v = Number(4, t.code);
        // The number of digits decides, not the value: "24" is placed in a century by RoundYear,
        // while "0024" stays year 24.
        Set(year_, digits_ <= 2 ? RoundYear(v) : v);
        break;
      }
      case Code::MM:
        if (!fx_ && IsAlpha(s_[pos_])) {  // Oracle tries MON and MONTH where MM fails
          const int m = Name(kMonths, true, true);
          if (m < 0) Fail("ORA-01843: not a valid month");
          Set(month_, m + 1);
        } else {
          Set(month_, Number(2, t.code));
        }
        break;
      case Code::MONTH:
      case Code::MON: {
        const int m = Name(kMonths, true, true);
        if (m < 0) Fail("ORA-01843: not a valid month");
        Set(month_, m + 1);
        break;
      }
      case Code::RM: {
        int m = -1;
        std::size_t len = 0;
        // The longest numeral must win, since several begin with another: "VIII" also matches V,
        // VI and VII, and stopping early would leave letters unread.
        for (std::size_t k = 0; k < kRoman.size(); ++k) {
          const std::string_view r = kRoman[k];
          if (r.size() <= len || pos_ + r.size() > s_.size()) continue;
          bool same = true;
          for (std::size_t c = 0; c < r.size() && same; ++c) same = Up(s_[pos_ + c]) == r[c];
          if (same) {
            m = static_cast<int>(k);
            len = r.size();
          }
        }
        if (m < 0) Fail("ORA-01843: not a valid month");
        pos_ += len;
        Set(month_, m + 1);
        break;
      }
      case Code::DD:
        Set(day_, Number(2, t.code));
        break;
      case Code::DDD:
        Set(day_of_year_, Number(3, t.code));
        break;
      case Code::D: {
        const long d = Number(1, t.code);
        if (d < 1 || d > 7) Fail("ORA-01846: not a valid day of the week");
        break;
      }
      case Code::DAY:
      case Code::DY:
        if (Name(kDays, true, true) < 0) Fail("ORA-01846: not a valid day of the week");
        break;
      case Code::HH24:
        Set(hour24_, Number(2, t.code));
        break;
      case Code::HH:
      case Code::HH12: {
        const long h = Number(2, t.code);
        // Checked here because TimeOfDay takes the hour modulo 12, which would hide a 0 or a 13.
        // The other time fields are checked in TimeOfDay.
        if (h < 1 || h > 12) Fail("ORA-01849: hour must be between 1 and 12");
        Set(hour12_, h);
        break;
      }
      case Code::MI:
        Set(minute_, Number(2, t.code));
        break;
      case Code::SS:
        Set(second_, Number(2, t.code));
        break;
      case Code::SSSSS:
        Set(seconds_of_day_, Number(5, t.code));
        break;
      case Code::AM:
      case Code::AMDOT: {
        const bool dotted = t.code == Code::AMDOT;
        const char* am = dotted ? "A.M." : "AM";
        const char* pm = dotted ? "P.M." : "PM";
        const std::size_t len = dotted ? 4 : 2;
        auto at = [&](const char* w) {
          if (pos_ + len > s_.size()) return false;
          for (std::size_t c = 0; c < len; ++c)
            if (Up(s_[pos_ + c]) != w[c]) return false;
          return true;
        };
        // Either marker is accepted whichever one the mask names, so PM in the mask also reads
        // "AM". The dotted and undotted forms are not interchangeable.
        if (at(am)) {
          pm_ = 0;
        } else if (at(pm)) {
          pm_ = 1;
        } else {
          Fail("ORA-01855: AM/A.M. or PM/P.M. required");
        }
        pos_ += len;
        break;
      }
      case Code::J:
        Set(julian_, Number(7, t.code));
        break;
      case Code::Q:
      case Code::WW:
      case Code::W:
      case Code::IW:
      case Code::SCC:
      case Code::CC:
        // These elements can be written but not read.
        Fail("ORA-01820: format code cannot appear in date input format");
      case Code::FM:
      case Code::FX:
        break;
    }
  }

  // Elements that fill the same field count as repeats: YYYY with RR, or MM with MON, raises
  // ORA-01810 even if the values agree.
  void Set(long& field, long value) {
    if (field != kUnset) Fail("ORA-01810: format code appears twice");
    field = value;
  }

  // Picks the century that Oracle's RR rule gives, splitting both years at 50. With now in 2024,
  // 24 gives 2024 and 98 gives 1998; with now in 2060, 24 gives 2124 and 98 gives 2098. Callers
  // pass at most two digits.
  long RoundYear(long yy) const {
    const int century = now_.year / 100 * 100;
    const int current = now_.year % 100;
    if (current < 50) return yy < 50 ? century + yy : century - 100 + yy;
    return yy < 50 ? century + 100 + yy : century + yy;
  }

  DateTime Build() const {
    // A Julian day fixes the date by itself, so the year, month and day fields are not used; the
    // time of day is still added.
    if (julian_ != kUnset) {
      const double days = static_cast<double>(julian_ - 2415019);
      if (julian_ < 1721424 || julian_ > 5373484)
        Fail("ORA-01854: julian date must be between 1 and 5373484");
      return DateTime(days + TimeOfDay());
    }
    const long year = year_ == kUnset ? now_.year : year_;
    if (year < 1 || year > 9999)
      Fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    long month = month_ == kUnset ? now_.month : month_;
    long day = day_ == kUnset ? 1 : day_;
    // Must come before DaysInMonth, which takes the month as an argument. A month taken from now_
    // needs no check.
    if (month_ != kUnset && (month < 1 || month > 12)) Fail("ORA-01843: not a valid month");
    if (day_of_year_ != kUnset) {
      const int length = DateTime::IsLeapYear(static_cast<int>(year)) ? 366 : 365;
      if (day_of_year_ < 1 || day_of_year_ > length)
        Fail("ORA-01848: day of year must be between 1 and 365 (366 for leap year)");
      // Day 60 gives 29 February in 2024 and 1 March in 2023. The result replaces month and day,
      // and a month or day that was also read must agree with it.
      const DateParts p =
          DateTime(DateTime::FromDate(static_cast<int>(year), 1, 1).Value() + day_of_year_ - 1)
              .Parts();
      if ((month_ != kUnset && month_ != p.month) || (day_ != kUnset && day_ != p.day))
        Fail("ORA-01831: day of year conflicts with Julian date");
      month = p.month;
      day = p.day;
    }
    if (day < 1 || day > 31)
      Fail("ORA-01847: day of month must be between 1 and last day of month");
    // Two errors tell the cases apart: day 32 is never valid and raises ORA-01847 above, while 30
    // February raises ORA-01839 here.
    if (day > DateTime::DaysInMonth(static_cast<int>(year), static_cast<int>(month)))
      Fail("ORA-01839: date not valid for month specified");
    return DateTime(
        DateTime::FromDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day))
            .Value() +
        TimeOfDay());
  }

  // Returns the time as a fraction of a day, to be added to a whole day count: 06:00 gives 21600 /
  // 86400 = 0.25. Only upper limits are tested, because Number accepts a minus sign for SYYYY
  // alone.
  double TimeOfDay() const {
    long hour = 0;
    if (hour24_ != kUnset) {
      if (hour24_ > 23) Fail("ORA-01850: hour must be between 0 and 23");
      hour = hour24_;
    } else if (hour12_ != kUnset) {
      // The modulo turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives 12 and
      // 1 PM gives 13.
      hour = pm_ < 0 ? hour12_ : hour12_ % 12 + (pm_ == 1 ? 12 : 0);
    } else if (pm_ == 1) {
      hour = 12;
    }
    if (minute_ != kUnset && minute_ > 59) Fail("ORA-01851: minutes must be between 0 and 59");
    if (second_ != kUnset && second_ > 59) Fail("ORA-01852: seconds must be between 0 and 59");
    long seconds =
        hour * 3600 + (minute_ == kUnset ? 0 : minute_) * 60 + (second_ == kUnset ? 0 : second_);
    if (seconds_of_day_ != kUnset) {
      if (seconds_of_day_ > 86399) Fail("ORA-01853: seconds in day must be between 0 and 86399");
      // SSSSS replaces the time built from hour, minute and second, though those fields have still
      // been range-checked above.
      seconds = seconds_of_day_;
    }
    return static_cast<double>(seconds) / 86400.0;
  }

  // Marks a field that was not read. Zero could not serve, as it is a valid hour or minute. No
  // input can produce this value, since only SYYYY can be negative and it reads at most four
  // digits.
  static constexpr long kUnset = -999999;
  std::string s_;
  DateParts now_;
  std::size_t pos_ = 0;
  bool fx_ = false;
  bool next_is_text_ = false;  // the element after the current one is text or the end
  // Digits consumed by the latest Number call; the next call overwrites it, so it must be used
  // straight away.
  int digits_ = 0;
  long year_ = kUnset, month_ = kUnset, day_ = kUnset, day_of_year_ = kUnset;
  long hour24_ = kUnset, hour12_ = kUnset, minute_ = kUnset, second_ = kUnset;
  long seconds_of_day_ = kUnset, julian_ = kUnset;
  // -1 when no marker was read, 0 for AM, 1 for PM.
  int pm_ = -1;
};

}  // namespace

// Leading blanks are removed here because names, and numbers under FX, do not skip them. `now`
// supplies the defaults, and ToDate passes the same value to both of its attempts so that they
// cannot straddle a change of month.
DateTime OracleParseDateAt(const std::string& text, const std::string& mask_in, DateTime now) {
  const std::string& mask = mask_in.empty() ? std::string(kDefaultDateMask) : mask_in;
  const std::vector<Token> tokens = Tokenize(mask);
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return DateReader(text.substr(start), now).Read(tokens);
}

// Takes the defaults from the core clock, while the SQL conversion functions call
// OracleParseDateAt with the time of their own context.
DateTime OracleParseDate(const std::string& text, const std::string& mask) {
  return OracleParseDateAt(text, mask, core::Clock::Now());
}

}  // namespace vorna::sql
