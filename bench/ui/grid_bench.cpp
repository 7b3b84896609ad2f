// Grid scrolling over 100,000 rows: the model's cell reads for one screen of rows at random
// places, and a whole scroll step of a table view (move the current row, lay out and paint
// the viewport offscreen). Run with QT_QPA_PLATFORM=offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <random>

#include "platform/ui/table_view.h"

namespace {

using vorna::core::FieldType;
using vorna::core::Variant;
using vorna::ui::VectorRowSource;

constexpr int kRows = 100000;
constexpr int kScreenRows = 30;

VectorRowSource* MakeSource() {
  static VectorRowSource* src = [] {
    auto* s = new VectorRowSource({{"NOTA_SAIDA", vorna::core::FieldType::Float, ""},
                                   {"RAZAO", vorna::core::FieldType::String, ""},
                                   {"DATA_EMISSAO", vorna::core::FieldType::DateTime, ""},
                                   {"VALOR_TOTAL", vorna::core::FieldType::Float, "#,###,###,##0.00"},
                                   {"SITUACAO", vorna::core::FieldType::String, ""}});
    std::vector<std::vector<Variant>> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
      rows.push_back({Variant(double(100000 + i)), Variant("Cliente " + std::to_string(i % 977)),
                      Variant(vorna::core::DateTime(46000.0 + i % 365)), Variant(i * 1.37),
                      Variant(i % 10 == 0 ? "Cancelada" : "Impressa")});
    s->SetRows(std::move(rows));
    return s;
  }();
  return src;
}

vorna::ui::TableView* MakeView() {
  static vorna::ui::TableView* view = [] {
    auto* v = new vorna::ui::TableView(nullptr, "cxGrid1DBTableView1");
    const char* fields[] = {"NOTA_SAIDA", "RAZAO", "DATA_EMISSAO", "VALOR_TOTAL", "SITUACAO"};
    int i = 0;
    for (const char* f : fields) {
      auto* c = v->CreateColumn(QString("Column%1").arg(++i));
      c->SetFieldName(f);
      c->SetCaption(f);
      c->SetWidth(110);
    }
    v->OnCustomDrawCell = [](vorna::ui::TableView*, vorna::ui::CellCanvas& canvas,
                             const vorna::ui::CellViewInfo& info, bool&) {
      if (!info.selected && info.DisplayText(4) == "Cancelada") canvas.fontColor = Qt::red;
    };
    v->SetRowSource(MakeSource());
    v->resize(700, 24 + kScreenRows * (v->fontMetrics().height() + 6));
    v->show();
    return v;
  }();
  return view;
}

// One screen of rows, every column, display texts with formats: what a repaint reads.
void BM_ModelScreenRead(benchmark::State& state) {
  VectorRowSource* src = MakeSource();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> top(0, kRows - kScreenRows);
  for (auto _ : state) {
    const int first = top(rng);
    size_t bytes = 0;
    for (int r = first; r < first + kScreenRows; ++r)
      for (int c = 0; c < src->FieldCount(); ++c) bytes += src->DisplayText(r, c).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kScreenRows);
}
BENCHMARK(BM_ModelScreenRead);

// A scroll step: jump the current row and paint the whole viewport.
void BM_TableViewScrollAndPaint(benchmark::State& state) {
  vorna::ui::TableView* v = MakeView();
  QImage img(v->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> row(0, kRows - 1);
  for (auto _ : state) {
    MakeSource()->SetCurrentRow(row(rng));
    QCoreApplication::processEvents();
    v->viewport()->render(&img);
  }
}
BENCHMARK(BM_TableViewScrollAndPaint)->Unit(benchmark::kMillisecond);

// Scrolling by one page, as the Page Down key does.
void BM_TableViewPageDown(benchmark::State& state) {
  vorna::ui::TableView* v = MakeView();
  QImage img(v->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  int r = 0;
  for (auto _ : state) {
    r = (r + kScreenRows) % kRows;
    MakeSource()->SetCurrentRow(r);
    QCoreApplication::processEvents();
    v->viewport()->render(&img);
  }
}
BENCHMARK(BM_TableViewPageDown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
