// Entering one logistics unit in the SOAP registries: its interface (namespace, encoding,
// SOAP action, document style, method and parameter information), then its types (arrays and
// enumerations, data-contract classes, element classes, array item names).
#pragma once

#include "module/services/service_data.h"
#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"

namespace vorna::module::services {

// How many types the unit enters at most (for RemotableRegistry::Reserve).
std::size_t TypeCount(const UnitData& unit);

// Throws std::invalid_argument when the unit's tables name a type they do not declare, and
// whatever the registries throw for a duplicate.
void RegisterUnit(const UnitData& unit, soap::InvokableRegistry& interfaces,
                  soap::RemotableRegistry& types);

}  // namespace vorna::module::services
