// The layout run of a banded report.
#include "platform/report/layout_engine.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/format.h"
#include "platform/report/display_format.h"
#include "platform/report/report_error.h"
#include "platform/report/text_measure.h"
#include "platform/report/units.h"

namespace vorna::report {

namespace {

// Turns a report's bands into a document of pages that hold positioned elements. Run maps the
// bands, opens a page and walks the master data set through RunRecords, which calls RunSubDetail
// for nested data sets and so comes back to itself. The bands they print pass through PrintBand,
// which prepares the content, breaks the page or splits the band, and hands the result to Place.
// The shared cursor y_ and bound limit_ are set by StartPage and moved on by PrintBand. MapBands
// appends to its lists without clearing them, so an engine serves one run.
constexpr double kEpsilon = 1e-6;
// Measured text gets this much extra width so that rounding on a device never clips it.
constexpr double kAutoSizeSlack = 0.05;

// Returns at least one line, even for empty text, and keeps a trailing empty one: "a\r\nb\n" gives
// "a", "b" and "".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

}  // namespace

LayoutEngine::LayoutEngine(Report& report) : report_(report) {}

// A band without an entry falls back to the report's master data set. An entry that holds null is
// returned as null, without the fallback.
DataSet* LayoutEngine::DataSetOf(const Band* band) const {
  const auto it = ds_of_.find(band);
  return it != ds_of_.end() ? it->second : report_.GetDataSet();
}

// Needs two passes over the bands, because a sub-detail's header may stand in the list before the
// sub-detail that claims it. A third pass then files the expressions.
void LayoutEngine::MapBands() {
  std::set<const Band*> attached;  // headers and footers of sub-details
  for (const auto& b : report_.Bands()) {
    if (b->Kind() != BandKind::SubDetail) continue;
    if (b->Header()) attached.insert(b->Header());
    if (b->Footer()) attached.insert(b->Footer());
  }
  for (const auto& up : report_.Bands()) {
    Band* b = up.get();
    switch (b->Kind()) {
      case BandKind::PageHeader:
        page_header_ = b;
        break;
      case BandKind::Title:
        title_ = b;
        break;
      case BandKind::ColumnHeader:
        column_header_ = b;
        break;
      case BandKind::Detail:
        detail_ = b;
        break;
      case BandKind::Summary:
        summary_ = b;
        break;
      case BandKind::PageFooter:
        page_footer_ = b;
        break;
      case BandKind::SubDetail:
        ds_of_[b] = b->GetDataSet();
        if (b->Header()) ds_of_[b->Header()] = b->GetDataSet();
        if (b->Footer()) ds_of_[b->Footer()] = b->GetDataSet();
        // A sub-detail without a master hangs directly under the report's main records; the others
        // run once per record of their master.
        if (b->Master()) {
          children_of_[b->Master()].push_back(b);
        } else {
          main_children_.push_back(b);
        }
        break;
      case BandKind::GroupHeader:
        // A header already claimed by a sub-detail is printed by RunSubDetail. Listing it as a
        // group too would print it a second time at key changes.
        if (attached.count(b)) break;
        {
          DataSet* ds = b->Master() ? b->Master()->GetDataSet() : report_.GetDataSet();
          ds_of_[b] = ds;
          if (b->Footer()) ds_of_[b->Footer()] = ds;
        }
        if (b->Master()) {
          groups_of_[b->Master()].push_back(b);
        } else {
          main_groups_.push_back(b);
        }
        break;
      case BandKind::GroupFooter:
        break;
    }
  }
  for (const auto& b : report_.Bands()) {
    for (const auto& it : b->Items()) {
      if (it->Kind() != ItemKind::Expression) continue;
      auto* e = static_cast<ExpressionItem*>(it.get());
      e->Reset();
      // The key is the band whose printing adds a value to the expression: its master if it has
      // one, otherwise the band it sits on. PrintBand looks it up under that key.
      mastered_[e->Master() ? e->Master() : b.get()].push_back(e);
    }
  }
}

Document LayoutEngine::Run() {
  doc_ = Document{};
  doc_.page_width = report_.PageWidth();
  doc_.page_height = report_.PageHeight();
  doc_.landscape = report_.GetOrientation() == Orientation::Landscape;
  doc_.title = report_.Title();
  now_ = core::Clock::Now();

  bool print = true;
  if (report_.before_print_) report_.before_print_(report_, print);
  // Cancelling here yields a document that has its size and title but no pages.
  if (!print) return std::move(doc_);
  // The report's event may have turned the page or changed the title.
  doc_.page_width = report_.PageWidth();
  doc_.page_height = report_.PageHeight();
  doc_.landscape = report_.GetOrientation() == Orientation::Landscape;
  doc_.title = report_.Title();

  // Must come before StartPage, which already prints the page header, title and column header
  // found here.
  MapBands();
  DataSet* master = report_.GetDataSet();
  if (master) {
    master->First();
    if (master->Eof() && !report_.PrintIfEmpty()) return std::move(doc_);
  }

  StartPage();
  if (master) {
    RunRecords(master, detail_, nullptr);
  } else {
    // Without a data set the detail and its sub-details print once.
    PrintBand(detail_);
    for (Band* child : main_children_) RunSubDetail(child);
  }
  // Printed after the records, so its expressions already hold the totals, and before FinishPage
  // closes the last page.
  PrintBand(summary_);
  FinishPage(true);

  const std::string total = std::to_string(doc_.pages.size());
  for (std::size_t i = 0; i < page_count_elements_.size(); ++i) {
    // Page and element are kept as indices, not pointers, because both vectors grow during the run
    // and may move their contents.
    const auto [page, index] = page_count_elements_[i];
    const SysData* item = page_count_items_[i];
    Element& e = doc_.pages[page].elements[index];
    e.text = item->Text() + total;
    if (item->AutoSize() && !item->AlignToBand()) {
      // The box was sized for the placeholder number, so it is measured again with the real one.
      // setLeft keeps the right edge and setWidth keeps the left, hence this order: a
      // right-aligned box ending at 190 with w = 6 gets left 184, then width 6, and still ends at
      // 190.
      const double w = TextMeasure::Width(e.font, e.text) + kAutoSizeSlack;
      if (e.align == Alignment::Right) e.rect.setLeft(e.rect.right() - w);
      if (e.align == Alignment::Center) e.rect.setLeft(e.rect.center().x() - w / 2);
      e.rect.setWidth(w);
    }
  }
  return std::move(doc_);
}

// Prints the records from the data set's current position to its end, so the caller must have
// called First. A null owner selects the main groups and sub-details; otherwise the owner is the
// sub-detail whose lists are used.
void LayoutEngine::RunRecords(DataSet* ds, Band* detail, Band* owner) {
  const std::vector<Band*>& groups = owner ? groups_of_[owner] : main_groups_;
  const std::vector<Band*>& children = owner ? children_of_[owner] : main_children_;
  std::vector<core::Variant> keys(groups.size());
  std::map<const Item*, std::string> last_texts;
  bool first = true;
  // Closes groups from the innermost out to `from`: with three groups and from = 1, footers 2 and
  // 1 print and 0 stays open. The data set has already moved past the group's last record by then,
  // so frozen_ supplies the field texts saved from it.
  auto print_footers = [&](std::size_t from) {
    frozen_ = &last_texts;
    for (std::size_t g = groups.size(); g-- > from;) PrintBand(groups[g]->Footer());
    frozen_ = nullptr;
  };
  while (!ds->Eof()) {
    // Zero on the first record opens every group; groups.size() means that no key has changed.
    std::size_t changed = first ? 0 : groups.size();
    std::vector<core::Variant> now(groups.size());
    for (std::size_t g = 0; g < groups.size(); ++g) {
      now[g] = groups[g]->GroupExpression().Evaluate(ds);
      // Only the outermost change counts, since it reopens all groups inside it. With keys (North,
      // A) followed by (South, A), changed is 0, so both groups close and open again although the
      // inner key is equal.
      if (!first && changed == groups.size() && !(now[g] == keys[g])) changed = g;
    }
    if (!first) print_footers(changed);
    for (std::size_t g = changed; g < groups.size(); ++g) {
      keys[g] = now[g];
      PrintBand(groups[g]);
    }
    // Counted before the band prints, so a detail number on the band shows its own record,
    // starting at 1.
    if (detail == detail_ && detail_ && detail_->Enabled()) ++detail_no_;
    PrintBand(detail);
    // Saves the footer fields while the data set still stands on this record. Each record
    // overwrites the last one's texts, so at a group change the map holds the closing group's
    // final record.
    for (Band* g : groups) {
      if (!g->Footer()) continue;
      for (const auto& it : g->Footer()->Items()) {
        if (it->Kind() == ItemKind::DataField) {
          last_texts[it.get()] = static_cast<DataField*>(it.get())->CurrentText();
        }
      }
    }
    for (Band* child : children) RunSubDetail(child);
    ds->Next();
    first = false;
  }
  // The last record has no successor to trigger a key change, so the groups still open are closed
  // here. With no records at all nothing was opened and nothing prints.
  if (!first) print_footers(0);
}

// Rewinds its data set on every call, so the sub-detail starts over for each master record. When
// it is empty but set to print anyway, the header and footer appear with no detail between them.
void LayoutEngine::RunSubDetail(Band* sub) {
  if (!sub->Enabled()) return;
  DataSet* ds = sub->GetDataSet();
  if (!ds) return;
  ds->First();
  if (ds->Eof() && !sub->PrintIfEmpty()) return;
  PrintBand(sub->Header());
  // The sub-detail is both the band to print per record and the key to its own groups and
  // children, which is how deeper levels nest.
  RunRecords(ds, sub, sub);
  PrintBand(sub->Footer());
}

// The new page is appended first, because Place writes to the last page and page numbers are read
// from the page count.
void LayoutEngine::StartPage() {
  Page page;
  page.number = static_cast<int>(doc_.pages.size()) + 1;
  doc_.pages.push_back(std::move(page));
  const Margins& m = report_.GetMargins();
  y_ = m.top;
  // Data bands stop above the bottom margin and the footer: a 297 mm page with a 10 mm margin and
  // a 15 mm footer gives a limit of 272.
  limit_ = doc_.page_height - m.bottom;
  if (page_footer_ && page_footer_->Enabled()) limit_ -= page_footer_->Height();
  // Cleared before any band prints, so that only bands placed on this page can set it again.
  page_has_data_ = false;
  const bool first = doc_.pages.size() == 1;
  if (page_header_ && (!first || report_.PageHeaderOnFirstPage())) PrintBand(page_header_);
  if (first) PrintBand(title_);  // counts as data: a band that does not fit below it moves on
  PrintBand(column_header_);
}

// Places the footer against the bottom margin, so one that stretched grows upwards. It bypasses
// PrintBand and leaves y_ alone.
void LayoutEngine::FinishPage(bool last) {
  Band* f = page_footer_;
  if (!f || !f->Enabled() || (last && !report_.PageFooterOnLastPage())) return;
  bool print = true;
  if (f->BeforePrint()) f->BeforePrint()(*f, print);
  if (!print) return;
  const Prepared p = Prepare(f);
  Place(f, p, doc_.page_height - report_.GetMargins().bottom - p.height);
}

void LayoutEngine::NewPage() {
  FinishPage(false);
  StartPage();
}

// A band that is null, disabled or cancelled by its event takes no space and adds nothing to the
// expressions it drives.
void LayoutEngine::PrintBand(Band* band) {
  if (!band || !band->Enabled()) return;
  bool print = true;
  if (band->BeforePrint()) band->BeforePrint()(*band, print);
  if (!print) return;
  const auto it = mastered_.find(band);
  if (it != mastered_.end()) {
    for (ExpressionItem* e : it->second) {
      // Adds the current record before the text is prepared, so an expression on this very band
      // includes it. It stays outside Prepare, which may run twice for one printing and would
      // count the record twice.
      e->Expr().Accumulate(e->GetDataSet() ? e->GetDataSet() : DataSetOf(e->Parent()));
    }
  }
  // Bands that open every page never break it, so a page always makes progress.
  const bool page_band =
      band->Kind() == BandKind::PageHeader || band->Kind() == BandKind::ColumnHeader;
  Prepared p = Prepare(band);
  // Without data on the page a break would only produce another page just like it, so ForceNewPage
  // is ignored there and a band that is too tall goes on to the split below.
  if (!page_band && page_has_data_ && (band->ForceNewPage() || y_ + p.height > limit_ + kEpsilon)) {
    NewPage();
    p = Prepare(band);  // page numbers may have changed
  }
  // A band taller than a whole page continues on the next pages, cut between lines.
  while (!page_band && p.height > limit_ - y_ + kEpsilon) {
    // A 400 mm band with 250 mm of room leaves up to 250 mm here; the rest becomes p and is tested
    // again against the room on the next page.
    auto [head, tail] = Split(p, limit_ - y_);
    if (head.height <= kEpsilon) break;  // not even one line fits: it prints as it is
    Place(band, head, y_);
    NewPage();
    p = std::move(tail);
  }
  Place(band, p, y_);
  y_ += p.height;
  if (!page_band) page_has_data_ = true;
  for (const auto& item : band->Items()) {
    if (item->Kind() != ItemKind::Expression) continue;
    auto* e = static_cast<ExpressionItem*>(item.get());
    // Reset only after the band is placed, since the second Prepare still needs the value. An
    // expression that is not printable keeps accumulating.
    if (e->ResetAfterPrint() && e->Printable()) e->Reset();
  }
}

std::string LayoutEngine::ItemText(Item* item) {
  switch (item->Kind()) {
    case ItemKind::Label:
      return static_cast<Label*>(item)->Caption();
    case ItemKind::DataField: {
      // Only data fields on group footers are in the map; other fields, such as those of a page
      // header printed during a break, fall through to the current record.
      if (frozen_) {
        const auto it = frozen_->find(item);
        if (it != frozen_->end()) return it->second;
      }
      return static_cast<DataField*>(item)->CurrentText();
    }
    case ItemKind::Expression: {
      auto* e = static_cast<ExpressionItem*>(item);
      DataSet* ds = e->GetDataSet() ? e->GetDataSet() : DataSetOf(e->Parent());
      return FormatValue(e->Expr().Evaluate(ds), FieldType::Unknown, e->Mask());
    }
    case ItemKind::SysData: {
      auto* s = static_cast<SysData*>(item);
      const auto& fs = core::ModuleFormat();
      std::string value;
      switch (s->Data()) {
        case SysDataKind::Date:
          value = core::FormatDateTime(fs.short_date_format, now_);
          break;
        case SysDataKind::Time:
          value = core::FormatDateTime(fs.long_time_format, now_);
          break;
        case SysDataKind::DateTime:
          value = core::FormatDateTime(fs.short_date_format + " " + fs.long_time_format, now_);
          break;
        case SysDataKind::PageNumber:
          // The current page is already in the list, so its size is the current page number.
          value = std::to_string(doc_.pages.size());
          break;
        case SysDataKind::PageCount:
          // Gives Prepare a width to measure and Place a non-empty line to record; Run later
          // replaces the text.
          value = "999";
          break;  // filled in at the end
        case SysDataKind::ReportTitle:
          value = report_.Title();
          break;
        case SysDataKind::DetailNo:
          value = std::to_string(detail_no_);
          break;
      }
      return s->Text() + value;
    }
    default:
      return "";
  }
}

// Measures the band without touching the pages or the cursor, so PrintBand can discard the result
// and call it again after a page break. Sizes start from the design and the band's height only
// grows.
LayoutEngine::Prepared LayoutEngine::Prepare(Band* band) {
  Prepared p;
  p.height = band->Height();
  const double band_width = band->Width();
  for (const auto& up : band->Items()) {
    Item* item = up.get();
    if (!item->Printable()) continue;
    PreparedItem pi{item, {}, item->Left(), item->Top(), item->Width(), item->Height(), 0.0};
    if (item->Kind() == ItemKind::Label || item->Kind() == ItemKind::DataField ||
        item->Kind() == ItemKind::Expression || item->Kind() == ItemKind::SysData) {
      auto* t = static_cast<TextItem*>(item);
      const FontSpec font = item->Font();
      const std::string text = ItemText(item);
      pi.line_height = TextMeasure::LineHeight(font);
      // Set before the lines are made, because wrapping uses this width.
      if (t->AlignToBand()) {
        pi.left = 0;
        pi.width = band_width;
      }
      std::vector<std::string> lines =
          t->WordWrap() ? TextMeasure::Wrap(font, text, pi.width) : SplitLines(text);
      if (!t->AutoStretch()) {
        // Whole lines that fit the design height, at least one. The 0.05 absorbs rounding: a
        // height of 9 with 4 mm lines gives floor(9.05 / 4) = 2, and further lines are dropped.
        const auto fit = static_cast<std::size_t>(
            std::max(1.0, std::floor((pi.height + 0.05) / pi.line_height)));
        if (lines.size() > fit) lines.resize(fit);
      }
      double widest = 0;
      for (auto& l : lines) {
        const double w = TextMeasure::Width(font, l);
        widest = std::max(widest, w);
        pi.lines.push_back({std::move(l), w});
      }
      // Shrinks or widens the box to its text while holding the aligned edge or the centre. For
      // left 50, width 40 and w = 25.05, right alignment moves left to 64.95, so the right edge
      // stays at 90.
      if (t->AutoSize() && !t->WordWrap() && !t->AlignToBand()) {
        const double w = widest + kAutoSizeSlack;
        if (t->GetAlignment() == Alignment::Right) pi.left = pi.left + pi.width - w;
        if (t->GetAlignment() == Alignment::Center) pi.left = pi.left + (pi.width - w) / 2;
        pi.width = w;
      }
      const double needed = static_cast<double>(pi.lines.size()) * pi.line_height;
      // Three lines of 5 mm in a 10 mm item raise its height to 15, and the band grows if the
      // item's new bottom passes its own.
      if (t->AutoStretch() && needed > pi.height) {
        pi.height = needed;
        p.height = std::max(p.height, pi.top + needed);
      }
    }
    p.items.push_back(std::move(pi));
  }
  // Runs after the loop because it needs the final height of every item.
  ShiftBelowStretched(p);
  return p;
}

// The sort guarantees that the growth of each item above is known before the items below it are
// moved.
void LayoutEngine::ShiftBelowStretched(Prepared& p) {
  // Items in the order of their design tops; an item's growth is how far its bottom moved.
  std::vector<std::size_t> order(p.items.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return p.items[a].item->Top() < p.items[b].item->Top();
  });
  std::vector<double> growth(p.items.size(), 0.0);
  for (std::size_t k = 0; k < order.size(); ++k) {
    PreparedItem& pi = p.items[order[k]];
    const double top = pi.item->Top();
    const double bottom = top + pi.item->Height();
    double shift = 0;
    if (pi.item->ShiftWithStretch()) {
      for (std::size_t j = 0; j < k; ++j) {
        const PreparedItem& above = p.items[order[j]];
        // Compares design positions, so only items that lay wholly above count, and items side by
        // side do not push each other. The largest growth is taken, not the sum, as growth already
        // includes an item's own shift: if A grows by 5 and moves B by 5, C below both moves by 5,
        // not 10.
        if (above.item->Top() + above.item->Height() <= top + kEpsilon)
          shift = std::max(shift, growth[order[j]]);
      }
    }
    pi.top += shift;
    growth[order[k]] = std::max(0.0, pi.top + pi.height - bottom);
    // A shifted item may now end below the band, which then has to grow with it.
    if (shift > 0) p.height = std::max(p.height, pi.top + pi.height);
  }
}

std::pair<LayoutEngine::Prepared, LayoutEngine::Prepared> LayoutEngine::Split(const Prepared& p,
                                                                              double room) {
  // The cut goes above the first line, of any item, that would pass the room.
  double cut = room;
  for (const PreparedItem& pi : p.items) {
    for (std::size_t i = 0; i < pi.lines.size(); ++i) {
      const double line_top = pi.top + static_cast<double>(i) * pi.line_height;
      // With room 20 and 6 mm lines from top 0, the line at 18 would end at 24, so the cut moves
      // up to 18. Later lines of the item lie lower still and cannot raise it further.
      if (line_top + pi.line_height > room + kEpsilon) {
        cut = std::min(cut, line_top);
        break;
      }
    }
  }
  Prepared head{std::max(cut, 0.0), {}};
  Prepared tail{p.height - head.height, {}};
  // No items are handed out here; PrintBand sees the zero height and places the band unsplit.
  if (head.height <= kEpsilon) return {head, tail};
  for (const PreparedItem& pi : p.items) {
    // Items without lines, such as images and shapes, are never cut. One that starts above the cut
    // stays whole in the head, even if it reaches past it.
    if (pi.lines.empty()) {
      if (pi.top < cut) {
        head.items.push_back(pi);
      } else {
        PreparedItem t = pi;
        t.top -= cut;
        tail.items.push_back(std::move(t));
      }
      continue;
    }
    PreparedItem h = pi, t = pi;
    h.lines.clear();
    t.lines.clear();
    for (std::size_t i = 0; i < pi.lines.size(); ++i) {
      const double line_top = pi.top + static_cast<double>(i) * pi.line_height;
      if (line_top < cut - kEpsilon) {
        h.lines.push_back(pi.lines[i]);
      } else {
        // The first line carried over fixes the item's top in the tail: 0 for the line that set
        // the cut at 18, or 12 for an item that began at 30.
        if (t.lines.empty()) t.top = line_top - cut;
        t.lines.push_back(pi.lines[i]);
      }
    }
    // Each half is as high as its own lines, so both differ from the item's stretched height.
    h.height = static_cast<double>(h.lines.size()) * pi.line_height;
    t.height = static_cast<double>(t.lines.size()) * pi.line_height;
    if (!h.lines.empty()) head.items.push_back(std::move(h));
    if (!t.lines.empty()) tail.items.push_back(std::move(t));
  }
  return {std::move(head), std::move(tail)};
}

// Writes to the last page and does not move y_; the caller does that. A split band passes here
// once per part, and each part gets its own band record and frame.
void LayoutEngine::Place(Band* band, const Prepared& p, double top) {
  Page& page = doc_.pages.back();
  const double x0 = report_.GetMargins().left;
  const double w = band->Width();
  page.bands.push_back({band->Name(), band->Kind(), top, p.height});
  const Band::Frame& f = band->GetFrame();
  auto frame_line = [&](QPointF a, QPointF b) {
    Element e;
    e.kind = ElementKind::Line;
    e.p1 = a;
    e.p2 = b;
    e.pen_width = f.width;
    e.pen_color = f.color;
    e.band = band->Name();
    page.elements.push_back(std::move(e));
  };
  if (f.top) frame_line({x0, top}, {x0 + w, top});
  if (f.bottom) frame_line({x0, top + p.height}, {x0 + w, top + p.height});
  if (f.left) frame_line({x0, top}, {x0, top + p.height});
  if (f.right) frame_line({x0 + w, top}, {x0 + w, top + p.height});

  for (const PreparedItem& pi : p.items) {
    Item* item = pi.item;
    const QRectF box(x0 + pi.left, top + pi.top, pi.width, pi.height);
    Element base;
    base.item = item->Name();
    base.band = band->Name();
    // Copied to all lines of one text item, so they share an id, while the same item gets a new
    // one each time it is placed.
    base.print_id = ++print_id_;
    switch (item->Kind()) {
      case ItemKind::Image: {
        const QImage& img = static_cast<Image*>(item)->Picture();
        if (img.isNull()) break;
        auto* im = static_cast<Image*>(item);
        QSizeF size(ScreenToMm(img.width()), ScreenToMm(img.height()));
        // Stretching without keeping the aspect fills the box. Otherwise the picture is scaled in
        // proportion if it is stretched or too large: 60 x 60 in a 40 x 20 box becomes 20 x 20. A
        // smaller, unstretched one keeps its size.
        if (im->Stretch() && !im->KeepAspect()) {
          size = box.size();
        } else if (im->Stretch() || size.width() > box.width() || size.height() > box.height()) {
          size.scale(box.size(), Qt::KeepAspectRatio);
        }
        QRectF r(box.topLeft(), size);
        if (im->Center() || (im->Stretch() && im->KeepAspect())) r.moveCenter(box.center());
        base.kind = ElementKind::Image;
        base.rect = r;
        base.image = img;
        page.elements.push_back(std::move(base));
        break;
      }
      case ItemKind::Shape: {
        auto* s = static_cast<Shape*>(item);
        base.pen_width = s->PenWidth();
        base.pen_color = s->PenColor();
        base.brush_color = s->BrushColor();
        base.rect = box;
        switch (s->GetShape()) {
          case ShapeKind::HorizontalLine:
            base.kind = ElementKind::Line;
            // A line shape runs through the middle of its box, not along an edge.
            base.p1 = QPointF(box.left(), box.center().y());
            base.p2 = QPointF(box.right(), box.center().y());
            break;
          case ShapeKind::VerticalLine:
            base.kind = ElementKind::Line;
            base.p1 = QPointF(box.center().x(), box.top());
            base.p2 = QPointF(box.center().x(), box.bottom());
            break;
          case ShapeKind::Rectangle:
            base.kind = ElementKind::Rectangle;
            break;
          case ShapeKind::Ellipse:
            base.kind = ElementKind::Ellipse;
            break;
        }
        page.elements.push_back(std::move(base));
        break;
      }
      // Treats the item as a TextItem, so a new kind that is not text needs its own case above.
      default: {
        auto* t = static_cast<TextItem*>(item);
        base.kind = ElementKind::Text;
        base.font = item->Font();
        base.align = t->GetAlignment();
        // A box that was sized to its text needs no clipping; one with a fixed width does.
        base.clip = !t->AutoSize() || t->WordWrap() || t->AlignToBand();
        for (std::size_t i = 0; i < pi.lines.size(); ++i) {
          // An empty line gets no element but still takes its height, because the position comes
          // from the index i.
          if (pi.lines[i].text.empty()) continue;
          Element e = base;
          e.text = pi.lines[i].text;
          e.rect = QRectF(box.left(), box.top() + static_cast<double>(i) * pi.line_height,
                          box.width(), pi.line_height);
          page.elements.push_back(std::move(e));
          if (item->Kind() == ItemKind::SysData &&
              static_cast<SysData*>(item)->Data() == SysDataKind::PageCount) {
            // The two lists run in parallel: Run pairs them by index, so both must be appended
            // together.
            page_count_elements_.emplace_back(doc_.pages.size() - 1, page.elements.size() - 1);
            page_count_items_.push_back(static_cast<SysData*>(item));
          }
        }
        break;
      }
    }
  }
}

}  // namespace vorna::report
