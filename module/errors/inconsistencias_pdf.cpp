// The inconsistency report as a PDF file.
#include "module/errors/inconsistencias_pdf.h"

#include "module/errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/core/errors.h"
#include "platform/report/report_error.h"
#include "platform/ui/application.h"

namespace vorna::module {

// Creates the viewer without showing it, exports its report and frees it by a destructor, also
// when the export throws. Criar has already opened the list and filled the header texts. An export
// that returns false and a report error both become core::Exception.
void EscreveRelatorioInconsistenciasPdf(const QString& path) {
  ui::CursorGuard cursor;
  auto* viewer = TF_ProcessarContabilizacaoInconsistencia::Criar();
  struct Libera {
    TF_ProcessarContabilizacaoInconsistencia* form;
    ~Libera() { form->Free(); }
  } libera{viewer};
  try {
    if (!viewer->Relatorio->ExportToPdf(path.toStdString()))
      throw core::Exception("O relatório de inconsistências não tem páginas.");
  } catch (const report::EReportError& e) {
    throw core::Exception("Não foi possível gravar o relatório em '" + path.toStdString() + "'.\n" +
                          e.what());
  }
}

}  // namespace vorna::module
