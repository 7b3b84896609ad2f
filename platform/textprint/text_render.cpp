// Plain-text rendering of a job.
#include "platform/textprint/text_render.h"

#include <algorithm>
#include <vector>

#include "platform/textprint/output_file.h"

namespace vorna::textprint {

namespace {

// Renders the pages of a job one at a time into buffers kept from page to page. Most lines
// are plain ASCII and go straight from a byte buffer; a line holding any other character is
// rebuilt as code points from the prints that fall on it, in their order of arrival.
class PageRenderer {
 public:
  explicit PageRenderer(const Job& job)
      : job_(job),
        lines_(static_cast<std::size_t>(job.PageLines())),
        columns_(static_cast<std::size_t>(job.Settings().columns)),
        bytes_(lines_ * columns_, ' '),
        wide_(lines_),
        line_(columns_, U' ') {}

  // Appends page `p` (from 0) to `out`, each line ending in "\n".
  void Append(int p, std::string& out) {
    const Page& page = job_.PageAt(p);
    std::fill(bytes_.begin(), bytes_.end(), ' ');
    std::fill(wide_.begin(), wide_.end(), 0);
    for (const PrintItem& item : page.Items()) {
      const auto line = static_cast<std::size_t>(item.line - 1);
      const std::size_t row = line * columns_;
      std::size_t column = static_cast<std::size_t>(item.column - 1);
      char32_t any = 0;
      for (char32_t ch : item.text) {
        if (column >= columns_) break;
        any |= ch;
        bytes_[row + column++] = static_cast<char>(ch);
      }
      if (any >= 0x80) wide_[line] = 1;
    }
    for (std::size_t line = 0; line < lines_; ++line) {
      if (wide_[line])
        AppendWide(page, line, out);
      else
        out.append(bytes_, line * columns_, columns_);
      out.push_back('\n');
    }
  }

 private:
  void AppendWide(const Page& page, std::size_t line, std::string& out) {
    std::fill(line_.begin(), line_.end(), U' ');
    for (const PrintItem& item : page.Items()) {
      if (static_cast<std::size_t>(item.line - 1) != line) continue;
      std::size_t column = static_cast<std::size_t>(item.column - 1);
      for (char32_t ch : item.text) {
        if (column >= columns_) break;
        line_[column++] = ch;
      }
    }
    AppendUtf8(out, line_);
  }

  const Job& job_;
  std::size_t lines_;
  std::size_t columns_;
  std::string bytes_;
  std::vector<char> wide_;
  std::u32string line_;
};

}  // namespace

std::string RenderPlainText(const Job& job) {
  std::string out;
  if (job.PageCount() == 0) return out;
  // Pages are rendered at the job's page length so that every page has the same height.
  PageRenderer renderer(job);
  out.reserve(static_cast<std::size_t>(job.PageCount()) * job.PageLines() *
              (static_cast<std::size_t>(job.Settings().columns) + 1));
  for (int p = 0; p < job.PageCount(); ++p) {
    if (p > 0) out.push_back('\f');
    renderer.Append(p, out);
  }
  return out;
}

void WritePlainText(const Job& job, const std::string& path) {
  OutputFile file(path);
  if (job.PageCount() > 0) {
    // Page by page through one buffer: a long job never sits whole in memory.
    PageRenderer renderer(job);
    std::string page;
    for (int p = 0; p < job.PageCount(); ++p) {
      page.clear();
      if (p > 0) page.push_back('\f');
      renderer.Append(p, page);
      file.Write(page);
    }
  }
  file.Commit();
}

}  // namespace vorna::textprint
