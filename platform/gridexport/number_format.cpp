// Display-format translation: FormatFloat and FormatDateTime patterns to Excel codes.
#include "platform/gridexport/number_format.h"

#include <cctype>
#include <vector>

namespace vorna::gridexport {
namespace {

// Excel literal text: quoted runs, with a double quote itself written as \".
void AppendLiteral(std::string& out, const std::string& text) {
  // Characters gather in run until a double quote interrupts them, so a"b comes out as "a"\""b",
  // and empty text adds nothing.
  std::string run;
  auto flush = [&] {
    if (!run.empty()) out += '"' + run + '"';
    run.clear();
  };
  for (char c : text) {
    if (c == '"') {
      flush();
      out += "\\\"";
    } else {
      run += c;
    }
  }
  flush();
}

// Splits at ';' outside quoted text.
std::vector<std::string> SplitSections(const std::string& pattern) {
  // Starts with one section, so n separators give n + 1 sections, empty ones included. The quote
  // characters stay in the text because NumberSection parses them again.
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : pattern) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

// One FormatFloat section as an Excel section.
std::string NumberSection(const std::string& s) {
  // The section is rebuilt from counts, not copied: #,##0.00 yields int_zeros 1, dec_places 2 and
  // dec_zeros 2. Literals go to prefix until the first placeholder or point and to suffix
  // afterwards, so 00-00 becomes 0000"-".
  std::string prefix, suffix;
  bool seen_digit = false, seen_point = false, thousands = false;
  int int_zeros = 0;                  // placeholders before the point, from the first '0'
  int dec_places = 0, dec_zeros = 0;  // placeholders after the point; up to the last '0'
  std::string exponent;               // "E+" / "E-" and its digits
  auto literal = [&](const std::string& text) { (seen_digit ? suffix : prefix) += text; };

  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"' || c == '\'') {
      size_t end = s.find(c, i + 1);
      if (end == std::string::npos) end = s.size();
      literal(s.substr(i + 1, end - i - 1));
      i = end;
    } else if (c == '0' || c == '#') {
      // Once an exponent has begun, both placeholders belong to it and must not reach the decimal
      // count; each is written as 0.
      if (!exponent.empty()) {
        exponent += '0';
        continue;
      }
      seen_digit = true;
      if (!seen_point) {
        // A '#' before the first '0' demands no digit and is dropped, while one after it counts as
        // a zero: 0# gives 00.
        if (c == '0' || int_zeros > 0) ++int_zeros;
      } else {
        ++dec_places;
        // A '0' makes the decimal places before it mandatory too: 0.#0# ends with dec_places 3 and
        // dec_zeros 2, hence .00#.
        if (c == '0') dec_zeros = dec_places;
      }
    } else if (c == '.') {
      if (!seen_point && exponent.empty()) {
        seen_point = true;
        seen_digit = true;
      }
    } else if (c == ',') {
      thousands = true;
    } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') &&
               exponent.empty() && seen_digit) {
      exponent = std::string("E") + s[i + 1];
      ++i;
    } else {
      literal(std::string(1, c));
    }
  }

  std::string out;
  AppendLiteral(out, prefix);
  if (seen_digit) {
    if (thousands) {
      // Padding to four places leaves at least one before the comma: int_zeros 1 gives 0, then
      // ###0, then #,##0. Five zeros need no padding and give 00,000.
      std::string digits(static_cast<size_t>(int_zeros), '0');
      while (digits.size() < 4) digits.insert(digits.begin(), '#');
      digits.insert(digits.size() - 3, 1, ',');
      out += digits;
    } else if (int_zeros > 0) {
      out += std::string(static_cast<size_t>(int_zeros), '0');
    } else {
      out += '#';
    }
    if (dec_places > 0) {
      out += '.';
      out += std::string(static_cast<size_t>(dec_zeros), '0');
      out += std::string(static_cast<size_t>(dec_places - dec_zeros), '#');
    }
    if (!exponent.empty()) out += exponent.size() > 2 ? exponent : exponent + "0";
  }
  AppendLiteral(out, suffix);
  return out;
}

}  // namespace

std::string ExcelNumberFormat(const std::string& delphi_pattern) {
  if (delphi_pattern.empty()) return kExcelGeneralFormat;
  std::vector<std::string> sections = SplitSections(delphi_pattern);
  // FormatFloat has positive, negative and zero sections; a fourth would be Excel's text section.
  if (sections.size() > 3) sections.resize(3);
  std::vector<std::string> out;
  for (const auto& s : sections) out.push_back(s.empty() ? std::string() : NumberSection(s));
  // Filled first because the empty sections after it copy it: 0.00;; becomes 0.00;-0.00;0.00.
  if (out[0].empty()) out[0] = kExcelGeneralFormat;
  // An empty negative or zero section falls back to the positive one, the minus added as
  // the pattern language does.
  if (out.size() > 1 && out[1].empty()) out[1] = "-" + out[0];
  if (out.size() > 2 && out[2].empty()) out[2] = out[0];
  std::string result = out[0];
  for (size_t i = 1; i < out.size(); ++i) result += ';' + out[i];
  return result;
}

std::string ExcelDateFormat(const std::string& delphi_pattern) {
  if (delphi_pattern.empty()) return kExcelDateFormat;
  const std::string& s = delphi_pattern;
  std::string out;
  // Neighbouring literal characters collect here to share one quoted run; emit writes them out
  // before the next code, which keeps the pattern's order.
  std::string pending_literal;
  auto flush = [&] {
    AppendLiteral(out, pending_literal);
    pending_literal.clear();
  };
  auto emit = [&](const std::string& code) {
    flush();
    out += code;
  };
  auto run_of = [&](size_t i) {
    size_t n = 1;
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
    while (i + n < s.size() && std::tolower(static_cast<unsigned char>(s[i + n])) == lower) ++n;
    return n;
  };
  auto starts_with_ci = [&](size_t i, const char* word) {
    for (size_t k = 0; word[k]; ++k) {
      if (i + k >= s.size() || std::tolower(static_cast<unsigned char>(s[i + k])) != word[k])
        return false;
    }
    return true;
  };

  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == '"' || c == '\'') {
      size_t end = s.find(c, i + 1);
      if (end == std::string::npos) end = s.size();
      pending_literal += s.substr(i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    // Tested before the switch, where the m of am/pm would otherwise be read as a month.
    if (starts_with_ci(i, "am/pm") || starts_with_ci(i, "ampm")) {
      emit("AM/PM");
      i += starts_with_ci(i, "am/pm") ? 5 : 4;
      continue;
    }
    if (starts_with_ci(i, "a/p")) {
      emit("A/P");
      i += 3;
      continue;
    }
    size_t n = run_of(i);
    switch (lc) {
      case 'c':
        emit(kExcelDateTimeFormat);
        i += 1;
        continue;
      case 'd':
        // Runs of one to four mean the same in Excel; five and six are FormatDateTime's short and
        // long date and have to be spelled out. A seventh d starts a new run.
        if (n >= 6) {
          emit("dddd, d \"de\" mmmm \"de\" yyyy");
          n = 6;
        } else if (n == 5) {
          emit(kExcelDateFormat);
        } else {
          emit(std::string(n, 'd'));
        }
        i += n;
        continue;
      case 'm':
        // Excel reads five m's as the month's first letter, so a run is cut at four and the
        // remainder is handled as a new run.
        n = std::min<size_t>(n, 4);
        emit(std::string(n, 'm'));
        i += n;
        continue;
      case 'y':
        emit(n <= 2 ? "yy" : "yyyy");
        i += n;
        continue;
      case 'h':
        n = std::min<size_t>(n, 2);
        emit(std::string(n, 'h'));
        i += n;
        continue;
      case 'n':
        n = std::min<size_t>(n, 2);
        // Excel writes minutes with m as well and tells them from months by the neighbouring hours
        // or seconds.
        emit(std::string(n, 'm'));
        i += n;
        continue;
      case 's':
        n = std::min<size_t>(n, 2);
        emit(std::string(n, 's'));
        i += n;
        continue;
      case 'z':
        emit(n >= 3 ? "000" : "0");
        i += n >= 3 ? 3 : 1;
        continue;
      case 't':
        emit(n >= 2 ? "hh:mm:ss" : "hh:mm");
        i += n >= 2 ? 2 : 1;
        continue;
      default:
        break;
    }
    // A point directly before z stays unquoted as part of the seconds' fraction, so ss.zzz gives
    // ss.000; the points of dd.mm.yyyy are quoted as literals.
    bool fraction_point = c == '.' && i + 1 < s.size() && (s[i + 1] == 'z' || s[i + 1] == 'Z');
    if (c == '/' || c == ':' || c == ' ' || c == '-' || fraction_point) {
      emit(std::string(1, c));
    } else {
      pending_literal += c;
    }
    ++i;
  }
  flush();
  return out;
}

}  // namespace vorna::gridexport
