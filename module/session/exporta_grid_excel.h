// Grid export to a spreadsheet: the file choice (EscolheArquivoExcel) and the export
// itself (ExportaGridExcel), on the table view of a grid and the XLS/XLSX writers.
#pragma once

#include <QString>
#include <vector>

#include "platform/gridexport/spreadsheet_writer.h"

namespace vorna::ui {
class Grid;
}

namespace vorna::module {

// Asks for the file to export to ("Exportar dados do grid", XLSX first), in the user's
// documents folder with `nome_sugerido` (a name without folder) filled in when given. Returns
// the chosen name, or empty when the user cancelled or refused to replace an existing file.
QString EscolheArquivoExcel(const QString& nome_sugerido = {});

// Exports every record of the grid's active view to the file the user chooses: ".xlsx" as
// Office Open XML, ".xls" as a legacy workbook (extension compared in capitals). Any other
// extension throws core::Exception "Extensão de arquivo não suportada!" and writes nothing.
// A writer failure propagates (no success message); after a successful export the user is
// told "Exportação do grid concluída.". Does nothing when the user cancels.
void ExportaGridExcel(ui::Grid& grid);

// Writes the sheets to `file_name` in the format of its extension, as ExportaGridExcel does
// (same refusal of other extensions, same failures), without telling the user.
void GravaPlanilhaExcel(const QString& file_name,
                        const std::vector<gridexport::WorkbookSheet>& sheets);

}  // namespace vorna::module
