// Translation of the grid's display formats (the FormatFloat and FormatDateTime pattern
// languages) into Excel number-format codes, so an exported cell keeps its value and shows
// as it did on screen.
#pragma once

#include <string>

namespace vorna::gridexport {

// Excel codes the writers use for dates without a display format: a date alone, and a
// date carrying a time of day (what the grid shows for such a value).
inline constexpr const char* kExcelDateFormat = "dd/mm/yyyy";
inline constexpr const char* kExcelDateTimeFormat = "dd/mm/yyyy hh:mm:ss";
inline constexpr const char* kExcelGeneralFormat = "General";

// A FormatFloat pattern ("#,###,###,##0.00", ",0.00", ",0.00 %", "0", "0.00;(0.00)") as an
// Excel code with the same digits, grouping and literals ("#,##0.00", "#,##0.00\" %\"").
// Every literal is quoted, so '%' stays a literal as it is in the pattern (no scaling by
// 100). An empty pattern gives "General". Literals written between digit placeholders are
// moved after the number. Never fails.
std::string ExcelNumberFormat(const std::string& delphi_pattern);

// A FormatDateTime pattern ("dd/mm/yyyy hh:nn:ss", "c", "t") as an Excel code ("nn" minutes
// become "mm"; quoted and other literal text is quoted). An empty pattern gives "dd/mm/yyyy".
// Never fails.
std::string ExcelDateFormat(const std::string& delphi_pattern);

}  // namespace vorna::gridexport
