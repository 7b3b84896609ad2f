// The statements the module ships, read from the source tree's module/**/*.sql files as the
// build compiles them in (cmake/embed_sql.cmake): "-- name: words" starts a statement,
// "-- fragment: words" a fragment, a line holding only "/" ends either, and inside one a line
// "-- use: words" stands for the lines of that fragment (or statement) of the same folder.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorna::testdata {

struct ShippedStatement {
  std::string file;  // relative to the source tree
  std::string name;
  std::string text;  // lines joined with "\n", no final line break
};

namespace detail {

inline std::string Trim(std::string s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

struct Block {
  bool fragment;
  std::string name;
  std::vector<std::string> lines;
};

inline std::vector<Block> ReadBlocks(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::vector<Block> out;
  std::string line;
  bool inside = false;
  Block cur;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!inside) {
      for (const char* kind : {"-- name:", "-- fragment:"}) {
        const std::string k = kind;
        if (line.rfind(k, 0) == 0) {
          cur = Block{k == "-- fragment:", Trim(line.substr(k.size())), {}};
          inside = true;
        }
      }
      continue;
    }
    if (line == "/") {
      out.push_back(cur);
      inside = false;
      continue;
    }
    cur.lines.push_back(line);
  }
  if (inside) throw std::runtime_error(path.string() + ": " + cur.name + " has no closing \"/\"");
  return out;
}

inline std::string Expand(const std::vector<std::string>& lines,
                          const std::map<std::string, const Block*>& fragments, int depth = 0) {
  if (depth > 8) throw std::runtime_error("fragments nest too deep");
  std::string text;
  bool first = true;
  for (const auto& line : lines) {
    std::string piece = line;
    if (line.rfind("-- use:", 0) == 0) {
      const auto it = fragments.find(Trim(line.substr(7)));
      if (it == fragments.end()) throw std::runtime_error("unknown fragment in: " + line);
      piece = Expand(it->second->lines, fragments, depth + 1);
    }
    text += (first ? "" : "\n") + piece;
    first = false;
  }
  return text;
}

}  // namespace detail

// Every statement of every module/**/*.sql file under `source_dir`, by file and then in file
// order; fragments are resolved within each folder.
inline std::vector<ShippedStatement> ShippedStatements(
    const std::string& source_dir = VORNA_SOURCE_DIR) {
  namespace fs = std::filesystem;
  const fs::path root(source_dir);
  std::map<fs::path, std::vector<fs::path>> folders;
  for (const auto& e : fs::recursive_directory_iterator(root / "module"))
    if (e.is_regular_file() && e.path().extension() == ".sql")
      folders[e.path().parent_path()].push_back(e.path());
  std::vector<ShippedStatement> out;
  for (auto& [folder, files] : folders) {
    std::sort(files.begin(), files.end());
    std::map<fs::path, std::vector<detail::Block>> blocks;
    std::map<std::string, const detail::Block*> fragments;
    for (const auto& f : files) blocks[f] = detail::ReadBlocks(f);
    for (const auto& [f, list] : blocks)
      for (const auto& b : list) fragments[b.name] = &b;
    for (const auto& f : files)
      for (const auto& b : blocks[f])
        if (!b.fragment)
          out.push_back({fs::relative(f, root).string(), b.name,
                         detail::Expand(b.lines, fragments)});
  }
  return out;
}

// One of them by name; throws std::out_of_range for an unknown name.
inline std::string ShippedText(const std::string& name,
                               const std::string& source_dir = VORNA_SOURCE_DIR) {
  for (const auto& s : ShippedStatements(source_dir))
    if (s.name == name) return s.text;
  throw std::out_of_range("no shipped statement " + name);
}

}  // namespace vorna::testdata
