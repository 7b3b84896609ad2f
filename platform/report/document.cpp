// Look-ups on laid-out pages.
#include "platform/report/document.h"

#include <cstdio>

namespace vorna::report {

// Answers look-ups on a page's display list and writes a whole document as text. The look-ups scan
// elements or bands in stored order, so their results keep that order; DumpDocument does the same,
// page by page, through the small formatting helpers. ItemElements hands out pointers into the
// page's own vector, which dangle once elements grows or the page is destroyed.
std::vector<const Element*> Page::ItemElements(const std::string& item) const {
  std::vector<const Element*> out;
  for (const auto& e : elements) {
    if (e.item == item) out.push_back(&e);
  }
  return out;
}

// Counts runs of equal print_id among the item's text elements and joins the lines of the run
// asked for. With ids 4, 4, 7, occurrence 0 gives the first two lines, 1 the third, and 2 an empty
// string.
std::string Page::ItemText(const std::string& item, int occurrence) const {
  // The lines of one printing of an item share a print id.
  std::string text;
  int run = -1;
  // Differs from the default print_id of 0, so the first line found opens run 0.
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

namespace {

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v + 0.0);  // + 0.0: no "-0.00"
  // A small negative such as -0.004 still rounds to "-0.00", which adding 0.0 cannot prevent.
  if (std::string(buf) == "-0.00") return "0.00";
  return buf;
}

std::string Rect(const QRectF& r) {
  return Num(r.left()) + "," + Num(r.top()) + " " + Num(r.width()) + "x" + Num(r.height());
}

const char* AlignName(Alignment a) {
  switch (a) {
    case Alignment::Right:
      return "right";
    case Alignment::Center:
      return "center";
    default:
      return "left";
  }
}

}  // namespace

std::string DumpDocument(const Document& doc) {
  std::string out = "document " + Num(doc.page_width) + "x" + Num(doc.page_height) +
                    (doc.landscape ? " landscape" : " portrait") + " \"" + doc.title + "\"\n";
  for (const Page& p : doc.pages) {
    out += "page " + std::to_string(p.number) + "\n";
    for (const PlacedBand& b : p.bands) {
      out += "  band " + b.name + " " + BandKindName(b.kind) + " top " + Num(b.top) + " height " +
             Num(b.height) + "\n";
    }
    for (const Element& e : p.elements) {
      const std::string from = e.band + "/" + e.item;
      switch (e.kind) {
        case ElementKind::Text:
          out += "  text " + from + " " + Rect(e.rect) + " " + AlignName(e.align) + " " +
                 e.font.family + " " + Num(e.font.size_pt) + (e.font.bold ? " bold" : "") +
                 (e.font.italic ? " italic" : "") + " \"" + e.text + "\"\n";
          break;
        case ElementKind::Line:
          out += "  line " + from + " " + Num(e.p1.x()) + "," + Num(e.p1.y()) + " " +
                 Num(e.p2.x()) + "," + Num(e.p2.y()) + "\n";
          break;
        case ElementKind::Rectangle:
          out += "  rectangle " + from + " " + Rect(e.rect) + "\n";
          break;
        case ElementKind::Ellipse:
          out += "  ellipse " + from + " " + Rect(e.rect) + "\n";
          break;
        case ElementKind::Image:
          // The box is in millimetres, but this size is the picture's own, in pixels.
          out += "  image " + from + " " + Rect(e.rect) + " " + std::to_string(e.image.width()) +
                 "x" + std::to_string(e.image.height()) + "\n";
          break;
      }
    }
  }
  return out;
}

}  // namespace vorna::report
