// The invoice detail and printout of one invoice written to files, for the host's tool
// commands: the detail screen drawn into a PNG and the printout written as PDF.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/db/query.h"

namespace vorna::module {

class TF_Consulta_Nota_Saida_Detalhe;

// The invoice `sequencial` (SEQUENCIAL_NOTA_SAIDA) with the columns the detail screen shows,
// opened on "Data_Base". Throws core::Exception "Nota fiscal de saída N não encontrada." when
// no invoice has the key; database errors propagate.
std::unique_ptr<db::Query> AbreNotaSaida(double sequencial);

// The query screen's row of the invoice `sequencial`: the screen's statement with its filter
// blocks off, opened on "Data_Base". Throws core::Exception "Nota fiscal de saída N não
// encontrada." when the screen would not list the invoice; database errors propagate.
std::unique_ptr<db::Query> AbreNotaConsulta(double sequencial);

// Shows the detail screen of the invoice as the query screen does (modal, on the screen's row
// of the invoice, with the lines and titles read) at `largura` x `altura` and hands the shown
// screen to `olha`, then closes it. Throws core::Exception for an unknown invoice.
void MostraDetalheNota(double sequencial, int largura, int altura,
                       const std::function<void(TF_Consulta_Nota_Saida_Detalhe&)>& olha);

// Shows the detail screen of the invoice as the query screen does (modal, on the screen's row
// of the invoice, with the lines and titles read), draws it at `largura` x `altura` into the PNG
// file `arquivo`. Throws core::Exception for an unknown invoice or a file that cannot be written.
void DesenhaDetalheNota(double sequencial, const std::string& arquivo, int largura = 1280,
                        int altura = 860);

// Writes the printout of the invoice as PDF into `arquivo`. Throws core::Exception for an
// unknown invoice; report and file errors propagate.
void GravaImpressaoNota(double sequencial, const std::string& arquivo);

}  // namespace vorna::module
