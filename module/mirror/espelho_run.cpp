// The mirror print run.
#include "module/mirror/espelho_run.h"

#include "module/session/rotinas.h"

namespace vorna::module::mirror {

// Drives one print job: it takes the form behind the exported address, rebuilds and opens the
// header query, and lets the layout draw each row. The layout reads the current invoice from that
// shared query, so it must not move it.
void ExecutaEspelho(void* formVariableAddress, EspelhoLayout& layout) {
  ExecutaEspelho(contract::FormFromExportArgument(formVariableAddress), layout);
}

void ExecutaEspelho(contract::EspelhoNotaSaidaForm& form, EspelhoLayout& layout) {
  EspelhoRun run{form, core::VarToStr(ValorConfiguracao("calculo_faturamento"))};

  contract::EspelhoTextPrinter& printer = form.RDprint();
  // In preview the dialog is skipped.
  if (!printer.Preview() && !form.PrintDialog1().Execute()) return;

  printer.BeginJob();
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  try {
    header.Close();
    header.ClearSql();
    // The base text must already hold a WHERE condition, since the selection begins with AND.
    header.AddSql(form.HeaderBaseSql());
    header.AddSql(kSelecaoNotas);
    header.AddSql(kOrdemNotas);
    header.Open();
    header.First();
    while (!header.Eof()) {
      layout.LayoutInvoice(run);
      header.Next();
      // Asked only after Next, so no blank page follows the last invoice.
      if (!header.Eof()) printer.NewPage();
    }
  } catch (...) {
    try {
      printer.EndJob();
    } catch (...) {
    }
    throw;
  }
  header.Close();
  printer.EndJob();
}

}  // namespace vorna::module::mirror
