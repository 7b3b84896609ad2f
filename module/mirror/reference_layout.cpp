// The one-page reference mirror page.
#include "module/mirror/reference_layout.h"

#include "module/mirror/mirror_text.h"

namespace vorna::module::mirror {

using contract::estilo::kExpandido;
using contract::estilo::kS12cpp;
using contract::estilo::kS17cpp;

// Prints one invoice on a page of fixed positions: at_ gives lines and columns, rules_ switches
// the optional parts, and the run's form supplies the queries. Heading, Totals and Carrier write
// to absolute positions, while Items and the CIF clause write at page.cursor. Items must come
// before the blank-line test, because it resets the bodyLines count that the test reads. Of the
// closing parts, the ICMS summary and the guideline prices need both origin "A" and a customer
// state, and the order block needs the origin alone.
void ReferenceLayout::LayoutInvoice(EspelhoRun& run) {
  contract::EspelhoNotaSaidaForm& form = run.form;
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  EspelhoPage page(form.RDprint(), at_.firstItemLine);

  Heading(page, header);
  Items(page, form);
  ImprimeDescontos(page, form, at_.discountTextColumn, at_.discountValueColumn);

  AbreObservacoes(form);
  ImprimeObservacoes(page, form);
  // The limit is exclusive: a body of 18 lines gets the extra advance, one of 19 does not. The
  // test has to follow the items, discounts and observations, so that it sees the body as they
  // leave it.
  if (rules_.blankLineBelow19 && page.bodyLines < 19) page.Advance(false);

  // A freight of zero or less prints no clause. The line is added to bodyLines directly and the
  // text goes to the current cursor line; no Advance follows here.
  if (rules_.cifClause && header.FieldAsFloat("FRETE") > 0) {
    ++page.bodyLines;
    page.Text(page.cursor, 9,
              "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ " +
                  Fmt("#,###,##0.00", header.FieldAsFloat("FRETE")));
  }

  ReabreParametrosEFrete(form);
  Totals(page, form);
  Carrier(page, header);

  const bool origemA = header.FieldAsString("ORIGEM") == "A";
  if (origemA && !header.FieldAsString("UF_CLIENTE").empty()) {
    // The summary is printed only when the base percentage is exactly zero; the guideline prices
    // below do not depend on it.
    if (form.Q_Parametros().FieldAsFloat("PERCENTUAL_BASE") == 0)
      ImprimeResumoIcms(page, form, at_.resumoHeading, at_.resumoColumns);
    ImprimePautaFiscal(page, form, at_.pautaHeadingLine, at_.pautaLastLine);
  }
  if (origemA) ImprimeBlocoPedido(page, header, at_.pedido);
}

// Each value has its own position in at_, so a layout moves a field by changing its table and not
// this code. The page cursor is not used here.
void ReferenceLayout::Heading(EspelhoPage& page, contract::EspelhoQuery& h) {
  auto text = [&](Pos p, const std::string& s) { page.Text(p.line, p.column, s); };
  if (at_.companyHeading) {
    page.Styled(at_.empresa.line, at_.empresa.column, kExpandido, h.FieldAsString("EMPRESA"));
    text(at_.endereco, h.FieldAsString("EMDERECO"));
  }
  // The invoice number stands outside the two companyHeading blocks because it is printed even
  // when the issuer's own data is switched off.
  page.Styled(at_.notaSaida.line, at_.notaSaida.column, kExpandido,
              Fmt("000000", h.FieldAsInteger("NOTA_SAIDA")));
  if (at_.companyHeading) {
    text(at_.cidade, h.FieldAsString("CIDADE"));
    text(at_.cnpj, h.FieldAsString("CNPJ"));
    text(at_.inscricaoEstadual, h.FieldAsString("INSCRICAO_ESTADUAL"));
  }
  // Copy takes a start counted from 1, so this keeps the first 40 characters of the description.
  page.Styled(at_.naturezaDescricao.line, at_.naturezaDescricao.column, kS17cpp,
              Copy(h.FieldAsString("DESCRICAO_NATUREZA_OPERACAO"), 1, 40));
  text(at_.naturezaCodigo, h.FieldAsString("CODIGO_NATUREZA_OPERACAO"));
  text(at_.nomeCliente, h.FieldAsString("NOME_CLIENTE"));
  text(at_.cgcCliente, CgcCliente(h));
  text(at_.dataEmissao, h.FieldAsString("DATA_EMISSAO"));
  text(at_.enderecoCliente, h.FieldAsString("ENDERECO_CLIENTE"));
  text(at_.bairroCliente, h.FieldAsString("BAIRRO_CLIENTE"));
  text(at_.cepCliente, h.FieldAsString("CEP_CLIENTE"));
  text(at_.dataSaida, h.FieldAsString("DATA_SAIDA"));
  text(at_.cidadeCliente, h.FieldAsString("CIDADE_CLIENTE"));
  text(at_.foneCliente, h.FieldAsString("FONE_CLIENTE"));
  text(at_.ufCliente, h.FieldAsString("UF_CLIENTE"));
  text(at_.inscricaoCliente, h.FieldAsString("INSCRICAO_ESTADUAL_CLIENTE"));
}

void ReferenceLayout::Items(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form) {
  AbreItens(form);
  // The cursor and the line count start afresh together, so bodyLines counts from the first item
  // line whatever was printed before.
  page.cursor = at_.firstItemLine;
  page.bodyLines = 0;
  contract::EspelhoQuery& it = form.Q_Item_Nota();
  // A reference to the whole array keeps its size of ten in the type, so a table of another length
  // would not compile.
  const int(&c)[10] = at_.itemColumns;
  for (; !it.Eof(); it.Next()) {
    // With nonProductRows off, a row without a product code takes the else branch and is printed
    // as a product.
    if (rules_.nonProductRows && it.FieldIsNull("CODIGO_PRODUTO")) {
      // A row with neither product nor body text prints nothing, its SUFRAMA value included, yet
      // still reaches the Advance below and takes a line.
      if (!it.FieldIsNull("OBSERVACOES_CORPO")) {
        page.SplitText(it.FieldAsString("OBSERVACOES_CORPO"));
        const double suframa = it.FieldAsFloat("DESCONTO_SUFRAMA");
        // The cursor is read again after SplitText, so the value goes on the line where the split
        // text left it. A zero value is left out.
        if (suframa != 0)
          page.Text(page.cursor, at_.suframaColumn, AlignRight(Fmt("###,###,##0.00", suframa), 10));
      }
    } else {
      // The line is fixed once per row, so the ten columns share it; the cursor moves only at the
      // Advance that ends the row.
      const int l = page.cursor;
      const double quantidade = it.FieldAsFloat("QUANTIDADE");
      page.Text(l, c[0], AlignRight(Fmt("#######", it.FieldAsFloat("CODIGO_PRODUTO")), 7));
      page.Text(l, c[1], Copy(it.FieldAsString("DESCRICAO"), 1, 40));
      if (quantidade != 0) page.Text(l, c[2], AlignRight(Fmt("00#.###", quantidade), 7));
      page.Text(l, c[3], Copy(it.FieldAsString("CODIGO_CLASSIFICACAO"), 1, 5));
      page.Text(l, c[4], it.FieldAsString("CODIGO_SITUACAO_TRIBUTARIA"));
      page.Text(l, c[5], Copy(it.FieldAsString("CODIGO_UNIDADE_MEDIDA"), 1, 3));
      // The comparison is with the text "NULL", not a test for a null field: any other content, an
      // empty string included, selects the quantity for the weight column.
      const bool porUnidade =
          rules_.billingUnitColumn && it.FieldAsString("CODIGO_UNIDADE_MEDIDA_FATURAM") != "NULL";
      page.Text(l, c[6],
                AlignRight(porUnidade ? Fmt("00#.###", quantidade)
                                      : Fmt("#####.00", it.FieldAsFloat("PESO_LIQUIDO")),
                           7));
      page.Text(l, c[7], AlignRight(Fmt("###,###,##0.00", it.FieldAsFloat("VALOR_UNITARIO")), 10));
      page.Text(l, c[8], AlignRight(Fmt("###,###,##0.00", it.FieldAsFloat("TOTAL_ITEM")), 10));
      page.Text(l, c[9], Fmt("#0.0", it.FieldAsFloat("ALIQUOTA_ICMS")));
    }
    page.Advance();
  }
}

// Both lines use the same five columns, so changing one entry of totalsColumns moves an upper and
// a lower amount together.
void ReferenceLayout::Totals(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& h = form.Q_Imprime_Nota();
  auto money = [&h](const char* field) { return Fmt("###,###,##0.00", h.FieldAsFloat(field)); };
  const int l1 = at_.totalsLines[0], l2 = at_.totalsLines[1];
  const int(&c)[5] = at_.totalsColumns;
  page.Text(l1, c[0], money("BASE_ICMS"));
  page.Text(l1, c[1], money("IMPOSTO_ICMS"));
  page.Text(l1, c[2], money("BASE_ICMS_SUBSTITUICAO"));
  page.Text(l1, c[3], money("IMPOSTO_ICMS_SUBSTITUICAO"));
  page.Text(l1, c[4], money("TOTAL_PRODUTOS"));
  // This amount comes from FreteDosTotais, whereas the CIF clause reads the header's FRETE field
  // directly.
  page.Text(l2, c[0], FreteDosTotais(form));
  // A fixed text with its decimal comma written out; no field is read for this position.
  page.Text(l2, c[1], "0,00");
  page.Text(l2, c[2], money("DESPESAS_ACESSORIAS"));
  page.Text(l2, c[3], money("VALOR_TOTAL_IPI"));
  page.Text(l2, c[4], money("VALOR_TOTAL"));
}

// The three lines have separate column tables because their fields do not stand under one another.
void ReferenceLayout::Carrier(EspelhoPage& page, contract::EspelhoQuery& h) {
  const int l1 = at_.carrierLines[0], l2 = at_.carrierLines[1], l3 = at_.carrierLines[2];
  const int(&a)[4] = at_.carrierColumns1;
  const int(&b)[4] = at_.carrierColumns2;
  const int(&v)[5] = at_.volumeColumns;
  page.Text(l1, a[0], h.FieldAsString("RAZAO_SOCIAL_TRANSPORTADORA"));
  page.Text(l1, a[1], h.FieldAsString("TIPO_FRETE"));
  page.Styled(l1, a[2], kS12cpp, h.FieldAsString("PLACA_VEICULO"));
  page.Text(l1, a[3], h.FieldAsString("CGC_TRANSPORTADORA"));
  page.Text(l2, b[0], h.FieldAsString("ENDERECO_TRANSPORTADORA"));
  page.Text(l2, b[1], h.FieldAsString("CIDADE_TRANSPORTADORA"));
  page.Text(l2, b[2], h.FieldAsString("UF_TRANSPORTADORA"));
  page.Text(l2, b[3], h.FieldAsString("INSCRICAO_ESTADUAL_TRANSP"));
  // The field is tested as a number but printed as its own text, so a count of zero leaves the
  // position blank. The two weights below have no such test.
  if (h.FieldAsFloat("QUANTIDADE_VOLUMES") != 0)
    page.Text(l3, v[0], h.FieldAsString("QUANTIDADE_VOLUMES"));
  page.Text(l3, v[1], h.FieldAsString("ESPECIE_VOLUMES"));
  page.Text(l3, v[2], h.FieldAsString("MARCA"));
  page.Text(l3, v[3], Fmt("###.00", h.FieldAsFloat("PESO_BRUTO")));
  page.Text(l3, v[4], Fmt("###.00", h.FieldAsFloat("PESO_LIQUIDO")));
}

}  // namespace vorna::module::mirror
