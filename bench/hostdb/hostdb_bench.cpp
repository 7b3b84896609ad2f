// Creation time of the demo database by number of invoices, and the invoice list
// statement over one month with its server functions, on a 20,000-invoice database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/db/database_builder.h"
#include "host/db/named_statements.h"
#include "host/db/packages.h"
#include "platform/sql/connection.h"
#include "tests/sql/invoice_list.h"

namespace {

namespace fs = std::filesystem;
using namespace vorna;

// The folder name carries the process id, so two runs at the same time work in separate folders.
// The static is initialised on the first call, which also creates the folder; later calls return
// the same path.
std::string Folder() {
  static const std::string dir = [] {
    auto p = fs::temp_directory_path() / ("vorna_hostdb_bench_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p.string();
  }();
  return dir;
}

void BM_CreateDatabase(benchmark::State& state) {
  const std::string path = Folder() + "/create.db";
  hostdb::CreateOptions o;
  o.seed.invoices = state.range(0);
  o.password_file = Folder() + "/pw";
  // Each iteration writes the same path, so from the second one on a database is already there.
  o.replace = true;
  std::int64_t bytes = 0;
  for (auto _ : state) bytes = hostdb::CreateDatabase(path, o).file_bytes;
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  // kIsRate divides the total by the measured time: 5 iterations of 1000 invoices in 2 s show as
  // 2500 per second.
  state.counters["invoices/s"] = benchmark::Counter(
      static_cast<double>(state.range(0) * state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CreateDatabase)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_InvoiceListOneMonth(benchmark::State& state) {
  const std::string path = Folder() + "/list.db";
  // The library may call this function several times while settling the iteration count; the
  // database is built by the first call, outside the timed loop, and reused.
  if (!fs::exists(path)) {
    hostdb::CreateOptions o;
    o.seed.invoices = 20000;
    o.password_file = Folder() + "/pw";
    hostdb::CreateDatabase(path, o);
  }
  auto conn = sql::Connection::Open(path);
  hostdb::RegisterPackages(*conn);
  // The screen switches off the number and customer blocks for a period search.
  const std::string period =
      testdata::WithoutBlocks(testdata::InvoiceListStatement(), {"NOTA_SAIDA", "CODIGO_CLIENTE"});
  auto st2 = conn->Prepare(period);
  // Every parameter starts as NULL, and the three binds below then replace the ones this search
  // filters by.
  for (const auto& n : st2->ParamNames()) st2->Bind(n, core::Variant::Null());
  st2->Bind("DATA_INICIAL", core::Variant(core::DateTime::FromDate(2026, 3, 1)));
  st2->Bind("DATA_FINAL", core::Variant(core::DateTime::FromDate(2026, 3, 31)));
  st2->Bind("EMPRESA", core::Variant(1.0), sql::StorageType::Float);
  std::int64_t rows = 0;
  for (auto _ : state) {
    // Restarted on each pass, so the counter shows the rows of one execution, not their sum.
    rows = 0;
    st2->Reset();
    while (st2->Step()) ++rows;
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_InvoiceListOneMonth)->Unit(benchmark::kMillisecond);

// Removes the benchmark's files at exit.
struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    fs::remove_all(Folder(), ec);
  }
} const kCleanup;

}  // namespace
