// The mirror print run shared by every layout: the setting read, the print dialog, the
// header query rebuilt from the host's base text with the work-table selection and the
// invoice-number order, one page (or more, by layout) per invoice with NewPage between
// invoices, and the end of the job, also when a page fails.
#pragma once

#include <string>

#include "module/contract/espelho_form.h"

namespace vorna::module::mirror {

// What a layout's page sees of the run.
struct EspelhoRun {
  contract::EspelhoNotaSaidaForm& form;
  // The setting "calculo_faturamento" of VORNA.CONFIG_VORNA, as text.
  std::string calculoFaturamento;
};

// A page layout: lays out the invoice on which the header query stands.
class EspelhoLayout {
 public:
  virtual ~EspelhoLayout() = default;
  virtual void LayoutInvoice(EspelhoRun& run) = 0;
};

// The lines the run appends to the host's header base text.
inline constexpr const char* kSelecaoNotas =
    " AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM VORNA.CLAUSULA_IN WHERE CHAVE = "
    "1)";
// Invoices of one number (other series or companies) come in a fixed order on every engine.
inline constexpr const char* kOrdemNotas =
    " ORDER BY NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA";

// Runs one print job with `layout` on the form whose variable lies at `formVariableAddress`.
// A cancelled print dialog returns at once, touching nothing. An error while the header query
// is rebuilt or a page is laid out ends the job (EndJob) and then propagates unchanged; an
// error of that EndJob is dropped in favour of the first. Errors of the setting read
// propagate before any job begins.
void ExecutaEspelho(void* formVariableAddress, EspelhoLayout& layout);
void ExecutaEspelho(contract::EspelhoNotaSaidaForm& form, EspelhoLayout& layout);

}  // namespace vorna::module::mirror
