// WSNFe: the binding of the logistics service for invoices (NF-e), interface INFe.
#pragma once

#include "module/services/service_data.h"

namespace vorna::module::services {

// The unit's interface, types and operations.
const UnitData& WSNFeData();

}  // namespace vorna::module::services
