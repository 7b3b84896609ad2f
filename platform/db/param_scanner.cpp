// Parameter scanner of the query component.
#include "platform/db/param_scanner.h"

#include <cctype>

#include "platform/core/text.h"

namespace vorna::db {

namespace {

// Rewrites a statement for the engine and collects its parameter names in one pass from left to
// right. Quoted text is copied untouched, a double colon shrinks to one, and a colon with a name
// becomes a bind variable. A name met again, in whatever letter case, reuses its index, so names
// and engine_names stay parallel.
bool IsNameByte(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

bool IsPlainBindName(const std::string& name) {
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_' || c == '$' || c == '#')) return false;
  return !name.empty();
}

}  // namespace

ScannedStatement ScanParams(const std::string& sql) {
  ScannedStatement out;
  out.engine_text.reserve(sql.size());
  char quote = 0;  // the quote character of the literal we are in, or 0
  const std::size_t n = sql.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = sql[i];
    if (quote) {
      // A doubled quote inside a literal closes it and opens it again at once, so 'it''s' is still
      // skipped as a whole.
      if (c == quote) quote = 0;
      out.engine_text += c;
      ++i;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out.engine_text += c;
      ++i;
      continue;
    }
    if (c != ':') {
      out.engine_text += c;
      ++i;
      continue;
    }
    if (i + 1 < n && sql[i + 1] == ':') {  // literal colon
      out.engine_text += ':';
      i += 2;
      continue;
    }
    std::string name;
    std::size_t end = i + 1;
    if (end < n && sql[end] == '"') {
      const std::size_t close = sql.find('"', end + 1);
      // An empty or unclosed quoted name leaves `name` empty, and the colon is then copied as
      // plain text.
      if (close != std::string::npos && close > end + 1) {
        name = sql.substr(end + 1, close - end - 1);
        end = close + 1;
      }
    } else {
      while (end < n && IsNameByte(static_cast<unsigned char>(sql[end]))) ++end;
      name = sql.substr(i + 1, end - i - 1);
    }
    if (name.empty()) {
      out.engine_text += c;
      ++i;
      continue;
    }
    std::size_t index = out.names.size();
    for (std::size_t k = 0; k < out.names.size(); ++k) {
      if (core::SameText(out.names[k], name)) {
        index = k;
        break;
      }
    }
    if (index == out.names.size()) {
      out.names.push_back(name);
      // The number is the name's place among the distinct names: after :id, the name :"my key"
      // becomes VP_2.
      out.engine_names.push_back(IsPlainBindName(name) ? core::AsciiUpperCase(name)
                                                       : "VP_" + std::to_string(index + 1));
    }
    out.engine_text += ':';
    out.engine_text += out.engine_names[index];
    i = end;
  }
  return out;
}

}  // namespace vorna::db
