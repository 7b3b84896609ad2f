// Times each mirror layout over 1,000 invoices of a demo database (layout and a plain-text
// rendering of the job) against a run of the same layout's queries alone, without laying out
// or printing anything: the header query and, per invoice, the queries that layout opens.
// The ratio is measured twice: interleaved (run, queries, run, queries...) and in separate
// blocks (every run, then every query pass); the worse of the two is the layout's figure.
//
// Times are the thread's CPU time; each ratio is given from the best and from the median of
// the repeats. On a shared machine a slow spell can hold a whole block of separate runs:
// more repeats steady the medians.
//
//   mirror_bench [INVOICES] [REPEATS] [LAYOUT...]   (defaults 1000, 11 and all five layouts)
//
// For a profiler, MIRROR_BENCH_ONLY=run or =queries repeats only that side and prints its times.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "host/mirror/U_Espelho_Nota_Saida.h"
#include "module/mirror/espelho_lookups.h"
#include "module/mirror/espelho_run.h"
#include "module/mirror/espelho_steps.h"
#include "module/mirror/layouts.h"
#include "module/session/U_Datamodule_Library.h"
#include "module/session/rotinas.h"
#include "platform/db/session.h"
#include "platform/sql/connection.h"
#include "platform/textprint/printer_setup.h"
#include "platform/textprint/text_render.h"

namespace {

using namespace vorna;
using Clock = std::chrono::steady_clock;
namespace mm = module::mirror;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// CPU seconds of this thread (user and system), which other programs on a busy machine do
// not inflate as they do wall time.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double Best(std::vector<double> v) { return *std::min_element(v.begin(), v.end()); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Header(contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  header.Close();
  header.ClearSql();
  header.AddSql(form.HeaderBaseSql());
  header.AddSql(mm::kSelecaoNotas);
  header.AddSql(mm::kOrdemNotas);
  header.Open();
  header.First();
}

void Walk(contract::EspelhoQuery& q) {
  for (q.First(); !q.Eof(); q.Next()) {
  }
}

void Resumo(contract::EspelhoNotaSaidaForm& form) {
  mm::AbreResumo(form);
  Walk(form.Q_Resumo());
}

// The queries of a calvero, brastelune or tuplo page.
void ReferenceQueries(contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  mm::AbreItens(form);
  contract::EspelhoQuery& items = form.Q_Item_Nota();
  while (!items.Eof()) items.Next();
  mm::AbreObservacoes(form);
  Walk(form.Q_Observacao());
  mm::ReabreParametrosEFrete(form);
  const bool origemA = header.FieldAsString("ORIGEM") == "A";
  if (origemA && !header.FieldAsString("UF_CLIENTE").empty()) {
    if (form.Q_Parametros().FieldAsFloat("PERCENTUAL_BASE") == 0) Resumo(form);
    const double tabela = mm::TabelaPauta();
    for (items.First(); !items.Eof(); items.Next())
      if (!items.FieldIsNull("Sequencial_Produto"))
        mm::PrecoPauta(items.FieldAsFloat("Sequencial_Produto"), tabela);
  }
  if (origemA) mm::NomeMotorista(header.FieldAsFloat("SEQUENCIAL_ROMANEIO"));
}

// The queries of an orvinata invoice: items, parameters and freight, the server time of each
// page heading, the classifications.
void OrvinataQueries(contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  mm::AbreItens(form);
  contract::EspelhoQuery& items = form.Q_Item_Nota();
  int rows = 0;
  for (; !items.Eof(); items.Next()) ++rows;
  items.First();
  const int pages = std::max(1, (rows + 19) / 20);
  for (int p = 0; p < pages; ++p) module::DataHoraServidor();
  while (!items.Eof()) items.Next();
  mm::ReabreParametrosEFrete(form);
  mm::ClassificacoesFiscais(header.FieldAsFloat("SEQUENCIAL_NOTA_SAIDA"));
}

// The queries of a selmuro page.
void SelmuroQueries(contract::EspelhoNotaSaidaForm& form, const std::string& calculo) {
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  mm::AbreItens(form, calculo == "METODO_C" || calculo == "METODO_F");
  Walk(form.Q_Item_Nota());
  mm::AbreObservacoes(form);
  Walk(form.Q_Observacao());
  mm::ReabreParametrosEFrete(form);
  mm::ReabrePesoEEstados(form);
  module::RamoAtividadeEmpresa(header.FieldAsFloat("CODIGO_EMPRESA"));
  if (form.Q_Parametros().FieldAsFloat("PERCENTUAL_BASE") == 0) Resumo(form);
}

// A layout's queries alone, in the order its run opens them, with nothing laid out.
[[gnu::noinline]] void QueriesAlone(const std::string& layout,
                                    contract::EspelhoNotaSaidaForm& form) {
  const std::string calculo = core::VarToStr(module::ValorConfiguracao("calculo_faturamento"));
  Header(form);
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  for (; !header.Eof(); header.Next()) {
    if (layout == "orvinata")
      OrvinataQueries(form);
    else if (layout == "selmuro")
      SelmuroQueries(form, calculo);
    else
      ReferenceQueries(form);
  }
  header.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t invoices = argc > 1 ? std::atoll(argv[1]) : 1000;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 11;
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("vorna_mirror_bench_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "demo.db").string();

  auto t0 = Clock::now();
  hostdb::CreateOptions options;
  options.seed.invoices = invoices;
  options.password_file = path + ".rolepw";
  hostdb::CreateDatabase(path, options);
  std::cout << "demo database of " << invoices << " invoices: " << Seconds(t0) << " s\n";

  auto conn = sql::Connection::Open(path);
  hostdb::RegisterPackages(*conn);
  db::Session hostSession("Default");
  db::Database hostDb(nullptr, &hostSession);
  hostDb.SetDatabaseName("Data_Base");
  hostDb.SetHandle(conn.get());
  module::TDataModule_Library dm;
  dm.Database1->SetHandle(conn.get());
  dm.SetEmpresa(1);

  conn->Execute("DELETE VORNA.CLAUSULA_IN WHERE CHAVE = 1");
  conn->Execute(
      "INSERT INTO VORNA.CLAUSULA_IN (CHAVE, NUMERO) "
      "SELECT 1, SEQUENCIAL_NOTA_SAIDA FROM VORNA_MAT.NOTA_SAIDA");

  host::TF_Espelho_Nota_Saida form(hostDb);
  form.PrepareRun(1, 1, 1);
  form.Printer().OpcoesPreview.Preview = false;
  const std::string out = (dir / "espelho.txt").string();
  textprint::PrinterSetup::Instance().SetChooser(std::make_shared<textprint::FixedPrinterChooser>(
      textprint::PrintDestination::File(out, textprint::FileFormat::PlainText)));

  std::vector<std::string> layouts;
  for (int i = 3; i < argc; ++i) layouts.emplace_back(argv[i]);
  if (layouts.empty()) layouts = {"calvero", "brastelune", "tuplo", "orvinata", "selmuro"};

  int pages = 0;
  std::shared_ptr<const textprint::Job> kept;  // the last run's job, for the file below
  auto run = [&](const std::string& layout) {
    const double t = CpuSeconds();
    contract::EspelhoNotaSaidaForm* variable = &form;
    mm::LayoutByName(layout)(&variable);
    const double seconds = CpuSeconds() - t;
    pages = form.Printer().LastJob()->PageCount();
    // The component keeps the finished job until its next one: free it here, untimed, so that
    // no run pays for the one before it; the same for the file it wrote, which the next run
    // would otherwise replace.
    kept = form.Printer().LastJob();
    form.Printer().BeginJob();
    form.Printer().EndJob();
    fs::remove(out);
    return seconds;
  };
  auto queries = [&](const std::string& layout) {
    const double t = CpuSeconds();
    QueriesAlone(layout, form);
    return CpuSeconds() - t;
  };
  for (const std::string& layout : layouts) {
    if (!mm::LayoutByName(layout)) {
      std::cerr << "unknown layout " << layout << "\n";
      return 2;
    }
    run(layout);  // warm-up: statement caches, page cache
    queries(layout);
    if (const char* only = std::getenv("MIRROR_BENCH_ONLY")) {
      const bool runs = std::string(only) == "run";
      std::vector<double> times;
      for (int r = 0; r < repeats; ++r) times.push_back(runs ? run(layout) : queries(layout));
      std::cout << layout << " " << only << ": best " << Best(times) * 1000 << " ms, median "
                << Median(times) * 1000 << " ms\n";
      continue;
    }
    std::vector<double> runI, queriesI, runS, queriesS;
    for (int r = 0; r < repeats; ++r) {
      runI.push_back(run(layout));
      queriesI.push_back(queries(layout));
    }
    for (int r = 0; r < repeats; ++r) runS.push_back(run(layout));
    for (int r = 0; r < repeats; ++r) queriesS.push_back(queries(layout));
    const double t = CpuSeconds();
    textprint::WritePlainText(*kept, out);
    const double writing = CpuSeconds() - t;
    std::cout << layout << ": " << pages << " pages (plain-text file of "
              << fs::file_size(out) / 1024 << " KiB, written in " << writing * 1000 << " ms)\n";
    for (const auto& [name, pick] : {std::pair{"best", &Best}, std::pair{"median", &Median}}) {
      const double interleaved = pick(runI) / pick(queriesI),
                   separate = pick(runS) / pick(queriesS);
      std::cout << "  " << name << ": run " << pick(runI) * 1000 << " / " << pick(runS) * 1000
                << " ms, queries alone " << pick(queriesI) * 1000 << " / " << pick(queriesS) * 1000
                << " ms (interleaved / separate); ratio " << interleaved << " / " << separate
                << ", worse " << std::max(interleaved, separate) << "\n";
    }
  }
  textprint::PrinterSetup::Instance().SetChooser(nullptr);
  dm.Database1->SetHandle(nullptr);
  hostDb.SetHandle(nullptr);
  conn.reset();
  fs::remove_all(dir);
  return 0;
}
