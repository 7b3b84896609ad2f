// The RDprint component: job lifetime and where a finished job goes.
#include "platform/textprint/rdprint.h"

#include "platform/textprint/preview_window.h"
#include "platform/textprint/printer_setup.h"

namespace vorna::textprint {

// Takes a job from opening through printing to its destination. BeginJob copies the public
// settings into a new job, the print calls go through OpenJob, which refuses when none is open,
// and EndJob closes it and picks preview, holding or sending.
void RDprint::BeginJob() {
  JobSettings settings;
  settings.lines = TamanhoQteLinhas;
  settings.columns = TamanhoQteColunas;
  settings.defaultCpi = static_cast<int>(FonteTamanhoPadrao);
  settings.linesPerInch = LinhasPorPolegada;
  settings.title = Titulo;
  auto job = std::make_shared<Job>(std::move(settings));  // validates
  job_ = std::move(job);
}

Job& RDprint::OpenJob() {
  if (!job_) throw TextPrintError("Nenhum trabalho de impressão foi iniciado.");
  return *job_;
}

void RDprint::PrintText(int line, int column, std::string_view text) {
  OpenJob().Print(line, column, 0, text);
}

void RDprint::PrintTextStyled(int line, int column, unsigned style, std::string_view text) {
  OpenJob().Print(line, column, style, text);
}

void RDprint::NewPage() { OpenJob().NewPage(); }

void RDprint::EndJob() {
  if (!job_) return;
  std::shared_ptr<const Job> job = std::move(job_);
  // Closed before any rendering, so an exception below cannot leave the job open.
  job_.reset();
  lastJob_ = job;
  // An empty job still becomes lastJob_, but opens no window or dialog.
  if (job->PageCount() == 0) return;

  if (OpcoesPreview.Preview) {
    PreviewWindow window(job, Parent, OpcoesPreview.Regua);
    window.Run();
    return;
  }
  if (HoldJob) return;
  PrinterSetup& setup = PrinterSetup::Instance();
  std::optional<PrintDestination> destination = setup.Current();
  if (!destination) {
    destination = setup.Chooser().ChoosePrinter(Parent);
    if (!destination) return;
    // Remembered for the next jobs, which then print without asking.
    setup.SetCurrent(destination);
  }
  SendToDestination(*job, *destination);
}

}  // namespace vorna::textprint
