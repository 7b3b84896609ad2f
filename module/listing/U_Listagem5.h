// TF_Listagem5: the generic listing on the second report base, for a classic data grid and
// for the grid pack's plain and banded table views. Columns are laid out as in TF_Listagem;
// which columns print and how they align depend on the kind of grid (see CriaRelatorio).
#pragma once

#include <memory>

#include "module/listing/U_Relatorio_Default5.h"
#include "platform/report/query_dataset.h"

namespace vorna::ui {
class DBGrid;
class TableView;
class BandedTableView;
}  // namespace vorna::ui

namespace vorna::module {

class TF_Listagem5 : public TF_Relatorio_Default5 {
 public:
  TF_Listagem5();

  // Classic grid: every column, hidden ones too; numbers right-aligned, the rest left.
  void CriaRelatorio(ui::DBGrid* Grid);
  // Table view: every column, hidden ones too; text, numbers and date-times right-aligned.
  void CriaRelatorio(ui::TableView* cxGridTV);
  // Banded table view: visible columns only; aligned as the table view.
  void CriaRelatorio(ui::BandedTableView* cxGridBDTV);

  report::Band* DetailBand1;
  report::Band* ColumnHeaderBand1;

 private:
  void CriaDaVisao(ui::TableView* view, bool somente_visiveis);
  bool UsaDataSet(db::Query* query);

  std::unique_ptr<report::QueryDataSet> data_set_;
};

}  // namespace vorna::module
