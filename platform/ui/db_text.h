// DBText: a label that shows one field of its data source's current record (the field's
// display text), and follows scrolling, edits, opening and closing. Empty while the query is
// closed or the field does not exist.
#pragma once

#include <QLabel>
#include <QPointer>

#include "platform/db/data_source.h"
#include "platform/ui/align.h"
#include "platform/ui/types.h"

namespace vorna::ui {

class DBText : public QLabel {
  Q_OBJECT

 public:
  DBText(QWidget* parent, const QString& name);

  void SetDataSource(db::DataSource* source);
  db::DataSource* DataSource() const { return source_; }
  void SetDataField(const QString& field);
  QString DataField() const { return field_; }
  void SetFontStyle(bool bold, TColor color);
  void SetAlign(Align a) { vorna::ui::SetAlign(this, a); }
  // Reads the field again.
  void Refresh();

 private:
  QPointer<db::DataSource> source_;
  QString field_;
};

}  // namespace vorna::ui
