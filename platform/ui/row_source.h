// RowSource: what a data-aware grid reads. Columns have a name and a type, rows are read by
// index (a grid asks only for the rows on screen), and one row is the current one. A query
// adapter (query_rows.h) and an in-memory source (VectorRowSource) implement it.
#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "platform/core/field_type.h"
#include "platform/core/variant.h"

namespace vorna::ui {

class RowSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual int FieldCount() const = 0;
  virtual QString FieldName(int field) const = 0;
  virtual core::FieldType FieldType(int field) const = 0;
  // The field's display format (number or date pattern); empty for the default display.
  virtual QString DisplayFormat(int field) const {
    (void)field;
    return {};
  }
  // The field's position by name (letter case ignored), or -1.
  int FieldIndex(const QString& name) const;

  virtual int RowCount() const = 0;
  // The value and the display text (display format applied) of a cell; rows and fields out
  // of range give Null and "".
  virtual core::Variant Value(int row, int field) const = 0;
  virtual QString DisplayText(int row, int field) const = 0;

  // The current row (-1 when there are no rows); moving it follows the grid's selection.
  virtual int CurrentRow() const = 0;
  virtual void SetCurrentRow(int row) = 0;

 signals:
  // Fields or rows changed as a whole (opened, closed, refreshed).
  void Reset();
  // Values of the rows first..last changed.
  void RowsChanged(int first, int last);
  // Rows first..last were added at the end (a result read in parts); RowCount() counts them.
  void RowsAppended(int first, int last);
  // The current row moved.
  void CurrentChanged(int row);
};

// An in-memory row source: fields declared up front, rows of values, optional display
// formats per field (number patterns for numbers, date patterns for dates).
class VectorRowSource : public RowSource {
  Q_OBJECT

 public:
  struct Field {
    QString name;
    core::FieldType type = core::FieldType::String;
    QString displayFormat;
  };

  explicit VectorRowSource(std::vector<Field> fields, QObject* parent = nullptr);

  void SetRows(std::vector<std::vector<core::Variant>> rows);
  void AppendRow(std::vector<core::Variant> row);
  void SetValue(int row, int field, const core::Variant& v);
  void SetDisplayFormat(int field, const QString& format);

  int FieldCount() const override { return static_cast<int>(fields_.size()); }
  QString FieldName(int field) const override;
  core::FieldType FieldType(int field) const override;
  QString DisplayFormat(int field) const override;
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  core::Variant Value(int row, int field) const override;
  QString DisplayText(int row, int field) const override;
  int CurrentRow() const override { return current_; }
  void SetCurrentRow(int row) override;

 private:
  std::vector<Field> fields_;
  std::vector<std::vector<core::Variant>> rows_;
  int current_ = -1;
};

// The display text of a value of a given type with an optional display format: numbers by
// number pattern (FloatToStr without one), dates by date pattern (the short date, plus the
// time when there is one), text as it is, Null as "".
QString FormatCell(const core::Variant& v, core::FieldType type, const QString& displayFormat);

}  // namespace vorna::ui
