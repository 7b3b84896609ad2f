// ex_consulta_nota_saida: the clock check of the modal opening and the opening of the query
// screen, and the mirror exports' layouts.
#pragma once

#include <string>

#include "platform/core/datetime.h"

namespace vorna::module::bridge {

// Whether the server's and the local clock agree: they may differ by 0.125 day (three hours)
// at most, inclusive. The difference is taken in whole milliseconds, so that an exact three
// hours is not lost to rounding of the day fractions.
bool RelogiosConferem(core::DateTime servidor, core::DateTime local);

// The warning of a clock mismatch.
inline constexpr const char* kMensagemRelogio =
    "Data/hora do servidor é muito diferente do computador local.";

// Creates the query screen (owned by the application object). Modal: the clock check, then
// ShowModal, and the screen is freed whatever happens. Not modal: shown, and the call returns
// at once; the screen lives on until it is closed and released, or until LibExit. Throws what
// the screen's opening throws; runs inside the application object's event handling.
void ConsultaNotaSaida(bool modal);

// Runs the screen on the attached database without a person: draws it empty, filled with
// the invoices of the weeks around the first denied one (sorted by state), its detail and its
// legend into PNG files in `pasta`, and exports the grid to consulta_notas.xlsx there. Appends what
// it did to `out`.
void DemonstraConsulta(const std::string& pasta, std::string& out);

// The mirror print in the named layout ("calvero", "brastelune", "tuplo", "orvinata",
// "selmuro"), with the address of the host's form variable.
void ImpressaoNotaEspelho(const std::string& layout, void* formVariableAddress);

}  // namespace vorna::module::bridge
