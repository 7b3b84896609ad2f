// TF_Relatorio_Default: the base of the module's banded reports. A4 portrait with 10 mm
// margins, Arial 10; a page header with the company logo, a title and a rule, and a page
// footer with the system's name, the emission date and time and the page number. The logo is
// read once per report instance (CarregaLogotipo). Empty reports make no page.
#pragma once

#include <QImage>
#include <functional>
#include <optional>

#include "platform/report/report.h"

namespace vorna::module {

class TF_Relatorio_Default : public report::Report {
 public:
  // Where CarregaLogotipo reads the company logo; LogotipoEmpresa by default.
  using LogoLoader = std::function<std::optional<QImage>()>;

  TF_Relatorio_Default();

  // Loads the company logo into QRImage1 at most once per instance; see the .cpp.
  void CarregaLogotipo();
  // Report before-print: loads the logo.
  virtual void F_Relatorio_DefaultBeforePrint(bool& print);

  void SetLogoLoader(LogoLoader loader) { logo_loader_ = std::move(loader); }

  report::Band* QRBand2;  // page header
  report::Image* QRImage1;
  report::Label* QRLabel1;  // the title
  report::Shape* QRShape1;
  report::Band* QRBand4;  // page footer
  report::Shape* QRShape2;
  report::Label* QRLabel4;
  report::Label* QRLabel5;
  report::SysData* QRSysData1;
  report::Label* QRLabel6;
  report::SysData* QRSysData2;

 private:
  LogoLoader logo_loader_;
};

// The logo step shared by both bases: unless `image` is disabled or its tag is already 1, sets
// the tag to 1 and replaces the picture with the logo from `loader` (LogotipoEmpresa when
// empty); no logo, or any error, leaves the picture empty.
void CarregaLogotipoEm(report::Image* image, const std::function<std::optional<QImage>()>& loader);

}  // namespace vorna::module
