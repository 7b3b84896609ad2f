// The invoice list printed through the generic listing and written to a PDF file without a
// window: a development aid of the host's `relatorio` tool command, which calls it through
// the module's tool export.
#pragma once

#include <QString>

#include "module/listing/listagem_notas_pdf_sql.h"

namespace vorna::ui {
class Form;
class TableView;
}  // namespace vorna::ui

namespace vorna::module {

// kSqlListagemNotasSaida (listagem_notas_pdf.sql): the outgoing invoices with their customer
// (or supplier), each column with a display alias in double quotes, the listing's captions.
//
// The invoice grid the listing prints, built on `owner` (never shown): a query on the
// "Data_Base" alias with kSqlListagemNotasSaida, opened, and a table view with one column per
// field. The owner frees them. Database errors propagate.
ui::TableView* CriaGradeListagemNotas(ui::Form& owner);

// Opens kSqlListagemNotasSaida on the "Data_Base" alias (the module's data module must be
// connected) into the grid of CriaGradeListagemNotas, prints it through TF_Listagem5::CriaRelatorio
// with `titulo` as the title (landscape, as its columns need) and writes the PDF to `path`.
// Database errors propagate; a file that cannot be written throws core::Exception with a
// message in Portuguese.
void EscreveListagemPdf(const QString& path,
                        const QString& titulo = QStringLiteral("Notas Fiscais de Saída"));

}  // namespace vorna::module
