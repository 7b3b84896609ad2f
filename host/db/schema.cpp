// Lookup of one embedded schema script by file name.
#include "host/db/schema.h"

#include <stdexcept>

namespace vorna::hostdb {

const std::string& SchemaScriptText(const std::string& name) {
  for (const auto& s : SchemaScripts()) {
    if (s.name == name) return s.text;
  }
  throw std::out_of_range("no schema script " + name);
}

const std::string& QueryFileText(const std::string& name) {
  for (const auto& s : QueryFiles()) {
    if (s.name == name) return s.text;
  }
  throw std::out_of_range("no query file " + name);
}

}  // namespace vorna::hostdb
