// Receivables of the seeded invoices.
#include "host/db/seed_receivables.h"

#include <algorithm>
#include <optional>
#include <string>

namespace vorna::hostdb::seed {

// Writes the receivables of one invoice per call of Titles: the title, its settlement, its link to
// order and invoice, and its bank instructions. Remessa supplies the remittance that an
// instruction belongs to. The key counters and the remittance map live in the object, so one
// instance must serve all invoices of a run, or numbers would repeat.
ReceivableSeeder::ReceivableSeeder(SeedContext& ctx) : SeedStage(ctx) {
  titulo_ =
      NewTable("VORNA_FIN.TITULO_RECEBER",
               {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "NUMERO_TITULO",
                "NUMERO_TITULO_BANCO", "ID_ESPECIE_TITULO", "ID_ESPECIE_COBRANCA", "DATA_EMISSAO",
                "DATA_VENCIMENTO", "VALOR", "CODIGO_TIPO_BAIXA", "DATA_BAIXA"});
  baixa_ =
      NewTable("VORNA_FIN.BAIXA_TITULO_RECEBER", {"SEQUENCIAL_BAIXA", "SEQUENCIAL_TITULO_RECEBER",
                                                  "DATA_BAIXA", "VALOR", "CODIGO_TIPO_BAIXA"});
  relacao_ = NewTable("VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER",
                      {"SEQUENCIAL_RELACIONAMENTO", "SEQUENCIAL_TITULO_RECEBER",
                       "SEQUENCIAL_PEDIDO", "SEQUENCIAL_NOTA_SAIDA"});
  instrucao_ = NewTable("VORNA_FIN.INSTRUCAO_TITULO",
                        {"SEQUENCIAL_INSTRUCAO_RECEBER", "SEQUENCIAL_TITULO_RECEBER",
                         "CODIGO_INSTRUCAO", "DESCRICAO", "DATA_INSTRUCAO", "SEQUENCIAL_REMESSA"});
  remessa_ = NewTable("VORNA_FIN.REMESSA",
                      {"SEQUENCIAL_REMESSA", "NUMERO_REMESSA", "CODIGO_BANCO", "DATA_ENVIO"});
}

void ReceivableSeeder::Titles(std::int64_t seq, const CaseOverrides& ov, int empresa,
                              std::int64_t cliente, std::int64_t pedido, std::int64_t numero,
                              std::int64_t especie_cobranca, std::int64_t valor_total, int day) {
  // Kind 1 is the one that can be split into parts, gets a bank number and has instructions; other
  // kinds give one title unless the override below asks for three.
  int parcelas = especie_cobranca == 1 ? static_cast<int>(rng_.Between(1, 3)) : 1;
  if (ov.settled_titles) parcelas = 3;
  const int end_day = 364;
  for (int k = 1; k <= parcelas; ++k) {
    const std::int64_t t = ++next_titulo_;
    std::int64_t valor = valor_total / parcelas;
    // The last part takes what the division left over, so the parts add up to the total: 10000
    // cents in three give 3333, 3333 and 3334.
    if (k == parcelas) valor = valor_total - valor * (parcelas - 1);
    const int due = day + 28 * k;
    std::string numero_titulo = std::to_string(numero) + Pad(k, 2);
    if (ov.unnumbered_titles)
      numero_titulo = "P" + std::to_string(50000 + pedido) + "-" + std::to_string(k);
    std::optional<std::int64_t> cobranca = especie_cobranca;
    if (ov.last_without_collection && k == parcelas) cobranca.reset();
    // Settlements: most titles due long ago are paid, some partly.
    int settle = 0;  // 0 open, 1 paid, 2 partly
    if (ov.settled_titles) {
      // Fixes one title of each state regardless of its due date: the first paid, the second
      // partly paid, the third open.
      settle = k == 1 ? 1 : (k == 2 ? 2 : 0);
    } else if (due < end_day - 5) {
      // Out of ten values, 0 to 7 mean paid, 8 partly paid and 9 still open.
      const auto r = rng_.Between(0, 9);
      settle = r < 8 ? 1 : (r < 9 ? 2 : 0);
    }
    std::optional<std::string> tipo_baixa, data_baixa;
    if (settle == 1) {
      tipo_baixa = "LIQ";
      // The cap matters for the forced case, whose due date may lie beyond the last day of the
      // data.
      data_baixa = Date(std::min(due + static_cast<int>(rng_.Between(-3, 4)), end_day));
    }
    std::optional<std::string> banco;
    if (especie_cobranca == 1) banco = "0001" + rng_.Digits(8);
    titulo_->Insert(t, empresa, cliente, numero_titulo, banco, 1, cobranca, Date(day), Date(due),
                    Money(valor), tipo_baixa, data_baixa);
    ++ctx_.stats.titles;
    if (settle == 1) {
      baixa_->Insert(++next_baixa_, t, *data_baixa, Money(valor), "LIQ");
    } else if (settle == 2) {
      // A partial payment gets a settlement row of half the value, rounded down, while the title
      // itself keeps its settlement columns empty.
      baixa_->Insert(++next_baixa_, t, Date(std::min(due, end_day)), Money(valor / 2), "PAR");
    }
    std::optional<std::int64_t> rel_nota = seq;
    if (ov.title_without_invoice) rel_nota.reset();
    relacao_->Insert(++next_relacao_, t, pedido, rel_nota);
    if (especie_cobranca == 1) {
      instrucao_->Insert(++next_instrucao_, t, "01", "ENTRADA DE TÍTULO", Date(day),
                         Remessa(empresa, day));
      // The draw stands first, so it is consumed even when the override already decides the
      // result; swapping the operands would change the numbers drawn later.
      if (rng_.Chance(15) || ov.settled_titles) {
        const int d2 = std::min(day + 10, end_day);
        instrucao_->Insert(++next_instrucao_, t, "06", "ALTERAÇÃO DE VENCIMENTO", Date(d2),
                           Remessa(empresa, d2));
        if (rng_.Chance(30) || ov.settled_titles) {
          // A protest follows just from a changed due date, and carries no remittance.
          instrucao_->Insert(++next_instrucao_, t, "09", "PROTESTAR",
                             Date(std::min(d2 + 5, end_day)), Null{});
        }
      }
    }
  }
}

std::int64_t ReceivableSeeder::Remessa(int empresa, int day) {
  // Company and day share one integer, unique while day stays below 100000: company 2 on day 40
  // gives 200040.
  const int key = empresa * 100000 + day;
  auto it = remessas_.find(key);
  if (it != remessas_.end()) return it->second;
  // Taken from the map size before the new entry is stored, so the first remittance gets 1.
  // NUMERO_REMESSA counts separately per company, in order of first use and not of date, since an
  // instruction ten days ahead can open its remittance early.
  const std::int64_t seq = static_cast<std::int64_t>(remessas_.size()) + 1;
  remessa_->Insert(
      seq, ++numero_remessa_[empresa], empresa == 2 ? "001" : "041",
      day + 1 <= 364 ? std::optional<std::string>(Date(day + 1, 8, 30)) : std::nullopt);
  remessas_[key] = seq;
  return seq;
}

}  // namespace vorna::hostdb::seed
