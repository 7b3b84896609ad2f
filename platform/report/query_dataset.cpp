// The query component as a report data set.
#include "platform/report/query_dataset.h"

#include "platform/report/report_error.h"

namespace vorna::report {

// Forwards a report's cursor moves and field reads to a query it does not own, checking Active()
// before each use. Value, text and type reads share FieldOf, so they fail alike.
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
  // A closed query raises the same error as an unknown name; HasField tests for both without
  // throwing.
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
  return FieldOf(name).DataType();
}

}  // namespace vorna::report
