// The remotable-type registry.
#include "platform/soap/remotable_registry.h"

#include <stdexcept>

namespace vorna::soap {

// Stores type descriptions and finds them by unit and name, by bare name, or by namespace and XML
// name. Register appends an entry and indexes it by unit and name at once; the other indexes are
// filled under the mutex at the first lookup that needs them and kept up to date from then on. An
// index is an open-addressing hash table with linear probing that points at the stored entries.
bool SimpleKind(std::string_view type, MemberKind& kind) {
  static const std::pair<std::string_view, MemberKind> kSimple[] = {
      {"string", MemberKind::String},    {"int", MemberKind::Int},
      {"long", MemberKind::Long},        {"double", MemberKind::Double},
      {"boolean", MemberKind::Boolean},  {"decimal", MemberKind::Decimal},
      {"dateTime", MemberKind::DateTime}};
  for (const auto& [name, k] : kSimple) {
    if (name == type) {
      kind = k;
      return true;
    }
  }
  // Not a simple type: kind keeps the caller's value.
  return false;
}

// Scans in list order and compares exactly. The result also indexes a DataContract's slots, which
// follow the same list; -1 means no such member.
int TypeInfo::MemberIndex(std::string_view member) const {
  const auto& list = Members();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == member) return static_cast<int>(i);
  return -1;
}

namespace {

// FNV-1a over both parts, with a separator: names are short.
std::size_t HashKey(std::string_view a, std::string_view b) {
  std::uint64_t h = 14695981039346656037ULL;
  for (const char c : a) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  // The separator keeps the parts apart: without it ("ab", "c") and ("a", "bc") would hash alike.
  h = (h ^ 0xffU) * 1099511628211ULL;
  for (const char c : b) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  // The tables use the low bits as the position, so higher bits are folded into them.
  return static_cast<std::size_t>(h ^ (h >> 29));
}

}  // namespace

void RemotableRegistry::Index::Reserve(std::size_t count) {
  // Capacity stays a power of two, which the masks need, and at least twice the number of entries.
  // From empty, 20 entries need 40 slots: 16 doubles to 32, then to 64.
  std::size_t capacity = slots_.empty() ? 16 : slots_.size();
  while (capacity < 2 * (size_ + count)) capacity *= 2;
  if (capacity != slots_.size()) Rehash(capacity);
}

void RemotableRegistry::Index::Rehash(std::size_t capacity) {
  std::vector<Slot> old(capacity);
  // After the swap slots_ is the new empty table and old holds the entries. Their keys are already
  // distinct, so they are placed without comparing.
  old.swap(slots_);
  const std::size_t mask = capacity - 1;
  for (const Slot& s : old) {
    if (!s.type) continue;
    std::size_t i = HashKey(s.key.first, s.key.second) & mask;
    while (slots_[i].type) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

void RemotableRegistry::Index::Insert(const Key& key, TypeInfo* type) {
  // Keeps the table at most half full, so probing always meets an empty slot and ends. With 16
  // slots the ninth entry asks for 18 and doubles the table.
  if (2 * (size_ + 1) > slots_.size()) Reserve(1);
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = HashKey(key.first, key.second) & mask;
  while (slots_[i].type) {
    // A key already present keeps its first entry.
    if (slots_[i].key == key) return;
    i = (i + 1) & mask;
  }
  slots_[i] = Slot{key, type};
  ++size_;
}

TypeInfo* RemotableRegistry::Index::Find(const Key& key) const {
  // With no slots the mask would wrap round to a huge value and the loop would read past the
  // table.
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = HashKey(key.first, key.second) & mask; slots_[i].type;
       i = (i + 1) & mask)
    if (slots_[i].key == key) return slots_[i].type;
  return nullptr;
}

void RemotableRegistry::Index::Clear() {
  // Swapping with an empty vector also gives the memory back.
  std::vector<Slot>().swap(slots_);
  size_ = 0;
}

TypeInfo& RemotableRegistry::Register(TypeInfo info) {
  if (by_unit_name_.Find(Key(info.unit, info.name)))
    throw std::invalid_argument("type already registered: " + info.unit + "." + info.name);
  TypeInfo& t = types_.emplace_back(std::move(info));
  // The index keeps the address of the stored entry, so entries must not move as types_ grows. The
  // key is built from t because info has been moved from.
  by_unit_name_.Insert(Key(t.unit, t.name), &t);
  const std::lock_guard lock(mutex_);
  // Before the first lookup the entry is left to BuildLookups, which goes over all types;
  // afterwards it has to be added here, as the build is not repeated.
  if (lookups_built_) {
    by_name_.Insert(Key(t.name, {}), &t);
    (t.IsElement() ? by_xml_element_ : by_xml_type_).Insert(Key(t.ns, t.xml_name), &t);
  }
  return t;
}

// The caller must hold mutex_. Where several units share a class name, the one registered first
// answers a search without a unit.
void RemotableRegistry::BuildLookups() const {
  if (lookups_built_) return;
  by_name_.Reserve(types_.size());
  by_xml_type_.Reserve(types_.size());
  by_xml_element_.Reserve(types_.size() / 2);
  for (const TypeInfo& c : types_) {
    auto* t = const_cast<TypeInfo*>(&c);
    by_name_.Insert(Key(t->name, {}), t);  // keeps the first
    (t->IsElement() ? by_xml_element_ : by_xml_type_).Insert(Key(t->ns, t->xml_name), t);
  }
  lookups_built_ = true;
}

void RemotableRegistry::Reserve(std::size_t count) {
  by_unit_name_.Reserve(count);
}

void RemotableRegistry::SetArrayItemName(std::string_view unit, std::string_view class_name,
                                         std::string_view member, std::string item_name) {
  TypeInfo* found = by_unit_name_.Find(Key(unit, class_name));
  if (!found)
    throw std::invalid_argument("no such class: " + std::string(unit) + "." +
                                std::string(class_name));
  TypeInfo& t = *found;
  const int i = t.MemberIndex(member);
  // The index comes from Members() but the name is written to the entry's own members, so element
  // classes are refused.
  if (i < 0 || t.IsElement())
    throw std::invalid_argument("no such member: " + t.name + "." + std::string(member));
  t.members[i].array_item_name = std::move(item_name);
}

const TypeInfo* RemotableRegistry::FindClass(std::string_view class_name,
                                             std::string_view unit) const {
  if (unit.empty()) {
    const std::lock_guard lock(mutex_);
    BuildLookups();
    return by_name_.Find(Key(class_name, {}));
  }
  // With a unit given, the index filled by Register is enough and no lookups are built.
  return by_unit_name_.Find(Key(unit, class_name));
}

const TypeInfo* RemotableRegistry::FindXmlType(std::string_view xml_name,
                                               std::string_view ns) const {
  const std::lock_guard lock(mutex_);
  BuildLookups();
  // The key has the namespace first, the reverse of the parameter order.
  return by_xml_type_.Find(Key(ns, xml_name));
}

const TypeInfo* RemotableRegistry::FindXmlElement(std::string_view xml_name,
                                                  std::string_view ns) const {
  const std::lock_guard lock(mutex_);
  BuildLookups();
  return by_xml_element_.Find(Key(ns, xml_name));
}

std::size_t RemotableRegistry::Count(TypeKind kind) const {
  std::size_t n = 0;
  for (const TypeInfo& t : types_) n += t.kind == kind;
  return n;
}

std::size_t RemotableRegistry::ElementCount() const {
  std::size_t n = 0;
  for (const TypeInfo& t : types_) n += t.IsElement();
  return n;
}

std::map<std::string, int> RemotableRegistry::CountByNamespace() const {
  std::map<std::string, int> counts;
  for (const TypeInfo& t : types_) ++counts[t.ns];
  return counts;
}

void RemotableRegistry::Clear() {
  by_unit_name_.Clear();
  {
    const std::lock_guard lock(mutex_);
    // Makes the next lookup build its indexes afresh. All indexes are emptied before types_,
    // because they point into it.
    lookups_built_ = false;
    by_name_.Clear();
    by_xml_type_.Clear();
    by_xml_element_.Clear();
  }
  types_.clear();
}

RemotableRegistry& RemClassRegistry() {
  static RemotableRegistry registry;
  return registry;
}

}  // namespace vorna::soap
