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
  // The characters of Page::Resolve, one buffer for every page, twice: as code points and,
  // for the lines that are plain ASCII (most of them), as the bytes written out.
  std::vector<char32_t> cells(static_cast<std::size_t>(lines) * columns);
  std::string bytes(cells.size(), ' ');
  std::vector<char> wide(static_cast<std::size_t>(lines));
  for (int p = 0; p < job.PageCount(); ++p) {
    if (p > 0) out.push_back('\f');
    std::fill(cells.begin(), cells.end(), U' ');
    std::fill(bytes.begin(), bytes.end(), ' ');
    std::fill(wide.begin(), wide.end(), 0);
    for (const PrintItem& item : job.PageAt(p).Items()) {
      const auto line = static_cast<std::size_t>(item.line - 1);
      const std::size_t row = line * columns;
      std::size_t column = static_cast<std::size_t>(item.column - 1);
      char32_t any = 0;
      for (char32_t ch : item.text) {
        if (column >= columns) break;
        any |= ch;
        bytes[row + column] = static_cast<char>(ch);
        cells[row + column++] = ch;
      }
      if (any >= 0x80) wide[line] = 1;
    }
    for (std::size_t line = 0; line < wide.size(); ++line) {
      const std::size_t at = line * columns;
      if (wide[line])
        AppendUtf8(out, std::u32string_view(cells.data() + at, columns));
      else
        out.append(bytes, at, columns);
      out.push_back('\n');
    }
  }
  return out;
}

void WritePlainText(const Job& job, const std::string& path) {
  WriteOutputFile(path, RenderPlainText(job));
}

}  // namespace vorna::textprint
