// WSMDFe: the tables of interface IMDFe and of its types.
#include "module/services/WSMDFe.h"

namespace vorna::module::services {

namespace {
#include "module/services/data/WSMDFe.inc"
}  // namespace

const UnitData& WSMDFeData() {
  static const UnitData data{
      "WSMDFe",        "IMDFe",       "{5C66A51F-2581-396D-29FE-2EF0CA825275}",
      kWSMDFeClasses,  kWSMDFeArrays, kWSMDFeEnums,
      kIMDFeOperations};
  return data;
}

}  // namespace vorna::module::services
