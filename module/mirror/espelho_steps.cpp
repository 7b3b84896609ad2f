// Steps shared by the mirror layouts.
#include "module/mirror/espelho_steps.h"

#include "module/mirror/espelho_lookups.h"
#include "module/mirror/mirror_text.h"
#include "module/session/rotinas.h"
#include "module/session/texto.h"
#include "platform/core/format.h"

namespace vorna::module::mirror {

// Loads the queries that belong to the current invoice and prints the blocks the layouts have in
// common. The steps pass data through the form's queries: the header row supplies the keys, an
// Abre or Reabre step opens a detail query, and a later step reads its current row or walks
// through it. AbreItens therefore comes before the freight and discount steps, and AbreObservacoes
// before the observations are printed. The body blocks also share the page cursor, while the order
// block prints at fixed positions.
std::string Fmt(const char* pattern, double value) { return core::FormatFloat(pattern, value); }

void AbreItens(contract::EspelhoNotaSaidaForm& form, bool trocaModelo) {
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  contract::EspelhoQuery& items = form.Q_Item_Nota();
  items.Close();
  if (trocaModelo) {
    items.ClearSql();
    // Only the SQL text is taken from the model query; the rows are read through Q_Item_Nota
    // whatever the origin, so the later steps need not know which model was used.
    contract::EspelhoQuery& modelo = header.FieldAsString("ORIGEM") == "A"
                                         ? form.Q_Item_Nota_MetodoC()
                                         : form.Q_Item_Nota_Servico();
    items.AddSql(modelo.SqlText());
  }
  items.SetParam("sequencial_nota_saida", header.FieldAsFloat("SEQUENCIAL_NOTA_SAIDA"));
  items.Open();
  // The freight and discount steps read fields of the current item without moving the query, so
  // they depend on this position.
  items.First();
}

void AbreObservacoes(contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& obs = form.Q_Observacao();
  obs.Close();
  obs.ClearSql();
  // A single positive count is enough to choose the other text. Both counting queries are read as
  // they stand and are not opened here, so they must be open for the current load.
  const bool semRevendaNemDistribuicao =
      form.Q_VerificaReduzedi().FieldAsFloat("QUANTIDADE") <= 0 &&
      form.Q_VerificaDistribuicao().FieldAsFloat("QUANTIDADE") <= 0;
  obs.AddSql(semRevendaNemDistribuicao ? form.Q_Observacao_MetodoC().SqlText()
                                       : form.Q_ObservacaoReduzedi().SqlText());
  obs.SetParam("sequencial_nota_saida",
               form.Q_Imprime_Nota().FieldAsFloat("SEQUENCIAL_NOTA_SAIDA"));
  obs.Open();
}

void ReabreParametrosEFrete(contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& params = form.Q_Parametros();
  params.Close();
  // The company comes from the session, unlike ReabrePesoEEstados, which takes the company of the
  // invoice itself.
  params.SetParam("CODIGO_EMPRESA", EmpresaAtual().AsFloat());
  params.Open();
  contract::EspelhoQuery& frete = form.Q_Frete();
  frete.Close();
  frete.SetParam("sequencial_nota_saida",
                 form.Q_Imprime_Nota().FieldAsFloat("SEQUENCIAL_NOTA_SAIDA"));
  // Needs Q_Item_Nota open on a row of the same invoice, so AbreItens has to run first.
  frete.SetParam("TIPO_FRETE", form.Q_Item_Nota().FieldAsString("tipo_frete"));
  frete.Open();
}

void AbreResumo(contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& resumo = form.Q_Resumo();
  resumo.Close();
  resumo.SetParam("Sequencial_nota_saida",
                  form.Q_Imprime_Nota().FieldAsFloat("SEQUENCIAL_NOTA_SAIDA"));
  resumo.Open();
}

void ReabrePesoEEstados(contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  const double key = header.FieldAsFloat("SEQUENCIAL_NOTA_SAIDA");
  contract::EspelhoQuery& peso = form.Q_PesoNota();
  peso.Close();
  peso.SetParam("sequencial_nota_saida", key);
  peso.Open();
  contract::EspelhoQuery& estados = form.Q_PesquisaEmpresa();
  estados.Close();
  estados.SetParam("codigo_empresa", header.FieldAsFloat("CODIGO_EMPRESA"));
  estados.SetParam("sequencial_nota_saida", key);
  estados.Open();
}

// Reads the rows that ReabreParametrosEFrete opened, so that step must come first. Either
// condition alone lets the freight through: with imprime_frete_nota 0 and TIPO_FRETE 1, the
// header's FRETE is printed.
std::string FreteDosTotais(contract::EspelhoNotaSaidaForm& form) {
  if (form.Q_Parametros().FieldAsFloat("imprime_frete_nota") == 0 &&
      form.Q_Frete().FieldAsFloat("TIPO_FRETE") != 1)
    return "0,00";
  return Fmt("###,###,##0.00", form.Q_Imprime_Nota().FieldAsFloat("FRETE"));
}

std::string CgcCliente(contract::EspelhoQuery& header) {
  return FormataCgcCliente(header.FieldAsString("CGC_CLIENTE"),
                           header.FieldAsString("TIPO_PESSOA"));
}

void ImprimeDescontos(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form, int textColumn,
                      int valueColumn) {
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  // The total is a field of the current item row, not a sum made here. Both percentages apply to
  // this same figure: 1000 with 10% and 5% gives 100 and 50, not 100 and 45.
  const double totalProdutos = form.Q_Item_Nota().FieldAsFloat("TOTAL_PRODUTOS");
  for (const char* campo : {"DESCONTO_PROMOCIONAL", "DESCONTO_CONCEDIDO"}) {
    const double percentual = header.FieldAsFloat(campo);
    if (percentual <= 0) continue;
    page.Advance();
    page.Text(page.cursor, textColumn, "DESCONTO (" + Fmt("##0.00", percentual) + "%) :");
    page.Text(page.cursor, valueColumn,
              AlignRight(Fmt("###,###,##0.00", totalProdutos * percentual / 100), 10));
  }
  page.Advance(false);
}

void ImprimeObservacoes(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  if (!header.FieldIsNull("OBSERVACOES_CORPO")) {
    const std::string corpo = header.FieldAsString("OBSERVACOES_CORPO");
    // Copy counts from 1, so these starts cover characters 1 to 420 and any text beyond that is
    // not printed. The cut ignores words and carriage returns, and each piece that is not empty
    // begins on a new line.
    for (std::size_t start : {1, 141, 281}) {
      const std::string piece = Copy(corpo, start, 140);
      if (piece.empty()) continue;
      page.SplitText(piece);
      // SplitText stops on the line of its last segment; without this step the next piece would
      // print over it.
      page.Advance();
    }
  }
  contract::EspelhoQuery& obs = form.Q_Observacao();
  for (obs.First(); !obs.Eof(); obs.Next()) {
    const std::string linha = TextoEmUmaLinha(obs.FieldAsString("OBSERVACAO"));
    for (std::size_t start : {1, 141, 281}) {
      const std::string piece = Copy(linha, start, 140);
      if (piece.empty()) continue;
      // Goes straight to the printer, so unlike the body text above it is not passed through
      // StripAccents.
      page.Text(page.cursor, 9, piece);
      page.Advance();
    }
  }
}

void ImprimeResumoIcms(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form, Pos heading,
                       const int (&columns)[5]) {
  page.Text(heading.line, heading.column,
            "Nat. Op. Base Calculo ICMS                     Valor do ICMS  Aliquota");
  // Each row advances before it prints, so starting on the heading line puts the first row
  // directly below it. The rows leave the body line count alone.
  page.cursor = heading.line;
  // The summary is opened here, so a caller need not run AbreResumo first.
  AbreResumo(form);
  contract::EspelhoQuery& resumo = form.Q_Resumo();
  for (resumo.First(); !resumo.Eof(); resumo.Next()) {
    page.Advance(false);
    const int l = page.cursor;
    page.Text(l, columns[0], AlignRight(resumo.FieldAsString("CODIGO_NATUREZA_OPERACAO"), 7));
    page.Text(l, columns[1],
              AlignRight(Fmt("#,###,##0.00", resumo.FieldAsFloat("BASE_CALCULO")), 12));
    page.Text(l, columns[2], AlignLeft(resumo.FieldAsString("OBSERVACAO"), 22));
    page.Text(l, columns[3],
              AlignRight(Fmt("#,###,##0.00", resumo.FieldAsFloat("IMPOSTO_DEBITADO")), 12));
    page.Text(l, columns[4], Fmt("##0.00", resumo.FieldAsFloat("ALIQUOTA")));
  }
}

void ImprimePautaFiscal(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form, int headingLine,
                        int lastLine) {
  const int columnHeadingLine = headingLine + 1;
  // A cursor on the column heading line means that a new column is about to start; the loop tests
  // for this and returns the cursor here whenever a column is full.
  page.cursor = columnHeadingLine;
  int entries = 0;
  int codeColumn = 10;
  int priceColumn = 19;
  bool headingPrinted = false;
  // Read once, because the table number is the same for all items.
  const double tabela = TabelaPauta();
  contract::EspelhoQuery& items = form.Q_Item_Nota();
  for (items.First(); !items.Eof(); items.Next()) {
    if (items.FieldIsNull("Sequencial_Produto")) continue;  // no price row for a null key
    const std::optional<double> preco =
        PrecoPauta(items.FieldAsFloat("Sequencial_Produto"), tabela);
    // The guideline price must be strictly higher: at a unit price of 10.00, a guideline of 10.00
    // is skipped and 10.01 is listed.
    if (!preco || *preco <= items.FieldAsFloat("VALOR_UNITARIO")) continue;
    ++entries;
    // The cursor is reset as soon as it reaches the last line, so the first test holds only when
    // there is no room for any row below the column heading. The second test stops the printing
    // after twelve entries.
    if (page.cursor >= lastLine || entries > 12) continue;
    const bool newColumn = page.cursor == columnHeadingLine;
    page.Advance(false);
    if (newColumn) {
      // Printed with the first listed item, so an invoice without one shows no heading at all.
      if (!headingPrinted) page.Text(headingLine, 10, "Pauta Fiscal:");
      headingPrinted = true;
      page.Text(columnHeadingLine, codeColumn, "Produto   Valor Pauta");
    }
    page.Text(page.cursor, codeColumn, AlignRight(items.FieldAsString("CODIGO_PRODUTO"), 7));
    page.Text(page.cursor, priceColumn, AlignRight(Fmt("#,###,##0.00", *preco), 12));
    if (page.cursor + 1 > lastLine) {
      page.cursor = columnHeadingLine;
      codeColumn += 24;
      priceColumn += 24;
    }
  }
}

// Prints at the given positions and neither reads nor moves the page cursor, so it can run at any
// point of the page.
void ImprimeBlocoPedido(EspelhoPage& page, contract::EspelhoQuery& header, const BlocoPedido& at) {
  page.Text(at.pedido.line, at.pedido.column, "Pedido " + header.FieldAsString("DADOS_PEDIDO"));
  page.Text(at.romaneio.line, at.romaneio.column,
            "Romaneio " + header.FieldAsString("SEQUENCIAL_ROMANEIO"));
  page.Text(at.vencimento.line, at.vencimento.column,
            "Vencimento " + header.FieldAsString("DATAS_VENCIMENTO"));
  page.Text(at.representante.line, at.representante.column,
            "Representante " + header.FieldAsString("REPRESENTANTE_FANTASIA"));
  const std::optional<std::string> motorista =
      NomeMotorista(header.FieldAsFloat("SEQUENCIAL_ROMANEIO"));
  // The 80 characters include the label, which takes 11, so up to 69 remain for the name. Without
  // a driver the position stays blank, label included.
  if (motorista)
    page.Text(at.motorista.line, at.motorista.column, Copy("Motorista: " + *motorista, 1, 80));
}

}  // namespace vorna::module::mirror
