// Script splitting (see script_splitter.h).
#include "platform/sql/parse/script_splitter.h"
#include "platform/core/text.h"

#include <cctype>

namespace vorna::sql {
namespace {

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

}  // namespace

std::vector<std::string> SplitScript(std::string_view s) {
  std::vector<std::string> out;
  std::size_t start = 0, i = 0;
  const std::size_t n = s.size();
  bool in_block = false;   // saw BEGIN/DECLARE as the first word of the statement
  bool first_word = true;  // the next word is the statement's first
  int depth = 0;           // BEGIN/CASE ... END nesting inside a block
  auto flush = [&](std::size_t end) {
    std::string stmt = Trim(s.substr(start, end - start));
    if (!stmt.empty()) out.push_back(stmt);
    in_block = false;
    first_word = true;
    depth = 0;
  };
  while (i < n) {
    char c = s[i];
    // A line holding only "/".
    if (c == '/' && (i == 0 || s[i - 1] == '\n')) {
      std::size_t j = i + 1;
      while (j < n && (s[j] == ' ' || s[j] == '\t' || s[j] == '\r')) ++j;
      if (j >= n || s[j] == '\n') {
        flush(i);
        i = j;
        start = i;
        continue;
      }
    }
    if (c == '\'' || c == '"') {
      std::size_t j = i + 1;
      while (j < n && s[j] != c) ++j;
      i = j < n ? j + 1 : n;
      first_word = false;
      continue;
    }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      std::size_t close = s.find("*/", i + 2);
      i = close == std::string_view::npos ? n : close + 2;
      continue;
    }
    if (IsWordChar(c)) {
      std::size_t j = i;
      while (j < n && IsWordChar(s[j])) ++j;
      std::string w(s.substr(i, j - i));
      w = core::AsciiUpperCase(w);
      if (first_word && (w == "BEGIN" || w == "DECLARE")) {
        in_block = true;
        depth = w == "BEGIN" ? 1 : 0;
      } else if (in_block && (w == "BEGIN" || w == "CASE")) {
        ++depth;
      } else if (in_block && w == "END") {
        // END IF / END LOOP close no BEGIN.
        std::size_t k = j;
        while (k < n && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
        std::size_t e = k;
        while (e < n && IsWordChar(s[e])) ++e;
        std::string next(s.substr(k, e - k));
        next = core::AsciiUpperCase(next);
        if (next != "IF" && next != "LOOP") --depth;
      }
      first_word = false;
      i = j;
      continue;
    }
    if (c == ';') {
      if (!in_block) {
        // ";" ends the statement when only blanks follow on the line.
        std::size_t j = i + 1;
        while (j < n && (s[j] == ' ' || s[j] == '\t' || s[j] == '\r')) ++j;
        if (j >= n || s[j] == '\n' || (j + 1 < n && s[j] == '-' && s[j + 1] == '-')) {
          flush(i);
          start = i + 1;
        }
      } else if (depth <= 0) {
        flush(i + 1);
        start = i + 1;
      }
      ++i;
      continue;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) first_word = false;
    ++i;
  }
  flush(n);
  return out;
}

}  // namespace vorna::sql
