// The invoice list printed through the generic listing and written to a PDF file without a
// window: a development aid of the host's `relatorio` tool command, which calls it through
// the module's tool export.
#pragma once

#include <QString>

namespace vorna::ui {
class Form;
class TableView;
}  // namespace vorna::ui

namespace vorna::module {

// The list of outgoing invoices with their customer (or supplier), by emission date and
// number; each column has a display alias in double quotes, the listing's column captions.
inline constexpr const char* kSqlListagemNotasSaida = R"(SELECT NOTA_SAIDA.NOTA_SAIDA "Nota",
       NOTA_SAIDA.SERIE "Série",
       NOTA_SAIDA.CODIGO_EMPRESA "Empresa",
       NOTA_SAIDA.DATA_EMISSAO "Emissão",
       NVL(NOTA_SAIDA.CODIGO_CLIENTE, NOTA_SAIDA.CODIGO_FORNECEDOR) "Código",
       DECODE(CLIENTE.CODIGO_CLIENTE, NULL, FORNECEDOR.RAZAO_SOCIAL, CLIENTE.RAZAO_SOCIAL) "Cliente / Fornecedor",
       DECODE(CLIENTE.CODIGO_CLIENTE, NULL, FORNECEDOR.CIDADE, CLIENTE.CIDADE) "Cidade",
       NOTA_SAIDA.UF "UF",
       DECODE(NOTA_SAIDA.SITUACAO, 'I', 'Impressa', 'C', 'Cancelada', 'R', 'Denegada',
              'G', 'Gerada', NULL) "Situação",
       NOTA_SAIDA.VALOR_TOTAL "Valor Total"
  FROM VORNA_MAT.NOTA_SAIDA,
       VORNA_FIN.CLIENTE,
       VORNA_MAT.FORNECEDOR
 WHERE CLIENTE.CODIGO_CLIENTE (+) = NOTA_SAIDA.CODIGO_CLIENTE
   AND FORNECEDOR.CODIGO_FORNECEDOR (+) = NOTA_SAIDA.CODIGO_FORNECEDOR
 ORDER BY NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.NOTA_SAIDA)";

// The invoice grid the listing prints, built on `owner` (never shown): a query on the
// "Data_Base" alias with kSqlListagemNotasSaida, opened, and a table view with one column per
// field. The owner frees them. Database errors propagate.
ui::TableView* CriaGradeListagemNotas(ui::Form& owner);

// Opens kSqlListagemNotasSaida on the "Data_Base" alias (the module's data module must be
// connected) into the grid of CriaGradeListagemNotas, prints it through TF_Listagem5::CriaRelatorio
// with `titulo` as the title (landscape, as its columns need) and writes the PDF to `path`.
// Database errors propagate; a file that cannot be written throws core::Exception with a
// message in Portuguese.
void EscreveListagemPdf(const QString& path,
                        const QString& titulo = QStringLiteral("Notas Fiscais de Saída"));

}  // namespace vorna::module
