// A 10,000-row listing laid out into pages and written to PDF.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <memory>
#include <string>

#include "platform/report/memory_dataset.h"
#include "platform/report/output.h"
#include "platform/report/report.h"
#include "platform/report/units.h"

namespace {

using namespace vorna::report;

// Times the report engine without a database, on rows held in memory: layout into pages, then
// layout plus PDF. Listing fills the data set and builds the bands in its constructor, and the
// benchmarks repeat only Layout or ExportToPdf on that one object, so setup is not timed. The
// report and the detail fields are given the address of the data member, so a Listing has to stay
// where it was constructed, and data is declared first to outlive report.
struct Listing {
  MemoryDataSet data;
  Report report;
  explicit Listing(int rows) {
    // The order of these fields is the order of the values in each AppendRow below; change both
    // together.
    data.AddField("CODIGO", FieldType::Integer);
    data.AddField("NOME", FieldType::String);
    data.AddField("CIDADE", FieldType::String);
    data.AddField("EMISSAO", FieldType::Date);
    data.AddField("VALOR", FieldType::Float, "#,##0.00");
    for (int i = 1; i <= rows; ++i) {
      // The day stops at 28, so it exists in any month, February included: i = 30 gives month 7,
      // day 3.
      data.AppendRow({i, "Frigorífico Exemplo " + std::to_string(i) + " Ltda",
                      i % 2 ? "Curitiba - PR" : "Chapecó - SC",
                      vorna::core::DateTime::FromDate(2024, 1 + i % 12, 1 + i % 28), i * 12.34});
    }
    report.SetDataSet(&data);
    report.SetTitle("Listagem");
    Band* header = report.AddBand(BandKind::PageHeader, "QRBand2", 13.0);
    Label* title = header->AddLabel("QRLabel1", "Listagem de Notas");
    title->SetBounds(149.5, 5.3, 40.5, 6.4);
    title->SetAlignment(Alignment::Right);
    title->SetFont(FontSpec{"Tahoma", 14});
    Band* columns = report.AddBand(BandKind::ColumnHeader, "ColumnHeaderBand1", 4.8);
    Band* detail = report.AddBand(BandKind::Detail, "DetailBand1", 3.7);
    detail->SetFont(FontSpec{"Arial", 9});
    // One entry drives both the heading and the data field of a column. Widths are in screen units
    // and pass through ScreenToMm, while the band heights and bounds are given directly.
    const struct {
      const char* caption;
      const char* field;
      int width;
      Alignment align;
    } cols[] = {{"Código", "CODIGO", 60, Alignment::Right},
                {"Nome", "NOME", 250, Alignment::Left},
                {"Cidade", "CIDADE", 130, Alignment::Left},
                {"Emissão", "EMISSAO", 80, Alignment::Left},
                {"Valor", "VALOR", 100, Alignment::Right}};
    for (const auto& c : cols) {
      Label* l = columns->AddLabel(std::string("L_") + c.field, c.caption);
      l->SetWidth(ScreenToMm(c.width));
      l->SetAutoSize(false);
      l->SetAlignment(c.align);
      // The field copies the position and width of its heading, so the values stay under their
      // caption when a width in cols changes.
      DataField* f = detail->AddDataField(std::string("F_") + c.field, &data, c.field);
      f->SetLeft(l->Left());
      f->SetWidth(l->Width());
      f->SetAutoSize(false);
      f->SetAlignment(c.align);
    }
    Band* footer = report.AddBand(BandKind::PageFooter, "QRBand4", 9.0);
    footer->GetFrame().top = true;
    footer->AddLabel("QRLabel4", "VORNA - Sistemas Corporativos")->SetBounds(0.5, 1.1, 50, 4);
    footer->AddSysData("QRSysData1", SysDataKind::DateTime)->SetBounds(128.1, 1.1, 31.8, 4);
    SysData* page = footer->AddSysData("QRSysData2", SysDataKind::PageNumber);
    page->SetBounds(182.0, 1.1, 7.9, 4);
    page->SetAlignment(Alignment::Right);
  }
};

void BM_Layout10k(benchmark::State& state) {
  // Built outside the loop; each iteration lays out the same report again.
  Listing l(10000);
  for (auto _ : state) {
    Document doc = l.report.Layout();
    benchmark::DoNotOptimize(doc.pages.size());
    state.counters["pages"] = static_cast<double>(doc.pages.size());
  }
}
BENCHMARK(BM_Layout10k)->Unit(benchmark::kMillisecond);

void BM_LayoutAndPdf10k(benchmark::State& state) {
  Listing l(10000);
  const std::string path = QDir::temp().filePath("vorna_report_bench.pdf").toStdString();
  for (auto _ : state) {
    benchmark::DoNotOptimize(l.report.ExportToPdf(path));
  }
  // Read after the loop and before the removal: the size is that of the file left by the last
  // iteration.
  state.counters["bytes"] = static_cast<double>(QFile(QString::fromStdString(path)).size());
  QFile::remove(QString::fromStdString(path));
}
BENCHMARK(BM_LayoutAndPdf10k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Allows a run without a display, unless the environment names a platform; it must be set before
  // QApplication is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
