// A report pipeline over a data source.
#include "platform/report/data_source_pipeline.h"

#include "platform/report/report_error.h"

namespace vorna::report {

// Forwards each data set call to a QueryDataSet that Current() makes from the source's query for
// that call alone. The wrapper dies with the call, so a move made by First or Next reaches later
// calls only through the query itself. With no source or no query, moves do nothing and HasField
// is false, but the value and type reads throw.
std::optional<QueryDataSet> DataSourcePipeline::Current() const {
  if (!source_ || !source_->DataSet()) return std::nullopt;
  return QueryDataSet(*source_->DataSet());
}

void DataSourcePipeline::First() {
  if (auto ds = Current()) ds->First();
}

void DataSourcePipeline::Next() {
  if (auto ds = Current()) ds->Next();
}

bool DataSourcePipeline::Eof() const {
  const auto ds = Current();
  // No query counts as the end, so a First/Next/Eof loop stops at once.
  return !ds || ds->Eof();
}

bool DataSourcePipeline::HasField(std::string_view name) const {
  const auto ds = Current();
  return ds && ds->HasField(name);
}

core::Variant DataSourcePipeline::FieldValue(std::string_view name) const {
  const auto ds = Current();
  if (!ds) throw EReportError("Field '" + std::string(name) + "' not found");
  return ds->FieldValue(name);
}

std::string DataSourcePipeline::DisplayText(std::string_view name) const {
  const auto ds = Current();
  if (!ds) throw EReportError("Field '" + std::string(name) + "' not found");
  return ds->DisplayText(name);
}

FieldType DataSourcePipeline::GetFieldType(std::string_view name) const {
  const auto ds = Current();
  if (!ds) throw EReportError("Field '" + std::string(name) + "' not found");
  return ds->GetFieldType(name);
}

}  // namespace vorna::report
