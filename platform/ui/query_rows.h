// QueryRows: the row source of a data source's query, so that grids read a query's local
// result by index. It follows the data source: a new query, opening, closing and row changes
// reset the grid; a scroll moves the current row; an edited record repaints its row.
#pragma once

#include <QPointer>

#include "platform/db/data_source.h"
#include "platform/ui/row_source.h"

namespace vorna::ui {

class QueryRows : public RowSource {
  Q_OBJECT

 public:
  explicit QueryRows(db::DataSource* source, QObject* parent = nullptr);

  db::DataSource* Source() const { return source_; }
  // The query behind the data source while it is open and the source enabled, else nullptr.
  db::Query* OpenQuery() const;

  int FieldCount() const override;
  QString FieldName(int field) const override;
  core::FieldType FieldType(int field) const override;
  QString DisplayFormat(int field) const override;
  int RowCount() const override;
  core::Variant Value(int row, int field) const override;
  QString DisplayText(int row, int field) const override;
  int CurrentRow() const override;
  void SetCurrentRow(int row) override;

 private:
  QPointer<db::DataSource> source_;
};

}  // namespace vorna::ui
