// WSCTe: the tables of interface ICTe and of its types.
#include "module/services/WSCTe.h"

namespace vorna::module::services {

namespace {
#include "module/services/data/WSCTe.inc"
}  // namespace

const UnitData& WSCTeData() {
  static const UnitData data{"WSCTe",        "ICTe",       "{34419398-8DEB-8BCA-3692-08ABF2F5E622}",
                             kWSCTeClasses,  kWSCTeArrays, kWSCTeEnums,
                             kICTeOperations};
  return data;
}

}  // namespace vorna::module::services
