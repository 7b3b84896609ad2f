// The host form's queries behind the contract interface.
#include "host/mirror/espelho_query.h"

#include "platform/db/database.h"
#include "platform/db/field.h"

namespace vorna::host {

EspelhoQueryAdapter::EspelhoQueryAdapter(const std::string& name, db::Database& database,
                                         const std::string& sql)
    : query_(std::make_unique<db::Query>()) {
  query_->setObjectName(QString::fromStdString(name));
  query_->SetSession(database.GetSession());
  query_->SetDatabaseName(database.DatabaseName());
  query_->SQL().SetText(sql);
}

std::string EspelhoQueryAdapter::SqlText() const {
  std::string text;
  for (const std::string& line : query_->SQL().Lines()) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  return text;
}

db::Field& EspelhoQueryAdapter::FieldNamed(std::string_view name) const {
  // The next field in the order of the first reads, wrapping round to the first: a row's
  // fields are read in the same order on every row.
  std::size_t at = nextFound_ < found_.size() ? nextFound_ : 0;
  if (at >= found_.size() || found_[at].name != name) {
    const auto it = fieldIndex_.find(name);
    at = it == fieldIndex_.end() ? found_.size() : it->second;
  }
  if (at < found_.size()) {
    Found& found = found_[at];
    if (found.field && found.version == query_->FieldsVersion()) {
      nextFound_ = at + 1;
      return *found.field;
    }
    if (found.index < query_->FieldCount()) {
      db::Field& f = query_->Fields(found.index);
      // The query may have been reopened on other fields since: the field's name decides.
      if (f.FieldName() == found.fieldName) {
        found.field = &f;
        found.version = query_->FieldsVersion();
        nextFound_ = at + 1;
        return f;
      }
    }
  }
  db::Field& f = query_->FieldByName(std::string(name));  // throws for a field the query lacks
  if (at < found_.size()) {
    found_[at].index = f.Index();
    found_[at].fieldName = f.FieldName();
  } else {
    fieldIndex_.emplace(name, found_.size());
    found_.push_back({std::string(name), f.Index(), f.FieldName()});
  }
  found_[at].field = &f;
  found_[at].version = query_->FieldsVersion();
  nextFound_ = at + 1;
  return f;
}

void EspelhoQueryAdapter::Open() {
  query_->Open();
  // Reopened on the same columns (the same statement for the next invoice), the positions
  // found before still hold.
  const int count = query_->FieldCount();
  bool same = static_cast<int>(indexedFields_.size()) == count;
  for (int i = 0; same && i < count; ++i)
    same = query_->Fields(i).FieldName() == indexedFields_[static_cast<std::size_t>(i)];
  if (same) return;
  found_.clear();
  fieldIndex_.clear();
  nextFound_ = 0;
  indexedFields_.clear();
  for (int i = 0; i < count; ++i) indexedFields_.push_back(query_->Fields(i).FieldName());
}

void EspelhoQueryAdapter::AddSql(const std::string& text) {
  query_->SQL().AddLines(db::Strings::SplitLines(text));
}

void EspelhoQueryAdapter::SetParam(const std::string& name, const core::Variant& value) {
  db::Param& p = query_->ParamByName(name);
  switch (value.Type()) {
    case core::VarType::Null:
    case core::VarType::Unassigned:
      p.Clear();
      break;
    case core::VarType::String:
      p.SetAsString(value.AsString());
      break;
    case core::VarType::Date:
      p.SetAsDateTime(value.AsDateTime());
      break;
    default:
      p.SetAsFloat(value.AsFloat());
      break;
  }
}

bool EspelhoQueryAdapter::FieldIsNull(std::string_view name) const {
  return FieldNamed(name).IsNull();
}

core::Variant EspelhoQueryAdapter::FieldValue(std::string_view name) const {
  return FieldNamed(name).Value();
}

std::string EspelhoQueryAdapter::FieldAsString(std::string_view name) const {
  return FieldNamed(name).AsString();
}

double EspelhoQueryAdapter::FieldAsFloat(std::string_view name) const {
  return FieldNamed(name).AsFloat();
}

std::int32_t EspelhoQueryAdapter::FieldAsInteger(std::string_view name) const {
  return FieldNamed(name).AsInteger();
}

core::DateTime EspelhoQueryAdapter::FieldAsDateTime(std::string_view name) const {
  return FieldNamed(name).AsDateTime();
}

}  // namespace vorna::host
