// The brastelune mirror layout: the reference page at the calvero positions, without the
// non-product rows, the billing-unit column, the blank line after short observations and the
// CIF clause.
#include "module/mirror/layouts.h"
#include "module/mirror/reference_layout.h"

namespace vorna::module::mirror {

ReferenceRules ReducedRules() {
  ReferenceRules rules;
  rules.nonProductRows = false;
  rules.billingUnitColumn = false;
  rules.blankLineBelow19 = false;
  rules.cifClause = false;
  return rules;
}

void Impressao_Nota_Espelho_Brastelune(void* formVariableAddress) {
  ReferenceLayout layout(CalveroPositions(), ReducedRules());
  ExecutaEspelho(formVariableAddress, layout);
}

}  // namespace vorna::module::mirror
