// Internal entry points of the Oracle date format masks shared by the SQL functions.
#pragma once

#include <string>

#include "platform/core/datetime.h"

namespace vorna::sql {

// The default NLS_DATE_FORMAT (SetOracleNls may give a session another): the mask of
// TO_CHAR(date) and TO_DATE(text) without one, and of the implicit date to text conversion
// (||, SUBSTR of a date...). OracleFormatDate and OracleParseDate use it for an empty mask.
inline constexpr const char* kDefaultDateMask = "DD/MM/RRRR";

// OracleParseDate with `now` supplying the defaults Oracle takes from the current date
// (the current year and month when the mask lacks them, the century of RR and YY).
core::DateTime OracleParseDateAt(const std::string& text, const std::string& mask,
                                 core::DateTime now);

}  // namespace vorna::sql
