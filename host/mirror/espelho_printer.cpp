// The host form's text printer behind the contract interface, with page progress.
#include "host/mirror/espelho_printer.h"

namespace vorna::host {

// Forwards the module's print calls to the host's text printer and counts pages alongside, telling
// OnPage of each new page after the printer has begun it.
void EspelhoPrinterAdapter::BeginJob() {
  printer_.BeginJob();
  page_ = 1;
  if (OnPage) OnPage(page_);
}

void EspelhoPrinterAdapter::PrintText(int line, int column, std::string_view text) {
  printer_.PrintText(line, column, text);
}

void EspelhoPrinterAdapter::PrintTextStyled(int line, int column, unsigned style,
                                            std::string_view text) {
  printer_.PrintTextStyled(line, column, style, text);
}

void EspelhoPrinterAdapter::NewPage() {
  printer_.NewPage();
  ++page_;
  if (OnPage) OnPage(page_);
}

void EspelhoPrinterAdapter::EndJob() {
  // Zero is announced before the printer ends the job, so it doesn't mean that any output exists.
  if (OnPage) OnPage(0);
  printer_.EndJob();
}

}  // namespace vorna::host
