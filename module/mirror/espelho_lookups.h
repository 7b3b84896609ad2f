// The module's own short lookups of the mirror layouts, each on a query of its own on the
// alias "Data_Base" (the module's data module, attached to the host's connection), freed
// after the lookup. Database errors propagate.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorna::module::mirror {

// The guideline price table number (VORNA.CONFIG_VORNA.tabela_pauta); 0 without a row.
double TabelaPauta();

// The product's positive guideline price in `tabela`, or nothing.
std::optional<double> PrecoPauta(double sequencialProduto, double tabela);

// The name of the driver of the load `sequencialRomaneio`, or nothing.
std::optional<std::string> NomeMotorista(double sequencialRomaneio);

// The distinct fiscal classifications (code, NCM) of the invoice's products.
std::vector<std::pair<std::string, std::string>> ClassificacoesFiscais(double sequencialNota);

}  // namespace vorna::module::mirror
