// Outgoing invoices of the demo database, one by one with what hangs on them: the order,
// the load, item and service lines, discounts, returns and incident reports, then the
// receivables (seed_receivables.cpp); last, the accounting inconsistencies. An invoice
// that carries a fixed case takes the case's overrides (seed_cases.cpp) step by step. An
// override mostly replaces a value after its draw; a few draws are made only for invoices
// without a case. Moving a draw changes every row after it.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/db/seed_cases.h"
#include "host/db/seed_common.h"
#include "host/db/seed_receivables.h"

namespace vorna::hostdb::seed {

namespace {

// Builds the invoices in ascending sequence, filling one Draft per invoice in a fixed order of
// steps: company, addressee, category, state, lines, services, sums, discounts, freight, then the
// rows. Later steps read what earlier ones left in the Draft, so the calls cannot be reordered
// freely. Load state, invoice numbers and row keys live in the seeder and carry over from one
// invoice to the next. Amounts stay integers (cents, grams, thousandths, basis points) until a row
// is written, so the totals add up exactly.
struct Company {
  int codigo;
  const char* uf;
};

// Looked up by company code minus one, so the entries must stay in code order.
const std::array<Company, 3> kCompanies = {{{1, "RS"}, {2, "SC"}, {3, "PR"}}};

// Nature of operation of each order category: within the state, to another state.
constexpr std::array<std::array<int, 2>, 5> kNatureza = {{{1, 2}, {3, 4}, {5, 5}, {6, 7}, {8, 8}}};

// Quantities are integers: thousandths of a unit, grams, cents and basis points. A quantity of 3
// pieces is held as 3000.
struct Line {
  // Points into ctx.products, which must not be resized while a draft is alive.
  const Product* product;
  std::int64_t quantidade_milli;
  std::int64_t peso_grams;
  std::int64_t preco_cents;
  // Basis points: 250 is written to the item row as 2.5.
  std::int64_t desconto_bp;
  std::int64_t total_cents;
  double aliquota;
  int natureza;
};

// The load a company is currently filling. The defaults, day -1 and nothing remaining, make the
// first request open a new load.
struct Load {
  std::int64_t seq = 0;
  int day = -1;
  int remaining = 0;
  int ordem = 0;
  std::optional<std::int64_t> transportadora;
};

struct Service {
  // Empty for a service not tied to a product; the row then has no product key.
  std::optional<std::int64_t> produto;
  std::string descricao;
  std::int64_t total_cents;
};

// A percent_bp of zero marks a fixed amount, and WriteInvoice then leaves the percentage column
// null.
struct Discount {
  const char* tipo;
  std::int64_t percent_bp;
  std::int64_t cents;
};

// The invoice being made, filled step by step.
struct Draft {
  std::int64_t seq = 0;
  bool fixed = false;  // carries a fixed case: the draws a case decides are skipped
  // Set by Invoice before the first step, to the case's overrides or to kNoCase; the steps
  // dereference it without a check.
  const CaseOverrides* ov = nullptr;
  int day = 0;
  int empresa = 1;
  std::int64_t numero = 0;
  // Addressee.
  std::optional<std::int64_t> cliente, fornecedor;
  // Empty when the addressee has no state on record; such an invoice counts as being within the
  // state.
  std::optional<std::string> uf;
  int regiao = 5;
  bool interestadual = false;
  // Header.
  std::optional<std::int64_t> categoria;
  int natureza = 1;
  std::string situacao;
  // Lines and totals.
  std::vector<Line> lines;
  std::vector<Service> services;
  std::int64_t total_produtos = 0, peso = 0, volumes = 0, ipi = 0;
  bool imprime_ipi = false;
  // Runs parallel to lines: entry k is the IPI in cents of line k, zero where none is charged.
  std::vector<std::int64_t> ipi_lines;
  std::vector<Discount> discounts;
  std::int64_t desconto_total = 0;
  // Freight and load.
  std::string tipo_frete;
  std::int64_t frete = 0;
  std::optional<std::int64_t> romaneio, transportadora, ordem;
  std::int64_t valor_total = 0;
  // Order.
  std::optional<std::int64_t> pedido;
  std::int64_t especie_cobranca = 1;
};

// The overrides of an invoice without a case: none.
constexpr CaseOverrides kNoCase{};

// Holds the open inserters and the counters for the whole run. Construct it once, call Invoice for
// sequence numbers from 1 upwards, then Inconsistencies. The product, customer and supplier lists
// in the context must be filled beforehand.
class InvoiceSeeder : public SeedStage {
 public:
  explicit InvoiceSeeder(SeedContext& ctx) : SeedStage(ctx), receivables_(ctx) {
    CreateTables();
    // Turns the case list round, so that Invoice can look up by sequence number whether a case
    // applies. If two cases landed on the same invoice, the later one would win.
    for (int c = 0; c < static_cast<int>(SeedCase::kCount); ++c) {
      const std::int64_t i =
          SeedGenerator::CaseInvoice(static_cast<SeedCase>(c), ctx.options.invoices);
      // A result of zero or less gives the case no invoice, so it is left out of the map.
      if (i > 0) cases_[i] = static_cast<SeedCase>(c);
    }
  }

  // The order follows the data. The company's state decides whether the sale is interstate, that
  // picks the nature of operation, and lines copy it. Services must exist before the sums, sums
  // before discounts, and weight and discounts before freight closes the total. The order goes
  // before the invoice row, which carries its key.
  void Invoice(std::int64_t seq) {
    Draft d;
    d.seq = seq;
    auto it = cases_.find(seq);
    d.fixed = it != cases_.end();
    d.ov = d.fixed ? &OverridesOf(it->second) : &kNoCase;
    // Spreads the invoices evenly over days 0 to 364. With 1000 invoices, number 1 falls on day 0
    // and number 1000 on 999 * 365 / 1000 = 364. Multiplying before dividing keeps the fraction
    // from being lost.
    d.day = static_cast<int>((seq - 1) * 365 / ctx_.options.invoices);
    ChooseCompany(d);
    ChooseAddressee(d);
    ChooseCategory(d);
    ChooseState(d);
    AddLines(d);
    AddServices(d);
    SumLines(d);
    AddDiscounts(d);
    ChooseFreight(d);
    WriteOrder(d);
    WriteInvoice(d);
    WriteReturn(d);
    Incidents(d);
    if (d.cliente && d.pedido && (d.situacao == "I" || d.situacao == "G") && d.valor_total > 0) {
      receivables_.Titles(d.seq, *d.ov, d.empresa, *d.cliente, *d.pedido, d.numero,
                          d.especie_cobranca, d.valor_total, d.day);
    }
  }

  // Writes three fixed rows that do not depend on the invoices drawn and use no random draws.
  void Inconsistencies() {
    auto ic = Table("VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO",
                    {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"});
    std::string longa =
        "Lançamento contábil não gerado: a conta de contrapartida do histórico padrão 120 "
        "(VENDAS A PRAZO) não está cadastrada no plano de contas vigente da empresa. ";
    // Overshoots 600 and is then cut back, so the description has exactly that length however the
    // texts above are worded.
    while (longa.size() < 600) {
      longa +=
          "Verifique o cadastro do plano de contas, o histórico padrão e o vínculo com a "
          "natureza de operação antes de reprocessar a integração contábil. ";
    }
    longa.resize(600);
    // Document 100 is the number ChooseCompany gives to the first invoice of company 1.
    ic.Insert(1, Date(300), 1, "NOTA FISCAL SAIDA", "100", longa);
    ic.Insert(1, Date(300), 2, "TITULO A RECEBER", "10001",
              "Título sem espécie de cobrança: conta de contrapartida não definida.");
    ic.Insert(1, Date(301), 3, "BAIXA TITULO", "10001",
              "Conta caixa do tipo de baixa LIQ não "
              "cadastrada.");
  }

 private:
  // Opens the inserters that stay open for the run. Insert passes values by position, so a column
  // added or moved here needs the same change in the matching Insert call.
  void CreateTables() {
    nota_ = NewTable("VORNA_MAT.NOTA_SAIDA", {"SEQUENCIAL_NOTA_SAIDA",
                                              "NOTA_SAIDA",
                                              "CODIGO_EMPRESA",
                                              "ESPECIE",
                                              "SERIE",
                                              "SEQUENCIAL_PEDIDO",
                                              "SEQUENCIAL_CATEGORIA_PEDIDO",
                                              "SEQUENCIAL_NATUREZA",
                                              "CODIGO_CLIENTE",
                                              "CODIGO_FORNECEDOR",
                                              "UF",
                                              "DATA_EMISSAO",
                                              "DATA_SAIDA",
                                              "SITUACAO",
                                              "DATA_CANCELAMENTO",
                                              "USUARIO_CANCELAMENTO",
                                              "TOTAL_PRODUTOS",
                                              "DESCONTO_VALOR",
                                              "FRETE",
                                              "DESPESAS_ACESSORIAS",
                                              "BASE_ICMS_SUBSTITUICAO",
                                              "IMPOSTO_ICMS_SUBSTITUICAO",
                                              "VALOR_TOTAL_IPI",
                                              "VALOR_TOTAL",
                                              "QUANTIDADE_VOLUMES",
                                              "ESPECIE_VOLUMES",
                                              "MARCA",
                                              "PESO_BRUTO",
                                              "PESO_LIQUIDO",
                                              "PRORROGACAO_VENCIMENTO",
                                              "SEQUENCIAL_ROMANEIO",
                                              "ORDEM_CARREGAMENTO",
                                              "SEQUENCIAL_TRANSPORTADORA",
                                              "TIPO_FRETE",
                                              "ORIGEM",
                                              "SELO_FISCAL",
                                              "OBSERVACOES",
                                              "OBSERVACOES_CORPO"});
    item_ = NewTable(
        "VORNA_VEN.ITEM_SAIDA_PRODUTO",
        {"SEQUENCIAL_ITEM_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_PRODUTO",
         "TIPO_UNIDADE_MEDIDA", "QUANTIDADE", "PESO", "VALOR_UNITARIO", "DESCONTO", "VALOR_TOTAL",
         "ALIQUOTA_ICMS", "ALIQUOTA_IPI", "VALOR_IPI", "SEQUENCIAL_NATUREZA"});
    pedido_ = NewTable("VORNA_VEN.PEDIDO",
                       {"SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_EMPRESA", "CODIGO_CLIENTE",
                        "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA",
                        "SEQUENCIAL_CATEGORIA_PEDIDO", "ID_REGIAO_VENDA", "SEQUENCIAL_TABELA_PRECO",
                        "DATA_PEDIDO", "REVENDEDOR", "DESCONTO_PROMOCIONAL", "DESCONTO_CONCEDIDO"});
    romaneio_ =
        NewTable("VORNA_VEN.ROMANEIO",
                 {"SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "DATA_ROMANEIO", "CODIGO_MOTORISTA",
                  "ID_SETOR_ENTREGA", "SEQUENCIAL_TRANSPORTADORA", "PLACA_VEICULO"});
    desconto_ = NewTable(
        "VORNA_MAT.NOTA_SAIDA_DESCONTO",
        {"SEQUENCIAL_NOTA_SAIDA_DESCONTO", "SEQUENCIAL_NOTA_SAIDA", "TIPO", "PERCENTUAL", "VALOR"});
    servico_ =
        NewTable("VORNA_MAT.ITEM_NOTA_SERVICO",
                 {"SEQUENCIAL_ITEM_NOTA_SERVICO", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_PRODUTO",
                  "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "CODIGO_SITUACAO_TRIBUTARIA", "QUANTIDADE",
                  "PESO", "VALOR_UNITARIO", "VALOR_TOTAL"});
    devolucao_ =
        NewTable("VORNA_VEN.DEVOLUCAO_CLIENTE_NOTA",
                 {"SEQUENCIAL_DEVOLUCAO", "SEQUENCIAL_NOTA_SAIDA", "DATA_DEVOLUCAO", "MOTIVO"});
    boletim_ = NewTable("VORNA_VEN.BOLETIM_OCORRENCIA",
                        {"ID_BOLETIM_OCORRENCIA", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_ROMANEIO",
                         "DOCUMENTO", "TIPO", "ID_HISTORICO_OCORRENCIA", "DESCONTO", "ACRESCIMO",
                         "ESTOQUE_ATUALIZADO", "DATA_OCORRENCIA", "USUARIO", "OBSERVACAO"});
    item_boletim_ = NewTable("VORNA_VEN.ITEM_BOLETIM_OCORRENCIA",
                             {"ID_ITEM_BOLETIM_OCORRENCIA", "ID_BOLETIM_OCORRENCIA",
                              "SEQUENCIAL_PRODUTO", "QUANTIDADE", "PESO", "VALOR_UNITARIO"});
  }

  // Returns the company's open load, starting a new one when the old is full or the day has
  // changed. If 4 is drawn as its size, four invoices of that day share the key and get ordem 1 to
  // 4. The reference points into loads_, so a later call for the same company changes what it
  // shows.
  Load& CurrentLoad(int empresa, int day) {
    Load& l = loads_[empresa];
    if (l.remaining <= 0 || l.day != day) {
      l.seq = ++next_romaneio_;
      l.day = day;
      // Counts the invoice that opens the load too, since the decrement below runs for it as well.
      l.remaining = static_cast<int>(rng_.Between(3, 10));
      l.ordem = 0;
      l.transportadora.reset();
      // Carrier 8, the owner-driver, is outside this range and reaches an invoice only through a
      // case.
      if (rng_.Chance(75)) l.transportadora = rng_.Between(1, 7);
      // The load's row is written when it opens, ahead of the invoices that refer to it.
      romaneio_->Insert(l.seq, empresa, Date(day), rng_.Between(1, 15), rng_.Between(1, 10),
                        l.transportadora, MakePlate(rng_));
    }
    --l.remaining;
    ++l.ordem;
    return l;
  }

  // The product list must not be empty, as the index range ends at its size minus one.
  const Product& RandomProduct() {
    return ctx_.products[static_cast<size_t>(
        rng_.Between(0, static_cast<std::int64_t>(ctx_.products.size()) - 1))];
  }

  // Type 'P' is priced by weight, other types by quantity. Grams and thousandths of a unit are
  // both thousandths of what the price refers to, so LineTotalCents takes either.
  Line MakeLine(const Product& p, int regiao, int natureza, std::int64_t discount_bp) {
    const Material& m = *p.material;
    Line l{&p, 0, 0, 0, discount_bp, 0, IcmsRate(m.grupo, regiao), natureza};
    // Weight factor from 0.92 to 1.08; a draw of 80 gives exactly 1.00. Lines sold by quantity
    // ignore it, yet it is drawn for them too, and moving it into the branch would shift the later
    // draws.
    const double noise = 0.92 + static_cast<double>(rng_.Between(0, 160)) / 1000.0;
    if (m.tipo == 'P') {
      const std::int64_t pieces = rng_.Between(1, p.per_box_one ? 40 : 12);
      l.quantidade_milli = pieces * 1000;
      l.peso_grams =
          static_cast<std::int64_t>(std::llround(pieces * p.caixa * m.peso_medio * noise * 1000));
      // Between 95 and 105 percent of the list price, cut to whole cents: 1000 cents with a draw
      // of 3 gives 1000 * 98 / 100 = 980.
      l.preco_cents = m.preco_centavos * (95 + rng_.Between(0, 10)) / 100;
      l.total_cents = LineTotalCents(l.preco_cents, l.peso_grams, discount_bp);
    } else {
      const std::int64_t units = p.per_box_one ? rng_.Between(6, 240) : rng_.Between(1, 30);
      l.quantidade_milli = units * 1000;
      l.peso_grams = static_cast<std::int64_t>(std::llround(units * p.caixa * m.peso_medio * 1000));
      // The price is for a whole box. At 250 cents a piece, 12 to a box and a draw of 5, it comes
      // to 3000 cents.
      l.preco_cents = m.preco_centavos * p.caixa * (95 + rng_.Between(0, 10)) / 100;
      l.total_cents = LineTotalCents(l.preco_cents, l.quantidade_milli, discount_bp);
    }
    return l;
  }

  void ChooseCompany(Draft& d) {
    // The second draw happens only when the first fails, so companies 2 and 3 share the remaining
    // 30 percent at about 20 to 10.
    d.empresa = rng_.Chance(70) ? 1 : (rng_.Chance(66) ? 2 : 3);
    // Zero keeps the drawn company.
    if (d.ov->empresa) d.empresa = d.ov->empresa;
    // Each company numbers its own invoices, starting at 100. This has to follow the override, or
    // the number would be counted for the wrong company.
    d.numero = ++numero_nota_[d.empresa] + 99;
  }

  // Fills either the supplier or the customer, never both. Later steps tell the two kinds apart by
  // this: without a customer there is no order and no receivable.
  void ChooseAddressee(Draft& d) {
    if (d.ov->supplier) {
      // The range matches the twenty suppliers that SeedParties adds.
      const Customer& f = ctx_.suppliers[static_cast<size_t>(rng_.Between(0, 19))];
      d.fornecedor = f.codigo;
      d.uf = f.uf;
      d.regiao = f.regiao;
    } else {
      // Starts at 5 to skip the five fixed customers, which are reached only through a case.
      size_t idx = static_cast<size_t>(
          rng_.Between(5, static_cast<std::int64_t>(ctx_.customers.size()) - 1));
      // The override is a zero-based position in the list, not a customer code; position 0 is
      // customer 1. A negative value keeps the draw.
      if (d.ov->customer >= 0) idx = static_cast<size_t>(d.ov->customer);
      const Customer& c = ctx_.customers[idx];
      d.cliente = c.codigo;
      d.uf = c.uf;
      d.regiao = c.regiao;
    }
    const Company& company = kCompanies[static_cast<size_t>(d.empresa - 1)];
    // A missing state and "EX" both count as not interstate; ChooseCategory gives "EX" its own
    // nature afterwards.
    d.interestadual = d.uf && *d.uf != company.uf && *d.uf != "EX";
  }

  // Category and nature of operation.
  void ChooseCategory(Draft& d) {
    // A case that names no category leaves it empty on purpose of the column, while the nature
    // below falls back to category 1.
    if (!d.fixed) {
      const auto r = rng_.Between(0, 99);
      // Out of 100 values, 85 give category 1, 5 give category 2 and 10 give category 4.
      d.categoria = r < 85 ? 1 : (r < 90 ? 2 : 4);
    } else if (d.ov->categoria) {
      d.categoria = d.ov->categoria;
    }
    // Categories count from 1 and must not exceed the five rows of the table. Category 4 reads the
    // row {6, 7}: 6 within the state, 7 to another.
    const auto& by_category = kNatureza[static_cast<size_t>(d.categoria.value_or(1) - 1)];
    d.natureza = d.interestadual ? by_category[1] : by_category[0];
    // Comes last because it replaces whatever the table gave.
    if (d.uf && *d.uf == "EX") d.natureza = 9;
  }

  // A case keeps the state it names. Other invoices draw from a thousand values: 40 give G, 50 C,
  // 10 R, 5 P and the remaining 895 I.
  void ChooseState(Draft& d) {
    d.situacao = d.ov->situacao;
    if (!d.fixed) {
      const auto r = rng_.Between(0, 999);
      d.situacao = r < 40 ? "G" : (r < 90 ? "C" : (r < 100 ? "R" : (r < 105 ? "P" : "I")));
    }
  }

  // The product of line k of n: drawn, unless the case or a long invoice decides it.
  const Product* LineProduct(const Draft& d, int k, int n_items) {
    // Drawn even when a rule below replaces it, so the number of draws per line does not depend on
    // the rule.
    const Product* p = &RandomProduct();
    const auto& products = ctx_.products;
    // Walks through the list by position, so a long invoice repeats a product only once the list
    // is used up.
    if (n_items >= 20) p = &products[static_cast<size_t>(k) % products.size()];
    if (d.ov->products == ProductPick::kAbovePauta) {
      std::vector<const Product*> above;
      for (const auto& q : products) {
        if (q.above_pauta) above.push_back(&q);
      }
      p = above[static_cast<size_t>(k) % above.size()];
    }
    // Affects only the first two lines; from the third on the earlier choice stands.
    if (d.ov->products == ProductPick::kWithoutAccount && k < 2) {
      std::vector<const Product*> sem;
      for (const auto& q : products) {
        if (q.sem_conta) sem.push_back(&q);
      }
      p = sem[static_cast<size_t>(k) % sem.size()];
    }
    return p;
  }

  void AddLines(Draft& d) {
    // Taking the smaller of two draws favours short invoices and keeps the count between 1 and 6.
    int n_items = static_cast<int>(std::min<std::int64_t>(rng_.Between(1, 6), rng_.Between(1, 9)));
    // Zero is a valid override and gives an invoice without item lines; a negative value keeps the
    // draw.
    if (d.ov->items >= 0) n_items = d.ov->items;
    for (int k = 0; k < n_items; ++k) {
      const Product* p = LineProduct(d, k, n_items);
      std::int64_t disc = 0;
      if (rng_.Chance(8)) disc = rng_.Pick(std::vector<std::int64_t>{250, 500, 1000});
      // Drops the line discount after its draw; these invoices get the "SF" discount in
      // AddDiscounts instead.
      if (d.ov->suframa) disc = 0;
      Line l = MakeLine(*p, d.regiao, d.natureza, disc);
      if (d.ov->products == ProductPick::kAbovePauta) {  // sold below the guideline price
        const std::int64_t price = p->pauta_cents * 90 / 100;
        l.preco_cents = price;
        // MakeLine computed the total from the price it drew, so it is worked out again here, by
        // weight or by quantity as there. A guideline price of 1000 cents sells at 900.
        l.total_cents = LineTotalCents(
            price, p->material->tipo == 'P' ? l.peso_grams : l.quantidade_milli, l.desconto_bp);
      }
      // The third line takes the natures of category 2 whatever the invoice's own category is. The
      // case needs at least three lines for this to show.
      if (d.ov->bonus_line && k == 2) l.natureza = d.interestadual ? 4 : 3;
      d.lines.push_back(l);
    }
  }

  void AddServices(Draft& d) {
    if (d.ov->services != ServiceLines::kNone || (!d.fixed && rng_.Chance(2))) {
      d.services.push_back({std::nullopt, "FRETE REFRIGERADO - ENTREGA EXPRESSA", 18000});
      // An invoice that got here by the draw still has kNone in its overrides, so it receives both
      // service lines.
      if (d.ov->services != ServiceLines::kFreightOnly) {
        d.services.push_back(
            {ctx_.products[0].seq,
             "SERVIÇO DE DESOSSA E PORCIONAMENTO CONFORME FICHA TÉCNICA DO CLIENTE, COM "
             "EMBALAGEM A VÁCUO INDIVIDUAL, ETIQUETAGEM COM PESO E DATA DE VALIDADE, "
             "CONGELAMENTO RÁPIDO EM TÚNEL A -30 GRAUS E PALETIZAÇÃO EM ESTRADOS PADRÃO PBR "
             "PARA ENTREGA NO CENTRO DE DISTRIBUIÇÃO DO CLIENTE, CONFORME CONTRATO VIGENTE",
             45000});
      }
    }
  }

  // Totals of the lines; company 3 charges IPI on processed goods.
  static void SumLines(Draft& d) {
    for (const auto& l : d.lines) {
      d.total_produtos += l.total_cents;
      d.peso += l.peso_grams;
      // Each piece of type 'P' is one volume; other goods go twelve units to a volume, rounded up.
      // So 24 units make 2 volumes and 30 units make 3.
      d.volumes += l.product->material->tipo == 'P' ? l.quantidade_milli / 1000
                                                    : (l.quantidade_milli / 1000 + 11) / 12;
    }
    // Services raise the goods total, and so the base of the percentage discounts, but add no
    // weight, volumes or IPI.
    for (const auto& s : d.services) d.total_produtos += s.total_cents;
    d.imprime_ipi = d.empresa == 3;
    for (const auto& l : d.lines) {
      // 500 basis points must agree with the 5.0 that WriteInvoice puts in the rate column.
      const std::int64_t v =
          d.imprime_ipi && l.product->material->grupo == 4 ? PercentOfCents(l.total_cents, 500) : 0;
      // Added for zero amounts too, because WriteInvoice reads this list by line index.
      d.ipi_lines.push_back(v);
      d.ipi += v;
    }
  }

  // Each percentage is taken from the full goods total, not from what earlier discounts leave.
  // With all_discounts and a total of 100000 cents, the sum is 3000 + 1500 + 2500 + 1000 = 8000.
  void AddDiscounts(Draft& d) {
    auto& discounts = d.discounts;
    const std::int64_t total = d.total_produtos;
    if (d.ov->suframa) {
      // Turns a rate in percent into basis points: 7.0 becomes 700.
      const std::int64_t bp = static_cast<std::int64_t>(IcmsRate(1, d.regiao) * 100);
      discounts.push_back({"SF", bp, PercentOfCents(total, bp)});
    }
    if (d.ov->all_discounts) {
      discounts.push_back({"PR", 300, PercentOfCents(total, 300)});
      discounts.push_back({"ES", 150, PercentOfCents(total, 150)});
      discounts.push_back({"CO", 0, 2500});
      discounts.push_back({"TR", 100, PercentOfCents(total, 100)});
    } else if (!d.fixed && rng_.Chance(3)) {
      discounts.push_back({"PR", 200, PercentOfCents(total, 200)});
    }
    for (const auto& x : discounts) d.desconto_total += x.cents;
  }

  // Freight type, load and carrier; supplier invoices travel without a load.
  void ChooseFreight(Draft& d) {
    d.tipo_frete = rng_.Chance(35) ? "C" : "F";
    // A zero character means the case does not fix the freight type.
    if (d.ov->tipo_frete) d.tipo_frete = std::string(1, d.ov->tipo_frete);
    // Type "C" costs 12 cents a kilo, rounded to the nearest cent, plus 1500. For 250000 grams
    // that is 3000 + 1500 = 4500 cents.
    d.frete = d.tipo_frete == "C" ? (d.peso * 12 + 500) / 1000 + 1500 : 0;
    // Customer invoices with a case always join a load. The tests stop early, so neither these nor
    // supplier invoices use up a draw.
    if (!d.ov->supplier && (d.fixed || rng_.Chance(88))) {
      Load& l = CurrentLoad(d.empresa, d.day);
      d.romaneio = l.seq;
      d.ordem = l.ordem;
      d.transportadora = l.transportadora;
    }
    // Changes the carrier on the invoice only; the load and its row keep their own.
    switch (d.ov->carrier) {
      case CarrierPick::kFromLoad:
        break;
      case CarrierPick::kOwnerDriver:
        d.transportadora = 8;
        break;
      case CarrierPick::kNone:
        d.transportadora.reset();
        break;
      case CarrierPick::kFirstIfNone:
        if (!d.transportadora) d.transportadora = 1;
        break;
    }
    // Needs the sums, discounts and freight to be final: 100000 - 8000 + 4500 with no IPI gives
    // 96500 cents.
    d.valor_total = d.total_produtos - d.desconto_total + d.frete + d.ipi;
  }

  void WriteOrder(Draft& d) {
    d.especie_cobranca = rng_.Chance(70) ? 1 : rng_.Between(2, 4);
    // Replaces the value after its draw, and before the order row and the receivables use it.
    if (d.ov->settled_titles) d.especie_cobranca = 1;  // bank slips: remittances
    std::optional<double> desc_promo, desc_conc;
    if (d.ov->order_discounts) {
      desc_promo = 3.0;
      desc_conc = 1.5;
    } else if (!d.fixed && rng_.Chance(5)) {
      desc_promo = 2.0;
    }
    // Supplier invoices get no order, so pedido stays empty, which also keeps Invoice from making
    // receivables for them.
    if (d.cliente) {
      const std::int64_t seq = d.seq;
      const int day = d.day;
      // The order reuses the invoice's sequence number as its key, so one invoice has at most one
      // order.
      d.pedido = seq;
      // Invoice 7 gets order number 50007. The order is dated up to three days before the invoice,
      // but not before day 0.
      pedido_->Insert(seq, 50000 + seq, d.empresa, *d.cliente, rng_.Between(1, 12),
                      d.especie_cobranca, d.categoria, rng_.Between(1, 7), 1,
                      Date(std::max(0, day - static_cast<int>(rng_.Between(0, 3)))),
                      rng_.Chance(10) ? 1 : 0, desc_promo, desc_conc);
    }
  }

  // Writes the header row first, then the items, services and discounts that carry its key. The
  // draft is read only; the remaining random values go straight into the rows.
  void WriteInvoice(const Draft& d) {
    // Observations.
    std::optional<std::string> obs_corpo, obs;
    if (d.ov->long_observation) {
      obs_corpo =
          "MERCADORIA TRANSPORTADA SOB REFRIGERAÇÃO ENTRE 0 E 4 GRAUS CELSIUS.\r\n"
          "ENTREGA AGENDADA COM O SETOR DE RECEBIMENTO DO CLIENTE - HORÁRIO DAS 6H ÀS 11H.\r\n"
          "NÃO ACEITAMOS DEVOLUÇÃO DE PRODUTOS RESFRIADOS APÓS A CONFERÊNCIA NO ATO DA "
          "ENTREGA; EVENTUAIS DIVERGÊNCIAS DEVEM SER ANOTADAS NO CANHOTO DESTA NOTA FISCAL E "
          "COMUNICADAS AO REPRESENTANTE EM ATÉ 24 HORAS.\r\n"
          "PEDIDO DO CLIENTE Nº 4521/2026 - COMPRADOR: SR. ADEMIR.\r\n"
          "DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL? NÃO. "
          "PAGAMENTO EM BOLETO BANCÁRIO; APÓS O VENCIMENTO COBRAR MULTA DE 2% E JUROS DE 1% "
          "AO MÊS.";
      obs = "ENTREGAR NA DOCA 3";
    } else if (!d.fixed && rng_.Chance(15)) {
      obs_corpo = "PEDIDO DO CLIENTE Nº " + std::to_string(rng_.Between(1000, 9999));
    }

    const int day = d.day;
    const std::string& situacao = d.situacao;
    std::optional<std::string> cancel_date, cancel_user;
    // C and R always get a cancellation date and user; cancel_stamp adds them to an invoice in
    // another state.
    if (situacao == "C" || situacao == "R" || d.ov->cancel_stamp) {
      cancel_date = Date(day, 16, 42, 10);
      cancel_user = situacao == "R" ? "SEFAZ.RETORNO" : "MARIA.SOUZA";
    }

    std::string origem = d.ov->origem;
    if (!d.fixed) {
      const auto r = rng_.Between(0, 9);
      // Seven of ten values give "A", two "M" and one "B".
      origem = r < 7 ? "A" : (r < 9 ? "M" : "B");
    }

    const std::string emissao = d.ov->emission_time ? Date(day, 15, 47, 0) : Date(day);
    // Leaves the same day or the next, capped so that an invoice of day 364 does not run past the
    // seeded year.
    const std::string saida = Date(std::min(day + static_cast<int>(rng_.Between(0, 1)), 364));
    std::optional<std::string> especie_volumes = "CAIXAS";
    if (rng_.Chance(10)) especie_volumes.reset();
    const int empresa = d.empresa;
    const std::int64_t seq = d.seq;
    std::optional<std::string> selo;
    // Only company 3 has a seal, in line with its sales parameters in SeedParties; it is built
    // from the sequence number, so no two are equal.
    if (empresa == 3) selo = "SF" + Pad(seq, 9);

    // Values follow the column order in CreateTables. The three zeros are the accessory expenses
    // and the base and amount of the ICMS substitution. Gross weight adds 600 grams per volume:
    // 50000 grams in 10 volumes become 56000.
    nota_->Insert(
        seq, d.numero, empresa, "NF", "1", d.pedido, d.categoria, d.natureza, d.cliente,
        d.fornecedor, d.uf, emissao, saida, situacao, cancel_date, cancel_user,
        Money(d.total_produtos), Money(d.desconto_total), Money(d.frete), 0.0, 0.0, 0.0,
        Money(d.ipi), Money(d.valor_total), d.volumes, especie_volumes,
        std::string(empresa == 1 ? "VALE DO TAQUARI" : (empresa == 2 ? "SERRA AZUL" : "SELMURO")),
        Kilos(d.peso + d.volumes * 600), Kilos(d.peso), rng_.Chance(5) ? 7 : 0, d.romaneio, d.ordem,
        d.transportadora, d.tipo_frete, origem, selo, obs, obs_corpo);

    for (size_t k = 0; k < d.lines.size(); ++k) {
      const Line& l = d.lines[k];
      std::optional<double> ipi_rate;
      // Stays null, not zero, on lines that carry no IPI.
      if (d.imprime_ipi && l.product->material->grupo == 4) ipi_rate = 5.0;
      item_->Insert(++next_item_, seq, l.product->seq, std::string(1, l.product->material->tipo),
                    Kilos(l.quantidade_milli), Kilos(l.peso_grams), Money(l.preco_cents),
                    static_cast<double>(l.desconto_bp) / 100.0, Money(l.total_cents), l.aliquota,
                    ipi_rate, Money(d.ipi_lines[k]), l.natureza);
      ++ctx_.stats.items;
    }
    // A service is written as quantity 1 without weight, so its unit price equals its total.
    for (const auto& s : d.services) {
      servico_->Insert(++next_servico_, seq, s.produto, s.descricao, "SV", "090", 1.0, 0.0,
                       Money(s.total_cents), Money(s.total_cents));
    }
    for (const auto& x : d.discounts) {
      desconto_->Insert(++next_desconto_, seq, x.tipo,
                        x.percent_bp
                            ? std::optional<double>(static_cast<double>(x.percent_bp) / 100.0)
                            : std::nullopt,
                        Money(x.cents));
    }
  }

  void WriteReturn(const Draft& d) {
    if (d.ov->returned || (d.situacao == "I" && !d.fixed && rng_.Chance(1))) {
      devolucao_->Insert(++next_devolucao_, d.seq, Date(std::min(d.day + 3, 364)),
                         "DEVOLUÇÃO TOTAL - CLIENTE RECUSOU A MERCADORIA");
    }
  }

  // Writes at most one report per invoice, and for types PA and TR also item rows. ChooseFreight
  // must have run, as the report repeats the load's key.
  void Incidents(const Draft& d) {
    const std::int64_t seq = d.seq;
    const auto& romaneio = d.romaneio;
    const auto& lines = d.lines;
    const int day = d.day;
    std::vector<std::string> tipos;
    // A case either names its incident or has none; it never gets a drawn one.
    if (d.fixed) {
      if (d.ov->incident) tipos = {d.ov->incident};
    } else if (rng_.Chance(2) && !lines.empty()) {
      tipos = {rng_.Pick(std::vector<std::string>{"PA", "TR", "CA", "FO"})};
    }
    for (const auto& tipo : tipos) {
      const std::int64_t id = ++next_boletim_;
      const bool with_items = (tipo == "PA" || tipo == "TR") && !lines.empty();
      std::optional<double> desconto, acrescimo;
      // CA and ES carry no discount, and only TR and FO carry a surcharge; the other columns stay
      // null.
      if (tipo != "CA" && tipo != "ES") desconto = Money(rng_.Between(500, 25000));
      if (tipo == "TR" || tipo == "FO") acrescimo = Money(rng_.Between(0, 5000));
      boletim_->Insert(id, seq, romaneio, "BO-" + Pad(id, 6), tipo, rng_.Between(1, 6), desconto,
                       acrescimo, with_items ? 1 : 0, Date(std::min(day + 2, 364), 10, 15, 0),
                       "LOGISTICA",
                       tipo == "ES" ? "ESTORNO TOTAL DA NOTA: CLIENTE FECHADO NA ENTREGA"
                                    : "OCORRÊNCIA REGISTRADA PELO MOTORISTA NO RETORNO DA ROTA");
      if (with_items) {
        // At most the first two lines of the invoice are reported.
        for (size_t k = 0; k < std::min<size_t>(2, lines.size()); ++k) {
          const Line& l = lines[k];
          // Half the quantity, cut to whole units but at least one: 5000 thousandths give 2000,
          // and 1000 still gives 1000. The weight is simply halved.
          item_boletim_->Insert(
              ++next_item_boletim_, id, l.product->seq,
              Kilos(std::max<std::int64_t>(1000, l.quantidade_milli / 2000 * 1000)),
              Kilos(l.peso_grams / 2), Money(l.preco_cents));
        }
      }
    }
  }

  ReceivableSeeder receivables_;
  std::map<std::int64_t, SeedCase> cases_;
  // Last number used per company, less the offset of 99; a company not seen yet starts from zero.
  std::map<int, std::int64_t> numero_nota_;
  std::map<int, Load> loads_;
  // Raised just before each insert, so keys start at 1 and keep rising across invoices.
  std::int64_t next_item_ = 0, next_romaneio_ = 0, next_desconto_ = 0, next_servico_ = 0,
               next_devolucao_ = 0, next_boletim_ = 0, next_item_boletim_ = 0;
  std::unique_ptr<TableInserter> nota_, item_, pedido_, romaneio_, desconto_, servico_, devolucao_,
      boletim_, item_boletim_;
};

}  // namespace

// Needs SeedParties and the products to have run on the same context. Ascending order matters:
// days then never go back, so CurrentLoad closes each company's load once. With zero invoices the
// loop does nothing, but the inconsistency rows are still written.
void SeedInvoices(SeedContext& ctx) {
  InvoiceSeeder invoices(ctx);
  for (std::int64_t i = 1; i <= ctx.options.invoices; ++i) invoices.Invoice(i);
  invoices.Inconsistencies();
}

}  // namespace vorna::hostdb::seed
