// Strings: line list with change hooks.
#include "platform/db/strings.h"

#include "platform/core/text.h"
#include "platform/db/errors.h"

namespace vorna::db {

// Holds lines of text and reports each edit to its owner through two hooks. Every edit runs
// Changing, alters the lines, then runs Changed, so an exception from the first hook leaves the
// list as it was. Name lookups scan the same lines on each call, with no index to keep up to date.
const std::string& Strings::operator[](int i) const {
  if (i < 0 || i >= Count())
    throw EDatabaseError("List index out of bounds (" + std::to_string(i) + ")");
  return lines_[static_cast<std::size_t>(i)];
}

std::string Strings::Text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    out += "\r\n";
  }
  return out;
}

// Text after the last break becomes a line only if there is some. "a\r\n\nb" gives "a", "" and
// "b", while "a\n" gives just "a".
std::vector<std::string> Strings::SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      out.push_back(text.substr(start, i - start));
      // CR LF counts as one break; without this step the LF would add an empty line.
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < n) out.push_back(text.substr(start));
  return out;
}

void Strings::Changing() {
  if (before_change) before_change();
}

void Strings::Changed() {
  if (changed) changed();
}

void Strings::SetText(const std::string& text) { SetLines(SplitLines(text)); }

void Strings::SetLines(std::vector<std::string> lines) {
  Changing();
  lines_ = std::move(lines);
  Changed();
}

void Strings::Add(const std::string& line) {
  Changing();
  lines_.push_back(line);
  Changed();
}

void Strings::AddLines(const std::vector<std::string>& lines) {
  Changing();
  lines_.insert(lines_.end(), lines.begin(), lines.end());
  Changed();
}

// An index equal to Count() appends. The range is checked before the hook runs, so a bad index
// does not disturb the owner.
void Strings::Insert(int index, const std::string& line) {
  if (index < 0 || index > Count())
    throw EDatabaseError("List index out of bounds (" + std::to_string(index) + ")");
  Changing();
  lines_.insert(lines_.begin() + index, line);
  Changed();
}

void Strings::Delete(int index) {
  if (index < 0 || index >= Count())
    throw EDatabaseError("List index out of bounds (" + std::to_string(index) + ")");
  Changing();
  lines_.erase(lines_.begin() + index);
  Changed();
}

void Strings::Clear() {
  Changing();
  lines_.clear();
  Changed();
}

// Lines without '=' are passed over, and the first match wins when a name occurs twice.
int Strings::IndexOfName(const std::string& name) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto eq = lines_[i].find('=');
    if (eq == std::string::npos) continue;
    if (core::SameText(std::string_view(lines_[i]).substr(0, eq), name)) return static_cast<int>(i);
  }
  return -1;
}

// Cuts at the first '=', so "A=b=c" gives "b=c". An absent name and "A=" both give an empty
// string; HasName tells them apart.
std::string Strings::Values(const std::string& name) const {
  const int i = IndexOfName(name);
  if (i < 0) return {};
  const std::string& l = lines_[static_cast<std::size_t>(i)];
  return l.substr(l.find('=') + 1);
}

}  // namespace vorna::db
