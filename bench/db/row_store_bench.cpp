// Memory of the query component's local result. The figure is bytes held per row against the
// raw bytes of the row's values (text: its bytes; numbers and dates: 8 bytes; NULL: nothing).
//
//   BM_RowStoreInvoiceShape  100,000 rows shaped like the invoice query's result (no database)
//   BM_InvoiceQueryResult    the invoice query itself on a demo database of 100,000 invoices
//                            (built once into the build folder; VORNA_BENCH_INVOICES changes
//                            the count)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/row_store.h"

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "module/session/alterna_blocos_sql.h"
#include "tests/sql/invoice_list.h"

namespace {

using vorna::core::Variant;

// Counts the payload alone, without lengths, type tags or null marks, so it is the floor that the
// held bytes are compared with. An integer, the text "NF" and a NULL come to 8 + 2 + 0 = 10 bytes.
std::size_t RawBytes(const Variant& v) {
  switch (v.Type()) {
    case vorna::core::VarType::Null:
    case vorna::core::VarType::Unassigned:
      return 0;
    case vorna::core::VarType::String:
      return v.AsString().size();
    case vorna::core::VarType::Bytes:
      return v.AsBytes().size();
    default:
      return 8;
  }
}

// Turns totals for the whole result into per-row figures. With 10,000 rows, 1,000,000 raw bytes
// and 1,500,000 held, it reports 100, 150 and a ratio of 1.5. Both rows and raw must be above
// zero, since each is a divisor.
void Report(benchmark::State& state, std::size_t rows, std::size_t raw, std::size_t held) {
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["raw_bytes_per_row"] = static_cast<double>(raw) / static_cast<double>(rows);
  state.counters["held_bytes_per_row"] = static_cast<double>(held) / static_cast<double>(rows);
  state.counters["held_over_raw"] = static_cast<double>(held) / static_cast<double>(raw);
}

// A row with the invoice query's 68 columns: keys and numbers, dates, short codes, names,
// addresses and phones, and the NULLs of a customer invoice (supplier columns, cancellation).
std::vector<Variant> InvoiceShapedRow(std::mt19937& rng, std::int64_t seq) {
  // Both ends are included: num(1, 400) adds 1 to a remainder of 0 to 399.
  auto num = [&](int lo, int hi) {
    return Variant(static_cast<std::int64_t>(lo + rng() % (hi - lo + 1)));
  };
  // Drawn in whole cents, then divided: 0.00 to 99,999.99.
  auto money = [&] { return Variant(static_cast<double>(rng() % 10000000) / 100.0); };
  // One of 365 consecutive whole days, with no time of day.
  auto date = [&] { return Variant(vorna::core::DateTime(46000 + rng() % 365)); };
  // One capital letter repeated between lo and hi times. A fixed width such as text(18, 18) still
  // makes its draw for the length, so changing a width from fixed to variable does not shift the
  // draws of later columns.
  auto text = [&](std::size_t lo, std::size_t hi) {
    return Variant(std::string(lo + rng() % (hi - lo + 1), static_cast<char>('A' + rng() % 26)));
  };
  // About one row in 20. The flag is drawn once and settles four columns together: the state code,
  // its description, and the cancellation date and user, which are NULL in the other rows.
  const bool cancelled = rng() % 20 == 0;
  // Values are pushed in column order, and BM_RowStoreInvoiceShape takes the store's column count
  // from the size of this vector, so every path through here must push the same number of values.
  // That is why an absent value is pushed as NULL and not skipped.
  std::vector<Variant> r;
  r.push_back(Variant(seq));                    // SEQUENCIAL_NOTA_SAIDA
  r.push_back(num(100, 999999));                // NOTA_SAIDA
  r.push_back(num(1, 9999999));                 // SEQUENCIAL_PEDIDO
  r.push_back(Variant("NF"));                   // ESPECIE
  r.push_back(Variant("1"));                    // SERIE
  r.push_back(date());                          // DATA_SAIDA
  r.push_back(date());                          // DATA_EMISSAO
  r.push_back(money());                         // TOTAL_PRODUTOS
  r.push_back(money());                         // VALOR_TOTAL
  r.push_back(money());                         // FRETE
  r.push_back(num(1, 400));                     // QUANTIDADE_VOLUMES
  r.push_back(text(5, 10));                     // ESPECIE_VOLUMES
  r.push_back(text(8, 16));                     // MARCA
  r.push_back(Variant(cancelled ? "C" : "I"));  // SITUACAO
  r.push_back(Variant(cancelled ? "Cancelada" : "Impressa"));
  r.push_back(cancelled ? date() : Variant::Null());
  r.push_back(cancelled ? text(5, 12) : Variant::Null());
  r.push_back(num(0, 30));     // PRORROGACAO_VENCIMENTO
  r.push_back(money());        // DESCONTO_VALOR
  r.push_back(num(1, 99999));  // SEQUENCIAL_ROMANEIO
  r.push_back(Variant("C"));   // TIPO_FRETE
  r.push_back(money());        // PESO_BRUTO
  r.push_back(money());        // PESO_LIQUIDO
  r.push_back(Variant("V"));   // ORIGEM
  r.push_back(Variant("Cliente"));
  r.push_back(num(1, 99999));
  r.push_back(text(25, 60));                                // RAZAO_CLIENTE_FORNECEDOR
  r.push_back(text(8, 30));                                 // NOME
  r.push_back(text(15, 45));                                // ENDERECO
  r.push_back(text(6, 20));                                 // BAIRRO
  r.push_back(text(18, 18));                                // CGC
  r.push_back(text(9, 15));                                 // INSCRICAO
  // Filled in about half of the rows.
  r.push_back(rng() % 2 ? text(12, 30) : Variant::Null());  // E_MAIL
  r.push_back(text(14, 14));                                // FONE
  // Any non-zero remainder gives NULL, so about two rows in three have no fax.
  r.push_back(rng() % 3 ? Variant::Null() : text(14, 14));  // FAX
  r.push_back(text(10, 25));                                // CIDADE_UF
  r.push_back(text(9, 9));                                  // CEP
  r.push_back(num(1, 60));                                  // SEQUENCIAL_TRANSPORTADORA
  r.push_back(text(30, 49));                                // RAZAO_SOCIAL_TRANSPORTADORA
  r.push_back(text(15, 40));                                // ENDERECO_TRANSPORTADORA
  r.push_back(text(6, 20));
  r.push_back(text(6, 20));
  r.push_back(text(9, 9));
  r.push_back(text(2, 2));
  r.push_back(text(18, 18));
  r.push_back(text(9, 15));
  r.push_back(text(14, 14));
  r.push_back(Variant::Null());
  r.push_back(text(7, 8));                       // PLACA_VEICULO
  r.push_back(num(50000, 200000));               // NUMERO_PEDIDO
  r.push_back(text(20, 37));                     // AGENTE
  r.push_back(text(6, 25));                      // DESCRICAO_ESPECIE_COBRANCA
  r.push_back(text(15, 43));                     // NATUREZA_OPERACAO
  r.push_back(Variant(rng() % 2 ? 12.0 : 7.0));  // ALIQUOTA_ICMS
  r.push_back(money());
  r.push_back(money());
  r.push_back(text(8, 30));      // DESCRICAO_SETOR_ENTEGA
  r.push_back(text(20, 56));     // DESCRICAO_MOTORISTA
  r.push_back(Variant::Null());  // the five parameters
  r.push_back(date());
  r.push_back(date());
  r.push_back(Variant::Null());
  r.push_back(Variant::Null());
  return r;
}

// The time reported also covers generating the rows and counting their raw bytes, so the byte
// counters are the figures to read here.
void BM_RowStoreInvoiceShape(benchmark::State& state) {
  const std::size_t rows = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    // The fixed seed, set again in each pass, makes the same rows every time, so the byte counts
    // of two runs can be compared.
    std::mt19937 rng(42);
    // A throwaway row, built only for its size. It uses up draws, so the first stored row starts
    // further along the generator's sequence.
    const std::size_t ncols = InvoiceShapedRow(rng, 0).size();
    vorna::db::RowStore store(ncols);
    std::size_t raw = 0;
    for (std::size_t i = 0; i < rows; ++i) {
      const auto row = InvoiceShapedRow(rng, static_cast<std::int64_t>(i + 1));
      // Counted on the values before they are encoded, so the raw figure does not depend on how
      // the store lays them out.
      for (const auto& v : row) raw += RawBytes(v);
      store.Append(store.Encode(row));
    }
    // Must come before MemoryUsage is read, so that the figure describes the finished store and
    // not one still sized for growth.
    store.ShrinkToFit();
    Report(state, rows, raw, store.MemoryUsage());
    benchmark::DoNotOptimize(store.Count());
  }
}
// One iteration is enough: the seed is fixed, and each pass would only set the same counters
// again.
BENCHMARK(BM_RowStoreInvoiceShape)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The invoice count is part of the file name, so each size has its own database: 100000 gives
// bench-data/demo_100000.db, with its password file beside it. An existing file is reused on its
// name alone, so after a change to the database builder it has to be deleted by hand to be built
// anew.
std::string DemoDatabase(std::int64_t invoices) {
  const auto dir = std::filesystem::path(VORNA_BINARY_DIR) / "bench-data";
  std::filesystem::create_directories(dir);
  const auto path = dir / ("demo_" + std::to_string(invoices) + ".db");
  if (!std::filesystem::exists(path)) {
    vorna::hostdb::CreateOptions options;
    options.seed.invoices = invoices;
    options.password_file = path.string() + ".rolepw";
    vorna::hostdb::CreateDatabase(path.string(), options);
  }
  return path.string();
}

void BM_InvoiceQueryResult(benchmark::State& state) {
  std::int64_t invoices = 100000;
  // Text that does not start with a number reads as 0.
  if (const char* n = std::getenv("VORNA_BENCH_INVOICES")) invoices = std::atoll(n);
  const std::string path = DemoDatabase(invoices);
  auto conn = vorna::sql::Connection::Open(path);
  vorna::hostdb::RegisterPackages(*conn);
  // Declared after conn, so it is destroyed before the connection whose raw pointer it is given
  // below.
  vorna::db::Database db;
  // The query in the loop names the same "Data_Base"; the two names must stay equal.
  db.SetDatabaseName("Data_Base");
  db.SetHandle(conn.get());
  const std::string text = vorna::testdata::InvoiceListStatement();
  for (auto _ : state) {
    // A new query in each pass, so no result is carried over from the one before.
    vorna::db::Query q;
    q.SetDatabaseName("Data_Base");
    q.SetCachedUpdates(true);
    q.SQL().SetText(vorna::module::AlternaBlocosTexto(
        text, {"NOTA_SAIDA", "EMPRESA", "CODIGO_CLIENTE"}, false));
    // A range of a hundred years, so that the dates hardly narrow the result.
    q.ParamByName("DATA_INICIAL").SetAsDate(vorna::core::DateTime::FromDate(2000, 1, 1));
    q.ParamByName("DATA_FINAL").SetAsDate(vorna::core::DateTime::FromDate(2100, 1, 1));
    // The same three names as in the list passed to AlternaBlocosTexto above; change both
    // together.
    for (const char* p : {"NOTA_SAIDA", "EMPRESA", "CODIGO_CLIENTE"})
      q.ParamByName(p).SetAsFloat(0);
    q.Open();
    std::size_t raw = 0;
    // Walks every cell of the result to get the raw size, inside the timed loop, so the time
    // reported is more than that of the query alone.
    for (int r = 0; r < q.RecordCount(); ++r)
      for (int c = 0; c < q.FieldCount(); ++c) raw += RawBytes(q.RowValue(r, c));
    Report(state, static_cast<std::size_t>(q.RecordCount()), raw, q.LocalResultBytes());
    state.counters["columns"] = q.FieldCount();
  }
}
BENCHMARK(BM_InvoiceQueryResult)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// Supplies main. The BENCHMARK lines above register their functions during static initialisation,
// before it runs.
BENCHMARK_MAIN();
