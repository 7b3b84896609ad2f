// The table of fixed invoice cases: one row per case, in the order of SeedCase, naming
// only what the case changes.
#include "host/db/seed_cases.h"

#include <array>

namespace vorna::hostdb::seed {

namespace {

using enum SeedCase;
// The case table, a compile-time check of its order and the lookup that relies on it. kCount
// stands last in SeedCase, so its value is the number of cases and sizes the table; a case added
// to the enum therefore needs its row here before this compiles.
constexpr int kCases = static_cast<int>(kCount);

// Fields must be named in the order CaseOverrides declares them, as designated initializers
// require. Zero is a real choice for some fields: items = 0 asks for no lines and customer = 0 for
// the first fixed customer, while -1 leaves either one drawn.
constexpr std::array<CaseOverrides, kCases> kTable = {{
    {.seed_case = kDevolvida, .returned = true},
    {.seed_case = kCancelada, .situacao = "C"},
    {.seed_case = kDenegada, .situacao = "R"},
    {.seed_case = kGerada, .situacao = "G"},
    {.seed_case = kOutraSituacao, .situacao = "P", .cancel_stamp = true},
    {.seed_case = kFornecedor, .supplier = true, .categoria = 5},
    {.seed_case = kForaLivroFiscal, .categoria = 3},
    {.seed_case = kSemCategoria, .categoria = 0},
    {.seed_case = kEmpresa2, .empresa = 2, .origem = "M"},
    {.seed_case = kEmpresa3, .empresa = 3},
    {.seed_case = kSuframaValido, .customer = 0, .suframa = true},
    {.seed_case = kSuframaVencido, .customer = 1, .suframa = true},
    {.seed_case = kDescontos, .all_discounts = true, .order_discounts = true},
    {.seed_case = kServicosEProdutos, .items = 3, .services = ServiceLines::kFreightAndProcessing},
    {.seed_case = kSomenteServicos, .items = 0, .services = ServiceLines::kFreightOnly},
    {.seed_case = kBoletimEstorno, .incident = "ES"},
    {.seed_case = kBoletimParcial, .incident = "PA"},
    {.seed_case = kBoletimTroca, .incident = "TR"},
    {.seed_case = kBoletimCanhoto, .incident = "CA"},
    {.seed_case = kBoletimFormaPgto, .incident = "FO"},
    {.seed_case = kBoletimOutro, .incident = "OU"},
    {.seed_case = kTitulosNaoNumerados, .unnumbered_titles = true},
    {.seed_case = kTituloSemNota, .title_without_invoice = true},
    {.seed_case = kClienteExterior, .customer = 2},
    {.seed_case = kObservacaoLonga, .long_observation = true},
    {.seed_case = kItens0, .items = 0, .order_discounts = true},
    {.seed_case = kItens1, .items = 1},
    {.seed_case = kItens20, .items = 20},
    {.seed_case = kItens21, .items = 21},
    {.seed_case = kItens40, .items = 40},
    {.seed_case = kItens60, .items = 60},
    {.seed_case = kAcimaPauta, .items = 14, .products = ProductPick::kAbovePauta},
    {.seed_case = kClienteSemUf, .customer = 4},
    {.seed_case = kPessoaFisica, .customer = 3, .origem = "M"},
    {.seed_case = kEmissaoComHora, .emission_time = true},
    {.seed_case = kFalhaContabil,
     .items = 3,
     .products = ProductPick::kWithoutAccount,
     .last_without_collection = true},
    {.seed_case = kTransportadoraSemDocumento, .carrier = CarrierPick::kOwnerDriver},
    {.seed_case = kSemTransportadora, .tipo_frete = 'F', .carrier = CarrierPick::kNone},
    {.seed_case = kFreteCif, .tipo_frete = 'C', .carrier = CarrierPick::kFirstIfNone},
    {.seed_case = kBonificacao, .items = 3, .bonus_line = true},
    {.seed_case = kTitulosBaixados, .settled_titles = true},
}};

// Compares each row's own seed_case with its index. A row left out at the end is default-filled
// with seed_case kCount, which equals no index, so a short table fails as well as a swapped one:
// kCancelada in row 0 would give 1 against 0.
constexpr bool InOrder() {
  for (int c = 0; c < kCases; ++c) {
    if (kTable[static_cast<size_t>(c)].seed_case != static_cast<SeedCase>(c)) return false;
  }
  return true;
}
static_assert(InOrder(), "one row per case, in the order of SeedCase");

}  // namespace

// Indexes directly without a search or a range check, so c must be a real case, not kCount. The
// reference stays valid for the whole run because the table is static.
const CaseOverrides& OverridesOf(SeedCase c) { return kTable[static_cast<size_t>(c)]; }

}  // namespace vorna::hostdb::seed
