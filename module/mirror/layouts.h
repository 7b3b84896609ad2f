// The mirror layout procedures behind the module's mirror exports. Each takes the address of
// the host's variable that holds its mirror form (contract::EspelhoNotaSaidaForm*) and runs
// one print job in its layout; errors propagate to the caller.
#pragma once

#include <string>

namespace vorna::module::mirror {

void Impressao_Nota_Espelho_Calvero(void* formVariableAddress);
void Impressao_Nota_Espelho_Brastelune(void* formVariableAddress);
void ImpressaoNotaEspelhoTuplo(void* formVariableAddress);
void Impressao_Nota_Espelho_Orvinata(void* formVariableAddress);
void Impressao_Nota_Espelho_Selmuro(void* formVariableAddress);

using LayoutProcedure = void (*)(void* formVariableAddress);

// The procedure of a layout by name ("calvero", "brastelune", "tuplo", "orvinata",
// "selmuro"), or null for any other name.
LayoutProcedure LayoutByName(const std::string& name);

}  // namespace vorna::module::mirror
