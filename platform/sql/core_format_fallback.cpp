// Stand-in for the four core formatting routines the variant needs, used only while the core
// library is not in the tree (C locale number text, ISO dates).
#include <cstdio>
#include <cstdlib>

#include "platform/core/format.h"

namespace vorna::core {

FormatSettings& ModuleFormat() {
  static FormatSettings fs;
  return fs;
}

std::string FloatToStr(double value, const FormatSettings&) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  return buf;
}

std::string DateTimeToStr(DateTime value, const FormatSettings&) { return value.ToIso(); }

bool TryStrToFloat(const std::string& text, double& out, const FormatSettings&) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && end && *end == 0;
}

bool TryStrToDateTime(const std::string& text, DateTime& out, const FormatSettings&) {
  try {
    out = DateTime::ParseIso(text);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vorna::core
