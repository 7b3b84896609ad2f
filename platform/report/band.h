// Band: a horizontal strip of a report page that prints its items as a unit. Its kind says
// when it prints (page header, title, column header, detail, sub-detail over its own data
// set, group header/footer, summary, page footer). A band's before-print event runs each
// time it is about to print and may cancel it for that record or change its items.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/report/dataset.h"
#include "platform/report/expression.h"
#include "platform/report/font_spec.h"
#include "platform/report/item.h"

namespace vorna::report {

class Report;

enum class BandKind {
  PageHeader,
  Title,
  ColumnHeader,
  Detail,
  SubDetail,
  GroupHeader,
  GroupFooter,
  Summary,
  PageFooter
};

const char* BandKindName(BandKind kind);

// Gap that AddItem leaves between the rightmost item of a band and a new one, and the left
// position of the first item of a band, in screen units (96 per inch).
inline constexpr double kAddItemGapUnits = 10.0;
inline constexpr double kFirstItemLeftUnits = 2.0;

class Band {
 public:
  // `print` starts true; setting it false skips the band for this record.
  using BeforePrintFn = std::function<void(Band& band, bool& print)>;

  Band(Report* report, BandKind kind, std::string name, double height_mm);
  Band(const Band&) = delete;
  Band& operator=(const Band&) = delete;

  Report* Parent() const { return report_; }
  BandKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }

  double Height() const { return height_; }
  void SetHeight(double mm) { height_ = mm; }
  // Width of the printable area of the report's page, in millimetres.
  double Width() const;

  // A disabled band never prints.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }
  // Start a new page before this band unless the page is still empty of data bands.
  bool ForceNewPage() const { return force_new_page_; }
  void SetForceNewPage(bool on) { force_new_page_ = on; }

  FontSpec Font() const;  // own font, else the report's
  void SetFont(const FontSpec& font) { font_ = font; }

  // Lines along the band's edges (frame), with their thickness in millimetres.
  struct Frame {
    bool top = false, bottom = false, left = false, right = false;
    double width = 0.26;
    QColor color = Qt::black;
  };
  Frame& GetFrame() { return frame_; }
  const Frame& GetFrame() const { return frame_; }

  void SetBeforePrint(BeforePrintFn fn) { before_print_ = std::move(fn); }
  const BeforePrintFn& BeforePrint() const { return before_print_; }

  // --- Items. Each Add* creates an item through AddItem: it goes 10 screen units right of
  // the right edge of the rightmost item already in the band (the first one at 2 units from
  // the band's left edge), at the band's top, 64 x 17 screen units. The band owns it.
  Label* AddLabel(const std::string& name, const std::string& caption = "");
  DataField* AddDataField(const std::string& name, DataSet* ds = nullptr,
                          const std::string& field = "");
  // EReportError when `expression` does not parse (nothing is added).
  ExpressionItem* AddExpression(const std::string& name, const std::string& expression = "",
                                const std::string& mask = "");
  SysData* AddSysData(const std::string& name, SysDataKind data);
  Image* AddImage(const std::string& name);
  Shape* AddShape(const std::string& name, ShapeKind shape = ShapeKind::HorizontalLine);
  // A horizontal line across the whole band at `top` millimetres.
  Shape* AddHorizontalLine(const std::string& name, double top_mm);

  // Left edge, in millimetres, that AddItem gives the next item.
  double NextItemLeft() const;
  // Removes and frees an item of this band; false when it is not one of them.
  bool RemoveItem(Item* item);
  Item* FindItem(const std::string& name) const;  // nullptr when absent
  const std::vector<std::unique_ptr<Item>>& Items() const { return items_; }

  // --- Sub-detail: its own data set, run for each record of its master (nullptr: the
  // report's data set); optional header and footer bands printed around its records.
  DataSet* GetDataSet() const { return data_set_; }
  void SetDataSet(DataSet* ds) { data_set_ = ds; }
  // Print the header and footer even when the data set is empty (default: skip all).
  bool PrintIfEmpty() const { return print_if_empty_; }
  void SetPrintIfEmpty(bool on) { print_if_empty_ = on; }
  Band* Master() const { return master_; }
  // Sub-detail or group header: the sub-detail whose records drive it; nullptr for the
  // report's own data set.
  void SetMaster(Band* master) { master_ = master; }
  Band* Header() const { return header_; }
  void SetHeader(Band* band) { header_ = band; }
  Band* Footer() const { return footer_; }
  // Group header: its footer; sub-detail: the band printed after its records.
  void SetFooter(Band* band) { footer_ = band; }

  // --- Group header: a new group starts whenever the expression's value changes from one
  // record to the next (a field name is the simplest expression). EReportError when the
  // expression does not parse. An empty expression makes one group over all records.
  void SetGroupExpression(const std::string& expression) { group_ = Expression(expression); }
  const Expression& GroupExpression() const { return group_; }

 private:
  template <typename T>
  T* Add(const std::string& name);

  Report* report_;
  BandKind kind_;
  std::string name_;
  double height_;
  bool enabled_ = true;
  bool force_new_page_ = false;
  std::optional<FontSpec> font_;
  Frame frame_;
  BeforePrintFn before_print_;
  std::vector<std::unique_ptr<Item>> items_;
  DataSet* data_set_ = nullptr;
  bool print_if_empty_ = false;
  Band* master_ = nullptr;
  Band* header_ = nullptr;
  Band* footer_ = nullptr;
  Expression group_;
};

}  // namespace vorna::report
