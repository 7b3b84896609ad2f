// Look-ups on laid-out pages.
#include "platform/report/document.h"

namespace vorna::report {

std::vector<const Element*> Page::ItemElements(const std::string& item) const {
  std::vector<const Element*> out;
  for (const auto& e : elements) {
    if (e.item == item) out.push_back(&e);
  }
  return out;
}

std::string Page::ItemText(const std::string& item, int occurrence) const {
  // The lines of one printing of an item share a print id.
  std::string text;
  int run = -1;
  int last_id = -1;
  for (const auto& e : elements) {
    if (e.kind != ElementKind::Text || e.item != item) continue;
    if (e.print_id != last_id) {
      ++run;
      last_id = e.print_id;
    }
    if (run == occurrence) {
      if (!text.empty()) text += '\n';
      text += e.text;
    }
  }
  return text;
}

std::vector<std::string> Page::BandNames() const {
  std::vector<std::string> out;
  for (const auto& b : bands) out.push_back(b.name);
  return out;
}

}  // namespace vorna::report
