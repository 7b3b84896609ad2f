// The orvinata mirror layout: a pre-printed form of 20 item rows per page. An invoice with
// more rows runs over several pages, each but the last closed with a carried-forward line,
// asterisks in the totals boxes and a page footer; continuation pages repeat the addressee
// heading. After the carrier block come the fiscal classifications of the products.
#include "module/mirror/espelho_lookups.h"
#include "module/mirror/espelho_run.h"
#include "module/mirror/espelho_steps.h"
#include "module/mirror/layouts.h"
#include "module/mirror/mirror_text.h"
#include "module/session/rotinas.h"
#include "module/session/texto.h"
#include "platform/core/format.h"

namespace vorna::module::mirror {
namespace {

using contract::estilo::kExpandido;
using contract::estilo::kS12cpp;
using contract::estilo::kS20cpp;

// Prints an invoice at absolute lines and columns of the form, over as many pages as its item rows
// need. LayoutInvoice writes the heading, counts the items in a first pass, then hands them one by
// one to Row and lets CloseContinuedPage change the page after each full block of rows that has
// more to follow. Totals, carrier data and classifications are written after the last row, so they
// land on the last page. The page cursor and the State object carry position and running sum from
// one call to the next, so rows must be processed in dataset order.
constexpr int kRowsPerPage = 20;
// Row advances the cursor before it prints, so on a continuation page, where the cursor is set to
// this value, the first printed line is 32.
constexpr int kFirstItemLine = 31;
constexpr const char* kDots = "...........................................";  // 43

class OrvinataLayout : public EspelhoLayout {
 public:
  void LayoutInvoice(EspelhoRun& run) override;

 private:
  // Lives for one invoice only. pages is the planned total and page the number already closed;
  // pageRows restarts on each page, while running keeps adding over the whole invoice. carried is
  // set when a page is closed and cleared by the next row.
  struct State {
    int cursor = kFirstItemLine;
    int pages = 0;
    int page = 0;
    int pageRows = 0;
    double running = 0;
    bool carried = false;
    bool suframa = false;
  };

  static void Addressee(EspelhoPage& page, contract::EspelhoQuery& h, bool continuation);
  void Row(EspelhoPage& page, contract::EspelhoQuery& h, contract::EspelhoQuery& it, State& s);
  static void CloseContinuedPage(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form, State& s);
  static void Totals(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form);
  static void Carrier(EspelhoPage& page, contract::EspelhoQuery& h);
};

// A width of ten lets amounts end in the same column: printed from column 145, the last digit
// falls on 154.
std::string Money10(double value) { return AlignRight(Fmt("###,###,##0.00", value), 10); }

// Heading rows from line 11 on, shared by the first page and the continuation pages.
void OrvinataLayout::Addressee(EspelhoPage& page, contract::EspelhoQuery& h, bool continuation) {
  // This person type gets fixed zeros in place of the CGC and ISENTO in place of the state
  // registration.
  const bool isento = h.FieldAsString("TIPO_PESSOA") == "E";
  page.Text(11, 2, Copy(h.FieldAsString("DESCRICAO_NATUREZA_OPERACAO"), 1, 40));
  // The code with a dot after its first digit ("5101" as "5.101"); a code that has it already
  // keeps its one dot.
  const std::string natureza = TrimSpaces(h.FieldAsString("CODIGO_NATUREZA_OPERACAO"));
  const std::string resto = Copy(natureza, 2, 15);
  // With position 0, rfind can match only at the start, so this is a prefix test: "5101" leaves
  // "101" and gains a dot, "5.101" leaves ".101" and gains none.
  page.Text(11, 62, Copy(natureza, 1, 1) + (resto.rfind('.', 0) == 0 ? "" : ".") + resto);
  page.Text(15, 2, h.FieldAsString("NOME_CLIENTE"));
  page.Text(15, 110,
            !isento        ? CgcCliente(h)
            : continuation ? "00.000.000/0000-00"
                           : "00.000.000/0000-0        0");
  page.Text(15, 151, h.FieldAsString("DATA_EMISSAO"));
  page.Text(17, 2, h.FieldAsString("ENDERECO_CLIENTE"));
  page.Text(17, 90, h.FieldAsString("BAIRRO_CLIENTE"));
  page.Text(17, 130, h.FieldAsString("CEP_CLIENTE"));
  page.Text(17, 151, h.FieldAsString("DATA_SAIDA"));
  page.Text(20, 2, h.FieldAsString("CIDADE_CLIENTE"));
  page.Text(20, 75, h.FieldAsString("FONE_CLIENTE"));
  page.Text(20, 103, h.FieldAsString("UF_CLIENTE"));
  page.Text(20, 115,
            isento ? std::string("ISENTO") : h.FieldAsString("INSCRICAO_ESTADUAL_CLIENTE"));
  // The time is asked for again on each page, so pages of one invoice can show different times.
  page.Text(20, 152, core::FormatDateTime("hh:nn:ss", DataHoraServidor()));
}

void OrvinataLayout::LayoutInvoice(EspelhoRun& run) {
  contract::EspelhoNotaSaidaForm& form = run.form;
  contract::EspelhoQuery& h = form.Q_Imprime_Nota();
  EspelhoPage page(form.RDprint(), kFirstItemLine);

  page.Styled(4, 5, kExpandido, h.FieldAsString("EMPRESA"));
  page.Text(5, 5, h.FieldAsString("EMDERECO"));
  page.Styled(5, 148, kExpandido, Fmt("000000", h.FieldAsInteger("NOTA_SAIDA")));
  page.Text(6, 5, h.FieldAsString("CIDADE"));
  page.Text(7, 5, h.FieldAsString("CNPJ"));
  page.Text(8, 5, h.FieldAsString("INSCRICAO_ESTADUAL"));
  Addressee(page, h, false);

  State s;
  // True while the issue date is not past the validity date, the day of expiry included; Row then
  // leaves the ICMS rate blank.
  s.suframa =
      !h.FieldIsNull("SUFRAMA") && h.FieldAsDateTime("DATA_EMISSAO").ToLinear() <=
                                       h.FieldAsDateTime("DATA_VALIDADE_SUFRAMA").ToLinear();

  AbreItens(form);
  contract::EspelhoQuery& it = form.Q_Item_Nota();
  int rows = 0;
  // The total has to be known before the first row is printed, because the footer of the first
  // closed page already shows it. First then rewinds for the printing pass.
  for (; !it.Eof(); it.Next()) ++rows;
  it.First();
  // Division rounded up: 40 rows give 59 / 20 = 2 pages, 41 give 60 / 20 = 3.
  s.pages = (rows + kRowsPerPage - 1) / kRowsPerPage;

  int done = 0;
  for (; !it.Eof(); it.Next()) {
    Row(page, h, it, s);
    ++done;
    // A full page is closed only when rows remain. With 40 rows the page changes after row 20 but
    // not after row 40, so the totals go on page 2 and no empty page follows.
    if (s.pageRows == kRowsPerPage && rows > kRowsPerPage && done < rows)
      CloseContinuedPage(page, form, s);
  }

  ReabreParametrosEFrete(form);
  Totals(page, form);
  Carrier(page, h);
  // The last page is numbered here, since CloseContinuedPage numbers just the pages it closes; a
  // single-page invoice gets no page number.
  if (s.pages > 1) page.Text(89, 153, Fmt("00", s.pages) + " / " + Fmt("00", s.pages));

  int line = s.pages > 1 ? 78 : 77;
  int listed = 0;
  for (const auto& [codigo, ncm] : ClassificacoesFiscais(h.FieldAsFloat("SEQUENCIAL_NOTA_SAIDA"))) {
    if (++listed <= 8) page.Text(line, 2, codigo + "-" + ncm);
    ++line;
  }
}

void OrvinataLayout::Row(EspelhoPage& page, contract::EspelhoQuery& h, contract::EspelhoQuery& it,
                         State& s) {
  // On a continuation page with a positive sum, the carried line takes 32 and the twenty rows take
  // 33 to 52. The carried line moves the cursor but not pageRows, so it does not use up a row.
  ++page.cursor;
  // The mark holds for the first row of the new page only: a subtotal of 0 carries nothing,
  // and no later row of the page takes the line.
  if (s.carried && s.running > 0) {
    page.Styled(page.cursor, 8, kS12cpp, std::string("DE TRANSPORTE") + kDots);
    page.Styled(page.cursor, 65, kS12cpp, Money10(s.running));
    ++page.cursor;
  }
  s.carried = false;
  // A record counts even if it prints nothing, as a load-level row may, so that pageRows stays in
  // step with the row count that pages was computed from.
  ++s.pageRows;
  const int l = page.cursor;
  const double total = it.FieldAsFloat("TOTAL_ITEM");
  // Without a product code the row is text: an observation if it has one, otherwise a description
  // with its amount at column 65 rather than in the item columns.
  if (it.FieldIsNull("CODIGO_PRODUTO")) {
    if (!it.FieldIsNull("observacao_corpo")) {
      page.Styled(l, 2, kS20cpp, TextoEmUmaLinha(it.FieldAsString("observacao_corpo")));
      const double suframa = it.FieldAsFloat("DESCONTO_SUFRAMA");
      if (suframa != 0) page.Text(l, 65, Money10(suframa));
    } else if (it.FieldAsFloat("TIPO") == 3) {
      // A load-level row: on the first invoice of the load only.
      if (h.FieldAsFloat("ORDEM_CARREGAMENTO") == h.FieldAsFloat("MENOR_ORDEM_CARREGAMENTO")) {
        page.Text(l, 11, Copy(it.FieldAsString("DESCRICAO"), 1, 40));
        if (total > 0) page.Text(l, 65, Money10(total));
      }
    } else {
      page.Text(l, 2, Copy(it.FieldAsString("DESCRICAO"), 1, 40));
      if (total > 0) page.Text(l, 65, Money10(total));
    }
  } else {
    page.Text(l, 1, AlignRight(Fmt("#####", it.FieldAsFloat("CODIGO_PRODUTO")), 5));
    page.Text(l, 11, Copy(it.FieldAsString("DESCRICAO"), 1, 27));
    page.Text(l, 69, AlignRight(Fmt("##,###.000", it.FieldAsFloat("PESO_LIQUIDO")), 12));
    page.Text(l, 87, Copy(it.FieldAsString("CODIGO_CLASSIFICACAO"), 1, 4));
    page.Text(l, 93, it.FieldAsString("CODIGO_SITUACAO_TRIBUTARIA"));
    page.Text(l, 100, Copy(it.FieldAsString("CODIGO_UNIDADE_MEDIDA"), 1, 3));
    page.Text(l, 103, AlignRight(Fmt("##,###.000", it.FieldAsFloat("QUANTIDADE")), 12));
    page.Text(l, 122, AlignRight(Fmt("###,###,##0.00", it.FieldAsFloat("VALOR_UNITARIO")), 9));
    page.Text(l, 145, Money10(total));
    if (!s.suframa) page.Text(l, 160, AlignRight(Fmt("#0", it.FieldAsFloat("ALIQUOTA_ICMS")), 2));
  }
  // Rows without a product code enter the carried sum too.
  s.running += total;
}

// Closes a page that the invoice continues on: carried-forward line, asterisks in the totals
// boxes, page footer; then the continuation page with its heading.
void OrvinataLayout::CloseContinuedPage(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form,
                                        State& s) {
  contract::EspelhoQuery& h = form.Q_Imprime_Nota();
  ++page.cursor;
  page.Styled(page.cursor, 8, kS12cpp, std::string("A TRANSPORTAR") + kDots);
  // The sum covers the invoice up to here, not just this page; the next page repeats it as its
  // opening amount.
  page.Styled(page.cursor, 66, kS12cpp, AlignRight(Fmt("##,###,##0.00", s.running), 9));
  s.carried = true;

  ++s.page;
  const std::string ten(10, '*'), twenty(20, '*');
  // The asterisks mark boxes that Totals and Carrier fill on the last page, so a change to the
  // form's box lines must be made in all three methods.
  for (int line : {60, 63})
    for (int column : {3, 40, 77, 115, 145}) page.Text(line, column, ten);
  page.Text(67, 3, twenty);
  page.Text(67, 89, "**");
  page.Text(67, 105, ten);
  page.Text(67, 124, "**");
  page.Text(67, 135, ten);
  page.Text(69, 3, twenty);
  page.Text(69, 75, twenty);
  page.Text(69, 124, "**");
  page.Text(69, 135, ten);
  page.Text(72, 3, "**");
  for (int column : {30, 45, 75, 105, 150}) page.Text(72, column, ten);

  const std::string documento = Fmt("000000", form.HostDocumentNumber());
  page.Text(89, 153, Fmt("00", s.page) + " / " + Fmt("00", s.pages));
  page.Text(90, 117, h.FieldAsString("NOME_FANTAZIA"));
  page.Text(90, 128, h.FieldAsString("PLACA_VEICULO"));
  page.Text(90, 151, documento);

  // The footer must be complete before this call, since later text goes on the new page. The
  // cursor and pageRows are then reset, while running is kept for the carried line.
  page.printer.NewPage();
  page.Text(4, 110, "XX");
  page.Text(4, 155, documento);
  Addressee(page, h, true);
  page.cursor = kFirstItemLine;
  s.pageRows = 0;
}

void OrvinataLayout::Totals(EspelhoPage& page, contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& h = form.Q_Imprime_Nota();
  page.Text(60, 3, Money10(h.FieldAsFloat("BASE_ICMS")));
  page.Text(60, 40, Money10(h.FieldAsFloat("IMPOSTO_ICMS")));
  page.Text(60, 145, Money10(h.FieldAsFloat("TOTAL_PRODUTOS")));
  page.Text(63, 3, AlignRight(FreteDosTotais(form), 10));
  page.Text(63, 40, Money10(h.FieldAsFloat("DESPESAS_ACESSORIAS")));
  page.Text(63, 110, Money10(h.FieldAsFloat("VALOR_TOTAL_IPI")));
  page.Text(63, 145, Money10(h.FieldAsFloat("VALOR_TOTAL")));
}

void OrvinataLayout::Carrier(EspelhoPage& page, contract::EspelhoQuery& h) {
  page.Text(67, 2, h.FieldAsString("RAZAO_SOCIAL_TRANSPORTADORA"));
  page.Text(67, 89, h.FieldAsString("TIPO_FRETE"));
  page.Text(67, 105, h.FieldAsString("PLACA_VEICULO"));
  const std::string cgc = h.FieldAsString("CGC_TRANSPORTADORA");
  // A value that is just a dot counts as no number and leaves the box empty.
  if (cgc != ".") page.Text(67, 135, cgc);
  page.Text(69, 2, h.FieldAsString("ENDERECO_TRANSPORTADORA"));
  page.Text(69, 75, h.FieldAsString("CIDADE_TRANSPORTADORA"));
  page.Text(69, 124, h.FieldAsString("UF_TRANSPORTADORA"));
  const std::string inscricao = h.FieldAsString("INSCRICAO_ESTADUAL_TRANSP");
  if (!h.FieldIsNull("INSCRICAO_ESTADUAL_TRANSP") && inscricao != "0")
    page.Text(69, 135, inscricao);
  page.Text(72, 6, h.FieldAsString("QUANTIDADE_VOLUMES"));
  page.Text(72, 30, h.FieldAsString("ESPECIE_VOLUMES"));
  page.Text(72, 50, h.FieldAsString("MARCA"));
  // The gross weight is printed for this person type alone; the net weight below is printed for
  // all.
  if (h.FieldAsString("TIPO_PESSOA") == "E")
    page.Text(72, 90, AlignRight(Fmt("###.00", h.FieldAsFloat("PESO_BRUTO")), 10));
  page.Text(72, 150, AlignRight(Fmt("###.00", h.FieldAsFloat("PESO_LIQUIDO")), 10));
}

}  // namespace

void Impressao_Nota_Espelho_Orvinata(void* formVariableAddress) {
  OrvinataLayout layout;
  ExecutaEspelho(formVariableAddress, layout);
}

}  // namespace vorna::module::mirror
