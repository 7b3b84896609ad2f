// The table model behind the data-aware grids: one model column per grid column, bound to a
// row-source field by name. It is virtual: Qt asks only for the cells on screen, and each
// request reads one cell of the row source.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <functional>
#include <vector>

#include "platform/ui/row_source.h"

namespace vorna::ui {

class GridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Column {
    QString fieldName;
    QString caption;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  };

  explicit GridModel(QObject* parent = nullptr);

  void SetSource(RowSource* source);
  RowSource* Source() const { return source_; }
  void SetColumns(std::vector<Column> columns);
  const std::vector<Column>& Columns() const { return columns_; }
  // Asked for the columns inside the reset a source reset raises, so that columns made from
  // the source's fields change in that one reset instead of a second one.
  void SetColumnsOnReset(std::function<std::vector<Column>()> columns) {
    columns_on_reset_ = std::move(columns);
  }
  // The source field of a column, or -1 when the column's field does not exist.
  int FieldOf(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void Resolve();
  QPointer<RowSource> source_;
  std::vector<Column> columns_;
  std::vector<int> fields_;
  std::function<std::vector<Column>()> columns_on_reset_;
  QMetaObject::Connection links_[3];
};

// Converts between the layer's alignment and Qt's horizontal alignment.
Qt::Alignment ToQtAlignment(int alignment);  // 0 left, 1 right, 2 centre

}  // namespace vorna::ui
