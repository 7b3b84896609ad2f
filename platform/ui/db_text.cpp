// The data-aware text.
#include "platform/ui/db_text.h"

#include "platform/db/field.h"
#include "platform/ui/form.h"

namespace vorna::ui {

DBText::DBText(QWidget* parent, const QString& name) : QLabel(parent) {
  RegisterComponent(this, name);
}

void DBText::SetDataSource(db::DataSource* source) {
  // Drops the four connections to the previous source, which would otherwise go on refreshing this
  // label. The QPointer is null if that source has been destroyed.
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  if (source) {
    connect(source, &db::DataSource::DataSetChanged, this, &DBText::Refresh);
    connect(source, &db::DataSource::StateChanged, this, &DBText::Refresh);
    connect(source, &db::DataSource::Scrolled, this, &DBText::Refresh);
    connect(source, &db::DataSource::DataChanged, this, &DBText::Refresh);
  }
  Refresh();
}

void DBText::SetDataField(const QString& field) {
  field_ = field;
  Refresh();
}

void DBText::SetFontStyle(bool bold, TColor color) {
  QFont f = font();
  f.setBold(bold);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, ToQColor(color));
  setPalette(p);
}

// Starts from an empty text and fills it only when the source is enabled, its query is active and
// the field is found. Any other case therefore blanks the label instead of leaving the previous
// record's text.
void DBText::Refresh() {
  QString text;
  db::Query* q = source_ && source_->Enabled() ? source_->DataSet() : nullptr;
  if (q && q->Active() && !field_.isEmpty()) {
    if (db::Field* f = q->FindField(field_.toStdString())) {
      try {
        text = QString::fromStdString(f->DisplayText());
      } catch (const std::exception&) {
        text.clear();
      }
    }
  }
  setText(text);
}

}  // namespace vorna::ui
