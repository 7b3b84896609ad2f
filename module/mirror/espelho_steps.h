// Steps of the mirror page that several layouts share: loading the per-invoice queries,
// the customer tax number, the discount lines, the observations, the freight figure of the
// totals, the ICMS summary, the tax-guideline price list and the order block.
#pragma once

#include <string>

#include "module/contract/espelho_form.h"
#include "module/mirror/espelho_page.h"

namespace vorna::module::mirror {

// A position on the grid.
struct Pos {
  int line = 0;
  int column = 0;
};

// The value through a number pattern with the module's separators.
std::string Fmt(const char* pattern, double value);

// Items: Q_Item_Nota closed, its SQL replaced by the text of Q_Item_Nota_MetodoC when the
// invoice's ORIGEM is "A" (else Q_Item_Nota_Servico), parameter set to the invoice key,
// opened and on its first row. Without `trocaModelo` the query keeps the SQL it has.
void AbreItens(contract::EspelhoNotaSaidaForm& form, bool trocaModelo = true);

// Observations: Q_Observacao closed, its SQL replaced by Q_Observacao_MetodoC when the load
// has neither dealer orders nor distribution (Q_VerificaReduzedi and Q_VerificaDistribuicao
// read 0 or less), else by Q_ObservacaoReduzedi; parameter set and opened.
void AbreObservacoes(contract::EspelhoNotaSaidaForm& form);

// Q_Parametros reopened for the session's current company and Q_Frete for the invoice, with
// the freight class of the item on which Q_Item_Nota stands.
void ReabreParametrosEFrete(contract::EspelhoNotaSaidaForm& form);

// Q_Resumo reopened for the invoice.
void AbreResumo(contract::EspelhoNotaSaidaForm& form);

// Q_PesoNota reopened for the invoice and Q_PesquisaEmpresa for its company and the invoice.
void ReabrePesoEEstados(contract::EspelhoNotaSaidaForm& form);

// The freight of the totals: "0,00" when the sales parameters do not print freight on the
// invoice and the freight table's type is not 1 (an empty table reads 0), else FRETE.
std::string FreteDosTotais(contract::EspelhoNotaSaidaForm& form);

// The customer tax number of the header row, by person type.
std::string CgcCliente(contract::EspelhoQuery& header);

// The promotional and granted discount lines after the items, then one blank line.
void ImprimeDescontos(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form, int textColumn,
                      int valueColumn);

// The invoice's body text (three pieces of 140 characters, split at carriage returns) and
// the fiscal observation rows (joined into one line, three pieces of 140), at column 9.
void ImprimeObservacoes(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form);

// The ICMS summary: its heading at `heading`, then one row per nature of operation from the
// line below, in the columns `columns` (code, base, observation, ICMS, rate).
void ImprimeResumoIcms(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form, Pos heading,
                       const int (&columns)[5]);

// The tax-guideline ("Pauta Fiscal:") list: items whose guideline price exceeds their unit
// price, at most twelve, in columns of four rows from `headingLine` + 2 to `lastLine`, the
// column heading on `headingLine` + 1 and the list heading on `headingLine`.
void ImprimePautaFiscal(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form, int headingLine,
                        int lastLine);

// Positions of the order block.
struct BlocoPedido {
  Pos pedido, romaneio, vencimento, representante, motorista;
};
// The order block, with the driver of the load when the lookup finds one.
void ImprimeBlocoPedido(EspelhoPage& page, contract::EspelhoQuery& header, const BlocoPedido& at);

}  // namespace vorna::module::mirror
