// Oracle number format masks: TO_CHAR(number, mask) and TO_NUMBER(text, mask).
// Elements: 9 0 , . G D $ B S MI PR V EEEE X FM (and TM/TM9 = no mask). D and G print
// `decimal` and `group` (NLS_NUMERIC_CHARACTERS); '.' and ',' print themselves.
#pragma once

#include <string>

#include "platform/sql/functions/oracle_number.h"

namespace vorna::sql {

// A value that does not fit the mask gives '#' characters, as Oracle does. Throws
// core::EConvertError "ORA-01481: invalid number format model" for a bad mask.
std::string FormatNumberMask(const OracleNumber& value, const std::string& mask, char decimal = '.',
                             char group = ',');

// Reads text written in the mask's form. Throws "ORA-01722: invalid number" when the text
// does not fit it, "ORA-01481: invalid number format model" for a bad mask.
OracleNumber ParseNumberMask(const std::string& text, const std::string& mask, char decimal = '.',
                             char group = ',');

}  // namespace vorna::sql
