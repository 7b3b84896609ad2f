// The query component as a report data set.
#include "platform/report/query_dataset.h"

#include "platform/report/report_error.h"

namespace vorna::report {

void QueryDataSet::First() {
  if (query_.Active()) query_.First();
}

void QueryDataSet::Next() {
  if (query_.Active()) query_.Next();
}

bool QueryDataSet::Eof() const { return !query_.Active() || query_.Eof(); }

bool QueryDataSet::HasField(std::string_view name) const {
  return query_.Active() && query_.FindField(std::string(name)) != nullptr;
}

db::Field& QueryDataSet::FieldOf(std::string_view name) const {
  db::Field* f = query_.Active() ? query_.FindField(std::string(name)) : nullptr;
  if (!f) throw EReportError("Field '" + std::string(name) + "' not found");
  return *f;
}

core::Variant QueryDataSet::FieldValue(std::string_view name) const {
  return FieldOf(name).Value();
}

std::string QueryDataSet::DisplayText(std::string_view name) const {
  return FieldOf(name).DisplayText();
}

FieldType QueryDataSet::GetFieldType(std::string_view name) const {
  return MapType(FieldOf(name).DataType());
}

FieldType QueryDataSet::MapType(db::FieldType type) {
  switch (type) {
    case db::FieldType::String:
      return FieldType::String;
    case db::FieldType::Smallint:
      return FieldType::SmallInt;
    case db::FieldType::Integer:
    case db::FieldType::AutoInc:
      return FieldType::Integer;
    case db::FieldType::Word:
      return FieldType::Word;
    case db::FieldType::LargeInt:
      return FieldType::LargeInt;
    case db::FieldType::Float:
      return FieldType::Float;
    case db::FieldType::Currency:
      return FieldType::Currency;
    case db::FieldType::BCD:
      return FieldType::BCD;
    case db::FieldType::Boolean:
      return FieldType::Boolean;
    case db::FieldType::Date:
      return FieldType::Date;
    case db::FieldType::Time:
      return FieldType::Time;
    case db::FieldType::DateTime:
      return FieldType::DateTime;
    case db::FieldType::Memo:
      return FieldType::Memo;
    case db::FieldType::Bytes:
    case db::FieldType::VarBytes:
    case db::FieldType::Blob:
    case db::FieldType::Graphic:
      return FieldType::Blob;
    case db::FieldType::Unknown:
      break;
  }
  return FieldType::Unknown;
}

}  // namespace vorna::report
