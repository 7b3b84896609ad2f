// DBGrid: the classic data grid. It shows the rows of a row source in columns that name a
// field, with a title caption and alignment, a cell alignment, a width, visibility and a
// read-only flag; without columns it shows every field. The selected column and the current
// row follow the keyboard and the mouse, and the current row follows the source.
#pragma once

#include <QPointer>
#include <QTableView>
#include <functional>
#include <vector>

#include "platform/db/data_source.h"
#include "platform/ui/align.h"
#include "platform/ui/control.h"
#include "platform/ui/grid_model.h"

namespace vorna::ui {

struct DBGridColumn {
  QString FieldName;
  QString TitleCaption;  // empty: the field name
  Alignment TitleAlignment = Alignment::Left;
  Alignment ColumnAlignment = Alignment::Left;
  int Width = 64;
  bool Visible = true;
  bool ReadOnly = false;
};

class DBGrid : public QTableView, public ControlEvents {
  Q_OBJECT
  VORNA_CONTROL_EVENTS(QTableView)

 public:
  DBGrid(QWidget* parent, const QString& name);

  void SetRowSource(RowSource* source);
  RowSource* GetRowSource() const { return model_->Source(); }
  // Binds the grid to a data source's query (the grid owns the row source it makes).
  void SetDataSource(db::DataSource* source);
  db::DataSource* DataSource() const { return data_source_; }
  // A read-only grid takes no edits (the grid never edits; the flag is kept for callers that
  // lock and unlock screens).
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool on) { read_only_ = on; }

  // Columns; changes take effect through SetColumns / SetColumn.
  void SetColumns(std::vector<DBGridColumn> columns);
  void AddColumn(const DBGridColumn& column);
  void SetColumn(int index, const DBGridColumn& column);
  const std::vector<DBGridColumn>& Columns() const { return columns_; }
  int ColumnCount() const { return static_cast<int>(columns_.size()); }

  // The selected column (index into Columns()), kept also while there are no rows.
  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int index);

  // Title click, with the column's index.
  std::function<void(DBGrid* sender, int column)> OnTitleClick;

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  void Rebuild();
  // Refreshes default columns from the source's fields; the model's columns for columns_.
  void RefreshDefaultColumns();
  std::vector<GridModel::Column> ModelColumns() const;
  void FollowSource(int row);
  GridModel* model_;
  std::vector<DBGridColumn> columns_;
  bool default_columns_ = true;
  int selected_ = 0;
  bool syncing_ = false;
  bool rebuilding_ = false;
  bool read_only_ = false;
  QPointer<db::DataSource> data_source_;
  RowSource* owned_rows_ = nullptr;
};

}  // namespace vorna::ui
