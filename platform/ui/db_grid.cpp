// The classic data grid.
#include "platform/ui/db_grid.h"

#include <QHeaderView>

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_pack.h"
#include "platform/ui/query_rows.h"

namespace vorna::ui {

DBGrid::DBGrid(QWidget* parent, const QString& name) : QTableView(parent) {
  RegisterComponent(this, name);
  GridPack::GridCreated(this);
  connect(this, &QObject::destroyed,
          [self = static_cast<QObject*>(this)] { GridPack::GridDestroyed(self); });
  model_ = new GridModel(this);
  setModel(model_);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setFixedWidth(12);
  horizontalHeader()->setSectionsClickable(true);
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (OnTitleClick) Run(this, [&] { OnTitleClick(this, section); });
  });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    if (default_columns_) Rebuild();
    if (RowSource* s = GetRowSource()) FollowSource(s->CurrentRow());
  });
}

void DBGrid::SetDataSource(db::DataSource* source) {
  data_source_ = source;
  RowSource* old = owned_rows_;
  owned_rows_ = source ? new QueryRows(source, this) : nullptr;
  SetRowSource(owned_rows_);
  delete old;
}

void DBGrid::SetRowSource(RowSource* source) {
  if (RowSource* old = GetRowSource()) disconnect(old, nullptr, this, nullptr);
  model_->SetSource(source);
  if (source) {
    connect(source, &RowSource::CurrentChanged, this, [this](int row) { FollowSource(row); });
  }
  Rebuild();
  if (source) FollowSource(source->CurrentRow());
}

void DBGrid::SetColumns(std::vector<DBGridColumn> columns) {
  columns_ = std::move(columns);
  default_columns_ = columns_.empty();
  Rebuild();
}

void DBGrid::AddColumn(const DBGridColumn& column) {
  if (default_columns_) columns_.clear();
  default_columns_ = false;
  columns_.push_back(column);
  Rebuild();
}

void DBGrid::SetColumn(int index, const DBGridColumn& column) {
  if (index < 0 || index >= ColumnCount()) return;
  columns_[static_cast<size_t>(index)] = column;
  Rebuild();
}

void DBGrid::Rebuild() {
  if (rebuilding_) return;
  rebuilding_ = true;
  RowSource* s = GetRowSource();
  if (default_columns_) {
    columns_.clear();
    for (int i = 0; s && i < s->FieldCount(); ++i) {
      DBGridColumn c;
      c.FieldName = s->FieldName(i);
      c.ColumnAlignment = core::IsNumeric(s->FieldType(i)) ? Alignment::Right : Alignment::Left;
      columns_.push_back(c);
    }
  }
  std::vector<GridModel::Column> mc;
  for (const DBGridColumn& c : columns_)
    mc.push_back({c.FieldName, c.TitleCaption.isEmpty() ? c.FieldName : c.TitleCaption,
                  ToQtAlignment(static_cast<int>(c.ColumnAlignment)),
                  ToQtAlignment(static_cast<int>(c.TitleAlignment))});
  bool same = model_->Columns().size() == mc.size();
  for (size_t i = 0; same && i < mc.size(); ++i)
    same = model_->Columns()[i].fieldName == mc[i].fieldName &&
           model_->Columns()[i].caption == mc[i].caption &&
           model_->Columns()[i].alignment == mc[i].alignment &&
           model_->Columns()[i].headerAlignment == mc[i].headerAlignment;
  if (!same) model_->SetColumns(mc);
  for (int i = 0; i < ColumnCount(); ++i) {
    const DBGridColumn& c = columns_[static_cast<size_t>(i)];
    setColumnWidth(i, c.Width);
    setColumnHidden(i, !c.Visible);
  }
  rebuilding_ = false;
  if (selected_ >= ColumnCount()) selected_ = 0;
  if (s) FollowSource(s->CurrentRow());
}

void DBGrid::SetSelectedIndex(int index) {
  if (index < 0 || index >= ColumnCount()) return;
  selected_ = index;
  const int row = currentIndex().isValid() ? currentIndex().row()
                                           : (GetRowSource() ? GetRowSource()->CurrentRow() : -1);
  if (row >= 0) setCurrentIndex(model_->index(row, index));
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (!current.isValid()) return;
  selected_ = current.column();
  if (!syncing_ && GetRowSource() && current.row() != previous.row()) {
    syncing_ = true;
    GetRowSource()->SetCurrentRow(current.row());
    syncing_ = false;
  }
}

void DBGrid::FollowSource(int row) {
  if (syncing_ || row < 0 || row >= model_->rowCount()) return;
  syncing_ = true;
  setCurrentIndex(model_->index(row, std::clamp(selected_, 0, std::max(0, ColumnCount() - 1))));
  syncing_ = false;
}

}  // namespace vorna::ui
