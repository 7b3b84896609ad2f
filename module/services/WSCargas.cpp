// WSCargas: the tables of interface ICargas and of its types.
#include "module/services/WSCargas.h"

namespace vorna::module::services {

namespace {
#include "module/services/data/WSCargas.inc"
}  // namespace

const UnitData& WSCargasData() {
  static const UnitData data{
      "WSCargas",        "ICargas",       "{84AE44A1-D31A-3469-0250-07F89224BC94}",
      kWSCargasClasses,  kWSCargasArrays, kWSCargasEnums,
      kICargasOperations};
  return data;
}

}  // namespace vorna::module::services
