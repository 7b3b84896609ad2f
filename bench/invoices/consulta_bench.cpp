// The outgoing-invoice query screen on a demo database of 100,000 invoices, searching one year
// over every company:
//
//   time    from the click on b_executa to the grid's first screen of rows painted, against
//           fetching the same statement's rows (every value of every row read) through
//           platform/sql alone. Measured interleaved (screen, bare, screen, bare...) and in
//           separate runs (all screen, then all bare); the worse ratio is the figure.
//           Goal: at most 1.25.
//   memory  heap growth over the screen's run (query result, grid and footer together)
//           against the raw values: the sum of the sizes of the values as platform/sql
//           fetches them (text: its bytes; numbers and dates: 8 bytes; NULL: nothing).
//           Goal: at most 1.5. The query's own result store is reported too.
//   scroll  the rows the grid asks the screen's row source for while paging through the
//           first rows and jumping to the end, against the rows that were on screen.
//           Goal: no row read that was not shown.
//
// --cpu times the thread's CPU instead of the wall clock, for a loaded machine.
//
//   consulta_bench [--rounds N] [--db FILE] [--invoices N] [--cpu]
#include <malloc.h>
#include <time.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bench/common/timing.h"
#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "module/controls/NumEdit.h"
#include "module/invoices/U_Consulta_Nota_Saida.h"
#include "module/session/U_Datamodule_Library.h"
#include "platform/db/query.h"
#include "platform/sql/connection.h"
#include "platform/ui/application.h"
#include "platform/ui/row_source.h"

using namespace vorna;

namespace {

bool cpu_time = false;

// Milliseconds on the clock being measured.
double Now() { return vorna::bench::NowMs(cpu_time); }

using vorna::bench::Median;

// Heap in use, small blocks and mapped ones.
std::size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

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

struct Bench {
  std::shared_ptr<sql::Connection> conn;
  module::TF_Consulta_Nota_Saida* tela = nullptr;
  std::string statement;  // as the screen switched its blocks
  std::size_t raw = 0;
  std::size_t fetched_rows = 0;

  // The click on b_executa until the grid has painted its first screen.
  double Screen() {
    const double t0 = Now();
    tela->b_executa->Click();
    QApplication::processEvents();
    tela->cxGrid1DBTableView1->viewport()->repaint();
    return Now() - t0;
  }

  // The same statement, the same values bound, every value of every row read.
  double Bare() {
    const double t0 = Now();
    auto st = conn->Prepare(statement);
    st->Bind("NOTA_SAIDA", core::Variant(0.0), sql::StorageType::Float);
    st->Bind("EMPRESA", core::Variant(0.0), sql::StorageType::Float);
    st->Bind("CODIGO_CLIENTE", core::Variant(0.0), sql::StorageType::Float);
    st->Bind("DATA_INICIAL", core::Variant(tela->DataInicialEd->Date()));
    st->Bind("DATA_FINAL", core::Variant(tela->DataFinalEd->Date()));
    const int columns = static_cast<int>(st->Columns().size());
    std::size_t bytes = 0, rows = 0;
    while (st->Step()) {
      ++rows;
      for (int c = 0; c < columns; ++c) bytes += RawBytes(st->Value(c));
    }
    raw = bytes;
    fetched_rows = rows;
    return Now() - t0;
  }
};

std::string DemoDatabase(std::int64_t invoices) {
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

// Rows on screen now (first and last, inclusive).
std::pair<int, int> Visible(ui::TableView* v) {
  const int first = v->rowAt(0);
  int last = v->rowAt(v->viewport()->height() - 1);
  if (last < 0) last = v->model()->rowCount() - 1;
  return {first, last};
}

// Pages through the first `pages` screens, then jumps to the end; returns the rows read that
// were never on screen.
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

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7;
  std::int64_t invoices = 100000;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--rounds") && i + 1 < argc)
      rounds = std::max(3, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--cpu"))
      cpu_time = true;
    else if (!std::strcmp(argv[i], "--db") && i + 1 < argc)
      path = argv[++i];
    else if (!std::strcmp(argv[i], "--invoices") && i + 1 < argc)
      invoices = std::max<std::int64_t>(1, std::atoll(argv[++i]));
    else {
      std::fprintf(stderr, "usage: %s [--rounds N] [--db FILE] [--invoices N] [--cpu]\n", argv[0]);
      return 2;
    }
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  try {
    if (path.empty()) path = DemoDatabase(invoices);
    Bench b;
    b.conn = sql::Connection::Open(path);
    hostdb::RegisterPackages(*b.conn);
    module::TDataModule_Library dm;
    dm.Database1->SetHandle(b.conn.get());

    b.tela = ui::Form::Create<module::TF_Consulta_Nota_Saida>(nullptr);
    module::TF_Consulta_Nota_Saida& t = *b.tela;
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

    // Warm both paths; the screen leaves its statement with the blocks switched.
    b.Screen();
    b.statement = t.Q_Nota_Saida->SQL().Text();
    b.Bare();

    std::vector<double> si, bi, ss, bs;
    for (int r = 0; r < rounds; ++r) {
      si.push_back(b.Screen());
      bi.push_back(b.Bare());
    }
    for (int r = 0; r < rounds; ++r) ss.push_back(b.Screen());
    for (int r = 0; r < rounds; ++r) bs.push_back(b.Bare());
    const double inter = Median(si) / Median(bi);
    const double sep = Median(ss) / Median(bs);
    const double worse = std::max(inter, sep);

    std::printf("%lld invoices in the database, %d rows found, %d rounds, %s time\n",
                static_cast<long long>(invoices), t.Q_Nota_Saida->RecordCount(), rounds,
                cpu_time ? "cpu" : "wall");
    std::printf("interleaved: screen %.1f ms, bare %.1f ms, ratio %.3f\n", Median(si), Median(bi),
                inter);
    std::printf("separate:    screen %.1f ms, bare %.1f ms, ratio %.3f\n", Median(ss), Median(bs),
                sep);
    std::printf("time ratio %.3f (goal <= 1.25): %s\n", worse, worse <= 1.25 ? "met" : "NOT met");

    // Memory: the screen's run from a closed query.
    t.Q_Nota_Saida->Close();
    QApplication::processEvents();
    malloc_trim(0);
    const std::size_t before = HeapInUse();
    b.Screen();
    const std::size_t after = HeapInUse();
    const double growth = static_cast<double>(after) - static_cast<double>(before);
    const double store = static_cast<double>(t.Q_Nota_Saida->LocalResultBytes());
    const double raw = static_cast<double>(b.raw);
    std::printf(
        "raw values %.1f MB (%zu rows); heap growth %.1f MB (%.3f); result store %.1f MB "
        "(%.3f)\n",
        raw / 1e6, b.fetched_rows, growth / 1e6, growth / raw, store / 1e6, store / raw);
    std::printf("memory ratio %.3f (goal <= 1.5): %s\n", growth / raw,
                growth / raw <= 1.5 ? "met" : "NOT met");

    // Scrolling.
    std::size_t shown = 0;
    const int outside = Scroll(t.cxGrid1DBTableView1, *counter, 300, shown);
    std::printf("scroll: %zu rows shown, %zu rows read, %d read without being shown: %s\n", shown,
                counter->rows.size(), outside, outside == 0 ? "met" : "NOT met");

    t.Free();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
