// Plain-text rendering of a job.
#include "platform/textprint/text_render.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/atomic_file.h"

namespace vorna::textprint {

namespace {

// Renders the pages of a job one at a time. Most lines are plain ASCII: they are laid down
// as blank lines straight into the output and the prints are copied over them. A line
// holding any other character is first built as code points from the prints that fall on it,
// in their order of arrival, and written as UTF-8.
class PageRenderer {
 public:
  explicit PageRenderer(const Job& job)
      : job_(job),
        lines_(static_cast<std::size_t>(job.PageLines())),
        columns_(static_cast<std::size_t>(job.Settings().columns)),
        row_(lines_),
        start_(lines_),
        cells_(lines_ * columns_, U' '),
        blank_(columns_, U' ') {}

  // Appends page `p` (from 0) to `out`, each line ending in "\n".
  void Append(int p, std::string& out) {
    const Page& page = job_.PageAt(p);
    // Each line with a character beyond ASCII gets a row of code points.
    std::fill(row_.begin(), row_.end(), kAscii);
    std::size_t rows = 0;
    for (const PrintItem& item : page.Items()) {
      std::size_t& row = row_[static_cast<std::size_t>(item.line - 1)];
      if (!item.ascii && row == kAscii) row = rows++;
    }
    // Those rows as UTF-8, one after the other.
    wide_.clear();
    if (rows > 0) {
      for (std::size_t row = 0; row < rows; ++row)
        std::memcpy(cells_.data() + row * columns_, blank_.data(), columns_ * sizeof(char32_t));
      for (const PrintItem& item : page.Items()) {
        const std::size_t row = row_[static_cast<std::size_t>(item.line - 1)];
        if (row != kAscii) Place(item, cells_.data() + row * columns_);
      }
      wideEnd_.resize(rows);
      for (std::size_t row = 0; row < rows; ++row) {
        AppendUtf8(wide_, std::u32string_view(cells_.data() + row * columns_, columns_));
        wideEnd_[row] = wide_.size();
      }
    }
    // The page laid down blank, the wide lines in place.
    const std::size_t base = out.size();
    out.resize(base + (lines_ - rows) * (columns_ + 1) + wide_.size() + rows, ' ');
    std::size_t at = base;
    for (std::size_t line = 0; line < lines_; ++line) {
      start_[line] = at;
      const std::size_t row = row_[line];
      if (row == kAscii) {
        at += columns_;
      } else {
        const std::size_t from = row == 0 ? 0 : wideEnd_[row - 1];
        at = std::copy(wide_.begin() + static_cast<std::ptrdiff_t>(from),
                       wide_.begin() + static_cast<std::ptrdiff_t>(wideEnd_[row]),
                       out.begin() + static_cast<std::ptrdiff_t>(at)) -
             out.begin();
      }
      out[at++] = '\n';
    }
    char* const text = out.data();
    for (const PrintItem& item : page.Items()) {
      const auto line = static_cast<std::size_t>(item.line - 1);
      if (row_[line] != kAscii) continue;
      const auto column = static_cast<std::size_t>(item.column - 1);
      if (column >= columns_) continue;
      std::copy_n(item.text.data(), std::min(item.text.size(), columns_ - column),
                  text + start_[line] + column);
    }
  }

 private:
  static constexpr std::size_t kAscii = static_cast<std::size_t>(-1);

  // Writes the characters of `item` into a row of code points, cut off at the last column.
  void Place(const PrintItem& item, char32_t* row) const {
    std::size_t column = static_cast<std::size_t>(item.column - 1);
    if (item.ascii) {
      const std::size_t n = std::min(item.text.size(), columns_ - std::min(column, columns_));
      for (std::size_t i = 0; i < n; ++i)
        row[column + i] = static_cast<unsigned char>(item.text[i]);
      return;
    }
    for (std::size_t i = 0; i < item.text.size() && column < columns_;)
      row[column++] = NextCodePoint(item.text, i);
  }

  const Job& job_;
  std::size_t lines_;
  std::size_t columns_;
  std::vector<std::size_t> row_;    // per line: its row in cells_, or kAscii
  std::vector<std::size_t> start_;  // where each line of the page begins in the output
  std::u32string cells_;            // a row of code points for each wide line
  const std::u32string blank_;
  std::string wide_;                  // the page's wide lines as UTF-8
  std::vector<std::size_t> wideEnd_;  // where each of them ends in wide_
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
  try {
    core::AtomicFile file(path);
    if (job.PageCount() > 0) {
      // A few pages at a time through one buffer: a long job never sits whole in memory.
      constexpr std::size_t kBatch = 256 * 1024;
      PageRenderer renderer(job);
      std::string pages;
      for (int p = 0; p < job.PageCount(); ++p) {
        if (p > 0) pages.push_back('\f');
        renderer.Append(p, pages);
        if (pages.size() >= kBatch) {
          file.Write(pages);
          pages.clear();
        }
      }
      file.Write(pages);
    }
    file.Commit();
  } catch (const core::FileError& e) {
    throw TextPrintError(e.what());
  }
}

}  // namespace vorna::textprint
