// Formatting of a field value for print: the display format (number or date pattern) when
// there is one, else the platform's default text for the value's type.
#pragma once

#include <string>

#include "platform/core/variant.h"
#include "platform/report/dataset.h"

namespace vorna::report {

// Text of `value` under `format`:
// - Null/Unassigned: "".
// - numbers: FormatFloat(format) when `format` is set, else the plain number (integers as
//   digits, others as FloatToStr).
// - dates: FormatDateTime(format) when set; else by `type`: Date "dd/mm/yyyy", Time the long
//   time, otherwise DateTimeToStr.
// - booleans: "True"/"False"; strings and the rest: the value's own text.
// A value that cannot be formatted (a string under a number pattern) prints as its text.
std::string FormatValue(const core::Variant& value, FieldType type, const std::string& format);

}  // namespace vorna::report
