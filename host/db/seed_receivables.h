// Receivables of the seeded invoices: titles in parts, their settlements, the links to
// order and invoice, and the bank instructions grouped into daily remittances.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "host/db/seed_cases.h"
#include "host/db/seed_common.h"

namespace vorna::hostdb::seed {

class ReceivableSeeder : public SeedStage {
 public:
  explicit ReceivableSeeder(SeedContext& ctx);

  // The titles of one invoice worth valor_total cents, issued on day.
  void Titles(std::int64_t seq, const CaseOverrides& ov, int empresa, std::int64_t cliente,
              std::int64_t pedido, std::int64_t numero, std::int64_t especie_cobranca,
              std::int64_t valor_total, int day);

 private:
  // The remittance of a company's instructions of one day, made on first use.
  std::int64_t Remessa(int empresa, int day);

  std::unique_ptr<TableInserter> titulo_, baixa_, relacao_, instrucao_, remessa_;
  std::map<int, std::int64_t> numero_remessa_;
  std::map<int, std::int64_t> remessas_;
  std::int64_t next_titulo_ = 0, next_baixa_ = 0, next_relacao_ = 0, next_instrucao_ = 0;
};

}  // namespace vorna::hostdb::seed
