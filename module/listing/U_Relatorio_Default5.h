// TF_Relatorio_Default5: the second base of the module's banded reports, used by the grid
// pack's listing. Same page as TF_Relatorio_Default, with the rule in the page header, a
// second rule in the footer, its own footer positions and the preview caption
// "Visualização". Empty reports print one page.
#pragma once

#include <QImage>
#include <functional>
#include <optional>

#include "module/listing/U_Relatorio_Default.h"
#include "platform/report/report.h"

namespace vorna::module {

class TF_Relatorio_Default5 : public report::Report {
 public:
  using LogoLoader = std::function<std::optional<QImage>()>;

  TF_Relatorio_Default5();

  // Loads the company logo into QRImage1 at most once per instance.
  void CarregaLogotipo();
  // Report before-print and page-header before-print: both load the logo.
  virtual void QuickRepBeforePrint(bool& print);
  virtual void QRBand2BeforePrint(report::Band& band, bool& print);

  void SetLogoLoader(LogoLoader loader) { logo_loader_ = std::move(loader); }

  report::Band* QRBand2;  // page header
  report::Image* QRImage1;
  report::Label* QRLabel1;  // the title
  report::Shape* QRShape2;
  report::Band* QRBand4;  // page footer
  report::Shape* ShapeRodape;
  report::Label* QRLabel4;
  report::Label* QRLabel5;
  report::SysData* QRSysData1;
  report::Label* QRLabel6;
  report::SysData* QRSysData2;

 private:
  LogoLoader logo_loader_;
};

}  // namespace vorna::module
