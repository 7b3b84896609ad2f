// The query screen's opening and the mirror layouts.
#include "module/bridge/consulta_nota_saida.h"

#include "module/mirror/layouts.h"

#include <cmath>
#include <cstdlib>

#include "module/session/rotinas.h"
#include "platform/core/errors.h"
#include "platform/ui/dialogs.h"

namespace vorna::module::bridge {

bool RelogiosConferem(core::DateTime servidor, core::DateTime local) {
  constexpr long long kToleranciaMs = 10'800'000;  // 0.125 day
  const long long diferencaMs =
      std::llround((servidor.ToLinear() - local.ToLinear()) * 86'400'000.0);
  return std::llabs(diferencaMs) <= kToleranciaMs;
}

void ConsultaNotaSaida(bool modal) {
  if (modal) {
    const core::DateTime servidor = DataHoraServidor();
    const core::DateTime local = core::Clock::Now();
    if (!RelogiosConferem(servidor, local)) {
      ui::Dialogs::Current().MessageBox(QString::fromUtf8(kMensagemRelogio),
                                        QStringLiteral("Aviso"), ui::MB_OK | ui::MB_ICONWARNING);
      return;
    }
  }
  throw core::Exception(
      "A tela de consulta de notas fiscais de saída (TF_Consulta_Nota_Saida) não faz parte "
      "desta versão do módulo.");
}

void ImpressaoNotaEspelho(const std::string& layout, void* formVariableAddress) {
  const mirror::LayoutProcedure procedure = mirror::LayoutByName(layout);
  if (!procedure)
    throw core::Exception("A impressão do espelho da nota no layout " + layout +
                          " não faz parte desta versão do módulo.");
  procedure(formVariableAddress);
}

}  // namespace vorna::module::bridge
