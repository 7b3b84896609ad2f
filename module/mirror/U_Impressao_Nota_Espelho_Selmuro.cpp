// The selmuro mirror layout: one page per invoice with an optional IPI column set, the fiscal
// stamp line, a subtotal block, the freight service and ICMS retention lines of interstate
// sales or the ICMS summary with its freight line, and the closing notices.
#include <algorithm>

#include "module/mirror/espelho_run.h"
#include "module/mirror/espelho_steps.h"
#include "module/mirror/layouts.h"
#include "module/mirror/mirror_text.h"
#include "module/session/rotinas.h"
#include "module/session/texto.h"

namespace vorna::module::mirror {
namespace {

using contract::estilo::kExpandido;
using contract::estilo::kS12cpp;
using contract::estilo::kS17cpp;

// Prints an invoice on a single page, partly flowing and partly fixed. Items and observations
// follow the page cursor, while totals, carrier, freight area and notices start at set lines from
// 43 down and do not move with the text above them. The number returned by Items decides where the
// subtotal block and the body text begin. Datasets are opened or reopened along the way, so the
// order of calls in LayoutInvoice matters: each section reads what an earlier step made ready.
constexpr int kFirstItemLine = 28;

std::string Money(double value) { return Fmt("###,###,##0.00", value); }

// The header field as text at (line, column).
void Campo(EspelhoPage& page, contract::EspelhoQuery& h, int line, int column, const char* field) {
  page.Text(line, column, h.FieldAsString(field));
}

// The first line of a block below the items, by item count: `below10` under ten items, the
// cursor at exactly ten, one more for 11 or 12 and two more above 12.
int LineByItemCount(int items, int cursor, int below10) {
  // With below10 at 39, as for the body text: 9 items give 39, 10 give the cursor, which is then
  // 28 + 10 = 38, 11 and 12 give 40, and 13 or more give 41.
  if (items < 10) return below10;
  if (items == 10) return cursor;
  return items <= 12 ? below10 + 1 : below10 + 2;
}

// No data is kept between invoices: the sections are static and share only the page with its
// cursor, the form's datasets and the values passed to them.
class SelmuroLayout : public EspelhoLayout {
 public:
  void LayoutInvoice(EspelhoRun& run) override;

 private:
  static void Heading(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form);
  static int Items(EspelhoPage& page, EspelhoRun& run);
  static void Observations(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form);
  static void Totals(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form, bool soap);
  static void Carrier(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form);
  static void FreightArea(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form);
  static void Notices(EspelhoPage& page, contract::EspelhoQuery& h, bool soap);
};

bool ComIpi(contract::EspelhoNotaSaidaForm& form) {
  // Items and Totals both ask this, so that the item columns and the IPI column of the totals
  // agree.
  return form.Q_Parametros().FieldAsFloat("IMPRIME_IPI_NOTA") == 1;
}

void SelmuroLayout::LayoutInvoice(EspelhoRun& run) {
  contract::EspelhoNotaSaidaForm& form = run.form;
  contract::EspelhoQuery& h = form.Q_Imprime_Nota();
  EspelhoPage page(form.RDprint(), kFirstItemLine);

  Heading(page, form);
  const int items = Items(page, run);

  // The discount is a percentage, not an amount: 5 on products of 1000.00 prints a discount of
  // 50.00. Zero leaves the whole block out.
  const double promocional = h.FieldAsFloat("DESCONTO_PROMOCIONAL");
  int abaixoDoBloco = 0;  // the first line below the subtotal block, when there is one
  if (promocional > 0) {
    const int l = LineByItemCount(items, page.cursor, 35);
    // Items leaves its dataset open because the product total is still read from it here.
    const double totalProdutos = form.Q_Item_Nota().FieldAsFloat("TOTAL_PRODUTOS");
    page.Text(l, 121, "SUBTOTAL.........: ");
    page.Text(l, 147, AlignRight(Money(totalProdutos), 10));
    page.Text(l + 1, 121, "DESCONTO (" + Fmt("##0.00", promocional) + "%) :");
    page.Text(l + 1, 147, AlignRight(Money(totalProdutos * promocional / 100), 10));
    page.Text(l + 2, 147, AlignRight("................. ", 10));
    page.Text(l + 3, 121, "VALOR TOTAL......: ");
    page.Text(l + 3, 147, AlignRight(Money(h.FieldAsFloat("VALOR_TOTAL")), 10));
    page.cursor = l + 3;
    // Matters at ten items, where LineByItemCount returns the cursor itself: the block then runs
    // from 38 to 41 and leaves the cursor on 41, so only this value, 42, moves the body below it.
    // With nine items the block ends on 38 and the body starts on 39 either way.
    abaixoDoBloco = l + 4;
  }

  // The body never shares a line with the block (at exactly ten items the block ends on the
  // cursor's line).
  page.cursor = std::max(LineByItemCount(items, page.cursor, 39), abaixoDoBloco);
  // Must precede Observations, which walks the observation dataset.
  AbreObservacoes(form);
  Observations(page, form);

  // Totals, Carrier and FreightArea read the parameters, freight, item weight and states, so both
  // calls come before them.
  ReabreParametrosEFrete(form);
  ReabrePesoEEstados(form);

  // Decided once for two sections: Totals then prints the ICMS figures despite a substitution
  // base, and Notices adds its closing text.
  const bool soap = RamoAtividadeEmpresa(h.FieldAsFloat("CODIGO_EMPRESA")) == "SOAP";
  Totals(page, form, soap);
  Carrier(page, form);
  FreightArea(page, form);
  Notices(page, h, soap);
}

void SelmuroLayout::Heading(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& h = form.Q_Imprime_Nota();
  page.Styled(6, 5, kExpandido, h.FieldAsString("EMPRESA"));
  Campo(page, h, 7, 5, "EMDERECO");
  // Padded with zeros to six digits, so 1234 prints as 001234.
  page.Styled(7, 148, kExpandido, Fmt("000000", h.FieldAsInteger("NOTA_SAIDA")));
  Campo(page, h, 8, 5, "CIDADE");
  Campo(page, h, 9, 5, "CNPJ");
  Campo(page, h, 10, 5, "INSCRICAO_ESTADUAL");
  page.Styled(14, 5, kS17cpp, Copy(h.FieldAsString("DESCRICAO_NATUREZA_OPERACAO"), 1, 40));
  Campo(page, h, 14, 48, "CODIGO_NATUREZA_OPERACAO");
  Campo(page, h, 17, 5, "NOME_CLIENTE");
  page.Text(17, 115, CgcCliente(h));
  Campo(page, h, 17, 150, "DATA_EMISSAO");
  Campo(page, h, 19, 5, "ENDERECO_CLIENTE");
  Campo(page, h, 19, 85, "BAIRRO_CLIENTE");
  Campo(page, h, 19, 128, "CEP_CLIENTE");
  Campo(page, h, 19, 150, "DATA_SAIDA");
  Campo(page, h, 21, 5, "CIDADE_CLIENTE");
  Campo(page, h, 21, 70, "FONE_CLIENTE");
  Campo(page, h, 21, 98, "UF_CLIENTE");
  Campo(page, h, 21, 120, "INSCRICAO_ESTADUAL_CLIENTE");
  if (form.Q_Parametros().FieldAsFloat("utiliza_selo_fiscal") == 1)
    page.Text(24, 9, "ESTA NF ACOMPANHA SELO FISCAL N. " + h.FieldAsString("SELO_FISCAL"));
  // Heads the codes that Items prints from column 60, two lines above the first item row.
  page.Text(26, 65, "NCM");
}

// The item rows; returns their number.
int SelmuroLayout::Items(EspelhoPage& page, EspelhoRun& run) {
  contract::EspelhoNotaSaidaForm& form = run.form;
  // The billing method picks the variant of the item query, so it must be known before the items
  // are opened.
  AbreItens(form, run.calculoFaturamento == "METODO_C" || run.calculoFaturamento == "METODO_F");
  page.cursor = kFirstItemLine;
  const bool ipi = ComIpi(form);
  // Columns of weight, tax situation, unit, quantity, unit value, total and ICMS rate.
  static constexpr int kSemIpi[7] = {77, 92, 97, 105, 121, 147, 159};
  // With IPI the columns move left, the total from 147 to 127 for instance, to make room for the
  // IPI rate at 148 and its value at 154. Both sets must keep the same order, as the rows address
  // them by index.
  static constexpr int kComIpi[7] = {70, 86, 92, 95, 103, 127, 142};
  const int(&c)[7] = ipi ? kComIpi : kSemIpi;
  int count = 0;
  contract::EspelhoQuery& it = form.Q_Item_Nota();
  for (; !it.Eof(); it.Next()) {
    const int l = page.cursor;
    page.Text(l, 5, AlignRight(Fmt("#######", it.FieldAsFloat("CODIGO_PRODUTO")), 7));
    page.Text(l, 15, Copy(it.FieldAsString("DESCRICAO"), 1, 40));
    page.Text(l, 60, AlignRight(it.FieldAsString("NCM"), 8));
    page.Text(l, c[0], AlignRight(Fmt("#,###,###0.000", it.FieldAsFloat("PESO_LIQUIDO")), 12));
    page.Text(l, c[1], it.FieldAsString("CODIGO_SITUACAO_TRIBUTARIA"));
    page.Text(l, c[2], Copy(it.FieldAsString("CODIGO_UNIDADE_MEDIDA"), 1, 3));
    page.Text(l, c[3], AlignRight(Fmt("00#.###", it.FieldAsFloat("QUANTIDADE")), 7));
    page.Text(l, c[4], AlignRight(Money(it.FieldAsFloat("VALOR_UNITARIO")), 10));
    page.Text(l, c[5], AlignRight(Money(it.FieldAsFloat("TOTAL_ITEM")), 10));
    page.Text(l, c[6], Fmt("##0.00", it.FieldAsFloat("ALIQUOTA_ICMS")));
    if (ipi) {
      page.Text(l, 148, Fmt("##0.00", it.FieldAsFloat("ALIQUOTA_IPI")));
      page.Text(l, 154, AlignRight(Fmt("##0.00", it.FieldAsFloat("VALOR_IPI")), 8));
    }
    // Printing comes first and stepping after, so the loop ends with the cursor on the first free
    // line, 28 plus the count. LineByItemCount relies on this at exactly ten items.
    ++page.cursor;
    ++count;
  }
  return count;
}

// The invoice's body text and the fiscal observation rows, each joined into one line and
// printed in pieces at column 9.
void SelmuroLayout::Observations(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form) {
  // Each pair is a start position, counted from 1, and a length. A text of 200 characters cut by
  // {1, 150}, {151, 150}, {301, 150} prints 150 and 50 characters on two lines; the third piece is
  // empty and takes no line. Text past the last piece is not printed.
  auto pieces = [&page](const std::string& text, std::initializer_list<std::pair<int, int>> at) {
    for (const auto& [start, count] : at) {
      const std::string piece =
          Copy(text, static_cast<std::size_t>(start), static_cast<std::size_t>(count));
      if (piece.empty()) continue;
      page.Text(page.cursor, 9, piece);
      ++page.cursor;
    }
  };
  contract::EspelhoQuery& h = form.Q_Imprime_Nota();
  if (!h.FieldIsNull("OBSERVACOES_CORPO"))
    pieces(TextoEmUmaLinha(h.FieldAsString("OBSERVACOES_CORPO")),
           {{1, 150}, {151, 150}, {301, 150}});
  contract::EspelhoQuery& obs = form.Q_Observacao();
  // These pieces have unequal lengths but still join without gap or overlap: 1 to 139, 140 to 298
  // and 299 to 450.
  for (obs.First(); !obs.Eof(); obs.Next())
    pieces(TextoEmUmaLinha(obs.FieldAsString("OBSERVACAO")), {{1, 139}, {140, 159}, {299, 152}});
}

void SelmuroLayout::Totals(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form, bool soap) {
  contract::EspelhoQuery& h = form.Q_Imprime_Nota();
  auto money = [&h](const char* field) { return Money(h.FieldAsFloat(field)); };
  // Follows the item layout: the two figures printed here move four columns left when the IPI
  // columns are in use.
  const int ipiColumn = ComIpi(form) ? 116 : 120;
  if (!h.FieldIsNull("OBSERVACOES")) page.Text(43, 45, h.FieldAsString("OBSERVACOES"));
  // With a substitution base the invoice's own ICMS base and tax print as zero, except for the
  // SOAP branch. Otherwise the base is printed, and the tax only if DESTACA_ICMS is 1.
  if (h.FieldAsFloat("BASE_ICMS_SUBSTITUICAO") > 0 && !soap) {
    page.Text(45, 26, "0,00");
    page.Text(45, 60, "0,00");
  } else {
    page.Text(45, 26, money("BASE_ICMS"));
    page.Text(45, 60, h.FieldAsFloat("DESTACA_ICMS") == 1 ? money("IMPOSTO_ICMS") : "0,00");
  }
  page.Text(45, 85, money("BASE_ICMS_SUBSTITUICAO"));
  page.Text(45, ipiColumn, money("IMPOSTO_ICMS_SUBSTITUICAO"));
  page.Text(45, 148, money("TOTAL_PRODUTOS"));
  // The freight amount appears in the totals for this customer category only; other invoices show
  // zero here.
  page.Text(47, 26, h.FieldAsFloat("CATEGORIA_SEROSA") == 1 ? money("FRETE") : "0,00");
  page.Text(47, 60, "0,00");
  page.Text(47, 85, money("DESPESAS_ACESSORIAS"));
  page.Text(47, ipiColumn, money("VALOR_TOTAL_IPI"));
  page.Text(47, 148, money("VALOR_TOTAL"));
}

void SelmuroLayout::Carrier(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& h = form.Q_Imprime_Nota();
  Campo(page, h, 50, 9, "RAZAO_SOCIAL_TRANSPORTADORA");
  Campo(page, h, 50, 94, "TIPO_FRETE");
  page.Styled(50, 103, kS12cpp, h.FieldAsString("PLACA_VEICULO"));
  Campo(page, h, 50, 138, "CGC_TRANSPORTADORA");
  Campo(page, h, 52, 9, "ENDERECO_TRANSPORTADORA");
  Campo(page, h, 52, 79, "CIDADE_TRANSPORTADORA");
  Campo(page, h, 52, 124, "UF_TRANSPORTADORA");
  Campo(page, h, 52, 138, "INSCRICAO_ESTADUAL_TRANSP");
  Campo(page, h, 54, 20, "QUANTIDADE_VOLUMES");
  const std::string especie = h.FieldAsString("ESPECIE_VOLUMES");
  // A field that is empty or holds only spaces gets a general word, so the box is not left blank.
  page.Text(54, 34, TrimSpaces(especie).empty() ? std::string("DIVERSOS") : especie);
  page.Text(54, 130, Fmt("###0.000", h.FieldAsFloat("PESO_BRUTO")));
  const double pesoItens = form.Q_PesoNota().FieldAsFloat("PESO_LIQUIDO");
  // The weight summed from the items wins when it is positive; otherwise the one stored in the
  // invoice header is printed.
  page.Text(54, 148, Fmt("###0.000", pesoItens > 0 ? pesoItens : h.FieldAsFloat("PESO_LIQUIDO")));
}

void SelmuroLayout::FreightArea(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& h = form.Q_Imprime_Nota();
  contract::EspelhoQuery& params = form.Q_Parametros();
  const double frete = h.FieldAsFloat("FRETE");
  const double aliquotaFrete = form.Q_Frete().FieldAsFloat("ALIQUOTA_ICMS");
  const double percentualBase = params.FieldAsFloat("PERCENTUAL_BASE");
  const bool imprimeFrete = params.FieldAsFloat("imprime_frete_nota") == 1;
  auto amount = [](const char* pattern, double value, int width) {
    return AlignRight(Fmt(pattern, value), width);
  };

  // The percentage chooses the content of the area: zero gives the ICMS summary further down, any
  // other value the transport service block. A negative percentage, or freight printing switched
  // off, leaves the area blank.
  if (percentualBase != 0) {
    if (percentualBase <= 0 || !imprimeFrete) return;
    page.Text(57, 10, "SERVICO DE TRANSPORTE(CONV.ICMS No 25/90 CLAUSULA 2a)");
    page.Text(58, 10, "VALOR DA PRESTACAO R$        " + amount("#,###,##0.00", frete, 12));
    page.cursor = 58;
    contract::EspelhoQuery& estados = form.Q_PesquisaEmpresa();
    // Base and retained tax are printed only when the company and the invoice are in different
    // states; within one state the responsibility line moves up to 59.
    if (estados.FieldAsString("UF_EMPRESA") != estados.FieldAsString("UF_NOTA")) {
      // A percentage of 80 on a freight of 500.00 gives a base of 400.00; at a freight rate of 12
      // the tax to retain is 48.00.
      const double base = percentualBase * frete / 100;
      ++page.cursor;
      page.Text(page.cursor, 10,
                "BASE DE CALCULO    R$        " + amount("#,###,##0.00", base, 12));
      ++page.cursor;
      page.Text(
          page.cursor, 10,
          "ICMS A SER RETIDO  R$        " + amount("#,###,##0.00", aliquotaFrete * base / 100, 12));
    }
    ++page.cursor;
    page.Text(page.cursor, 10,
              form.FreightModeDataSet().FieldAsString("tipo_frete") != "F"
                  ? "RESPONSAVEL PELO ICMS - SELMURO INDUSTRIA DE ALIMENTOS LTDA"
                  : " ");
    return;
  }

  page.Text(57, 10, "Nat. Op. Base Calculo dos PRODUTOS   Valor do ICMS PRODUTOS  Aliquota");
  page.cursor = 57;
  // Opened only on this path, since the service block returns before it needs the summary.
  AbreResumo(form);
  contract::EspelhoQuery& resumo = form.Q_Resumo();
  const bool serosa = h.FieldAsFloat("CATEGORIA_SEROSA") == 1;
  // The freight line is left out only if freight printing is off and the customer is outside this
  // category.
  const bool semFrete = !imprimeFrete && !serosa;
  // The freight is deducted from the products' figures whenever its line is printed, except for
  // customers of this category whose freight carries no ICMS (CALCULA_ICMS_SOBRE_FRETE is 0).
  const bool freteNosProdutos =
      !semFrete && !(serosa && h.FieldAsFloat("CALCULA_ICMS_SOBRE_FRETE") == 0);
  for (resumo.First(); !resumo.Eof(); resumo.Next()) {
    ++page.cursor;
    double base = resumo.FieldAsFloat("BASE_CALCULO");
    double imposto = resumo.FieldAsFloat("IMPOSTO_DEBITADO");
    if (freteNosProdutos) {  // the freight taken out of the products' figures
      // A base of 1000.00 with tax of 120.00 and a freight of 100.00 at 12 percent becomes 900.00
      // and 108.00; the freight's own 100.00 and 12.00 show on the line after the summary.
      base -= frete;
      imposto -= aliquotaFrete * frete / 100;
    }
    const int l = page.cursor;
    page.Text(l, 10, AlignRight(resumo.FieldAsString("CODIGO_NATUREZA_OPERACAO"), 7));
    page.Text(l, 19, amount("#,###,##0.00", base, 12));
    page.Text(l, 32, AlignLeft(resumo.FieldAsString("OBSERVACAO"), 22));
    page.Text(l, 57, amount("#,###,##0.00", imposto, 12));
    page.Text(l, 74, Fmt("##0.00", resumo.FieldAsFloat("ALIQUOTA")));
  }
  // The freight line comes after the last summary row, so it moves down with the number of rows.
  if (semFrete) return;
  ++page.cursor;
  const int l = page.cursor;
  page.Text(l, 10, "Base Cálculo FRETE:");
  page.Text(l, 30, amount("##,##0.00", frete, 9));
  page.Text(l, 42, "Valor ICMS Frete:");
  page.Text(l, 58, amount("##,##0.00", aliquotaFrete * frete / 100, 9));
  page.Text(l, 67, " Aliq:");
  page.Text(l, 74, Fmt("##0.00", aliquotaFrete));
}

void SelmuroLayout::Notices(EspelhoPage& page, contract::EspelhoQuery& h, bool soap) {
  page.cursor = 61;
  if (h.FieldAsString("ORIGEM") == "A") {
    page.Text(62, 10, "FAVOR DEVOLVER O CANHOTO CARIMBADO E ASSINADO POR EXTENSO E DATADO.");
    page.Text(63, 10, "Pedido " + h.FieldAsString("DADOS_PEDIDO"));
    page.Text(64, 10, "Romaneio " + h.FieldAsString("SEQUENCIAL_ROMANEIO"));
    page.Text(65, 30, "Vencimento " + h.FieldAsString("DATAS_VENCIMENTO"));
    page.Text(66, 10, "Representante " + h.FieldAsString("REPRESENTANTE_FANTASIA"));
    page.cursor = 66;  // the notices go below the representative, not over it
  }
  if (!soap) return;
  page.Text(page.cursor + 1, 10,
            "O DESTINATARIO DEVERA, COM RELACAO AS OPERACOES C/ MERCADORIAS RECEBIDAS");
  page.Text(page.cursor + 2, 10,
            "COM IMPOSTO RETIDO, ESCRITURAR O DOCUMENTO FISCAL NOS TERMOS DO ARTIGO 278");
  page.Text(page.cursor + 3, 10, "DO RICMS.");
}

}  // namespace

void Impressao_Nota_Espelho_Selmuro(void* formVariableAddress) {
  SelmuroLayout layout;
  ExecutaEspelho(formVariableAddress, layout);
}

}  // namespace vorna::module::mirror
