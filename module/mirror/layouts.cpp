// The layout registry.
#include "module/mirror/layouts.h"

namespace vorna::module::mirror {

// Compares the name exactly, case included, with a fixed table and returns the matching procedure
// without running it. A new layout can be found by name only once it has a row here.
LayoutProcedure LayoutByName(const std::string& name) {
  static const struct {
    const char* name;
    LayoutProcedure procedure;
  } kLayouts[] = {
      {"calvero", Impressao_Nota_Espelho_Calvero},
      {"brastelune", Impressao_Nota_Espelho_Brastelune},
      {"tuplo", ImpressaoNotaEspelhoTuplo},
      {"orvinata", Impressao_Nota_Espelho_Orvinata},
      {"selmuro", Impressao_Nota_Espelho_Selmuro},
  };
  for (const auto& layout : kLayouts)
    if (name == layout.name) return layout.procedure;
  return nullptr;
}

}  // namespace vorna::module::mirror
