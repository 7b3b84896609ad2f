// The translations of a connection, by statement text: least recently used first out, each
// kept for the schema version (and routine generation) it was built for. An engine may keep
// idle compiled forms beside an entry (`Idle`), released with the entry.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "platform/sql/translate/translation.h"

namespace vorna::sql {

// Parses and translates text for the target (no caching). Throws OracleError.
TranslationPtr TranslateText(const std::string& text, Catalog& catalog,
                             const RoutineLookup& routines, Target target);

template <class Idle>
class TranslationCache {
 public:
  struct Entry {
    TranslationPtr translation;
    int schema_version = 0;
    int generation = 0;
    std::list<std::string>::iterator lru;
    Idle idle{};
  };

  // The entry of text when it was built for this version and generation (a hit), else null;
  // a stale entry is dropped.
  Entry* Find(const std::string& text, int version, int generation) {
    auto it = entries_.find(text);
    if (it == entries_.end()) {
      ++misses_;
      return nullptr;
    }
    if (it->second.schema_version != version || it->second.generation != generation) {
      Drop(it);
      ++misses_;
      return nullptr;
    }
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    ++hits_;
    return &it->second;
  }
  // The entry of text as it stands, without counting or checking (null when none).
  Entry* Peek(const std::string& text) {
    auto it = entries_.find(text);
    return it == entries_.end() ? nullptr : &it->second;
  }
  // Keeps t for text; the least recently used entry goes when the cache is full.
  void Add(const std::string& text, TranslationPtr t, int version, int generation) {
    lru_.push_front(text);
    Entry& e = entries_[text];
    e = Entry{std::move(t), version, generation, lru_.begin(), Idle{}};
    if (entries_.size() > kCapacity) Drop(entries_.find(lru_.back()));
  }
  std::size_t hits() const { return hits_; }
  std::size_t misses() const { return misses_; }

 private:
  using Map = std::unordered_map<std::string, Entry>;
  void Drop(typename Map::iterator it) {
    lru_.erase(it->second.lru);
    entries_.erase(it);
  }

  static constexpr std::size_t kCapacity = 512;
  Map entries_;
  std::list<std::string> lru_;
  std::size_t hits_ = 0, misses_ = 0;
};

}  // namespace vorna::sql
