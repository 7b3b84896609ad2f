// The mirror layout procedures behind the module's mirror exports. Each takes the address of
// the host's variable that holds its mirror form (contract::EspelhoNotaSaidaForm*) and runs
// one print job in its layout; errors propagate to the caller.
#pragma once

namespace vorna::module::mirror {

void Impressao_Nota_Espelho_Calvero(void* formVariableAddress);

}  // namespace vorna::module::mirror
