// The seed generator: fills an empty demo schema with the data of a meat-packing
// distributor (companies, customers, suppliers, carriers, drivers, products by weight and
// by unit, orders, loads, outgoing invoices with items, discounts, services, returns,
// incident reports, receivables with settlements, instructions and remittances).
//
// The data are a pure function of the options: the same seed and count give the same
// rows. Besides the random bulk, a fixed set of invoices covers the cases the screens and
// the mirror must handle (states G/I/C/R/other, returns, suppliers, fiscal book, SUFRAMA,
// discounts, services, every incident type, 0/1/20/21/40/60 items, foreign customer,
// long observations, guideline prices, origins, accounting failures...). They are spread
// evenly over the invoice sequence; with fewer invoices than cases only the first cases
// are made.
//
// Rows go straight into the physical tables through prepared SQLite statements; the
// caller runs Run inside one transaction.
#pragma once

#include <cstdint>
#include <string>

struct sqlite3;

namespace vorna::hostdb {

struct SeedOptions {
  std::int64_t invoices = 500;
  std::uint64_t seed = 1;
  // Emission dates run over the 365 days that end on this date.
  int end_year = 2026;
  int end_month = 12;
  int end_day = 31;
};

struct SeedStats {
  std::int64_t invoices = 0;
  std::int64_t items = 0;
  std::int64_t titles = 0;
  std::int64_t rows = 0;  // every row inserted
};

// The fixed cases, in the order they are placed.
enum class SeedCase {
  kDevolvida,
  kCancelada,
  kDenegada,
  kGerada,
  kOutraSituacao,
  kFornecedor,
  kForaLivroFiscal,
  kSemCategoria,
  kEmpresa2,
  kEmpresa3,
  kSuframaValido,
  kSuframaVencido,
  kDescontos,
  kServicosEProdutos,
  kSomenteServicos,
  kBoletimEstorno,
  kBoletimParcial,
  kBoletimTroca,
  kBoletimCanhoto,
  kBoletimFormaPgto,
  kBoletimOutro,
  kTitulosNaoNumerados,
  kTituloSemNota,
  kClienteExterior,
  kObservacaoLonga,
  kItens0,
  kItens1,
  kItens20,
  kItens21,
  kItens40,
  kItens60,
  kAcimaPauta,
  kClienteSemUf,
  kPessoaFisica,
  kEmissaoComHora,
  kFalhaContabil,
  kTransportadoraSemDocumento,
  kSemTransportadora,
  kFreteCif,
  kBonificacao,
  kTitulosBaixados,
  kCount
};

class SeedGenerator {
 public:
  // db: an open database holding the empty demo schema. Throws sql::OracleError on a
  // database failure.
  SeedGenerator(sqlite3* db, SeedOptions options);
  ~SeedGenerator();
  SeedStats Run();

  // Sequence (SEQUENCIAL_NOTA_SAIDA) of the invoice that carries a fixed case, or 0 when
  // the count of invoices is too small for it.
  static std::int64_t CaseInvoice(SeedCase c, std::int64_t invoices);

 private:
  class Impl;
  Impl* impl_;
};

}  // namespace vorna::hostdb
