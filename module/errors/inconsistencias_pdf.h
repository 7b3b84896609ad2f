// The inconsistency report written to a PDF file without a window: a development aid of the
// host's `relatorio` tool command, which calls it through the module's tool export.
#pragma once

#include <QString>

namespace vorna::module {

// Builds the inconsistency viewer offscreen over the rows now in
// VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO (read through the "Data_Base" alias, so the
// module's data module must be connected) and writes its report to `path`. With no rows the
// file holds one page with the header and footer. Database errors propagate; a file that
// cannot be written throws core::Exception with a message in Portuguese. Nothing is written
// to the database.
void EscreveRelatorioInconsistenciasPdf(const QString& path);

}  // namespace vorna::module
