// Report settings, bands and the entry points of its outputs.
#include "platform/report/report.h"

#include "platform/report/layout_engine.h"
#include "platform/report/output.h"
#include "platform/report/report_error.h"

namespace vorna::report {

// Holds a report's settings and bands and sends its pages to the outputs. Bands are added first,
// with AddSubDetail and AddGroup building on AddBand; then ExportToPdf, Print and Preview each
// call Layout afresh, so every output runs the data sets again, and stop with false when no page
// results.
Report::Report() = default;
Report::~Report() = default;

void Report::SetPaperSize(double width_mm, double height_mm) {
  // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
  if (!(width_mm > 0) || !(height_mm > 0)) throw EReportError("Invalid paper size");
  paper_w_ = width_mm;
  paper_h_ = height_mm;
}

double Report::PageWidth() const {
  return orientation_ == Orientation::Portrait ? paper_w_ : paper_h_;
}

double Report::PageHeight() const {
  return orientation_ == Orientation::Portrait ? paper_h_ : paper_w_;
}

void Report::SetMargins(double left, double top, double right, double bottom) {
  margins_ = Margins{left, top, right, bottom};
}

double Report::PrintableWidth() const { return PageWidth() - margins_.left - margins_.right; }

// Both checks come before the insertion, so a refused band leaves the report unchanged.
// Sub-details, group headers and group footers may repeat, and any number of bands may have an
// empty name.
Band* Report::AddBand(BandKind kind, const std::string& name, double height_mm) {
  switch (kind) {
    case BandKind::PageHeader:
    case BandKind::Title:
    case BandKind::ColumnHeader:
    case BandKind::Detail:
    case BandKind::Summary:
    case BandKind::PageFooter:
      if (BandOfKind(kind)) {
        throw EReportError(std::string("The report already has a band of kind ") +
                           BandKindName(kind));
      }
      break;
    default:
      break;
  }
  if (!name.empty() && FindBand(name)) throw EReportError("Duplicate band name '" + name + "'");
  // Bands are held by pointer, so the address returned stays valid while the vector grows, for as
  // long as the report lives.
  bands_.push_back(std::make_unique<Band>(this, kind, name, height_mm));
  return bands_.back().get();
}

Band* Report::AddSubDetail(const std::string& name, double height_mm, DataSet* ds, Band* master) {
  Band* b = AddBand(BandKind::SubDetail, name, height_mm);
  b->SetDataSet(ds);
  b->SetMaster(master);
  return b;
}

Band* Report::AddGroup(const std::string& name, const std::string& expression, double height_mm,
                       const std::string& footer_name, double footer_height_mm, Band* master) {
  Expression parsed(expression);  // throws before anything is added
  Band* header = AddBand(BandKind::GroupHeader, name, height_mm);
  header->SetGroupExpression(expression);
  header->SetMaster(master);
  // A height of 0 still creates a footer; only a negative one, the default, leaves the group
  // without it.
  if (footer_height_mm >= 0) {
    header->SetFooter(AddBand(BandKind::GroupFooter, footer_name, footer_height_mm));
  }
  return header;
}

Band* Report::FindBand(const std::string& name) const {
  for (const auto& b : bands_) {
    if (b->Name() == name) return b.get();
  }
  return nullptr;
}

Band* Report::BandOfKind(BandKind kind) const {
  for (const auto& b : bands_) {
    if (b->Kind() == kind) return b.get();
  }
  return nullptr;
}

// Searches bands in the order they were added, so the first match wins when two bands hold items
// of the same name.
Item* Report::FindItem(const std::string& name) const {
  for (const auto& b : bands_) {
    if (Item* it = b->FindItem(name)) return it;
  }
  return nullptr;
}

Document Report::Layout() {
  LayoutEngine engine(*this);
  return engine.Run();
}

bool Report::ExportToPdf(const std::string& path) {
  const Document doc = Layout();
  // WritePdf throws for a document without pages, so the empty case is answered here first.
  if (doc.pages.empty()) return false;
  WritePdf(doc, path);
  return true;
}

bool Report::Print() {
  const Document doc = Layout();
  if (doc.pages.empty()) return false;
  return PrintDocument(doc);
}

bool Report::Preview(QWidget* parent) {
  Document doc = Layout();
  if (doc.pages.empty()) return false;
  ShowPreview(std::move(doc), parent);
  return true;
}

}  // namespace vorna::report
