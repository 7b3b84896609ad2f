// Time from the key that searches in TF_PesquisaGlobal to the grid's first screen of rows
// drawn, over 50,000 customers, against the caller's bare statement opened with the same
// bound pattern and the same rows read. Each pattern is measured interleaved (dialog, bare,
// dialog, bare...) and in separate runs (all dialog, then all bare); the worse ratio of the
// two is the figure. Goal: at most 1.25.
//
// --cpu times the thread's CPU instead of the wall clock, for a loaded machine whose
// scheduler otherwise adds whole time slices to a few milliseconds' work.
//
//   pesquisa_bench [--rounds N] [--db FILE] [--cpu] [--only PATTERN]
#include <time.h>

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/common/timing.h"
#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "module/dialogs/U_PesquisaGlobal.h"
#include "module/session/U_Datamodule_Library.h"
#include "platform/sql/connection.h"
#include "platform/ui/application.h"
#include "tests/sql/shipped_statements.h"

using namespace vorna;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kCustomers = 50000;
// The query screen's customer lookup, as the module ships it.
const std::string kClientes = testdata::ShippedText("pesquisa cliente");

void AddCustomers(sql::Connection& conn) {
  const char* business[] = {"AÇOUGUE", "MERCADO",     "SUPERMERCADO", "CASA DE CARNES",
                            "EMPÓRIO", "FRIGORÍFICO", "RESTAURANTE",  "CHURRASCARIA"};
  const char* surnames[] = {"SILVA",     "SANTOS",  "OLIVEIRA",   "SOUZA", "PEREIRA", "COSTA",
                            "RODRIGUES", "ALMEIDA", "NASCIMENTO", "LIMA",  "ARAÚJO",  "FERREIRA"};
  const char* suffixes[] = {"LTDA", "ME", "EIRELI", "S.A."};
  auto st = conn.Prepare("SELECT COUNT(*) FROM VORNA_FIN.CLIENTE");
  st->Step();
  const std::int64_t have = st->Value(0).AsInteger();
  conn.Begin();
  for (std::int64_t c = have + 1; c <= kCustomers; ++c) {
    const std::string name = std::string(business[c % 8]) + " " + surnames[(c / 8) % 12] + " " +
                             std::to_string(c) + " " + suffixes[(c / 96) % 4];
    conn.Execute(
        "INSERT INTO VORNA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, ATIVO) "
        "VALUES (:C, :R, 'J', 1)",
        {{"C", core::Variant(std::int64_t{c + 100000})}, {"R", core::Variant(name)}});
  }
  conn.Commit();
}

bool cpu_time = false;

// Milliseconds on the clock being measured.
double Now() { return vorna::bench::NowMs(cpu_time); }

using vorna::bench::Median;

struct Bench {
  module::TF_PesquisaGlobal* dialog = nullptr;
  db::Query bare;

  // The key that searches, until the grid has drawn its first screen.
  double Dialog(const QString& text) {
    dialog->Word_Search->setText(text);
    dialog->Word_Search->setFocus();
    const double t0 = Now();
    QTest::keyClick(dialog->Word_Search, Qt::Key_Return);
    dialog->DBGrid1->viewport()->repaint();
    return Now() - t0;
  }

  // The caller's statement alone, the same pattern bound, the same first screen read.
  double Bare(const QString& text, int rows) {
    const double t0 = Now();
    bare.Close();
    bare.ParamByName("wordsearch")
        .SetAsString(('%' + text.toUpper().trimmed() + '%').toStdString());
    bare.Open();
    std::size_t sink = 0;
    for (int r = 0; r < std::min(rows, bare.RecordCount()); ++r)
      for (int f = 0; f < bare.FieldCount(); ++f) sink += bare.RowDisplayText(r, f).size();
    if (sink == 1) std::puts("");
    return Now() - t0;
  }
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  const char* only = nullptr;  // one pattern alone, for profiling
  std::string path = (std::filesystem::temp_directory_path() / "vorna_pesquisa_bench.db").string();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      rounds = std::max(3, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--cpu"))
      cpu_time = true;
    else if (!std::strcmp(argv[i], "--db") && i + 1 < argc)
      path = argv[++i];
    else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
      only = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--db FILE] [--cpu] [--only PATTERN]\n",
                   argv[0]);
      return 2;
    }
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    if (!std::filesystem::exists(path)) {
      hostdb::CreateOptions options;
      options.seed.invoices = 400;
      options.replace = true;
      hostdb::CreateDatabase(path, options);
    }
    auto conn = sql::Connection::Open(path);
    hostdb::RegisterPackages(*conn);
    AddCustomers(*conn);
    module::TDataModule_Library dm;
    dm.Database1->SetHandle(conn.get());

    Bench b;
    b.dialog = ui::Application::Instance().CreateForm<module::TF_PesquisaGlobal>();
    b.bare.SetDatabaseName("Data_Base");
    for (const std::string& line : db::Strings::SplitLines(kClientes)) {
      b.dialog->Query->SQL().Add(line);
      b.bare.SQL().Add(line);
    }
    b.dialog->WordSearch = true;
    b.dialog->resize(620, 400);
    b.dialog->Show();  // shown the way a modal lookup is, without its loop
    QApplication::processEvents();
    const int screen =
        b.dialog->DBGrid1->height() / b.dialog->DBGrid1->verticalHeader()->defaultSectionSize() + 1;

    std::printf("%d customers, %d rounds, first screen %d rows, %s time\n", kCustomers, rounds,
                screen, cpu_time ? "cpu" : "wall");
    std::printf("%-10s %8s %10s %10s %8s %8s %8s\n", "pattern", "rows", "dialog ms", "bare ms",
                "interl.", "separ.", "worse");
    double worst = 0;
    for (const QString& text : {QString(), QStringLiteral("silva"), QStringLiteral("carnes 1"),
                                QStringLiteral("12345"), QStringLiteral("nada assim")}) {
      if (only && text != QString::fromUtf8(only)) continue;
      b.Dialog(text);  // warm the statement caches
      b.Bare(text, screen);
      std::vector<double> di, bi, ds, bs;
      for (int r = 0; r < rounds; ++r) {
        di.push_back(b.Dialog(text));
        bi.push_back(b.Bare(text, screen));
      }
      for (int r = 0; r < rounds; ++r) ds.push_back(b.Dialog(text));
      for (int r = 0; r < rounds; ++r) bs.push_back(b.Bare(text, screen));
      const double inter = Median(di) / Median(bi);
      const double sep = Median(ds) / Median(bs);
      const double worse = std::max(inter, sep);
      worst = std::max(worst, worse);
      std::printf("%-10s %8d %10.2f %10.2f %8.3f %8.3f %8.3f\n",
                  text.isEmpty() ? "(vazio)" : text.toUtf8().constData(),
                  b.dialog->Query->RecordCount(), Median(di), Median(bi), inter, sep, worse);
    }
    std::printf("worst ratio %.3f (goal <= 1.25): %s\n", worst, worst <= 1.25 ? "met" : "NOT met");
    ui::Application::Instance().FreeForms();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
