// TF_Listagem: layout of the classic grid's listing and the column placement shared with
// TF_Listagem5.
#include "module/listing/U_Listagem.h"

#include <algorithm>

#include "platform/db/data_source.h"
#include "platform/report/units.h"
#include "platform/ui/db_grid.h"

namespace vorna::module {

namespace {

// Left leaves the switch and shares the final return, which also covers a value outside the three
// cases.
report::Alignment ToReport(ui::Alignment a) {
  switch (a) {
    case ui::Alignment::Right:
      return report::Alignment::Right;
    case ui::Alignment::Center:
      return report::Alignment::Center;
    case ui::Alignment::Left:
      break;
  }
  return report::Alignment::Left;
}

// A little slack so that a column ending exactly on the band's edge still fits.
constexpr double kEpsilonMm = 1e-6;

// Compares in the band's own millimetres. An item ending 0.0000005 past the edge still counts as
// inside, one ending 0.00001 past it does not.
bool PassaDaBorda(const report::Item* item, const report::Band* band) {
  return item->Right() > band->Width() + kEpsilonMm;
}

}  // namespace

// The caption goes in first because the header band decides where it lands; the data field then
// copies that place. `index` only makes the item names distinct, so each call on one report needs
// a different value.
bool AdicionaColunaListagem(report::Report& rep, report::Band* header, report::Band* detail,
                            report::DataSet* ds, const ColunaListagem& coluna, int index,
                            const RodapeListagem& rodape) {
  const std::string n = std::to_string(index);
  report::Label* label = header->AddLabel("QRLabelColuna" + n, coluna.caption);
  label->SetWidth(report::ScreenToMm(coluna.width_units));
  label->SetHeight(std::min(label->Height(), header->Height()));
  report::FontSpec bold = label->Font();
  bold.bold = true;
  label->SetFont(bold);
  label->SetAutoSize(false);
  label->SetAlignment(coluna.caption_alignment);

  report::DataField* field = detail->AddDataField("QRDBTextColuna" + n, ds, coluna.field);
  field->SetAutoSize(false);
  // Left and width come from the label, so data stays under its caption, and the edge test on the
  // field alone holds for both items.
  field->SetLeft(label->Left());
  field->SetWidth(label->Width());
  field->SetHeight(std::min(field->Height(), detail->Height()));
  field->SetAlignment(coluna.field_alignment);

  // The orientation test lets this run once per report, so the footer items move only once. At 96
  // units per inch, 328 units are about 86.8 mm, close to the 87 mm by which A4 landscape (297)
  // exceeds portrait (210).
  if (PassaDaBorda(field, detail) && rep.GetOrientation() == report::Orientation::Portrait) {
    rep.SetOrientation(report::Orientation::Landscape);
    for (report::Item* item : rodape.items)
      if (item) item->SetLeft(item->Left() + report::ScreenToMm(kDeslocamentoPaisagem));
  }
  // The band's width is read again here, after the possible turn to landscape. Both items go
  // together so that no caption stands without data; the page keeps its landscape orientation even
  // when the column is dropped.
  if (PassaDaBorda(field, detail)) {
    detail->RemoveItem(field);
    header->RemoveItem(label);
    return false;
  }
  return true;
}

// The base constructor has already created the bands and items adjusted here. The header shrinks
// from 14.8 to 13.0 mm, and the logo with it: 0.5 + 10.8 ends at 11.3. Both rules of the base are
// switched off, and the footer's top frame draws the line instead.
TF_Listagem::TF_Listagem() {
  QRBand2->SetHeight(13.0);
  QRImage1->SetHeight(10.8);
  QRShape1->SetEnabled(false);
  QRShape2->SetEnabled(false);
  QRBand4->GetFrame().top = true;
  ColumnHeaderBand1 = AddBand(report::BandKind::ColumnHeader, "ColumnHeaderBand1", 4.8);
  DetailBand1 = AddBand(report::BandKind::Detail, "DetailBand1", 3.7);
  DetailBand1->SetFont(report::FontSpec{"Arial", 9.0});
}

void TF_Listagem::CriaRelatorio(ui::DBGrid* Grid) {
  db::Query* query = Grid && Grid->DataSource() ? Grid->DataSource()->DataSet() : nullptr;
  if (query == nullptr) return;
  // The report and each data field receive this raw pointer while the listing owns the object. A
  // second call would destroy the data set that the earlier fields were given.
  data_set_ = std::make_unique<report::QueryDataSet>(*query);
  SetDataSet(data_set_.get());
  const RodapeListagem rodape{{QRLabel5, QRSysData1, QRLabel6, QRSysData2}};
  const auto& columns = Grid->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ui::DBGridColumn& c = columns[i];
    // Hidden columns take no room but still advance `i`, so item names can have gaps: with column
    // 1 hidden, the names end in 0, 2, 3.
    if (!c.Visible) continue;
    ColunaListagem coluna;
    coluna.caption = (c.TitleCaption.isEmpty() ? c.FieldName : c.TitleCaption).toStdString();
    coluna.field = c.FieldName.toStdString();
    coluna.width_units = c.Width;
    coluna.caption_alignment = ToReport(c.TitleAlignment);
    coluna.field_alignment = ToReport(c.ColumnAlignment);
    AdicionaColunaListagem(*this, ColumnHeaderBand1, DetailBand1, data_set_.get(), coluna,
                           static_cast<int>(i), rodape);
  }
}

}  // namespace vorna::module
