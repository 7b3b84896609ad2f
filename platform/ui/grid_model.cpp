// The virtual table model of the grids.
#include "platform/ui/grid_model.h"

namespace vorna::ui {

// Presents a row source to Qt's views as a flat table, translating each model column to a source
// field. Two vectors run in parallel: columns_ describes the columns and fields_ holds their field
// numbers, which Resolve must rebuild whenever the columns or the source's fields change. Signals
// of the source become model resets, data changes and row insertions.
GridModel::GridModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridModel::SetSource(RowSource* source) {
  beginResetModel();
  // Cuts off the previous source, whose signals would otherwise still reset this model. On the
  // first call the connections are empty and disconnecting does nothing.
  for (auto& c : links_) QObject::disconnect(c);
  source_ = source;
  if (source) {
    links_[0] = connect(source, &RowSource::Reset, this, [this] {
      beginResetModel();
      // New columns must be in place before Resolve, which looks up one field for each of them.
      if (columns_on_reset_) columns_ = columns_on_reset_();
      Resolve();
      endResetModel();
    });
    links_[1] = connect(source, &RowSource::RowsChanged, this, [this](int first, int last) {
      // With no columns the last column would be -1, which gives no valid index to report.
      if (columns_.empty()) return;
      emit dataChanged(index(first, 0), index(last, static_cast<int>(columns_.size()) - 1));
    });
    // The source already counts the new rows; the views only need to hear of them.
    links_[2] = connect(source, &RowSource::RowsAppended, this, [this](int first, int last) {
      beginInsertRows({}, first, last);
      endInsertRows();
    });
  }
  Resolve();
  endResetModel();
}

void GridModel::SetColumns(std::vector<Column> columns) {
  beginResetModel();
  columns_ = std::move(columns);
  Resolve();
  endResetModel();
}

void GridModel::Resolve() {
  // Every column starts at -1, so without a source, all of them count as unbound.
  fields_.assign(columns_.size(), -1);
  if (!source_) return;
  for (size_t i = 0; i < columns_.size(); ++i)
    fields_[i] = source_->FieldIndex(columns_[i].fieldName);
}

int GridModel::FieldOf(int column) const {
  return column >= 0 && static_cast<size_t>(column) < fields_.size()
             ? fields_[static_cast<size_t>(column)]
             : -1;
}

int GridModel::rowCount(const QModelIndex& parent) const {
  // Cells have no children, so a valid parent has no rows.
  return parent.isValid() || !source_ ? 0 : source_->RowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || !source_) return {};
  const int field = FieldOf(index.column());
  switch (role) {
    case Qt::DisplayRole:
      // A column whose field does not exist stays on screen with blank cells.
      return field < 0 ? QString() : source_->DisplayText(index.row(), field);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(columns_[static_cast<size_t>(index.column())].alignment);
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o == Qt::Vertical) return role == Qt::DisplayRole ? QVariant() : QVariant();
  if (section < 0 || static_cast<size_t>(section) >= columns_.size()) return {};
  const Column& c = columns_[static_cast<size_t>(section)];
  if (role == Qt::DisplayRole) return c.caption;
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c.headerAlignment);
  return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

Qt::Alignment ToQtAlignment(int alignment) {
  switch (alignment) {
    case 1:
      return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

}  // namespace vorna::ui
