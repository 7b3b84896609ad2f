// The invoice list as a PDF listing.
#include "module/listing/listagem_notas_pdf.h"

#include "module/listing/U_Listagem5.h"
#include "platform/core/errors.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/report/report_error.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/table_view.h"

namespace vorna::module {

// Opens the invoice query, puts a grid over it and prints that grid through TF_Listagem5 into a
// PDF. The query, data source and grid are handed the form as owner, so the form has to outlive
// the listing that prints the view. EscreveListagemPdf declares the form before the listing for
// this reason: locals are destroyed in reverse order, so the listing goes first.
ui::TableView* CriaGradeListagemNotas(ui::Form& owner) {
  auto* query = new db::Query(&owner);
  query->SetDatabaseName("Data_Base");
  query->SQL().SetText(kSqlListagemNotasSaida);
  auto* source = new db::DataSource(&owner);
  source->SetDataSet(query);
  auto* grid = new ui::Grid(&owner, QStringLiteral("cxGrid1"));
  auto* view = new ui::TableView(grid, QStringLiteral("cxGrid1DBTableView1"));
  query->Open();
  // The field names here and in colunas are the display aliases of kSqlListagemNotasSaida; an
  // alias renamed in the SQL must be renamed in both places.
  query->FieldByName("Emissão").SetDisplayFormat("dd/mm/yyyy");
  query->FieldByName("Valor Total").SetDisplayFormat("#,##0.00");
  // Widths in screen units, as the grid would show them; together wider than a portrait page.
  const struct {
    const char* field;
    int width;
  } colunas[] = {{"Nota", 55},       {"Série", 35},  {"Empresa", 60},
                 {"Emissão", 70},    {"Código", 50}, {"Cliente / Fornecedor", 300},
                 {"Cidade", 140},    {"UF", 25},     {"Situação", 65},
                 {"Valor Total", 85}};
  for (const auto& c : colunas) {
    const QString field = QString::fromUtf8(c.field);
    // The count is read before the column is added, so the names number from 0 and stay distinct
    // within the view.
    ui::TableColumn* column = view->CreateColumn(QStringLiteral("cxGrid1DBTableView1Coluna") +
                                                 QString::number(view->ColumnCount()));
    column->SetFieldName(field);
    column->SetCaption(field);
    column->SetWidth(c.width);
  }
  view->SetDataSource(source);
  return view;
}

void EscreveListagemPdf(const QString& path, const QString& titulo) {
  ui::CursorGuard cursor;
  ui::Form form;  // the window the grid would live in; never shown
  TF_Listagem5 listagem;
  listagem.CriaRelatorio(CriaGradeListagemNotas(form));
  listagem.QRLabel1->SetCaption(titulo.toStdString());
  try {
    if (!listagem.ExportToPdf(path.toStdString()))
      throw core::Exception("A listagem de notas fiscais não tem páginas.");
  } catch (const report::EReportError& e) {
    // Report errors are rethrown with the path in the message, keeping the original text on a
    // second line.
    throw core::Exception("Não foi possível gravar a listagem em '" + path.toStdString() + "'.\n" +
                          e.what());
  }
}

}  // namespace vorna::module
