// The invoice listing of 10,000 rows as the module prints it: the statement opened through the
// "Data_Base" alias into a table view, TF_Listagem5::CriaRelatorio, then layout into pages,
// layout plus PDF, and the whole PDF writer (query included).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <memory>
#include <string>

#include "module/listing/U_Listagem5.h"
#include "module/listing/listagem_notas_pdf.h"
#include "platform/db/database.h"
#include "platform/sql/connection.h"
#include "platform/ui/form.h"

namespace {

using namespace vorna;

// Times the invoice listing at three depths over one in-memory database: layout alone, layout plus
// PDF, and the complete writer. Banco fills the tables and registers its connection under the
// alias the module looks up; TheBanco does this once, on first use. Listagem builds the grid and
// the report before the timed loop, so the first two benchmarks repeat only the later stages,
// while the third repeats everything from the query on.
constexpr int kRows = 10000;

// In-memory tables with the columns the listing reads, kRows invoices.
struct Banco {
  // Declared before database, which receives only the raw pointer; members are destroyed in
  // reverse order, so the connection outlives its user.
  std::shared_ptr<sql::Connection> conn = sql::Connection::Open(":memory:");
  db::Database database;
  Banco() {
    conn->ExecuteScript(
        "CREATE TABLE VORNA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA NUMBER(12), NOTA_SAIDA "
        "NUMBER(9), CODIGO_EMPRESA NUMBER(4), SERIE VARCHAR2(3), CODIGO_CLIENTE NUMBER(9), "
        "CODIGO_FORNECEDOR NUMBER(9), UF VARCHAR2(2), DATA_EMISSAO DATE, SITUACAO VARCHAR2(1), "
        "VALOR_TOTAL NUMBER(15,2));\n"
        "CREATE TABLE VORNA_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(9), RAZAO_SOCIAL VARCHAR2(60), "
        "CIDADE VARCHAR2(40));\n"
        "CREATE TABLE VORNA_MAT.FORNECEDOR (CODIGO_FORNECEDOR NUMBER(9), RAZAO_SOCIAL "
        "VARCHAR2(60), CIDADE VARCHAR2(40));\n");
    // One transaction covers all 10,200 inserts; without it each one would commit separately and
    // setup would slow down.
    conn->Begin();
    for (int c = 1; c <= 200; ++c)
      conn->Execute("INSERT INTO VORNA_FIN.CLIENTE VALUES (:c, :n, :m)",
                    {{"c", c},
                     {"n", "Frigorífico Exemplo " + std::to_string(c) + " Ltda"},
                     {"m", std::string(c % 2 ? "Curitiba" : "Chapecó")}});
    // Prepared once and rebound per row. The supplier code is NULL in each invoice, so FORNECEDOR
    // can stay empty.
    auto ins = conn->Prepare(
        "INSERT INTO VORNA_MAT.NOTA_SAIDA VALUES (:s, :n, 1, '1', :c, NULL, 'PR', "
        "TO_DATE(:d, 'YYYY-MM-DD'), 'I', :v)");
    for (int i = 1; i <= kRows; ++i) {
      ins->Reset();
      ins->Bind("s", i);
      ins->Bind("n", 100000 + i);
      // Gives 1 to 200, so each invoice finds a customer: i = 199 gives 200 and i = 200 gives 1.
      ins->Bind("c", 1 + i % 200);
      // The month needs its leading zero for YYYY-MM-DD: i = 12 gives 2026-01-15, i = 9 gives
      // 2026-10-15.
      ins->Bind("d", "2026-" + std::string(1 + i % 12 < 10 ? "0" : "") +
                         std::to_string(1 + i % 12) + "-15");
      ins->Bind("v", i * 12.34);
      ins->Execute();
    }
    conn->Commit();
    database.SetDatabaseName("Data_Base");
    database.SetHandle(conn.get());
  }
};

Banco& TheBanco() {
  static Banco b;
  return b;
}

// The grid the writer builds, and the listing over it.
struct Listagem {
  // Declared before rep, so that rep is destroyed while the form used to build its grid still
  // exists.
  ui::Form form;
  module::TF_Listagem5 rep;
  Listagem() {
    // Has to run before the grid is created, because its statement is opened through the alias
    // registered here.
    TheBanco();
    rep.SetLogoLoader([] { return std::optional<QImage>(); });
    rep.CriaRelatorio(module::CriaGradeListagemNotas(form));
  }
};

void BM_ListagemLayout10k(benchmark::State& state) {
  Listagem l;
  for (auto _ : state) {
    report::Document doc = l.rep.Layout();
    benchmark::DoNotOptimize(doc.pages.size());
    state.counters["pages"] = static_cast<double>(doc.pages.size());
  }
}
BENCHMARK(BM_ListagemLayout10k)->Unit(benchmark::kMillisecond);

void BM_ListagemLayoutAndPdf10k(benchmark::State& state) {
  Listagem l;
  const std::string path = QDir::temp().filePath("vorna_listing_bench.pdf").toStdString();
  for (auto _ : state) benchmark::DoNotOptimize(l.rep.ExportToPdf(path));
  state.counters["bytes"] = static_cast<double>(QFile(QString::fromStdString(path)).size());
  QFile::remove(QString::fromStdString(path));
}
BENCHMARK(BM_ListagemLayoutAndPdf10k)->Unit(benchmark::kMillisecond);

// The writer as the host's tool command runs it: query, grid, listing, layout and PDF.
void BM_EscreveListagemPdf10k(benchmark::State& state) {
  // Builds the database before the loop, so filling it is not timed even when this benchmark is
  // run alone.
  TheBanco();
  const QString path = QDir::temp().filePath("vorna_listing_writer_bench.pdf");
  for (auto _ : state) module::EscreveListagemPdf(path);
  QFile::remove(path);
}
BENCHMARK(BM_EscreveListagemPdf10k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Has to precede QApplication, which chooses its platform plugin on construction. A value
  // already in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
