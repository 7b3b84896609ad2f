// Bands and the add-item placement rule.
#include "platform/report/band.h"

#include <algorithm>

#include "platform/report/report.h"
#include "platform/report/units.h"

namespace vorna::report {

// Builds up the bands of a report: a band owns its items, places new ones from left to right and
// takes its width from the report. The Add methods share one template that positions and stores
// the item, and then set what is particular to its kind. The pointers they return are borrowed and
// end with RemoveItem or with the band. Fonts are inherited from item to band to report.
const char* BandKindName(BandKind kind) {
  switch (kind) {
    case BandKind::PageHeader:
      return "PageHeader";
    case BandKind::Title:
      return "Title";
    case BandKind::ColumnHeader:
      return "ColumnHeader";
    case BandKind::Detail:
      return "Detail";
    case BandKind::SubDetail:
      return "SubDetail";
    case BandKind::GroupHeader:
      return "GroupHeader";
    case BandKind::GroupFooter:
      return "GroupFooter";
    case BandKind::Summary:
      return "Summary";
    case BandKind::PageFooter:
      return "PageFooter";
  }
  return "?";
}

Band::Band(Report* report, BandKind kind, std::string name, double height_mm)
    : report_(report), kind_(kind), name_(std::move(name)), height_(height_mm) {}

double Band::Width() const { return report_ ? report_->PrintableWidth() : 0.0; }

FontSpec Band::Font() const {
  if (font_) return *font_;
  return report_ ? report_->Font() : FontSpec{};
}

// Resolved at each call, so a later change of the band's font reaches the items that have none of
// their own.
FontSpec Item::Font() const {
  if (font_) return *font_;
  return band_ ? band_->Font() : FontSpec{};
}

// Uses the furthest right edge, not that of the last item, because items can be moved. With
// untouched sizes the first item spans units 2 to 66 and the second starts at 76.
double Band::NextItemLeft() const {
  if (items_.empty()) return ScreenToMm(kFirstItemLeftUnits);
  double right = items_.front()->Right();
  for (const auto& it : items_) right = std::max(right, it->Right());
  return right + ScreenToMm(kAddItemGapUnits);
}

template <typename T>
T* Band::Add(const std::string& name) {
  auto item = std::make_unique<T>(this, name);
  // Must precede push_back, or the new item would itself count in NextItemLeft.
  item->SetBounds(NextItemLeft(), 0.0, ScreenToMm(64), ScreenToMm(17));
  T* raw = item.get();
  items_.push_back(std::move(item));
  return raw;
}

Label* Band::AddLabel(const std::string& name, const std::string& caption) {
  Label* l = Add<Label>(name);
  l->SetCaption(caption);
  return l;
}

DataField* Band::AddDataField(const std::string& name, DataSet* ds, const std::string& field) {
  DataField* f = Add<DataField>(name);
  f->SetDataSet(ds);
  f->SetFieldName(field);
  return f;
}

ExpressionItem* Band::AddExpression(const std::string& name, const std::string& expression,
                                    const std::string& mask) {
  Expression parsed(expression);  // throws before anything is added
  ExpressionItem* e = Add<ExpressionItem>(name);
  e->Expr() = std::move(parsed);
  e->SetMask(mask);
  return e;
}

SysData* Band::AddSysData(const std::string& name, SysDataKind data) {
  SysData* s = Add<SysData>(name);
  s->SetData(data);
  return s;
}

Image* Band::AddImage(const std::string& name) { return Add<Image>(name); }

Shape* Band::AddShape(const std::string& name, ShapeKind shape) {
  Shape* s = Add<Shape>(name);
  s->SetShape(shape);
  return s;
}

// Takes the band's width as it is now and does not follow later changes of the page.
Shape* Band::AddHorizontalLine(const std::string& name, double top_mm) {
  Shape* s = AddShape(name, ShapeKind::HorizontalLine);
  s->SetBounds(0.0, top_mm, Width(), 0.0);
  return s;
}

// Searches by address, so null or another band's item gives false. After true the caller's pointer
// is dangling.
bool Band::RemoveItem(Item* item) {
  auto it = std::find_if(items_.begin(), items_.end(),
                         [item](const std::unique_ptr<Item>& p) { return p.get() == item; });
  if (it == items_.end()) return false;
  items_.erase(it);
  return true;
}

// Case matters, and Add accepts repeated names; the item added first is then the one found.
Item* Band::FindItem(const std::string& name) const {
  for (const auto& it : items_) {
    if (it->Name() == name) return it.get();
  }
  return nullptr;
}

}  // namespace vorna::report
