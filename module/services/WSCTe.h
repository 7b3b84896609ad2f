// WSCTe: the binding of the logistics service for transport documents (CT-e), interface ICTe.
#pragma once

#include "module/services/service_data.h"

namespace vorna::module::services {

// The unit's interface, types and operations.
const UnitData& WSCTeData();

}  // namespace vorna::module::services
