// Plain-text rendering of a job.
#include "platform/textprint/text_render.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/textprint/output_file.h"

namespace vorna::textprint {

std::string RenderPlainText(const Job& job) {
  const JobSettings& settings = job.Settings();
  // Pages are rendered at the job's page length so that every page has the same height.
  const int lines = job.PageLines();
  const auto columns = static_cast<std::size_t>(settings.columns);
  std::string out;
  out.reserve(static_cast<std::size_t>(job.PageCount()) * lines * (columns + 1));
  // The characters of Page::Resolve, one buffer for every page.
  std::vector<char32_t> cells(static_cast<std::size_t>(lines) * columns);
  for (int p = 0; p < job.PageCount(); ++p) {
    if (p > 0) out.push_back('\f');
    std::fill(cells.begin(), cells.end(), U' ');
    for (const PrintItem& item : job.PageAt(p).Items()) {
      const std::size_t row = static_cast<std::size_t>(item.line - 1) * columns;
      std::size_t column = static_cast<std::size_t>(item.column - 1);
      for (char32_t ch : item.text) {
        if (column >= columns) break;
        cells[row + column++] = ch;
      }
    }
    for (std::size_t at = 0; at < cells.size(); at += columns) {
      AppendUtf8(out, std::u32string_view(cells.data() + at, columns));
      out.push_back('\n');
    }
  }
  return out;
}

void WritePlainText(const Job& job, const std::string& path) {
  WriteOutputFile(path, RenderPlainText(job));
}

}  // namespace vorna::textprint
