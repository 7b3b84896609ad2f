// The module's SOAP bindings as a whole: what the library enters at load and takes out at
// unload.
#pragma once

#include <span>

#include "module/services/service_data.h"

namespace vorna::module::services {

// The four logistics units in registration order: WSCTe, WSMDFe, WSNFe, WSCargas.
std::span<const UnitData* const> LogisticsUnits();

// Enters the four logistics units and then the insurance-endorsement binding in the
// process's registries (soap::InvRegistry, soap::RemClassRegistry). On failure the registries
// are left empty and the exception goes on.
void RegisterServices();

// Empties both registries.
void UnregisterServices();

}  // namespace vorna::module::services
