// TF_Relatorio_Default: page settings, header and footer bands of the first report base, and
// the logo loader shared by both bases.
#include "module/listing/U_Relatorio_Default.h"

#include "module/session/rotinas.h"

namespace vorna::module {

using report::Alignment;
using report::BandKind;
using report::FontSpec;
using report::SysDataKind;

// Tag 1 on the image means that loading was attempted, not that a logo was found. A disabled image
// returns before it is tagged, so it can still load if it is enabled before a later call.
void CarregaLogotipoEm(report::Image* image, const std::function<std::optional<QImage>()>& loader) {
  if (image == nullptr || !image->Enabled() || image->Tag() == 1) return;
  // Tagged before the loader runs, so a missing logo or an exception is not retried on the next
  // call.
  image->SetTag(1);
  // The picture stored in the layout never prints: no logo leaves it empty.
  image->ClearPicture();
  try {
    // An empty `loader` selects LogotipoEmpresa. Both an absent result and a null image leave the
    // picture cleared.
    std::optional<QImage> logo = loader ? loader() : LogotipoEmpresa();
    if (logo && !logo->isNull()) image->SetPicture(*logo);
  } catch (...) {
    // A report prints without its logo rather than not at all.
  }
}

// Positions are in millimetres within the 190 mm that the two 10 mm margins leave of A4's 210. The
// right-hand items end at that edge: the title at 149.5 + 40.5 = 190.0 and the page number at
// 182.0 + 7.9 = 189.9. Descendants rely on these items existing, since their constructors resize
// or disable them.
TF_Relatorio_Default::TF_Relatorio_Default() {
  SetOrientation(report::Orientation::Portrait);
  SetMargins(10.0, 10.0, 10.0, 10.0);
  SetFont(FontSpec{"Arial", 10.0});
  SetPageHeaderOnFirstPage(true);
  SetPageFooterOnLastPage(true);
  SetPrintIfEmpty(false);

  QRBand2 = AddBand(BandKind::PageHeader, "QRBand2", 14.8);
  QRImage1 = QRBand2->AddImage("QRImage1");
  QRImage1->SetBounds(0.5, 0.5, 38.6, 12.4);
  QRImage1->SetStretch(true);
  QRLabel1 = QRBand2->AddLabel("QRLabel1", "Título do Relatório");
  QRLabel1->SetBounds(149.5, 5.3, 40.5, 6.4);
  QRLabel1->SetAlignment(Alignment::Right);
  QRLabel1->SetFont(FontSpec{"Tahoma", 14.0});
  QRShape1 = QRBand2->AddHorizontalLine("QRShape1", 13.0);

  QRBand4 = AddBand(BandKind::PageFooter, "QRBand4", 9.0);
  QRShape2 = QRBand4->AddHorizontalLine("QRShape2", 0.0);
  QRLabel4 = QRBand4->AddLabel("QRLabel4", "VORNA - Sistemas Corporativos");
  QRLabel4->SetLeft(0.5);
  QRLabel4->SetTop(1.1);
  QRLabel5 = QRBand4->AddLabel("QRLabel5", "Emissão:");
  QRLabel5->SetLeft(112.4);
  QRLabel5->SetTop(1.1);
  QRSysData1 = QRBand4->AddSysData("QRSysData1", SysDataKind::DateTime);
  QRSysData1->SetLeft(128.1);
  QRSysData1->SetTop(1.1);
  QRSysData1->SetWidth(31.8);
  // Keeps the width fixed, so the date and time end at 128.1 + 31.8 = 159.9, clear of the page
  // label at 167.2.
  QRSysData1->SetAutoSize(false);
  QRLabel6 = QRBand4->AddLabel("QRLabel6", "Página:");
  QRLabel6->SetLeft(167.2);
  QRLabel6->SetTop(1.1);
  QRSysData2 = QRBand4->AddSysData("QRSysData2", SysDataKind::PageNumber);
  QRSysData2->SetLeft(182.0);
  QRSysData2->SetTop(1.1);
  QRSysData2->SetWidth(7.9);
  QRSysData2->SetAutoSize(false);
  QRSysData2->SetAlignment(Alignment::Right);

  // The handler is virtual and is called at print time, so a descendant's override runs. An
  // override that still wants the logo must call this version or CarregaLogotipo. The lambda holds
  // `this`, so the report must stay at the same address.
  SetBeforePrint([this](report::Report&, bool& print) { F_Relatorio_DefaultBeforePrint(print); });
}

void TF_Relatorio_Default::CarregaLogotipo() { CarregaLogotipoEm(QRImage1, logo_loader_); }

// Leaves `print` as it came, so this step does not decide whether the report prints.
void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(bool& /*print*/) { CarregaLogotipo(); }

}  // namespace vorna::module
