// The invokable-interface registry.
#include "platform/soap/invokable_registry.h"

#include <stdexcept>

namespace vorna::soap {

// Keeps the registered interfaces in a deque, whose elements stay in place as more are appended,
// and finds them through two maps of pointers into it. Pointers and references handed out
// therefore stay good until Clear. An action pattern is completed from the operation's name:
// "urn:a#%operationName%" with "Add" gives "urn:a#Add".
std::string InterfaceInfo::SoapAction(std::string_view operation) const {
  std::string action = soap_action;
  const std::size_t at = action.find(kOperationPlaceholder);
  if (at != std::string::npos) action.replace(at, kOperationPlaceholder.size(), operation);
  return action;
}

const MethodInfo* InterfaceInfo::FindMethod(std::string_view operation) const {
  for (const MethodInfo& m : methods)
    if (m.name == operation) return &m;
  return nullptr;
}

InterfaceInfo& InvokableRegistry::RegisterInterface(InterfaceInfo info) {
  // Both checks come before anything is stored, so a refused interface leaves the registry
  // unchanged. An empty GUID is neither checked nor indexed, so several interfaces may go without
  // one.
  if (by_name_.count(info.name))
    throw std::invalid_argument("interface already registered: " + info.name);
  if (!info.guid.empty() && by_guid_.count(info.guid))
    throw std::invalid_argument("GUID already registered: " + info.guid);
  InterfaceInfo& stored = interfaces_.emplace_back(std::move(info));
  by_name_[stored.name] = &stored;
  if (!stored.guid.empty()) by_guid_[stored.guid] = &stored;
  return stored;
}

const InterfaceInfo* InvokableRegistry::Find(std::string_view name) const {
  auto it = by_name_.find(std::string(name));
  return it == by_name_.end() ? nullptr : it->second;
}

const InterfaceInfo* InvokableRegistry::FindByGuid(std::string_view guid) const {
  auto it = by_guid_.find(std::string(guid));
  return it == by_guid_.end() ? nullptr : it->second;
}

std::size_t InvokableRegistry::MethodCount() const {
  std::size_t n = 0;
  for (const InterfaceInfo& i : interfaces_) n += i.methods.size();
  return n;
}

void InvokableRegistry::Clear() {
  // The maps go first, as they point into the deque.
  by_name_.clear();
  by_guid_.clear();
  interfaces_.clear();
}

// Built on the first call, so static initialisers elsewhere can already register.
InvokableRegistry& InvRegistry() {
  static InvokableRegistry registry;
  return registry;
}

}  // namespace vorna::soap
