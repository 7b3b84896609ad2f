// EspelhoQueryAdapter: one of the host form's queries (a db::Query of the host's own
// database component) seen through the contract's EspelhoQuery.
#pragma once

#include <memory>
#include <string>

#include "module/contract/espelho_form.h"
#include "platform/db/query.h"

namespace vorna::db {
class Database;
}

namespace vorna::host {

class EspelhoQueryAdapter : public contract::EspelhoQuery {
 public:
  // A query named `name` on the session and alias of `database`, with `sql` as its text.
  EspelhoQueryAdapter(const std::string& name, db::Database& database, const std::string& sql);

  db::Query& Query() { return *query_; }
  const db::Query& Query() const { return *query_; }

  void Open() override { query_->Open(); }
  void Close() override { query_->Close(); }
  bool Active() const override { return query_->Active(); }
  void First() override { query_->First(); }
  void Next() override { query_->Next(); }
  bool Eof() const override { return query_->Eof(); }
  int RecordCount() const override { return query_->RecordCount(); }

  std::string SqlText() const override;
  void ClearSql() override { query_->SQL().Clear(); }
  void AddSql(const std::string& text) override;
  void SetParam(const std::string& name, const core::Variant& value) override;

  bool FieldIsNull(const std::string& name) const override;
  core::Variant FieldValue(const std::string& name) const override;
  std::string FieldAsString(const std::string& name) const override;
  double FieldAsFloat(const std::string& name) const override;
  std::int32_t FieldAsInteger(const std::string& name) const override;
  core::DateTime FieldAsDateTime(const std::string& name) const override;

 private:
  std::unique_ptr<db::Query> query_;
};

}  // namespace vorna::host
