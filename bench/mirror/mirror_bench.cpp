// Times a calvero mirror run over 1,000 invoices of a demo database (layout and a plain-text
// rendering of the job) against a run of the same queries alone: the header query, per
// invoice the items, observations, sales parameters, freight table and ICMS summary, and the
// guideline price and driver lookups, without laying out or printing anything. Prints both
// times and their ratio.
//
//   mirror_bench [INVOICES] [REPEATS]     (defaults 1000 and 3; the best time of the repeats)
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "host/mirror/U_Espelho_Nota_Saida.h"
#include "module/mirror/espelho_lookups.h"
#include "module/mirror/espelho_run.h"
#include "module/mirror/espelho_steps.h"
#include "module/mirror/layouts.h"
#include "module/session/U_Datamodule_Library.h"
#include "platform/db/session.h"
#include "platform/sql/connection.h"
#include "platform/textprint/printer_setup.h"

namespace {

using namespace vorna;
using Clock = std::chrono::steady_clock;
namespace mm = module::mirror;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

// The queries of a calvero run, in the same order, with nothing laid out.
void QueriesAlone(contract::EspelhoNotaSaidaForm& form) {
  contract::EspelhoQuery& header = form.Q_Imprime_Nota();
  header.Close();
  header.ClearSql();
  header.AddSql(form.HeaderBaseSql());
  header.AddSql(mm::kSelecaoNotas);
  header.AddSql(mm::kOrdemNotas);
  header.Open();
  for (header.First(); !header.Eof(); header.Next()) {
    mm::AbreItens(form);
    contract::EspelhoQuery& items = form.Q_Item_Nota();
    while (!items.Eof()) items.Next();
    mm::AbreObservacoes(form);
    for (form.Q_Observacao().First(); !form.Q_Observacao().Eof(); form.Q_Observacao().Next()) {
    }
    mm::ReabreParametrosEFrete(form);
    const bool origemA = header.FieldAsString("ORIGEM") == "A";
    if (origemA && !header.FieldAsString("UF_CLIENTE").empty()) {
      if (form.Q_Parametros().FieldAsFloat("PERCENTUAL_BASE") == 0) {
        contract::EspelhoQuery& resumo = form.Q_Resumo();
        resumo.Close();
        resumo.SetParam("Sequencial_nota_saida", header.FieldAsFloat("SEQUENCIAL_NOTA_SAIDA"));
        resumo.Open();
        for (resumo.First(); !resumo.Eof(); resumo.Next()) {
        }
      }
      const double tabela = mm::TabelaPauta();
      for (items.First(); !items.Eof(); items.Next())
        if (!items.FieldIsNull("Sequencial_Produto"))
          mm::PrecoPauta(items.FieldAsFloat("Sequencial_Produto"), tabela);
    }
    if (origemA) mm::NomeMotorista(header.FieldAsFloat("SEQUENCIAL_ROMANEIO"));
  }
  header.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t invoices = argc > 1 ? std::atoll(argv[1]) : 1000;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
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

  double bestRun = 1e99, bestQueries = 1e99;
  int pages = 0;
  for (int r = 0; r < repeats; ++r) {
    t0 = Clock::now();
    contract::EspelhoNotaSaidaForm* variable = &form;
    mm::Impressao_Nota_Espelho_Calvero(&variable);
    bestRun = std::min(bestRun, Seconds(t0));
    pages = form.Printer().LastJob()->PageCount();

    t0 = Clock::now();
    QueriesAlone(form);
    bestQueries = std::min(bestQueries, Seconds(t0));
  }
  std::cout << "calvero run: " << pages << " pages in " << bestRun * 1000 << " ms ("
            << bestRun * 1000 / pages << " ms per invoice, plain-text file of "
            << fs::file_size(out) / 1024 << " KiB)\n";
  std::cout << "queries alone: " << bestQueries * 1000 << " ms\n";
  std::cout << "ratio run / queries: " << bestRun / bestQueries << "\n";
  textprint::PrinterSetup::Instance().SetChooser(nullptr);
  dm.Database1->SetHandle(nullptr);
  hostDb.SetHandle(nullptr);
  conn.reset();
  fs::remove_all(dir);
  return 0;
}
