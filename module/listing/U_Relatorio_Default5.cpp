// TF_Relatorio_Default5: page settings, header and footer bands of the second report base.
#include "module/listing/U_Relatorio_Default5.h"

namespace vorna::module {

using report::Alignment;
using report::BandKind;
using report::FontSpec;
using report::SysDataKind;

// Builds the same set of items as the first base but with its own positions, so coordinates cannot
// be carried over from one to the other. The right edge is again 190 mm: the title ends at 148.4 +
// 41.5 = 189.9 and the page number at 177.8 + 12.2 = 190.0.
TF_Relatorio_Default5::TF_Relatorio_Default5() {
  SetOrientation(report::Orientation::Portrait);
  SetMargins(10.0, 10.0, 10.0, 10.0);
  SetFont(FontSpec{"Arial", 10.0});
  SetPageHeaderOnFirstPage(true);
  SetPageFooterOnLastPage(true);
  SetPrintIfEmpty(true);
  SetTitle("Visualização");

  QRBand2 = AddBand(BandKind::PageHeader, "QRBand2", 14.8);
  QRImage1 = QRBand2->AddImage("QRImage1");
  QRImage1->SetBounds(1.1, 0.5, 38.4, 12.4);
  QRImage1->SetStretch(true);
  QRLabel1 = QRBand2->AddLabel("QRLabel1", "Título do Relatório");
  QRLabel1->SetBounds(148.4, 6.9, 41.5, 6.1);
  QRLabel1->SetAlignment(Alignment::Right);
  QRLabel1->SetFont(FontSpec{"Arial", 14.0});
  // The rule lies just under the logo, which ends at 0.5 + 12.4 = 12.9. A descendant that makes
  // the logo taller has to move or disable it.
  QRShape2 = QRBand2->AddHorizontalLine("QRShape2", 13.0);

  QRBand4 = AddBand(BandKind::PageFooter, "QRBand4", 9.0);
  // The rule sits 1 mm above the footer texts, which start at 2.1.
  ShapeRodape = QRBand4->AddHorizontalLine("ShapeRodape", 1.1);
  QRLabel4 = QRBand4->AddLabel("QRLabel4", " VORNA - Sistemas Corporativos");
  QRLabel4->SetLeft(0.5);
  QRLabel4->SetTop(2.1);
  QRLabel4->SetAlignToBand(true);
  QRLabel5 = QRBand4->AddLabel("QRLabel5", "Emissão:");
  QRLabel5->SetLeft(102.7);
  QRLabel5->SetTop(2.1);
  QRSysData1 = QRBand4->AddSysData("QRSysData1", SysDataKind::DateTime);
  QRSysData1->SetLeft(118.0);
  QRSysData1->SetTop(2.1);
  QRSysData1->SetWidth(18.0);
  // With the width fixed, the date item ends at 118.0 + 18.0 = 136.0, well before the page label
  // at 165.1.
  QRSysData1->SetAutoSize(false);
  QRLabel6 = QRBand4->AddLabel("QRLabel6", "Página:");
  QRLabel6->SetLeft(165.1);
  QRLabel6->SetTop(2.1);
  QRSysData2 = QRBand4->AddSysData("QRSysData2", SysDataKind::PageNumber);
  QRSysData2->SetLeft(177.8);
  QRSysData2->SetTop(2.1);
  QRSysData2->SetWidth(12.2);
  QRSysData2->SetAutoSize(false);
  QRSysData2->SetAlignment(Alignment::Right);

  // Both hooks lead to CarregaLogotipo. The first to run does the loading, and the image's tag
  // makes the other return at once, so their order does not matter.
  SetBeforePrint([this](report::Report&, bool& print) { QuickRepBeforePrint(print); });
  QRBand2->SetBeforePrint(
      [this](report::Band& band, bool& print) { QRBand2BeforePrint(band, print); });
}

void TF_Relatorio_Default5::CarregaLogotipo() { CarregaLogotipoEm(QRImage1, logo_loader_); }

void TF_Relatorio_Default5::QuickRepBeforePrint(bool& /*print*/) { CarregaLogotipo(); }

// Neither the band nor `print` is touched, so the header's visibility stays as the report set it.
void TF_Relatorio_Default5::QRBand2BeforePrint(report::Band& /*band*/, bool& /*print*/) {
  CarregaLogotipo();
}

}  // namespace vorna::module
