// WSMDFe: the binding of the logistics service for transport manifests (MDF-e), interface IMDFe.
#pragma once

#include "module/services/service_data.h"

namespace vorna::module::services {

// The unit's interface, types and operations.
const UnitData& WSMDFeData();

}  // namespace vorna::module::services
