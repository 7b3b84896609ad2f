// The row source over a data source's query.
#include "platform/ui/query_rows.h"

#include <memory>
#include <utility>

#include "platform/db/field.h"

namespace vorna::ui {

// Presents a data source's query as rows and fields counted from 0, and turns the source's signals
// into those of a row source. Every read goes through OpenQuery, so a closed query or a disabled
// source looks like one with no fields and no rows. The state and data set handlers share one
// remembered state, which decides whether a state change needs a full reset, a repaint of the
// current row or nothing.
QueryRows::QueryRows(db::DataSource* source, QObject* parent) : RowSource(parent), source_(source) {
  if (!source) return;
  // The state the rows were last reset or repainted in: opening and closing announce the new
  // rows themselves, so only leaving edit or insert needs a reset of its own.
  auto last = std::make_shared<db::DataSetState>(source->State());
  // Recording the state along with the reset keeps a later StateChanged from resetting again: once
  // Browse is stored here, the move out of Edit is no longer seen as one.
  connect(source, &db::DataSource::DataSetChanged, this, [this, last] {
    *last = source_ ? source_->State() : db::DataSetState::Inactive;
    emit Reset();
  });
  connect(source, &db::DataSource::StateChanged, this, [this, last] {
    const db::DataSetState s = source_ ? source_->State() : db::DataSetState::Inactive;
    // Edit to Browse resets, Browse to Edit repaints only the current row, and Inactive to Browse
    // emits nothing.
    const db::DataSetState was = std::exchange(*last, s);
    if (s == db::DataSetState::Inactive || s == db::DataSetState::Browse) {
      if (was == db::DataSetState::Edit || was == db::DataSetState::Insert) emit Reset();
    } else if (CurrentRow() >= 0) {
      emit RowsChanged(CurrentRow(), CurrentRow());
    }
  });
  // The signal's argument is ignored and the whole current row is repainted.
  connect(source, &db::DataSource::DataChanged, this, [this](int) {
    if (CurrentRow() >= 0) emit RowsChanged(CurrentRow(), CurrentRow());
  });
  connect(source, &db::DataSource::Scrolled, this, [this] { emit CurrentChanged(CurrentRow()); });
  connect(source, &db::DataSource::RowsFetched, this,
          [this](int first, int last) { emit RowsAppended(first, last); });
}

db::Query* QueryRows::OpenQuery() const {
  // source_ is a QPointer, so it reads as null once the data source is destroyed.
  if (!source_ || !source_->Enabled()) return nullptr;
  db::Query* q = source_->DataSet();
  return q && q->Active() ? q : nullptr;
}

int QueryRows::FieldCount() const {
  db::Query* q = OpenQuery();
  return q ? q->FieldCount() : 0;
}

QString QueryRows::FieldName(int field) const {
  db::Query* q = OpenQuery();
  // A field out of range, or no open query, gives an empty name; the other field readers guard in
  // the same way.
  if (!q || field < 0 || field >= q->FieldCount()) return {};
  return QString::fromStdString(q->Fields(field).FieldName());
}

core::FieldType QueryRows::FieldType(int field) const {
  db::Query* q = OpenQuery();
  if (!q || field < 0 || field >= q->FieldCount()) return core::FieldType::Unknown;
  return q->Fields(field).DataType();
}

QString QueryRows::DisplayFormat(int field) const {
  db::Query* q = OpenQuery();
  if (!q || field < 0 || field >= q->FieldCount()) return {};
  return QString::fromStdString(q->Fields(field).DisplayFormat());
}

int QueryRows::RowCount() const {
  db::Query* q = OpenQuery();
  return q ? q->RecordCount() : 0;
}

core::Variant QueryRows::Value(int row, int field) const {
  db::Query* q = OpenQuery();
  // Row and field are checked here, so the query is asked only for cells within its present
  // counts.
  if (!q || row < 0 || row >= q->RecordCount() || field < 0 || field >= q->FieldCount())
    return core::Variant::Null();
  return q->RowValue(row, field);
}

QString QueryRows::DisplayText(int row, int field) const {
  db::Query* q = OpenQuery();
  if (!q || row < 0 || row >= q->RecordCount() || field < 0 || field >= q->FieldCount()) return {};
  return QString::fromStdString(q->RowDisplayText(row, field));
}

int QueryRows::CurrentRow() const {
  db::Query* q = OpenQuery();
  // RecNo counts from 1, so record 1 is row 0; an empty or closed query gives -1.
  return q && !q->IsEmpty() ? q->RecNo() - 1 : -1;
}

void QueryRows::SetCurrentRow(int row) {
  db::Query* q = OpenQuery();
  // Setting the row that is already current stops here, so a grid that answers CurrentChanged by
  // calling back does not loop.
  if (!q || q->IsEmpty() || row == CurrentRow()) return;
  q->SetRecNo(row + 1);
}

}  // namespace vorna::ui
