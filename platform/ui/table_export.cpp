// The table view as the spreadsheet writers read it.
#include "platform/gridexport/grid_source.h"
#include "platform/ui/table_view.h"

namespace vorna::ui {
namespace {

// Presents a table view as a GridSource for export. ExportSource wraps the view in an adapter that
// passes each call on to it and copies nothing beforehand, so the view must outlive the adapter,
// which holds a bare pointer.
gridexport::Alignment ExportAlignment(Alignment a) {
  switch (a) {
    case Alignment::Left:
      return gridexport::Alignment::Left;
    case Alignment::Right:
      return gridexport::Alignment::Right;
    case Alignment::Center:
      return gridexport::Alignment::Center;
  }
  return gridexport::Alignment::Default;
}

class TableViewExport : public gridexport::GridSource {
 public:
  explicit TableViewExport(const TableView* view) : view_(view) {}

  int ColumnCount() const override { return view_->ColumnCount(); }

  gridexport::GridColumn Column(int col) const override {
    const TableColumn* c = view_->Column(col);
    gridexport::GridColumn g;
    g.caption = c->Caption().toStdString();
    RowSource* s = view_->GetRowSource();
    const int f = s ? s->FieldIndex(c->FieldName()) : -1;
    // Without a row source or a matching field, kind and display format keep their defaults.
    if (f >= 0) {
      g.kind = s->FieldType(f);
      g.display_format = s->DisplayFormat(f).toStdString();
    }
    // Qt reports a width of 0 for a hidden column, so its configured width is given instead; a
    // shown column gives its width on screen, fitted or dragged.
    g.width_px = view_->isColumnHidden(col) ? c->Width() : view_->columnWidth(col);
    g.alignment = ExportAlignment(c->ContentAlignment());
    g.header_alignment = ExportAlignment(c->HeaderAlignment());
    g.visible = c->Visible();
    return g;
  }

  int RowCount() const override { return view_->RowCount(); }
  core::Variant Value(int row, int col) const override { return view_->Value(row, col); }

 private:
  const TableView* view_;
};

}  // namespace

std::unique_ptr<gridexport::GridSource> TableView::ExportSource() const {
  return std::make_unique<TableViewExport>(this);
}

}  // namespace vorna::ui
