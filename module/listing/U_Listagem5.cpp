// TF_Listagem5: layout of the grid pack's listing and its three CriaRelatorio variants.
#include "module/listing/U_Listagem5.h"

#include "module/listing/U_Listagem.h"
#include "platform/db/data_source.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/table_view.h"

namespace vorna::module {

namespace {

using report::FieldType;

// The field's type, or Unknown when the data set does not know the field (a closed query).
FieldType TipoDoCampo(report::DataSet* ds, const std::string& field) {
  // A failed type lookup costs the column only its type-based alignment; the listing is still
  // built.
  try {
    return ds->GetFieldType(field);
  } catch (...) {
    return FieldType::Unknown;
  }
}

report::Alignment AlinhamentoGrid(FieldType t) {
  return core::IsNumeric(t) ? report::Alignment::Right : report::Alignment::Left;
}

// Differs from AlinhamentoGrid in String and DateTime: a text column goes right here and left in a
// classic grid's listing.
report::Alignment AlinhamentoVisao(FieldType t) {
  return core::IsNumeric(t) || t == FieldType::String || t == FieldType::DateTime
             ? report::Alignment::Right
             : report::Alignment::Left;
}

}  // namespace

// Makes the header taller than the base's 14.8 mm to hold a larger logo and a lower title: the
// logo ends at 0.5 + 16.1 = 16.6 and the title at 10.6 + 6.1 = 16.7, both within 17.5. The base's
// two rules are switched off, and the footer's top frame takes their place.
TF_Listagem5::TF_Listagem5() {
  QRBand2->SetHeight(17.5);
  QRImage1->SetHeight(16.1);
  QRLabel1->SetTop(10.6);
  QRShape2->SetEnabled(false);
  ShapeRodape->SetEnabled(false);
  QRBand4->GetFrame().top = true;
  DetailBand1 = AddBand(report::BandKind::Detail, "DetailBand1", 4.5);
  ColumnHeaderBand1 = AddBand(report::BandKind::ColumnHeader, "ColumnHeaderBand1", 5.3);
}

// Shared first step of the CriaRelatorio variants. A null query returns false before anything
// changes, and the callers then stop without adding columns. Otherwise the new data set must be in
// place before the columns, because the type lookup and the data fields both use it.
bool TF_Listagem5::UsaDataSet(db::Query* query) {
  if (query == nullptr) return false;
  data_set_ = std::make_unique<report::QueryDataSet>(*query);
  SetDataSet(data_set_.get());
  return true;
}

// Unlike TF_Listagem, this does not test the column's Visible flag, and it takes the alignment
// from the field's type instead of from the grid's own settings.
void TF_Listagem5::CriaRelatorio(ui::DBGrid* Grid) {
  if (!UsaDataSet(Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr)) return;
  const RodapeListagem rodape{{QRLabel5, QRSysData1, QRLabel6, QRSysData2}};
  const auto& columns = Grid->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ui::DBGridColumn& c = columns[i];
    ColunaListagem coluna;
    coluna.caption = (c.TitleCaption.isEmpty() ? c.FieldName : c.TitleCaption).toStdString();
    coluna.field = c.FieldName.toStdString();
    coluna.width_units = c.Width;
    // Caption and data share one alignment, so a right-aligned number has its caption at the same
    // edge.
    coluna.caption_alignment = coluna.field_alignment =
        AlinhamentoGrid(TipoDoCampo(data_set_.get(), coluna.field));
    AdicionaColunaListagem(*this, ColumnHeaderBand1, DetailBand1, data_set_.get(), coluna,
                           static_cast<int>(i), rodape);
  }
}

void TF_Listagem5::CriaRelatorio(ui::TableView* cxGridTV) { CriaDaVisao(cxGridTV, false); }

// The banded view is handled through its TableView base; the flag is the only difference between
// the two variants.
void TF_Listagem5::CriaRelatorio(ui::BandedTableView* cxGridBDTV) { CriaDaVisao(cxGridBDTV, true); }

// Works as the classic grid variant does, but reads the columns by position from the view. The
// loop does not look at the result of AdicionaColunaListagem, so after a column that is too wide,
// a narrower one further on is still tried.
void TF_Listagem5::CriaDaVisao(ui::TableView* view, bool somente_visiveis) {
  if (!UsaDataSet(view && view->DataSource() ? view->DataSource()->DataSet() : nullptr)) return;
  const RodapeListagem rodape{{QRLabel5, QRSysData1, QRLabel6, QRSysData2}};
  for (int i = 0; i < view->ColumnCount(); ++i) {
    const ui::TableColumn* c = view->Column(i);
    // The test comes before the column is added, so a hidden column uses no width and cannot turn
    // the page to landscape.
    if (somente_visiveis && !c->Visible()) continue;
    ColunaListagem coluna;
    coluna.caption = (c->Caption().isEmpty() ? c->FieldName() : c->Caption()).toStdString();
    coluna.field = c->FieldName().toStdString();
    coluna.width_units = c->Width();
    coluna.caption_alignment = coluna.field_alignment =
        AlinhamentoVisao(TipoDoCampo(data_set_.get(), coluna.field));
    AdicionaColunaListagem(*this, ColumnHeaderBand1, DetailBand1, data_set_.get(), coluna, i,
                           rodape);
  }
}

}  // namespace vorna::module
