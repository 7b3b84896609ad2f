// TF_Listagem: the generic listing of a classic data grid. CriaRelatorio builds one column per
// visible grid column at run time (caption in the column header, data field in the detail),
// laid out in screen units from the grid's widths; a listing wider than portrait turns to
// landscape, and a column that does not fit even then is left out. Built once, previewed,
// thrown away.
#pragma once

#include <memory>
#include <string>

#include "module/listing/U_Relatorio_Default.h"
#include "platform/report/query_dataset.h"

namespace vorna::ui {
class DBGrid;
}

namespace vorna::module {

// Extra width of the landscape band over the portrait one, in screen units; the footer's date
// and page items move right by it when a listing turns to landscape.
inline constexpr double kDeslocamentoPaisagem = 328.0;

// One column of a listing as CriaRelatorio adds it.
struct ColunaListagem {
  std::string caption;
  std::string field;
  double width_units = 64;  // on screen, 96 per inch
  report::Alignment caption_alignment = report::Alignment::Left;
  report::Alignment field_alignment = report::Alignment::Left;
};

// The footer items that follow the page when a listing turns to landscape.
struct RodapeListagem {
  report::Item* items[4];
};

// Adds the column's caption to `header` (through the add-item rule) and its data field to
// `detail`, switching `rep` to landscape (and moving `rodape` right by 328 units) when the
// field passes the band's right edge on a portrait page. A column that does not fit even in
// landscape is removed again. Returns whether the column was kept.
bool AdicionaColunaListagem(report::Report& rep, report::Band* header, report::Band* detail,
                            report::DataSet* ds, const ColunaListagem& coluna, int index,
                            const RodapeListagem& rodape);

class TF_Listagem : public TF_Relatorio_Default {
 public:
  TF_Listagem();

  // Builds the columns from the grid's visible columns over the grid's data set (the data
  // source's query). Without a data set the listing keeps no columns. Call once.
  void CriaRelatorio(ui::DBGrid* Grid);

  report::Band* ColumnHeaderBand1;
  report::Band* DetailBand1;

 private:
  std::unique_ptr<report::QueryDataSet> data_set_;
};

}  // namespace vorna::module
