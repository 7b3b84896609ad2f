// The parameter scanner of the query component. It reads a statement the way the platform's
// scanner does: a colon followed by a name is a parameter, "::" is a literal colon, text
// between single or double quotes is skipped, and comments are NOT skipped (so a block that
// is commented out keeps its parameters unless its colons are doubled).
//
// A name is a run of letters, digits, '_', '$', '#' and non-ASCII bytes, or a double-quoted
// text (:"name"). A colon followed by anything else is kept as it stands. A name that occurs
// more than once is one parameter.
#pragma once

#include <string>
#include <vector>

namespace vorna::db {

struct ScannedStatement {
  // Distinct names in order of first occurrence, as first written.
  std::vector<std::string> names;
  // The text for the engine: "::" collapsed to ":", each parameter written as a plain bind
  // variable (":NAME", or ":VP_n" for a name the engine could not read as written).
  std::string engine_text;
  // engine_names[i] is the bind name (upper case, no colon) the engine sees for names[i].
  std::vector<std::string> engine_names;
};

// Never fails; every input text gives a result.
ScannedStatement ScanParams(const std::string& sql);

}  // namespace vorna::db
