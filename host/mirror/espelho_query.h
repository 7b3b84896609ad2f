// EspelhoQueryAdapter: one of the host form's queries (a db::Query of the host's own
// database component) seen through the contract's EspelhoQuery.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

  void Open() override;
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

  bool FieldIsNull(std::string_view name) const override;
  core::Variant FieldValue(std::string_view name) const override;
  std::string FieldAsString(std::string_view name) const override;
  double FieldAsFloat(std::string_view name) const override;
  std::int32_t FieldAsInteger(std::string_view name) const override;
  core::DateTime FieldAsDateTime(std::string_view name) const override;

 private:
  // The field `name` as FieldByName finds it, through the positions found before: a page
  // reads the same few dozen fields of every row.
  db::Field& FieldNamed(std::string_view name) const;

  std::unique_ptr<db::Query> query_;
  struct Found {
    std::string name;  // as asked for
    int index;
    std::string fieldName;
    db::Field* field = nullptr;  // the field itself while the query's fields stay the same
    std::uint64_t version = 0;
  };
  // Fields in the order they were first asked for, and where each name sits in that list.
  // A page asks for its fields in the same order on every row, so the entry after the last
  // one found is tried before the map.
  mutable std::vector<Found> found_;
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>{}(name);
    }
  };
  mutable std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> fieldIndex_;
  mutable std::size_t nextFound_ = 0;
  // The field names the positions were found on; a query reopened on other fields forgets
  // them.
  std::vector<std::string> indexedFields_;
};

}  // namespace vorna::host
