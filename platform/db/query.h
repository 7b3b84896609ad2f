// Query: the query component. It holds statement lines and named parameters (rescanned on
// every statement change, keeping the values of names that remain), finds its connection
// through the session by database name, and opens into a local result (RowStore) that it
// browses with a current record. With cached updates on, edits, inserts and deletes stay in
// the local result and a change log until ApplyUpdates writes them through the update object.
//
// Notifications go out as Qt signals (for data sources and controls) and through the
// before/after-open and after-scroll events (for the form's handlers).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QObject>
#include <QPointer>

#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/db/row_store.h"
#include "platform/db/strings.h"
#include "platform/db/update_sql.h"

namespace vorna::sql {
class Statement;
}

namespace vorna::db {

class Database;
class Session;
struct ScannedStatement;

enum class DataSetState { Inactive, Browse, Edit, Insert };
const char* DataSetStateName(DataSetState s);

class Query : public QObject {
  Q_OBJECT

 public:
  // The owner (a form, or nullptr for a routine's short-lived query) frees it with itself.
  explicit Query(QObject* owner = nullptr);
  ~Query() override;  // closes; pending cached updates are dropped

  QObject* Owner() const { return parent(); }

  // ----- connection
  const std::string& DatabaseName() const { return database_name_; }
  void SetDatabaseName(const std::string& name);  // closes the query
  Session* GetSession() const { return session_; }
  void SetSession(Session* session);  // nullptr: Session::Default(); closes the query
  // The database the query opened through (nullptr while closed).
  Database* OpenedDatabase() const { return database_; }

  // ----- statement and parameters
  // Any change closes the query and rebuilds the parameters from the new text.
  Strings& SQL() { return sql_; }
  const Strings& SQL() const { return sql_; }
  ParamList& Params() { return params_; }
  int ParamCount() const { return params_.Count(); }
  // Throws EDatabaseError "Parameter 'NAME' not found".
  Param& ParamByName(const std::string& name) { return params_.ParamByName(name); }

  // ----- running
  // Runs BeforeOpen, connects the database when needed, runs the statement and reads every
  // row, then AfterOpen. On failure the query stays closed and the error propagates
  // (sql::OracleError from the engine; EDatabaseError "No value for parameter 'X'" for a
  // parameter never given a value, "No SQL statement available", "Error creating cursor
  // handle" for a statement that returns no rows). Nothing when already open.
  void Open();
  // Cancels an edit in progress, drops the local result and pending updates. Never fails.
  void Close();
  void SetActive(bool on) { on ? Open() : Close(); }
  bool Active() const { return state_ != DataSetState::Inactive; }
  // Runs a statement that returns no rows (a SELECT runs and its rows are discarded).
  // Throws EDatabaseError on an open query; engine errors propagate.
  void ExecSQL();
  std::int64_t RowsAffected() const { return rows_affected_; }
  DataSetState State() const { return state_; }

  // ----- reading rows in parts
  // Off (the default): Open reads every row. On: Open reads the rows that come in about
  // 20 ms (40 at least, a first screen), and the rest comes when asked for (FetchMore, FetchAll,
  // moving past the last row read, editing) or, with background fetching on, in short slices run
  // from the event loop.
  void SetFetchOnDemand(bool on) { fetch_on_demand_ = on; }
  bool FetchOnDemand() const { return fetch_on_demand_; }
  void SetBackgroundFetch(bool on);
  // Reading in parts: Open reads at most this many rows (0, the default: as many as come in
  // about 20 ms).
  void SetFirstRows(int rows) { first_rows_ = rows; }
  // Rows remain to be read from the statement.
  bool Fetching() const { return stmt_ != nullptr; }
  // The last opening was stopped (StopFetch, or the wait handler) before its last row.
  bool FetchStopped() const { return fetch_stopped_; }
  // The engine's message when reading stopped on an error (empty otherwise).
  const std::string& FetchError() const { return fetch_error_; }
  // Reads up to `max_rows` more rows, stopping early once `budget` has passed (zero: no time
  // limit); returns the rows read. Engine errors propagate after the statement is dropped
  // (the rows read so far stay); a statement stopped by the wait handler ends as a stop.
  int FetchMore(int max_rows, std::chrono::milliseconds budget = std::chrono::milliseconds(0));
  void FetchAll();
  // Orders the rows read by one field as the database would (NULL after every value ascending,
  // text by its bytes; equal values keep their order) and keeps the current record. Reads
  // every row first. A large result is sorted on a thread of its own while the wait handler
  // keeps the window painting (its answer is not asked: a sort runs to its end). Throws
  // EDatabaseError on a closed query or in edit or insert state.
  void SortRows(int field, bool descending);
  // Drops the statement; the rows read so far stay and FetchStopped() turns true. Nothing
  // when no rows remain.
  void StopFetch();
  // Called about every 50 ms while one step of the statement takes long (a sort, the first
  // row of a large join): keep the window painting here; returning true stops the statement.
  // It must not use the query's connection.
  std::function<bool()> OnWait;

  // ----- navigation (each posts an edit in progress first)
  void First();
  void Next();
  void Prior();
  void Last();
  void MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return store_.Count() == 0; }
  int RecordCount() const { return static_cast<int>(store_.Count()); }
  int RecNo() const { return cur_ + 1; }  // 1-based; 0 on an empty or closed query
  void SetRecNo(int recno);               // clamped to the rows there are

  // ----- fields (valid while open)
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  Field& Fields(int i) const;  // throws EDatabaseError "List index out of bounds (i)"
  Field* FindField(const std::string& name) const;    // case-insensitive; nullptr when absent
  Field& FieldByName(const std::string& name) const;  // EDatabaseError "NAME: Field 'X' not found"
  // Changes whenever the fields are made anew (every open and close): a Field reference kept
  // from the same version is still valid.
  std::uint64_t FieldsVersion() const { return fields_version_; }

  // ----- rows by index, for grids (row from 0; the record being edited shows its new values)
  core::Variant RowValue(int row, int col) const;
  std::string RowDisplayText(int row, int col) const;
  // Bytes held by the local result (row images and row order), for measurements.
  std::size_t LocalResultBytes() const { return store_.MemoryUsage(); }

  // ----- editing (needs cached updates: a query without them is read-only and throws
  // EDatabaseError "Cannot modify a read-only dataset")
  void Edit();    // on an empty result: Insert
  void Insert();  // a blank record before the current one
  void Append();  // a blank record at the end
  void Post();    // nothing in browse state
  void Cancel();  // nothing in browse state
  void Delete();  // on an empty result: EDatabaseError "Cannot perform this operation on an empty
                  // dataset"
  bool Modified() const { return record_modified_; }

  // ----- cached updates
  bool CachedUpdates() const { return cached_updates_; }
  void SetCachedUpdates(bool on);  // switching off drops pending updates
  UpdateSQL* UpdateObject() const { return update_object_; }
  void SetUpdateObject(UpdateSQL* u) { update_object_ = u; }
  bool UpdatesPending() const;
  // Posts an edit in progress, then runs the update object's statement for every pending
  // change, in the order they were made. Inside an open transaction it runs in that
  // transaction (the caller commits or rolls back); otherwise it runs in a transaction of its
  // own, rolled back on failure. The change log is kept until CommitUpdates or CancelUpdates.
  // Throws EDatabaseError without an update object or a statement for a change, "Update
  // failed" when a statement does not touch exactly one row; engine errors propagate.
  void ApplyUpdates();
  void CommitUpdates();  // forgets the change log; the local result stays as it is
  void CancelUpdates();  // puts back the rows as read and forgets the change log

  // ----- events
  std::function<void(Query&)> BeforeOpen;
  std::function<void(Query&)> AfterOpen;
  std::function<void(Query&)> AfterClose;
  std::function<void(Query&)> AfterScroll;
  std::function<void(Query&)> AfterPost;
  std::function<void(Query&)> OnNewRecord;

 signals:
  void StateChanged();
  void DataSetChanged();          // opened, closed, rows added or removed, updates cancelled
  void RecordChanged(int field);  // the current record's values (-1: the whole record)
  void Scrolled();
  // Rows first..last were read and appended (reading in parts).
  void RowsFetched(int first, int last);
  // The statement is done: read to its end, or stopped (FetchStopped()).
  void FetchFinished();

 private:
  friend class Field;
  struct PendingUpdate {
    UpdateKind kind;
    RowImage old_image;  // as read; nullptr for an insert
    RowImage new_image;  // current; nullptr for a delete
    bool live = true;
  };

  void SqlChanged();
  // The scan of `text`, kept from the last statement change when the text is the same.
  const ScannedStatement& Scanned(const std::string& text);
  void CheckActive() const;
  void CheckEditable() const;
  void CheckBrowseMode();
  void SetState(DataSetState s);
  void Scroll(int new_cur, bool bof, bool eof);
  void EnsureSnapshot();
  PendingUpdate* UpdateFor(RowImage current) const;
  Database& ResolveDatabase();
  void BindParams(sql::Statement& stmt, const ScannedStatement& scan,
                  const ParamList& params) const;
  void ApplyOne(sql::Connection& conn, const PendingUpdate& u);
  // Steps the open statement once, with the wait handler installed; false at its end.
  bool StepStatement();
  void EndFetch(bool stopped);
  static constexpr int kFirstRows = 100;  // rows read by Open when reading in parts
  static constexpr int kSliceMs = 30;     // longest background slice
  static constexpr int kMinRows = 40;     // rows a timed read reads whatever the time
  static constexpr int kOpenMs = 20;      // reading in parts: Open reads rows this long
  void ScheduleFetch();
  // Value `i` of the current record; a browsed record's values are decoded as they are read.
  const core::Variant& CurrentValue(std::size_t i) const;
  // Value `i` of the current browsed record read in place when it is text.
  bool CurrentText(std::size_t i, std::string_view& text) const;
  // The same for a number (Null reads 0).
  bool CurrentNumber(std::size_t i, double& number) const;
  // Finds where the current record's values start, once per record.
  void LocateCurrent() const;
  RowImage OriginalImage() const;
  void WriteField(int index, const core::Variant& v);

  Session* session_;
  std::string database_name_;
  Database* database_ = nullptr;
  Strings sql_;
  ParamList params_;
  std::string scanned_text_;
  std::unique_ptr<ScannedStatement> scanned_;
  DataSetState state_ = DataSetState::Inactive;
  std::int64_t rows_affected_ = 0;

  bool fetch_on_demand_ = false;
  bool background_fetch_ = false;
  bool fetch_stopped_ = false;
  bool fetch_scheduled_ = false;
  bool reading_ = false;  // inside FetchMore
  int first_rows_ = 0;
  bool stop_requested_ = false;  // StopFetch from inside FetchMore
  std::string fetch_error_;
  std::unique_ptr<sql::Statement> stmt_;  // the statement still being read
  std::vector<bool> unknown_;             // fields whose type the first value decides
  std::vector<core::Variant> row_;
  std::chrono::steady_clock::time_point step_started_, last_wait_;

  std::vector<std::unique_ptr<Field>> fields_;
  std::uint64_t fields_version_ = 0;
  RowStore store_;
  int cur_ = -1;
  bool bof_ = true;
  bool eof_ = true;
  mutable std::vector<core::Variant> current_;
  mutable std::vector<RowImage> current_at_;  // where each value of the record starts
  mutable std::vector<bool> current_read_;    // values of current_ decoded so far
  mutable bool current_valid_ = false;
  std::vector<core::Variant> buffer_;  // the record being edited or inserted
  std::vector<bool> blob_modified_;
  bool record_modified_ = false;

  bool cached_updates_ = false;
  QPointer<UpdateSQL> update_object_;
  std::vector<PendingUpdate> log_;
  std::unordered_map<RowImage, std::size_t> by_image_;
  std::vector<RowImage> snapshot_;
  bool has_snapshot_ = false;
};

}  // namespace vorna::db
