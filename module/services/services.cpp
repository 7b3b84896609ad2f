// Registration of every binding, in unit order.
#include "module/services/services.h"

#include "module/services/U_AverbacaoSeguroATM.h"
#include "module/services/WSCTe.h"
#include "module/services/WSCargas.h"
#include "module/services/WSMDFe.h"
#include "module/services/WSNFe.h"
#include "module/services/registration.h"

namespace vorna::module::services {

std::span<const UnitData* const> LogisticsUnits() {
  // A function-local static, filled on the first call, so the returned span stays valid after the
  // function ends.
  static const UnitData* const units[] = {&WSCTeData(), &WSMDFeData(), &WSNFeData(),
                                          &WSCargasData()};
  return units;
}

void RegisterServices() {
  try {
    std::size_t count = 0;
    // Sums the upper bounds of every logistics unit first, so that space is reserved once, before
    // the first type is entered.
    for (const UnitData* unit : LogisticsUnits()) count += TypeCount(*unit);
    soap::RemClassRegistry().Reserve(count);
    for (const UnitData* unit : LogisticsUnits())
      RegisterUnit(*unit, soap::InvRegistry(), soap::RemClassRegistry());
    RegisterAverbacaoSeguroATM(soap::InvRegistry());
  } catch (...) {
    // Undoes a partial registration: the registries are emptied whole, including anything entered
    // before this call, and the bare throw then passes on the original exception.
    UnregisterServices();
    throw;
  }
}

void UnregisterServices() {
  soap::InvRegistry().Clear();
  soap::RemClassRegistry().Clear();
}

}  // namespace vorna::module::services
