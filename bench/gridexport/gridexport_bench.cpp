// Grid export speed: 100,000 invoice rows of 11 columns (numbers, text, dates) to XLSX
// through WriteXlsx, against libxlsxwriter writing the same cells directly; and 65,000 rows
// to XLS.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>

#include "platform/gridexport/spreadsheet_writer.h"
#include "tests/gridexport/memory_source.h"

namespace vorna::gridexport {
namespace {

using core::DateTime;
using core::FieldType;
using core::Variant;

// An empty fmt leaves the column without a display format of its own; the width is in pixels.
GridColumn Col(const char* caption, FieldType kind, const char* fmt, int width) {
  GridColumn c;
  c.caption = caption;
  c.kind = kind;
  c.display_format = fmt;
  c.width_px = width;
  return c;
}

// The invoice query grid: number, order, load list, tax id, customer, emission, exit,
// total, state, cancellation date and user.
const testing::MemorySource& Invoices(int rows) {
  // Rows are built once per row count and kept until the process ends. Both XLSX benchmarks ask
  // for 100,000 rows and so write the very same data. The function can hand out references because
  // a std::map never moves its elements when another size is added.
  static std::map<int, testing::MemorySource> cache;
  auto it = cache.find(rows);
  if (it != cache.end()) return it->second;
  testing::MemorySource& src = cache[rows];
  src.columns = {Col("Nota Saída", FieldType::Integer, "", 90),
                 Col("Pedido", FieldType::Integer, "", 65),
                 Col("Romaneio", FieldType::Integer, "", 80),
                 Col("C.N.P.J.", FieldType::String, "", 100),
                 Col("Cliente / Fornecedor", FieldType::String, "", 135),
                 Col("Emissão", FieldType::DateTime, "", 75),
                 Col("Saída", FieldType::DateTime, "", 75),
                 Col("Valor Total", FieldType::Float, "#,###,###,##0.00", 85),
                 Col("Situação", FieldType::String, "", 70),
                 Col("Data Cancelamento", FieldType::DateTime, "", 130),
                 Col("Usuário Cancelamento", FieldType::String, "", 140)};
  // The order matters: the cancelled test below picks positions 1 and 4, "Cancelada" and
  // "Denegada".
  const char* states[] = {"Impressa", "Cancelada", "Gerada", "Devolvida", "Denegada"};
  const double base = DateTime::FromDate(2024, 1, 1).Value();
  for (int r = 0; r < rows; ++r) {
    std::vector<Variant> row;
    row.reserve(11);
    // Integer division makes neighbouring rows share an order and a load list. Row 120 gets number
    // 100120, order 500040 and load list 20003.
    row.emplace_back(std::int64_t{100000 + r});
    row.emplace_back(std::int64_t{500000 + r / 3});
    row.emplace_back(std::int64_t{20000 + r / 40});
    char cnpj[32];
    // Digits made from the row index, with no check digits worked out: row 1000 gives
    // 30.003.009/0001-21.
    std::snprintf(cnpj, sizeof cnpj, "%02d.%03d.%03d/0001-%02d", r % 97, r % 997, r % 991, r % 89);
    row.emplace_back(std::string(cnpj));
    row.emplace_back(std::to_string(1000 + r % 5000) + " - Açougue e Frigorífico São João " +
                     std::to_string(r % 5000) + " Ltda.");
    // 300 invoices a day, so 100,000 rows span 334 days. The exit date is the day after.
    row.emplace_back(DateTime(base + r / 300));
    row.emplace_back(DateTime(base + r / 300 + 1));
    // Scatters the totals between 1,000.00 and 10,999.99; row 1 gets 1,079.19. The product is
    // computed in int, which holds it up to row index 271,181.
    row.emplace_back(1000.0 + (r * 7919 % 1000000) / 100.0);
    const char* state = states[r % 5];
    row.emplace_back(std::string(state));
    const bool cancelled = r % 5 == 1 || r % 5 == 4;
    // The fraction 0.4375 is 10:30 in the morning. It is the one date column with a time of day,
    // which takes the datetime branch of the direct writer.
    row.push_back(cancelled ? Variant(DateTime(base + r / 300 + 0.4375)) : Variant::Null());
    row.emplace_back(std::string(cancelled ? "OPERADOR" : ""));
    src.rows.push_back(std::move(row));
  }
  return src;
}

// The process id keeps two runs at the same time from writing to the same file.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          (std::string("gridexport_bench_") + std::to_string(::getpid()) + name))
      .string();
}

void BM_WriteXlsx(benchmark::State& state) {
  // The source is made ready before the loop, so building it is not timed. Each pass writes over
  // the same path, and the file is removed only after the last one.
  const auto& src = Invoices(static_cast<int>(state.range(0)));
  const std::string path = TempPath(".xlsx");
  for (auto _ : state) WriteXlsx(path, src);
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same cells written straight through libxlsxwriter: the floor for WriteXlsx.
void BM_DirectLibxlsxwriter(benchmark::State& state) {
  const auto& src = Invoices(static_cast<int>(state.range(0)));
  const std::string path = TempPath("_direct.xlsx");
  for (auto _ : state) {
    lxw_workbook_options options{};
    // In this mode libxlsxwriter keeps only the current row in memory and writes it out when a
    // later one starts. Cells must therefore be written row by row from the top, as the loops
    // below do.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    format_set_align(bold, LXW_ALIGN_CENTER);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* datetime = workbook_add_format(wb);
    format_set_num_format(datetime, "dd/mm/yyyy hh:mm:ss");
    lxw_worksheet* ws = workbook_add_worksheet(wb, "Planilha1");
    for (size_t c = 0; c < src.columns.size(); ++c)
      worksheet_set_column_pixels(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                  static_cast<uint32_t>(src.columns[c].width_px), nullptr);
    for (size_t c = 0; c < src.columns.size(); ++c)
      worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), src.columns[c].caption.c_str(),
                             bold);
    for (size_t r = 0; r < src.rows.size(); ++r) {
      // Sheet row 0 holds the captions, so data row r goes to r + 1.
      const auto row = static_cast<lxw_row_t>(r + 1);
      for (size_t c = 0; c < src.columns.size(); ++c) {
        const Variant& v = src.rows[r][c];
        const auto col = static_cast<lxw_col_t>(c);
        // The format follows the type of each value, not the kind declared for its column.
        switch (v.Type()) {
          case core::VarType::Int64:
            worksheet_write_number(ws, row, col, static_cast<double>(v.AsInt64()), nullptr);
            break;
          case core::VarType::Double:
            worksheet_write_number(ws, row, col, v.AsFloat(), money);
            break;
          case core::VarType::Date: {
            const double d = v.AsDateTime().Value();
            // The day number is written unconverted. A whole one shows as a date alone, and one
            // with a fraction also shows its time.
            worksheet_write_number(ws, row, col, d, d == static_cast<int>(d) ? date : datetime);
            break;
          }
          case core::VarType::String: {
            const std::string s = v.AsString();
            // Empty text, such as the user of an invoice that was not cancelled, leaves no cell,
            // and neither does a NULL, which falls to the default branch.
            if (!s.empty()) worksheet_write_string(ws, row, col, s.c_str(), nullptr);
            break;
          }
          default:
            break;
        }
      }
    }
    // Assembles the file and frees the workbook with its formats and sheet, so it belongs inside
    // the timed loop and none of those pointers may be used after it.
    workbook_close(wb);
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteXls(benchmark::State& state) {
  const auto& src = Invoices(static_cast<int>(state.range(0)));
  const std::string path = TempPath(".xls");
  for (auto _ : state) WriteXls(path, src);
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_WriteXlsx)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DirectLibxlsxwriter)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Fewer rows than for XLSX because an XLS sheet ends at 65,536 rows.
BENCHMARK(BM_WriteXls)->Arg(65000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vorna::gridexport
