// Physical layout of a page: overlap resolution and grouping into runs.
#include "platform/textprint/sheet_layout.h"

#include <algorithm>
#include <utility>

namespace vorna::textprint {

namespace {

// Covered spans of one line, as sorted, disjoint, half-open intervals.
class InkSpans {
 public:
  bool Overlaps(int a, int b) const {
    // First span ending after a; spans are disjoint so their ends are sorted too.
    auto it = std::upper_bound(spans_.begin(), spans_.end(), a,
                               [](int v, const std::pair<int, int>& s) { return v < s.second; });
    return it != spans_.end() && it->first < b;
  }
  void Add(int a, int b) {
    auto it = std::lower_bound(spans_.begin(), spans_.end(), a,
                               [](const std::pair<int, int>& s, int v) { return s.second < v; });
    auto last = it;
    while (last != spans_.end() && last->first <= b) {
      a = std::min(a, last->first);
      b = std::max(b, last->second);
      ++last;
    }
    it = spans_.erase(it, last);
    spans_.insert(it, {a, b});
  }
  void Clear() { spans_.clear(); }

 private:
  std::vector<std::pair<int, int>> spans_;
};

}  // namespace

int SheetWidth(const JobSettings& settings) {
  return settings.columns * (kUnitsPerInch / settings.defaultCpi);
}

std::vector<TextRun> LayoutPage(const Page& page, const JobSettings& settings) {
  const int width = SheetWidth(settings);
  const int columnWidth = kUnitsPerInch / settings.defaultCpi;

  // Prints grouped by line, each group in arrival order.
  std::vector<const PrintItem*> items;
  items.reserve(page.Items().size());
  for (const auto& item : page.Items()) items.push_back(&item);
  std::stable_sort(items.begin(), items.end(),
                   [](const PrintItem* a, const PrintItem* b) { return a->line < b->line; });

  std::vector<TextRun> runs;
  InkSpans ink;
  std::vector<char> visible;
  std::size_t groupEnd = items.size();
  // Walk the groups from the end so that, within a line, later prints come first.
  while (groupEnd > 0) {
    const int line = items[groupEnd - 1]->line;
    std::size_t groupBegin = groupEnd;
    while (groupBegin > 0 && items[groupBegin - 1]->line == line) --groupBegin;
    ink.Clear();
    const std::size_t lineRunsBegin = runs.size();
    for (std::size_t k = groupEnd; k-- > groupBegin;) {
      const PrintItem& item = *items[k];
      const std::u32string text = item.CodePoints();
      const int advance = CharAdvance(item.style, settings.defaultCpi);
      const int x0 = (item.column - 1) * columnWidth;
      // Characters that fit on the form.
      const int room = x0 >= width ? 0 : (width - x0) / advance;
      const std::size_t count = std::min<std::size_t>(text.size(), room);
      visible.assign(count, 0);
      for (std::size_t i = 0; i < count; ++i) {
        const int a = x0 + static_cast<int>(i) * advance;
        visible[i] = !ink.Overlaps(a, a + advance);
      }
      // Runs of visible characters, trimmed of blanks.
      std::size_t i = 0;
      while (i < count) {
        if (!visible[i] || text[i] == U' ') {
          ++i;
          continue;
        }
        std::size_t j = i;
        while (j < count && visible[j]) ++j;
        std::size_t end = j;
        while (end > i && text[end - 1] == U' ') --end;
        TextRun run;
        run.line = line;
        run.x = x0 + static_cast<int>(i) * advance;
        run.advance = advance;
        run.style = item.style;
        run.text = text.substr(i, end - i);
        runs.push_back(std::move(run));
        i = j;
      }
      // The print covers its whole extent, blanks included: anything earlier beneath it is
      // hidden.
      if (count > 0) ink.Add(x0, x0 + static_cast<int>(count) * advance);
    }
    std::sort(runs.begin() + static_cast<std::ptrdiff_t>(lineRunsBegin), runs.end(),
              [](const TextRun& a, const TextRun& b) { return a.x < b.x; });
    groupEnd = groupBegin;
  }
  // Groups were laid out from the last line up.
  std::stable_sort(runs.begin(), runs.end(),
                   [](const TextRun& a, const TextRun& b) { return a.line < b.line; });
  return runs;
}

}  // namespace vorna::textprint
