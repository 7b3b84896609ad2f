// WSCargas: the binding of the logistics service for cargo loads, interface ICargas.
#pragma once

#include "module/services/service_data.h"

namespace vorna::module::services {

// The unit's interface, types and operations.
const UnitData& WSCargasData();

}  // namespace vorna::module::services
