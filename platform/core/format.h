// Format settings of the module (pt-BR) and the number and date formatting and parsing
// routines that every window and layout uses.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/datetime.h"

namespace vorna::core {

struct FormatSettings {
  char decimal_separator = ',';
  char thousand_separator = '.';
  char date_separator = '/';
  char time_separator = ':';
  std::string short_date_format = "dd/mm/yyyy";
  std::string long_time_format = "hh:nn:ss";
  std::string short_time_format = "hh:nn";
  std::string long_date_format = "dddd, d' de 'mmmm' de 'yyyy";
  std::string time_am_string = "AM";
  std::string time_pm_string = "PM";
  std::array<std::string, 12> short_month_names = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                   "jul", "ago", "set", "out", "nov", "dez"};
  std::array<std::string, 12> long_month_names = {"janeiro",  "fevereiro", "março",    "abril",
                                                  "maio",     "junho",     "julho",    "agosto",
                                                  "setembro", "outubro",   "novembro", "dezembro"};
  // Sunday first.
  std::array<std::string, 7> short_day_names = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  std::array<std::string, 7> long_day_names = {"domingo",      "segunda-feira", "terça-feira",
                                               "quarta-feira", "quinta-feira",  "sexta-feira",
                                               "sábado"};
  // Two-digit years below the pivot are 20xx, the others 19xx ("05/03/24" is 2024,
  // "05/03/75" is 1975).
  int two_digit_year_pivot = 50;
};

// The module's settings (process-wide, as the platform keeps them).
FormatSettings& ModuleFormat();

// FormatFloat with the number-pattern language ("#,##0.00", ",0.00", "0", "Total:,0",
// sections separated by ';', quoted literals...). Uses `fs` separators.
std::string FormatFloat(std::string_view pattern, double value,
                        const FormatSettings& fs = ModuleFormat());
// FloatToStr: shortest general form, up to 15 significant digits ("12,5", "3", "1E-5").
std::string FloatToStr(double value, const FormatSettings& fs = ModuleFormat());
// FloatToStrF: General as FloatToStr with `precision` significant digits and at least `digits`
// exponent digits; Exponent "d,dddE+XX" with `precision` digits and at least `digits`
// exponent digits; Fixed with exactly `digits` decimals ("-1234,50"); Number as Fixed with
// thousands separators ("1.234.567,50"). Rounding is half away from zero on the decimal
// value; `precision` is clamped to 1..18 and `digits` to 0..18. Fixed and Number fall back
// to General when the value has more integer digits than `precision`.
enum class FloatFormat { General, Exponent, Fixed, Number };
std::string FloatToStrF(double value, FloatFormat format, int precision, int digits,
                        const FormatSettings& fs = ModuleFormat());
// FormatDateTime with the date-pattern language ("dd/mm/yyyy", "hh:nn:ss", "c", ...).
std::string FormatDateTime(const std::string& pattern, DateTime value,
                           const FormatSettings& fs = ModuleFormat());
// DateTimeToStr: short date, plus the long time when the time is not midnight.
std::string DateTimeToStr(DateTime value, const FormatSettings& fs = ModuleFormat());

// Strict parsing; leading and trailing blanks are allowed, nothing else is.
bool TryStrToFloat(const std::string& text, double& out, const FormatSettings& fs = ModuleFormat());
double StrToFloat(const std::string& text,
                  const FormatSettings& fs = ModuleFormat());  // EConvertError
bool TryStrToDate(const std::string& text, DateTime& out,
                  const FormatSettings& fs = ModuleFormat());
bool TryStrToDateTime(const std::string& text, DateTime& out,
                      const FormatSettings& fs = ModuleFormat());
DateTime StrToDate(const std::string& text,
                   const FormatSettings& fs = ModuleFormat());  // EConvertError
DateTime StrToDateTime(const std::string& text, const FormatSettings& fs = ModuleFormat());

}  // namespace vorna::core
