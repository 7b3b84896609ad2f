// QueryDataSet: the report's view of the module's query component. A report walks the
// query from its first record and reads its fields by name, with the fields' own display
// formats; the query stays open and owned by its form.
#pragma once

#include <string>
#include <string_view>

#include "platform/db/query.h"
#include "platform/report/dataset.h"

namespace vorna::report {

class QueryDataSet : public DataSet {
 public:
  explicit QueryDataSet(db::Query& query) : query_(query) {}

  db::Query& GetQuery() const { return query_; }

  // A closed query reads as an empty data set (First/Next do nothing, Eof is true).
  void First() override;
  void Next() override;
  bool Eof() const override;
  bool HasField(std::string_view name) const override;
  // Field errors become EReportError "Field 'X' not found"; conversion errors propagate.
  core::Variant FieldValue(std::string_view name) const override;
  std::string DisplayText(std::string_view name) const override;
  FieldType GetFieldType(std::string_view name) const override;

 private:
  db::Field& FieldOf(std::string_view name) const;
  db::Query& query_;
};

}  // namespace vorna::report
