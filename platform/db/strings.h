// Strings: a list of text lines (a statement, a parameter list) that tells its owner when it
// is about to change and when it has changed, so a query can close and rescan its
// parameters and a database can refuse a new parameter list while attached.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vorna::db {

class Strings {
 public:
  Strings() = default;
  Strings(const Strings&) = delete;
  Strings& operator=(const Strings&) = delete;

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](
      int i) const;  // throws EDatabaseError "List index out of bounds (i)"
  const std::vector<std::string>& Lines() const { return lines_; }

  // The lines joined, each followed by CR LF.
  std::string Text() const;
  // Replaces every line; the text splits at CR LF, LF or CR (a final line break adds no line).
  void SetText(const std::string& text);
  void SetLines(std::vector<std::string> lines);
  void Add(const std::string& line);
  // Adds every line of `lines` as one change (the owner hears of it once).
  void AddLines(const std::vector<std::string>& lines);
  void Insert(int index, const std::string& line);
  void Delete(int index);
  void Clear();

  // Name=value access (names compared without regard to case). Value is empty when absent.
  int IndexOfName(const std::string& name) const;
  std::string Values(const std::string& name) const;
  bool HasName(const std::string& name) const { return IndexOfName(name) >= 0; }

  // Hooks for the owner: before_change may throw to refuse the change; changed runs after.
  std::function<void()> before_change;
  std::function<void()> changed;

  // Splits a text into lines as SetText does.
  static std::vector<std::string> SplitLines(const std::string& text);

 private:
  void Changing();
  void Changed();
  std::vector<std::string> lines_;
};

}  // namespace vorna::db
