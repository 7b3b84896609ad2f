// LayoutEngine: one run of a report into pages. It walks the master data set and the
// sub-details from their first record, prints the bands in their order (page header, title,
// column header, group headers, detail, sub-details, group footers, summary, page footer),
// breaks pages when a band does not fit above the page footer, and records every item as
// positioned elements. Used by Report::Layout.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/report/document.h"
#include "platform/report/report.h"

namespace vorna::report {

class LayoutEngine {
 public:
  explicit LayoutEngine(Report& report);
  // Runs the report; see Report::Layout.
  Document Run();

 private:
  struct Line {
    std::string text;
    double width;  // measured
  };
  struct PreparedItem {
    Item* item;
    std::vector<Line> lines;
    double left, top, width, height;  // band coordinates, after auto-size and stretch
    double line_height;
  };
  struct Prepared {
    double height;
    std::vector<PreparedItem> items;
  };

  void MapBands();
  void StartPage();
  void FinishPage(bool last);
  void NewPage();
  // Prints a data band: before-print, aggregates, page break, placement.
  void PrintBand(Band* band);
  Prepared Prepare(Band* band);
  // Moves the items that shift with stretch below the items above them that grew.
  static void ShiftBelowStretched(Prepared& p);
  // Cuts a prepared band at `room` millimetres, between lines: the part that fits and the
  // rest (positions relative to the cut). The first part is empty when no line fits.
  static std::pair<Prepared, Prepared> Split(const Prepared& p, double room);
  std::string ItemText(Item* item);
  void Place(Band* band, const Prepared& p, double top);
  void RunRecords(DataSet* ds, Band* detail, Band* owner);
  void RunSubDetail(Band* sub);
  DataSet* DataSetOf(const Band* band) const;

  Report& report_;
  Document doc_;
  core::DateTime now_;
  double y_ = 0;      // top of the next band, mm from the paper's top
  double limit_ = 0;  // lowest bottom a data band may reach on this page
  bool page_has_data_ = false;
  int detail_no_ = 0;
  int print_id_ = 0;
  Band* page_header_ = nullptr;
  Band* title_ = nullptr;
  Band* column_header_ = nullptr;
  Band* detail_ = nullptr;
  Band* summary_ = nullptr;
  Band* page_footer_ = nullptr;
  std::vector<Band*> main_groups_;
  std::map<const Band*, std::vector<Band*>> groups_of_;    // by master sub-detail
  std::map<const Band*, std::vector<Band*>> children_of_;  // sub-details by master
  std::vector<Band*> main_children_;
  std::map<const Band*, DataSet*> ds_of_;
  std::map<const Band*, std::vector<ExpressionItem*>> mastered_;
  // DataField texts that a group footer prints: the group's last record.
  const std::map<const Item*, std::string>* frozen_ = nullptr;
  // Page-count items to fill in once the number of pages is known.
  std::vector<std::pair<std::size_t, std::size_t>> page_count_elements_;
  std::vector<const SysData*> page_count_items_;
};

}  // namespace vorna::report
