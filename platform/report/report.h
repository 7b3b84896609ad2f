// Report: a banded report. It holds the page settings (A4 portrait or landscape, margins in
// millimetres), the report font, the bands and their items, the master data set and the
// printing options; Layout() runs the data sets from their first record into pages, which
// go to the preview window, a PDF file or a printer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/report/band.h"
#include "platform/report/dataset.h"
#include "platform/report/document.h"
#include "platform/report/font_spec.h"

class QWidget;

namespace vorna::report {

enum class Orientation { Portrait, Landscape };

struct Margins {
  double left = 10.0, top = 10.0, right = 10.0, bottom = 10.0;  // mm
};

class Report {
 public:
  // `print` starts true; false cancels the whole report (no pages).
  using BeforePrintFn = std::function<void(Report& report, bool& print)>;

  Report();
  ~Report();
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;

  // --- Page. The paper is A4 (210 x 297 mm), or a custom size.
  void SetOrientation(Orientation o) { orientation_ = o; }
  Orientation GetOrientation() const { return orientation_; }
  // Portrait width and height of the paper in millimetres (swapped in landscape).
  void SetPaperSize(double width_mm, double height_mm);
  double PageWidth() const;
  double PageHeight() const;
  Margins& GetMargins() { return margins_; }
  const Margins& GetMargins() const { return margins_; }
  void SetMargins(double left, double top, double right, double bottom);
  double PrintableWidth() const;  // page width less the left and right margins

  const FontSpec& Font() const { return font_; }
  void SetFont(const FontSpec& font) { font_ = font; }
  // The report's title: the preview window's caption and the PDF's title.
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  // --- Options.
  bool PageHeaderOnFirstPage() const { return first_page_header_; }
  void SetPageHeaderOnFirstPage(bool on) { first_page_header_ = on; }
  bool PageFooterOnLastPage() const { return last_page_footer_; }
  void SetPageFooterOnLastPage(bool on) { last_page_footer_ = on; }
  // An empty report (a data set with no record) makes no page unless this is set; then it
  // makes one page with headers, summary and footer.
  bool PrintIfEmpty() const { return print_if_empty_; }
  void SetPrintIfEmpty(bool on) { print_if_empty_ = on; }

  // The master data set: the detail band prints once per record. Without one the detail
  // prints once.
  DataSet* GetDataSet() const { return data_set_; }
  void SetDataSet(DataSet* ds) { data_set_ = ds; }

  void SetBeforePrint(BeforePrintFn fn) { before_print_ = std::move(fn); }

  // --- Bands. The report owns them. Page header, title, column header, detail, summary and
  // page footer are one of a kind: a second one throws EReportError. Group headers nest in
  // the order they are added (outermost first); sub-details print in the order added.
  Band* AddBand(BandKind kind, const std::string& name, double height_mm);
  // A sub-detail over `ds`, run for each record of `master` (nullptr: the report's data set).
  Band* AddSubDetail(const std::string& name, double height_mm, DataSet* ds,
                     Band* master = nullptr);
  // A group header on `expression`, with a footer band when `footer_height_mm` >= 0.
  Band* AddGroup(const std::string& name, const std::string& expression, double height_mm,
                 const std::string& footer_name = "", double footer_height_mm = -1,
                 Band* master = nullptr);
  Band* FindBand(const std::string& name) const;  // nullptr when absent
  Band* BandOfKind(BandKind kind) const;          // first band of the kind, or nullptr
  Item* FindItem(const std::string& name) const;  // in any band, nullptr when absent
  const std::vector<std::unique_ptr<Band>>& Bands() const { return bands_; }

  // --- Running. Layout runs the report's before-print event and then the data sets from
  // their first record, and returns the pages (none for a cancelled or empty report without
  // PrintIfEmpty). Errors of data sets, items and events propagate (EReportError and the
  // data set's own exceptions); nothing is kept of a failed run.
  Document Layout();

  // Writes the report to a PDF file. Returns false, writing nothing, when the report has no
  // page. Throws EReportError when the file cannot be written.
  bool ExportToPdf(const std::string& path);
  // Sends the report to a printer after the print dialog (see SetPrintDialogHandler).
  // Returns false when there is no page or the dialog was cancelled; EReportError when the
  // printer cannot start.
  bool Print();
  // Shows the preview window (maximised, fitted to the page), modal; see SetPreviewHandler.
  // Returns false without a window when the report has no page.
  bool Preview(QWidget* parent = nullptr);

  // Text of SysData date/time items: the moment of printing, taken when Layout starts.
  friend class LayoutEngine;

 private:
  BeforePrintFn before_print_;
  Orientation orientation_ = Orientation::Portrait;
  double paper_w_ = 210.0, paper_h_ = 297.0;
  Margins margins_;
  FontSpec font_;
  std::string title_;
  bool first_page_header_ = true;
  bool last_page_footer_ = true;
  bool print_if_empty_ = false;
  DataSet* data_set_ = nullptr;
  std::vector<std::unique_ptr<Band>> bands_;
};

}  // namespace vorna::report
