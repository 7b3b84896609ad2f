// The outgoing-invoice query screen at volume: a one-year search over every company on demo
// databases of 10,000, 100,000 and 1,000,000 invoices, on the file and (with VORNA_PG_URL set,
// or --server URL) on a PostgreSQL server. Per database it prints:
//
//   first paint N invoices: X ms
//       from the click on b_executa to the grid's first screen of rows painted (median of
//       the rounds). Goal: at most 250 ms, and the 1M figure at most 1.5x the 10k one.
//   longest stall N invoices: Y ms
//       the longest stretch the event loop went without serving a 2 ms timer, from just
//       before the click until the last row was read. Goal: under 100 ms.
//   memory N invoices: result R MB, raw values V MB (ratio)
//       the query's local result against the raw values of the rows read (text: its bytes;
//       numbers and dates: 8 bytes; NULL: nothing). Goal: at most 1.5.
//   first paint N invoices sorted by Valor Total: X ms (longest stall Y ms)
//       a click on the "Valor Total" title while the search is still being read: the search
//       runs again in that order and the time is to its first screen of rows.
//   scroll: the rows the grid read against the rows it showed (no row read unseen).
//
// --read-all makes the screen read every row before it paints, as it did before reading in
// parts, for the figures to compare with.
//
//   consulta_bench [--invoices N[,N...]] [--rounds R] [--db FILE] [--server URL] [--no-file]
//                  [--no-sort] [--read-all] [--shots DIR]
//
// --shots writes pictures of the screen (first paint, mid-search, read, sorted) to DIR.
#include <malloc.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/common/timing.h"
#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "host/db/pg_server.h"
#include "module/controls/NumEdit.h"
#include "module/invoices/U_Consulta_Nota_Saida.h"
#include "module/session/U_Datamodule_Library.h"
#include "platform/db/query.h"
#include "platform/sql/connection.h"
#include "platform/ui/application.h"
#include "platform/ui/row_source.h"

using namespace vorna;

namespace {

double Now() { return vorna::bench::NowMs(false); }
using vorna::bench::Median;

std::size_t RawBytes(const core::Variant& v) {
  switch (v.Type()) {
    case core::VarType::Null:
    case core::VarType::Unassigned:
      return 0;
    case core::VarType::String:
      return v.AsString().size();
    case core::VarType::Bytes:
      return v.AsBytes().size();
    default:
      return 8;
  }
}

// Passes everything to the screen's row source and notes which rows the grid reads.
class CountingRows : public ui::RowSource {
 public:
  explicit CountingRows(ui::RowSource* base) : ui::RowSource(base), base_(base) {
    connect(base, &ui::RowSource::Reset, this, &ui::RowSource::Reset);
    connect(base, &ui::RowSource::RowsChanged, this, &ui::RowSource::RowsChanged);
    connect(base, &ui::RowSource::RowsAppended, this, &ui::RowSource::RowsAppended);
    connect(base, &ui::RowSource::CurrentChanged, this, &ui::RowSource::CurrentChanged);
  }
  int FieldCount() const override { return base_->FieldCount(); }
  QString FieldName(int f) const override { return base_->FieldName(f); }
  core::FieldType FieldType(int f) const override { return base_->FieldType(f); }
  QString DisplayFormat(int f) const override { return base_->DisplayFormat(f); }
  int RowCount() const override { return base_->RowCount(); }
  core::Variant Value(int row, int field) const override {
    rows.insert(row);
    return base_->Value(row, field);
  }
  QString DisplayText(int row, int field) const override {
    rows.insert(row);
    return base_->DisplayText(row, field);
  }
  int CurrentRow() const override { return base_->CurrentRow(); }
  void SetCurrentRow(int row) override { base_->SetCurrentRow(row); }

  mutable std::set<int> rows;

 private:
  ui::RowSource* base_;
};

// The longest gap between the ticks of a 2 ms timer while it runs.
class StallMeter : public QObject {
 public:
  StallMeter() {
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  }
  void Start() {
    longest_ = 0;
    last_ = Now();
    timer_.start();
  }
  void Tick() {
    const double now = Now();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  double Stop() {
    Tick();
    timer_.stop();
    return longest_;
  }

 private:
  QTimer timer_;
  double last_ = 0;
  double longest_ = 0;
};

std::string FileDatabase(std::int64_t invoices) {
  const auto dir = std::filesystem::path(VORNA_BINARY_DIR) / "bench-data";
  std::filesystem::create_directories(dir);
  const auto path = dir / ("demo_" + std::to_string(invoices) + ".db");
  if (!std::filesystem::exists(path)) {
    std::printf("creating %s...\n", path.c_str());
    std::fflush(stdout);
    hostdb::CreateOptions options;
    options.seed.invoices = invoices;
    options.password_file = path.string() + ".rolepw";
    hostdb::CreateDatabase(path.string(), options);
  }
  return path.string();
}

std::pair<int, int> Visible(ui::TableView* v) {
  const int first = v->rowAt(0);
  int last = v->rowAt(v->viewport()->height() - 1);
  if (last < 0) last = v->model()->rowCount() - 1;
  return {first, last};
}

int Scroll(ui::TableView* v, CountingRows& counter, int pages, std::size_t& shown_count) {
  std::set<int> shown;
  auto note = [&] {
    QApplication::processEvents();
    v->viewport()->repaint();
    const auto [first, last] = Visible(v);
    for (int r = first; r <= last; ++r) shown.insert(r);
  };
  counter.rows.clear();
  QScrollBar* bar = v->verticalScrollBar();
  bar->setValue(0);
  note();
  for (int p = 0; p < pages && bar->value() < bar->maximum(); ++p) {
    bar->setValue(bar->value() + bar->pageStep());
    note();
  }
  bar->setValue(bar->maximum());
  note();
  shown_count = shown.size();
  int outside = 0;
  for (int r : counter.rows)
    if (!shown.count(r)) ++outside;
  return outside;
}

struct Options {
  int rounds = 3;
  bool sort = true;
  bool read_all = false;  // the screen reads every row before it paints (as it used to)
  std::string shots;      // folder for pictures of the screen (none when empty)
};

void Shot(QWidget& w, const Options& o, const std::string& name) {
  if (o.shots.empty()) return;
  std::filesystem::create_directories(o.shots);
  w.grab().save(QString::fromStdString(o.shots + "/" + name + ".png"));
}

// One database: the screen's figures.
void Measure(const std::string& target, std::int64_t invoices, const char* where,
             const Options& o) {
  auto conn = sql::Connection::Open(target);
  hostdb::RegisterPackages(*conn);
  module::TDataModule_Library dm;
  dm.Database1->SetHandle(conn.get());

  auto* tela = ui::Form::Create<module::TF_Consulta_Nota_Saida>(nullptr);
  module::TF_Consulta_Nota_Saida& t = *tela;
  t.resize(1003, 600);
  t.show();
  QApplication::processEvents();
  t.edEmpresa->SetValue(0);
  t.edEmpresaExit(t.edEmpresa);
  t.SpinEdit1->SetValue(0);
  t.nEdit1->SetText(QString());
  t.DataInicialEd->SetDate(core::DateTime::FromDate(2026, 1, 1));
  t.DataFinalEd->SetDate(core::DateTime::FromDate(2026, 12, 31));
  auto* counter = new CountingRows(t.cxGrid1DBTableView1->GetRowSource());
  t.cxGrid1DBTableView1->SetRowSource(counter);
  db::Query& q = *t.Q_Nota_Saida;
  if (o.read_all) q.SetFetchOnDemand(false);

  auto paint = [&] {
    QApplication::processEvents();
    t.cxGrid1DBTableView1->viewport()->repaint();
  };
  double cpu = 0;  // the thread's CPU time of the last click
  auto click = [&] {
    const double c0 = vorna::bench::NowMs(true);
    const double t0 = Now();
    t.b_executa->Click();
    paint();
    cpu = vorna::bench::NowMs(true) - c0;
    return Now() - t0;
  };

  // First paint: warm once, then the rounds (each search stopped after its first screen).
  if (!o.read_all) {
    click();
    t.ParaBusca();
  }
  std::vector<double> first, first_cpu;
  for (int r = 0; r < o.rounds; ++r) {
    first.push_back(click());
    first_cpu.push_back(cpu);
    t.ParaBusca();
  }
  std::printf("[%s] first paint %lld invoices: %.1f ms (%.1f ms of CPU)\n", where,
              static_cast<long long>(invoices), Median(first), Median(first_cpu));

  // The whole search read with the event loop watched.
  q.Close();
  malloc_trim(0);
  StallMeter meter;
  meter.Start();
  const double t0 = Now();
  click();
  Shot(t, o, std::string(where) + "_" + std::to_string(invoices) + "_first_paint");
  for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  Shot(t, o, std::string(where) + "_" + std::to_string(invoices) + "_searching");
  while (t.Buscando()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
  const double total = Now() - t0;
  const double stall = meter.Stop();
  const int rows = q.RecordCount();
  std::printf("[%s] longest stall %lld invoices: %.1f ms (%d rows read in %.1f s)\n", where,
              static_cast<long long>(invoices), stall, rows, total / 1000.0);

  std::size_t raw = 0;
  for (int r = 0; r < rows; ++r)
    for (int f = 0; f < q.FieldCount(); ++f) raw += RawBytes(q.RowValue(r, f));
  const double store = static_cast<double>(q.LocalResultBytes());
  std::printf("[%s] memory %lld invoices: result %.1f MB, raw values %.1f MB (%.3f)\n", where,
              static_cast<long long>(invoices), store / 1e6, static_cast<double>(raw) / 1e6,
              store / static_cast<double>(std::max<std::size_t>(raw, 1)));
  std::printf("[%s] footer: %s\n", where, t.TextoRodape().toUtf8().constData());
  Shot(t, o, std::string(where) + "_" + std::to_string(invoices) + "_read");

  std::size_t shown = 0;
  const int outside = Scroll(t.cxGrid1DBTableView1, *counter, 100, shown);
  std::printf("[%s] scroll: %zu rows shown, %zu rows read, %d read without being shown\n", where,
              shown, counter->rows.size(), outside);

  // Local sort of the whole result, then the sort that searches again.
  if (o.sort) {
    const int valor = 7;  // "Valor Total"
    meter.Start();
    double s0 = Now();
    t.OrdenaPorColuna(valor);
    paint();
    std::printf("[%s] sort of %d rows read by Valor Total: %.1f ms\n", where, rows, meter.Stop());
    Shot(t, o, std::string(where) + "_" + std::to_string(invoices) + "_sorted");

    t.b_executa->Click();
    paint();
    meter.Start();
    s0 = Now();
    t.OrdenaPorColuna(valor);  // ascending again on a new search
    paint();
    const double sorted = Now() - s0;
    const double sort_stall = meter.Stop();
    Shot(t, o, std::string(where) + "_" + std::to_string(invoices) + "_sorted_search");
    t.ParaBusca();
    std::printf(
        "[%s] first paint %lld invoices sorted by Valor Total: %.1f ms (longest stall %.1f ms)\n",
        where, static_cast<long long>(invoices), sorted, sort_stall);
  }
  q.Close();
  t.Free();
}

std::vector<std::int64_t> Sizes(const std::string& list) {
  std::vector<std::int64_t> v;
  std::stringstream ss(list);
  std::string item;
  while (std::getline(ss, item, ','))
    if (!item.empty()) v.push_back(std::max<std::int64_t>(1, std::atoll(item.c_str())));
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::vector<std::int64_t> sizes = {10000, 100000, 1000000};
  std::string file, server;
  bool use_file = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      o.rounds = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--invoices") && i + 1 < argc)
      sizes = Sizes(argv[++i]);
    else if (!std::strcmp(argv[i], "--db") && i + 1 < argc)
      file = argv[++i];
    else if (!std::strcmp(argv[i], "--server") && i + 1 < argc)
      server = argv[++i];
    else if (!std::strcmp(argv[i], "--no-file"))
      use_file = false;
    else if (!std::strcmp(argv[i], "--no-sort"))
      o.sort = false;
    else if (!std::strcmp(argv[i], "--read-all"))
      o.read_all = true;
    else if (!std::strcmp(argv[i], "--shots") && i + 1 < argc)
      o.shots = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: %s [--invoices N[,N...]] [--rounds R] [--db FILE] [--server URL] "
                   "[--no-file] [--no-sort] [--read-all] [--shots DIR]\n",
                   argv[0]);
      return 2;
    }
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is known
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    if (!file.empty()) {
      Measure(file, sizes.empty() ? 0 : sizes.front(), "file", o);
      return 0;
    }
    const char* admin = std::getenv("VORNA_PG_URL");
    for (const std::int64_t n : sizes) {
      if (use_file) Measure(FileDatabase(n), n, "file", o);
      if (!server.empty()) {
        Measure(server, n, "server", o);
      } else if (admin && *admin) {
        hostdb::ScratchServerDatabase scratch(admin);
        std::printf("building a demo of %lld invoices on %s...\n", static_cast<long long>(n),
                    scratch.name().c_str());
        std::fflush(stdout);
        hostdb::CreateOptions co;
        co.seed.invoices = n;
        co.password_file = (std::filesystem::temp_directory_path() /
                            ("consulta_bench-" + std::to_string(n) + ".pw"))
                               .string();
        hostdb::CreateServerDatabase(scratch.url(), co);
        std::filesystem::remove(co.password_file);
        Measure(scratch.url(), n, "server", o);
      }
      std::fflush(stdout);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
