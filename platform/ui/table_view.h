// The grid pack's table view: a data-aware grid over a row source with columns that carry a
// caption, a field, a width, visibility and a header alignment; whole-row selection, no
// editing; custom cell drawing (font colour and brush per cell, with a selected-row test);
// double-click; footer summaries (count, sum, min, max, average) with display formats and
// the footer menu that changes them; columns fitted to the width; the empty-data text. Its
// built-in texts come from GridText (grid_text.h). It reads only the rows on screen.
#pragma once

#include <QFont>
#include <QPointer>
#include <QTableView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/data_source.h"
#include "platform/ui/align.h"
#include "platform/ui/control.h"
#include "platform/ui/grid_model.h"

class QMenu;

namespace vorna::gridexport {
class GridSource;
}

namespace vorna::ui {

class TableView;

// A column of a table view; a component of the form, found by name.
class TableColumn : public QObject {
  Q_OBJECT

 public:
  TableColumn(TableView* view, const QString& name);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& c);
  QString FieldName() const { return field_name_; }
  void SetFieldName(const QString& f);
  int Width() const { return width_; }
  void SetWidth(int w);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  Alignment HeaderAlignment() const { return header_alignment_; }
  void SetHeaderAlignment(Alignment a);
  // The cell alignment; by default numbers and dates right, text left.
  Alignment ContentAlignment() const;
  void SetContentAlignment(Alignment a);
  // The band of a banded view (-1: none).
  int Band() const { return band_; }
  void SetBand(int band);
  int Index() const;
  TableView* View() const { return view_; }

 private:
  TableView* view_;
  QString caption_;
  QString field_name_;
  int width_ = 64;
  bool visible_ = true;
  Alignment header_alignment_ = Alignment::Left;
  int content_alignment_ = -1;
  int band_ = -1;
};

// What a custom-draw handler may change for one cell.
struct CellCanvas {
  QFont font;
  QColor fontColor;
  QColor brush;
};

// The cell being drawn.
struct CellViewInfo {
  const TableView* view = nullptr;
  int row = -1;
  int column = -1;  // index into the view's columns
  bool selected = false;
  QRect bounds;
  // The display text of another column of the same row.
  QString DisplayText(int column) const;
};

enum class SummaryKind { Count, Sum, Min, Max, Average };

struct FooterSummary {
  int column = 0;
  SummaryKind kind = SummaryKind::Count;
  QString format;  // number pattern ("0", "#,##0.00"); empty: plain number
};

class TableView : public QTableView, public ControlEvents {
  Q_OBJECT

 public:
  TableView(QWidget* parent, const QString& name);
  ~TableView() override;

  void SetRowSource(RowSource* source);
  RowSource* GetRowSource() const { return model_->Source(); }
  // Binds the view to a data source's query (the data controller's data source); the view
  // owns the row source it makes.
  void SetDataSource(db::DataSource* source);
  db::DataSource* DataSource() const { return data_source_; }

  TableColumn* CreateColumn(const QString& name);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  TableColumn* Column(int i) const { return columns_.at(static_cast<size_t>(i)); }
  TableColumn* ColumnByFieldName(const QString& field) const;

  // The display text and value of a cell by view column; "" / Null without a field.
  QString DisplayText(int row, int column) const;
  core::Variant Value(int row, int column) const;
  int RowCount() const;
  // The focused row (-1 without rows).
  int FocusedRow() const;
  void SetFocusedRow(int row);
  bool IsRowSelected(int row) const;

  // Options.
  void SetColumnAutoWidth(bool on);
  bool ColumnAutoWidth() const { return auto_width_; }
  void SetFooterVisible(bool on);
  bool FooterVisible() const { return footer_visible_; }
  void AddFooterSummary(const FooterSummary& s);
  const std::vector<FooterSummary>& FooterSummaries() const { return summaries_; }
  // The footer text under a column ("" when it has no summary).
  QString FooterText(int column) const;
  // The summary kind of a column's footer (nothing when it has none).
  std::optional<SummaryKind> FooterSummaryKind(int column) const;
  // Gives a column's footer this kind of summary, or none. A new numeric summary keeps the
  // display format of the one it replaces; a count has none.
  void SetFooterSummary(int column, std::optional<SummaryKind> kind);
  // The footer menu of a column (None, Sum, Min, Max, Count, Average; the current kind checked,
  // all but None and Count disabled unless the field is numeric); the caller owns it.
  QMenu* CreateFooterMenu(int column, QWidget* parent);

  // Repaints what shows the grid pack's built-in texts (they changed language).
  void RefreshGridTexts();

  // Handlers.
  std::function<void(TableView* sender, CellCanvas& canvas, const CellViewInfo& info, bool& done)>
      OnCustomDrawCell;
  // A click on a column's title (view column index).
  std::function<void(TableView* sender, int column)> OnHeaderClick;

  // The arrow on a column's title: the column sorted by, ascending or descending; -1 for none.
  void SetSortIndicator(int column, bool descending);
  int SortColumn() const { return sort_column_; }
  bool SortDescending() const { return sort_descending_; }

  // The view as the spreadsheet writers read it (columns as configured, every row).
  std::unique_ptr<gridexport::GridSource> ExportSource() const;

  // Called by columns when they change.
  void ColumnsChanged();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  // Draws the empty-data text over a view without rows.
  void paintEvent(QPaintEvent* e) override;
  void updateGeometries() override;
  // Room above the column headers (bands) and what to place there.
  virtual int ExtraTopMargin() const { return 0; }
  virtual void LayoutExtras() {}
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  // A double-click on a row runs OnDblClick; one on empty space does nothing.
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  friend class TableColumn;
  void ApplyWidths();
  void FollowSource(int row);
  void LayoutFooter();
  void InvalidateSummaries();

  GridModel* model_;
  std::vector<TableColumn*> columns_;
  bool auto_width_ = false;
  bool footer_visible_ = false;
  std::vector<FooterSummary> summaries_;
  mutable std::vector<QString> footer_cache_;
  mutable bool footer_valid_ = false;
  QWidget* footer_ = nullptr;
  bool syncing_ = false;
  bool applying_ = false;
  QPointer<db::DataSource> data_source_;
  RowSource* owned_rows_ = nullptr;
  int sort_column_ = -1;
  bool sort_descending_ = false;
};

// A table view whose column headers are grouped under bands.
class BandedTableView : public TableView {
  Q_OBJECT

 public:
  BandedTableView(QWidget* parent, const QString& name);
  int AddBand(const QString& caption);
  int BandCount() const { return static_cast<int>(bands_.size()); }
  QString BandCaption(int band) const { return bands_.at(static_cast<size_t>(band)); }

 protected:
  int ExtraTopMargin() const override;
  void LayoutExtras() override;

 private:
  std::vector<QString> bands_;
  QWidget* band_header_ = nullptr;
};

// The grid control that hosts a view (through its level).
class Grid : public QWidget {
  Q_OBJECT

 public:
  Grid(QWidget* parent, const QString& name);
  void SetAlign(Align a) { vorna::ui::SetAlign(this, a); }
  TableView* ActiveView() const { return view_; }
  void SetView(TableView* view);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QPointer<TableView> view_;
};

// The level that links a grid to its view.
class GridLevel : public QObject {
  Q_OBJECT

 public:
  GridLevel(Grid* grid, const QString& name);
  void SetGridView(TableView* view);
  TableView* GridView() const { return view_; }

 private:
  Grid* grid_;
  QPointer<TableView> view_;
};

}  // namespace vorna::ui
