// WSNFe: the tables of interface INFe and of its types.
#include "module/services/WSNFe.h"

namespace vorna::module::services {

namespace {
#include "module/services/data/WSNFe.inc"
}  // namespace

const UnitData& WSNFeData() {
  static const UnitData data{"WSNFe",        "INFe",       "{962A44B6-80C1-3A54-84D7-09A893F36BCC}",
                             kWSNFeClasses,  kWSNFeArrays, kWSNFeEnums,
                             kINFeOperations};
  return data;
}

}  // namespace vorna::module::services
