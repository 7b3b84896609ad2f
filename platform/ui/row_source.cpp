// Row sources: field lookup, the in-memory source and cell formatting.
#include "platform/ui/row_source.h"

#include "platform/core/format.h"

namespace vorna::ui {

// Finds fields by name, holds rows in memory and turns cell values into display text.
// VectorRowSource changes its data first and emits its signal afterwards, so a listener that reads
// back at once sees the new state. Reads check their indexes and give Null or empty text outside
// the range. DisplayText joins the parts: it takes the cell from Value and passes it with the
// field's type and format to FormatCell.
int RowSource::FieldIndex(const QString& name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (FieldName(i).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

VectorRowSource::VectorRowSource(std::vector<Field> fields, QObject* parent)
    : RowSource(parent), fields_(std::move(fields)) {}

void VectorRowSource::SetRows(std::vector<std::vector<core::Variant>> rows) {
  rows_ = std::move(rows);
  // The first row becomes current, or -1 when there are none. Reset goes out before
  // CurrentChanged, so listeners know the new rows before they are told which one is current.
  current_ = rows_.empty() ? -1 : 0;
  emit Reset();
  emit CurrentChanged(current_);
}

void VectorRowSource::AppendRow(std::vector<core::Variant> row) {
  rows_.push_back(std::move(row));
  if (current_ < 0) current_ = 0;
  // Announced as a full Reset, so listeners read everything again after each added row.
  emit Reset();
}

void VectorRowSource::SetValue(int row, int field, const core::Variant& v) {
  if (row < 0 || row >= RowCount() || field < 0 || field >= FieldCount()) return;
  auto& r = rows_[static_cast<size_t>(row)];
  // Rows may be shorter than the field list. With three fields and a row of one value, setting
  // field 2 first widens the row to three and leaves field 1 Null.
  if (r.size() < fields_.size()) r.resize(fields_.size(), core::Variant::Null());
  r[static_cast<size_t>(field)] = v;
  emit RowsChanged(row, row);
}

void VectorRowSource::SetDisplayFormat(int field, const QString& format) {
  if (field < 0 || field >= FieldCount()) return;
  fields_[static_cast<size_t>(field)].displayFormat = format;
  // A format touches every row of the column. With no rows there is no valid range to report, so
  // nothing is emitted.
  if (!rows_.empty()) emit RowsChanged(0, RowCount() - 1);
}

QString VectorRowSource::FieldName(int field) const {
  return field >= 0 && field < FieldCount() ? fields_[static_cast<size_t>(field)].name : QString();
}

core::FieldType VectorRowSource::FieldType(int field) const {
  return field >= 0 && field < FieldCount() ? fields_[static_cast<size_t>(field)].type
                                            : core::FieldType::Unknown;
}

QString VectorRowSource::DisplayFormat(int field) const {
  return field >= 0 && field < FieldCount() ? fields_[static_cast<size_t>(field)].displayFormat
                                            : QString();
}

core::Variant VectorRowSource::Value(int row, int field) const {
  if (row < 0 || row >= RowCount() || field < 0 || field >= FieldCount())
    return core::Variant::Null();
  const auto& r = rows_[static_cast<size_t>(row)];
  // A cell beyond the end of a short row reads as Null, just like one that was stored as Null.
  return static_cast<size_t>(field) < r.size() ? r[static_cast<size_t>(field)]
                                               : core::Variant::Null();
}

QString VectorRowSource::DisplayText(int row, int field) const {
  if (field < 0 || field >= FieldCount()) return {};
  const Field& f = fields_[static_cast<size_t>(field)];
  // The row needs no check of its own: Value returns Null for a bad one, and FormatCell turns that
  // into empty text.
  return FormatCell(Value(row, field), f.type, f.displayFormat);
}

void VectorRowSource::SetCurrentRow(int row) {
  if (rows_.empty()) return;
  // Out-of-range requests go to the nearest row: with ten rows, 99 selects 9 and -5 selects 0. The
  // early return above is needed, since an empty list would give clamp an upper bound below its
  // lower one.
  row = std::clamp(row, 0, RowCount() - 1);
  // No signal when nothing moves, which also ends a loop between a grid and its source.
  if (row == current_) return;
  current_ = row;
  emit CurrentChanged(row);
}

QString FormatCell(const core::Variant& v, core::FieldType type, const QString& displayFormat) {
  if (v.IsNull() || v.IsEmpty()) return {};
  try {
    // Both the field's type and the value must be numeric; text held in a number column falls
    // through to the plain string at the end.
    if (core::IsNumeric(type) && v.IsNumeric()) {
      if (!displayFormat.isEmpty())
        return QString::fromStdString(core::FormatFloat(displayFormat.toStdString(), v.AsFloat()));
      return QString::fromStdString(core::FloatToStr(v.AsFloat()));
    }
    if (type == core::FieldType::Date || type == core::FieldType::Time ||
        type == core::FieldType::DateTime) {
      const core::DateTime d = v.AsDateTime();
      if (!displayFormat.isEmpty())
        return QString::fromStdString(core::FormatDateTime(displayFormat.toStdString(), d));
      // Only the Date type uses the short date pattern alone; Time and DateTime go to
      // DateTimeToStr.
      if (type == core::FieldType::Date)
        return QString::fromStdString(
            core::FormatDateTime(core::ModuleFormat().short_date_format, d));
      return QString::fromStdString(core::DateTimeToStr(d));
    }
    return QString::fromStdString(v.AsString());
  } catch (const std::exception&) {
    // A value that cannot be converted or formatted is shown as its plain text, so one bad cell
    // does not stop a grid from painting.
    return QString::fromStdString(v.AsString());
  }
}

}  // namespace vorna::ui
