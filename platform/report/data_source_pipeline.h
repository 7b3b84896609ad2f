// DataSourcePipeline: a report's data pipeline over a data source. It reads the query that the
// data source links at the moment of each call, so a report built with a form keeps following
// the form's data source; with no query linked it reads as an empty data set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/data_source.h"
#include "platform/report/dataset.h"
#include "platform/report/query_dataset.h"

namespace vorna::report {

class DataSourcePipeline : public DataSet {
 public:
  explicit DataSourcePipeline(db::DataSource* source) : source_(source) {}

  db::DataSource* Source() const { return source_; }

  void First() override;
  void Next() override;
  bool Eof() const override;
  bool HasField(std::string_view name) const override;
  // EReportError "Field 'X' not found" for an unknown field or with no query linked.
  core::Variant FieldValue(std::string_view name) const override;
  std::string DisplayText(std::string_view name) const override;
  FieldType GetFieldType(std::string_view name) const override;

 private:
  // The linked query as a data set, or nullopt.
  std::optional<QueryDataSet> Current() const;
  db::DataSource* source_;
};

}  // namespace vorna::report
