// Named statement files: a "-- name: NAME" line starts a statement, a line holding only
// "/" ends it. The host's mirror-form statements ship embedded in this form.
#pragma once

#include <string>
#include <vector>

namespace vorna::hostdb {

struct NamedStatement {
  std::string name;
  std::string text;  // lines joined with "\n", no trailing line break
};

// Parses such a text; lines outside a statement are ignored. Throws std::runtime_error
// on a statement without its closing "/" line.
std::vector<NamedStatement> ParseNamedStatements(const std::string& text);

// The statements of the host's invoice-mirror form (host/db/queries/mirror_form.sql):
// HeaderBaseSql, Q_Item_Nota_MetodoC, Q_Item_Nota_Servico, Q_Observacao_MetodoC,
// Q_ObservacaoReduzedi, Q_VerificaReduzedi, Q_VerificaDistribuicao, Q_Parametros, Q_Frete,
// Q_Resumo, Q_PesoNota, Q_PesquisaEmpresa, FreightModeDataSet.
const std::vector<NamedStatement>& MirrorFormStatements();
// One of them by name; throws std::out_of_range for an unknown name.
const std::string& MirrorFormStatement(const std::string& name);

}  // namespace vorna::hostdb
