// The remotable-type registry.
#include "platform/soap/remotable_registry.h"

#include <stdexcept>

namespace vorna::soap {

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
  return false;
}

int TypeInfo::MemberIndex(std::string_view member) const {
  const auto& list = Members();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].name == member) return static_cast<int>(i);
  return -1;
}

TypeInfo& RemotableRegistry::Register(TypeInfo info) {
  if (by_unit_name_.count(Key(info.unit, info.name)))
    throw std::invalid_argument("type already registered: " + info.unit + "." + info.name);
  TypeInfo& t = types_.emplace_back(std::move(info));
  by_unit_name_.try_emplace(Key(t.unit, t.name), &t);
  const std::lock_guard lock(mutex_);
  if (lookups_built_) {
    by_name_.try_emplace(t.name, &t);  // keeps the first
    auto& xml_index = t.IsElement() ? by_xml_element_ : by_xml_type_;
    xml_index.try_emplace(Key(t.ns, t.xml_name), &t);
  }
  return t;
}

void RemotableRegistry::BuildLookups() const {
  if (lookups_built_) return;
  by_name_.reserve(types_.size());
  by_xml_type_.reserve(types_.size());
  by_xml_element_.reserve(types_.size() / 2);
  for (const TypeInfo& c : types_) {
    auto* t = const_cast<TypeInfo*>(&c);
    by_name_.try_emplace(t->name, t);  // keeps the first
    auto& xml_index = t->IsElement() ? by_xml_element_ : by_xml_type_;
    xml_index.try_emplace(Key(t->ns, t->xml_name), t);
  }
  lookups_built_ = true;
}

void RemotableRegistry::Reserve(std::size_t count) {
  by_unit_name_.reserve(by_unit_name_.size() + count);
}

void RemotableRegistry::SetArrayItemName(std::string_view unit, std::string_view class_name,
                                         std::string_view member, std::string item_name) {
  auto it = by_unit_name_.find(Key(unit, class_name));
  if (it == by_unit_name_.end())
    throw std::invalid_argument("no such class: " + std::string(unit) + "." +
                                std::string(class_name));
  TypeInfo& t = *it->second;
  const int i = t.MemberIndex(member);
  if (i < 0 || t.IsElement())
    throw std::invalid_argument("no such member: " + t.name + "." + std::string(member));
  t.members[i].array_item_name = std::move(item_name);
}

const TypeInfo* RemotableRegistry::FindClass(std::string_view class_name,
                                             std::string_view unit) const {
  if (unit.empty()) {
    const std::lock_guard lock(mutex_);
    BuildLookups();
    auto it = by_name_.find(class_name);
    return it == by_name_.end() ? nullptr : it->second;
  }
  auto it = by_unit_name_.find(Key(unit, class_name));
  return it == by_unit_name_.end() ? nullptr : it->second;
}

const TypeInfo* RemotableRegistry::FindXmlType(std::string_view xml_name,
                                               std::string_view ns) const {
  const std::lock_guard lock(mutex_);
  BuildLookups();
  auto it = by_xml_type_.find(Key(ns, xml_name));
  return it == by_xml_type_.end() ? nullptr : it->second;
}

const TypeInfo* RemotableRegistry::FindXmlElement(std::string_view xml_name,
                                                  std::string_view ns) const {
  const std::lock_guard lock(mutex_);
  BuildLookups();
  auto it = by_xml_element_.find(Key(ns, xml_name));
  return it == by_xml_element_.end() ? nullptr : it->second;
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
  by_unit_name_.clear();
  {
    const std::lock_guard lock(mutex_);
    lookups_built_ = false;
    by_name_.clear();
    by_xml_type_.clear();
    by_xml_element_.clear();
  }
  types_.clear();
}

RemotableRegistry& RemClassRegistry() {
  static RemotableRegistry registry;
  return registry;
}

}  // namespace vorna::soap
