// Parsing of named statement files and the embedded mirror-form statements.
#include "host/db/named_statements.h"

#include <sstream>
#include <stdexcept>

#include "host/db/schema.h"

namespace vorna::hostdb {

// Splits a text into named statements line by line, with a flag telling whether a statement is
// open. The host's own statements are parsed from an embedded text on first use and then kept, and
// the look-up by name scans that list. Inside a statement only a bare "/" is special, so a "--
// name:" line there is kept as text.
std::vector<NamedStatement> ParseNamedStatements(const std::string& text) {
  std::vector<NamedStatement> out;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  NamedStatement cur;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inside) {
      if (line.rfind("-- name:", 0) == 0) {
        cur = NamedStatement{};
        cur.name = line.substr(8);
        while (!cur.name.empty() && cur.name.front() == ' ') cur.name.erase(0, 1);
        while (!cur.name.empty() && cur.name.back() == ' ') cur.name.pop_back();
        inside = true;
      }
      continue;
    }
    if (line == "/") {
      out.push_back(cur);
      inside = false;
      continue;
    }
    // Blank lines at the start leave the text empty and so add no line break.
    cur.text += (cur.text.empty() ? "" : "\n") + line;
  }
  if (inside) throw std::runtime_error("statement " + cur.name + " has no closing \"/\" line");
  return out;
}

const std::vector<NamedStatement>& MirrorFormStatements() {
  static const std::vector<NamedStatement> all =
      ParseNamedStatements(QueryFileText("mirror_form.sql"));
  return all;
}

// The reference points into the static list and stays valid while the program runs.
const std::string& MirrorFormStatement(const std::string& name) {
  for (const auto& s : MirrorFormStatements()) {
    if (s.name == name) return s.text;
  }
  throw std::out_of_range("no mirror-form statement " + name);
}

}  // namespace vorna::hostdb
