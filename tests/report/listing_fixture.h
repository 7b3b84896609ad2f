// A listing report like the module's generic listing: page header with a title, column
// header, detail, page footer with the date of printing and the page number, over rows of an
// in-memory data set.
#pragma once

#include <memory>
#include <string>

#include "platform/core/datetime.h"
#include "platform/report/memory_dataset.h"
#include "platform/report/report.h"

namespace vorna::report::testing {

// Geometry of the fixture, millimetres.
inline constexpr double kHeader = 13.0;
inline constexpr double kColumnHeader = 4.8;
inline constexpr double kDetail = 3.7;
inline constexpr double kFooter = 9.0;
inline constexpr double kMargin = 10.0;

struct Listing {
  MemoryDataSet data;
  Report report;
  Band* header = nullptr;
  Band* columns = nullptr;
  Band* detail = nullptr;
  Band* footer = nullptr;

  explicit Listing(int rows) {
    data.AddField("CODIGO", FieldType::Integer);
    data.AddField("NOME", FieldType::String);
    data.AddField("VALOR", FieldType::Float, "#,##0.00");
    for (int i = 1; i <= rows; ++i) {
      data.AppendRow({i, "Cliente " + std::to_string(i), i * 1.5});
    }
    report.SetDataSet(&data);
    report.SetTitle("Listagem de Clientes");
    header = report.AddBand(BandKind::PageHeader, "QRBand2", kHeader);
    Label* title = header->AddLabel("QRLabel1", "Listagem de Clientes");
    title->SetBounds(149.5, 5.3, 40.5, 6.4);
    title->SetAlignment(Alignment::Right);
    columns = report.AddBand(BandKind::ColumnHeader, "ColumnHeaderBand1", kColumnHeader);
    columns->AddLabel("L_CODIGO", "Código");
    columns->AddLabel("L_NOME", "Nome");
    detail = report.AddBand(BandKind::Detail, "DetailBand1", kDetail);
    detail->AddDataField("F_CODIGO", &data, "CODIGO")->SetAlignment(Alignment::Right);
    detail->AddDataField("F_NOME", &data, "NOME");
    detail->AddDataField("F_VALOR", &data, "VALOR");
    footer = report.AddBand(BandKind::PageFooter, "QRBand4", kFooter);
    footer->AddLabel("QRLabel4", "VORNA - Sistemas Corporativos")->SetBounds(0.5, 1.1, 50, 4);
    SysData* when = footer->AddSysData("QRSysData1", SysDataKind::DateTime);
    when->SetBounds(128.1, 1.1, 31.8, 4);
    SysData* page = footer->AddSysData("QRSysData2", SysDataKind::PageNumber);
    page->SetBounds(182.0, 1.1, 7.9, 4);
    page->SetAlignment(Alignment::Right);
  }
};

// Rows of `detail_height` that fit on a page whose data area starts below `used_top`
// millimetres of page bands: A4 height less the margins and the footer.
inline int RowsPerPage(double used_top, double detail_height = kDetail) {
  const double room = 297.0 - 2 * kMargin - kFooter - used_top;
  return static_cast<int>(room / detail_height + 1e-9);
}

}  // namespace vorna::report::testing
