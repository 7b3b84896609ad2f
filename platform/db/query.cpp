// Query component: statement, parameters, local result, navigation, editing and cached
// updates.
#include "platform/db/query.h"

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <limits>
#include <set>
#include <thread>

#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/param_scanner.h"
#include "platform/db/session.h"
#include "platform/sql/connection.h"

namespace vorna::db {

// Runs a statement and keeps its rows in a local store that can be navigated, sorted and edited.
// Open scans, prepares and binds the text; FetchMore then encodes rows into the store, at once, on
// demand or in timer slices. Reads use a decoded copy of the current record, valid while
// current_valid_ is set, or buffer_ during an edit. Post swaps in a new row image and logs it with
// the old one. ApplyUpdates sends that log, and CommitUpdates or CancelUpdates clears it.
const char* DataSetStateName(DataSetState s) {
  switch (s) {
    case DataSetState::Inactive:
      return "Inactive";
    case DataSetState::Browse:
      return "Browse";
    case DataSetState::Edit:
      return "Edit";
    case DataSetState::Insert:
      return "Insert";
  }
  return "Inactive";
}

namespace {

// True when the statement is a PL/SQL block (BEGIN or DECLARE first, after blanks and
// comments): the engine reports no row count for those.
bool IsBlock(const std::string& text) {
  // Each pass skips one blank or one comment. An unclosed block comment runs to the end of the
  // text, which leaves the word empty and the answer false.
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text.compare(i, 2, "--") == 0) {
      while (i < n && text[i] != '\n') ++i;
    } else if (text.compare(i, 2, "/*") == 0) {
      const std::size_t e = text.find("*/", i + 2);
      i = e == std::string::npos ? n : e + 2;
    } else {
      break;
    }
  }
  std::string word;
  while (i < n && std::isalpha(static_cast<unsigned char>(text[i])))
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
  return word == "BEGIN" || word == "DECLARE";
}

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

}  // namespace

Query::Query(QObject* owner) : QObject(owner), session_(&Session::Default()) {
  sql_.changed = [this] { SqlChanged(); };
}

Query::~Query() { Close(); }

void Query::SetDatabaseName(const std::string& name) {
  Close();
  database_name_ = name;
}

void Query::SetSession(Session* session) {
  Close();
  // Null selects the default session, because ResolveDatabase uses session_ without a check.
  session_ = session ? session : &Session::Default();
}

void Query::SqlChanged() {
  Close();
  params_.Rebuild(Scanned(sql_.Text()).names);
}

// Keeps the scan of one text only. The returned reference is good until the next call with a
// different text, which replaces the object behind it.
const ScannedStatement& Query::Scanned(const std::string& text) {
  if (!scanned_ || text != scanned_text_) {
    scanned_ = std::make_unique<ScannedStatement>(ScanParams(text));
    scanned_text_ = text;
  }
  return *scanned_;
}

// ----- state helpers

void Query::CheckActive() const {
  if (state_ == DataSetState::Inactive)
    throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void Query::CheckEditable() const {
  CheckActive();
  // Edits go to the local store and the update log, never straight to the database, so they are
  // accepted only when updates are cached.
  if (!cached_updates_) throw EDatabaseError("Cannot modify a read-only dataset");
}

// More than a check: an open edit is posted. Moving to another record therefore keeps the changes
// made to this one instead of dropping them.
void Query::CheckBrowseMode() {
  CheckActive();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Post();
}

void Query::SetState(DataSetState s) {
  if (state_ == s) return;
  state_ = s;
  // CurrentValue switches between buffer_ and the stored row with the state, so the decoded copy
  // can't outlive a state change.
  current_valid_ = false;
  emit StateChanged();
}

bool Query::CurrentText(std::size_t i, std::string_view& text) const {
  // During an edit the values are variants in buffer_ and not an encoded row, so there is no
  // stored text to give out.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return false;
  LocateCurrent();
  return cur_ >= 0 && static_cast<std::size_t>(cur_) < store_.Count() &&
         RowStore::TextAt(current_at_[i], text);
}

bool Query::CurrentNumber(std::size_t i, double& number) const {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return false;
  LocateCurrent();
  return cur_ >= 0 && static_cast<std::size_t>(cur_) < store_.Count() &&
         RowStore::NumberAt(current_at_[i], number);
}

const core::Variant& Query::CurrentValue(std::size_t i) const {
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return buffer_[i];
  LocateCurrent();
  // A field is decoded when it is first read on this record; further reads return the copy in
  // current_.
  if (!current_read_[i]) {
    current_[i] = RowStore::DecodeAt(current_at_[i]);
    current_read_[i] = true;
  }
  return current_[i];
}

void Query::LocateCurrent() const {
  if (!current_valid_) {
    current_.resize(fields_.size());
    if (cur_ >= 0 && static_cast<std::size_t>(cur_) < store_.Count()) {
      store_.Locate(store_.At(static_cast<std::size_t>(cur_)), current_at_);
      current_read_.assign(fields_.size(), false);
    } else {
      // With no current record there is nothing to decode. Every field is set to Null and marked
      // as read, which keeps CurrentValue away from current_at_.
      std::fill(current_.begin(), current_.end(), core::Variant::Null());
      current_read_.assign(fields_.size(), true);
    }
    current_valid_ = true;
  }
}

Query::PendingUpdate* Query::UpdateFor(RowImage current) const {
  // by_image_ leads from a row's present image to its index in log_. Log entries are therefore
  // never removed one by one; an entry that is no longer needed is marked not live, and the other
  // indexes stay right.
  auto it = by_image_.find(current);
  if (it == by_image_.end()) return nullptr;
  return const_cast<PendingUpdate*>(&log_[it->second]);
}

RowImage Query::OriginalImage() const {
  if (cur_ < 0 || static_cast<std::size_t>(cur_) >= store_.Count()) return nullptr;
  RowImage current = store_.At(static_cast<std::size_t>(cur_));
  // A changed row answers with the image from before its first change. For a posted new row that
  // image is null.
  if (const PendingUpdate* u = UpdateFor(current)) return u->old_image;
  return current;
}

// ----- open, close, exec

Database& Query::ResolveDatabase() { return session_->OpenDatabase(database_name_); }

void Query::BindParams(sql::Statement& stmt, const ScannedStatement& scan,
                       const ParamList& params) const {
  // Only names that the prepared statement reports are bound. The scanner also picks up names
  // inside comments, and one that the statement doesn't report needs no value.
  std::set<std::string> wanted;
  for (const auto& n : stmt.ParamNames()) wanted.insert(core::AnsiUpperCase(n));
  for (std::size_t i = 0; i < scan.names.size(); ++i) {
    if (!wanted.count(core::AnsiUpperCase(scan.engine_names[i]))) continue;
    const Param* p = params.FindParam(scan.names[i]);
    if (!p || !p->Bound()) throw EDatabaseError("No value for parameter '" + scan.names[i] + "'");
    // Conversion happens here and not when the value is set: the integer 7 in a parameter whose
    // type was set to Float is bound as 7.0.
    stmt.Bind(scan.engine_names[i], ConvertTo(p->Value(), p->DataType()), ToSqlType(p->DataType()));
  }
}

void Query::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  // The BeforeOpen handler may have opened the query itself. The text is read after it as well, so
  // a handler can still change the statement or its parameters.
  if (Active()) return;
  const std::string text = sql_.Text();
  if (IsBlank(text)) throw EDatabaseError("No SQL statement available");
  Database& db = ResolveDatabase();
  const ScannedStatement& scan = Scanned(text);
  std::unique_ptr<sql::Statement> stmt = db.Connection().Prepare(scan.engine_text);
  BindParams(*stmt, scan, params_);
  // No field, row or state has been replaced up to here, so a statement that returns no rows
  // leaves the query closed with nothing to undo.
  if (!stmt->IsQuery()) throw EDatabaseError("Error creating cursor handle");

  const auto& columns = stmt->Columns();
  const std::size_t ncols = columns.size();
  std::vector<FieldType> types(ncols);
  // Marks the columns whose type the statement doesn't tell. They start as String fields, and
  // FetchMore gives them the type of their first value that isn't null.
  unknown_.assign(ncols, false);
  for (std::size_t i = 0; i < ncols; ++i) {
    types[i] = FromSqlType(columns[i].type);
    unknown_[i] = types[i] == FieldType::Unknown;
  }
  fields_.clear();
  // The earlier Field objects are gone at this point; the changed number is the sign that pointers
  // to them are stale.
  ++fields_version_;
  for (std::size_t i = 0; i < ncols; ++i)
    fields_.push_back(
        std::make_unique<Field>(this, static_cast<int>(i), columns[i].name,
                                types[i] == FieldType::Unknown ? FieldType::String : types[i]));
  store_ = RowStore(ncols);
  row_.assign(ncols, core::Variant());
  stmt_ = std::move(stmt);
  database_ = &db;
  fetch_stopped_ = false;
  fetch_error_.clear();
  // The state is still Inactive during this first read, so FetchMore and EndFetch emit no signals.
  // If reading fails, the handler below takes the half-built result apart and the query stays
  // closed.
  try {
    // The rows read in a short while (a first screen at least) when reading in parts, else
    // every row.
    if (fetch_on_demand_ && first_rows_ > 0)
      FetchMore(first_rows_);
    else if (fetch_on_demand_)
      FetchMore(std::numeric_limits<int>::max(), std::chrono::milliseconds(kOpenMs));
    else
      FetchAll();
  } catch (...) {
    stmt_.reset();
    fields_.clear();
    ++fields_version_;
    store_ = RowStore();
    database_ = nullptr;
    throw;
  }

  blob_modified_.assign(ncols, false);
  record_modified_ = false;
  log_.clear();
  by_image_.clear();
  snapshot_.clear();
  has_snapshot_ = false;
  // The cursor starts on the first row, or at -1 with both end flags set when nothing was read.
  cur_ = store_.Count() ? 0 : -1;
  bof_ = true;
  eof_ = store_.Count() == 0;
  current_valid_ = false;
  db.AttachDataSet(this);
  SetState(DataSetState::Browse);
  emit DataSetChanged();
  if (AfterOpen) AfterOpen(*this);
  emit Scrolled();
  if (AfterScroll) AfterScroll(*this);
  // This has to follow SetState, since ScheduleFetch does nothing on an inactive query.
  ScheduleFetch();
}

// ----- reading rows

bool Query::StepStatement() {
  if (!OnWait) return stmt_->Step();
  sql::Connection& conn = database_->Connection();
  step_started_ = std::chrono::steady_clock::now();
  conn.SetProgressHandler([this] {
    using namespace std::chrono_literals;
    const auto now = std::chrono::steady_clock::now();
    // Keeps quick steps free of callbacks and spaces out the rest: a step shorter than 50 ms never
    // asks OnWait, and one of 120 ms asks at 50 and 100 ms at the earliest. A stop request is also
    // noticed only past this test.
    if (now - step_started_ < 50ms || now - last_wait_ < 50ms) return false;
    last_wait_ = now;
    return stop_requested_ || (OnWait && OnWait());
  });
  // Takes the handler off when the step throws as well, because it captures this query and the
  // connection may outlast it.
  struct Clear {
    sql::Connection& c;
    ~Clear() { c.SetProgressHandler({}); }
  } clear{conn};
  return stmt_->Step();
}

int Query::FetchMore(int max_rows, std::chrono::milliseconds budget) {
  // Not again from inside a step (the wait handler lets events through).
  if (!stmt_ || reading_) return 0;
  reading_ = true;
  // Clears the flag on every way out. If it stayed set after an exception, each later FetchMore
  // would return 0 at once.
  struct Done {
    bool& b;
    ~Done() { b = false; }
  } done{reading_};
  const std::size_t first = store_.Count();
  const std::size_t ncols = row_.size();
  // A budget of 0 means no time limit; the loop looks at the deadline only when the budget is
  // positive.
  const auto deadline = std::chrono::steady_clock::now() + budget;
  int n = 0;
  bool at_end = false;
  try {
    while (n < max_rows) {
      if (!StepStatement()) {
        at_end = true;
        break;
      }
      for (std::size_t i = 0; i < ncols; ++i) {
        row_[i] = stmt_->Value(static_cast<int>(i));
        if (unknown_[i] && !row_[i].IsNull() && !row_[i].IsEmpty()) {
          FieldType t = TypeOfVariant(row_[i]);
          // One value's width says little about the column, so both widths become Integer, the
          // type FromSqlType gives to integer columns.
          if (t == FieldType::LargeInt) t = FieldType::Integer;
          fields_[i]->type_ = t;
          unknown_[i] = false;
        }
      }
      store_.Append(store_.Encode(row_));
      ++n;
      if (stop_requested_) break;
      // The clock is read every 8 rows; a first screen of rows is read whatever the time.
      if (budget.count() > 0 && (n & 7) == 0 && n >= kMinRows &&
          std::chrono::steady_clock::now() >= deadline)
        break;
    }
  } catch (const sql::OracleError& e) {
    // Oracle reports a cancelled call as ORA-01013. That counts as a stop and not as a failure:
    // the rows read so far are kept and nothing is thrown.
    if (e.code() != 1013) {
      // Stored before EndFetch, so that a listener of FetchFinished already finds the message.
      fetch_error_ = e.what();
      EndFetch(true);
      throw;
    }
    EndFetch(true);
    return n;
  } catch (...) {
    EndFetch(true);
    throw;
  }
  if (n > 0 && Active()) {
    if (eof_ && cur_ < 0) {
      cur_ = 0;
      eof_ = false;
    }
    emit RowsFetched(static_cast<int>(first), static_cast<int>(store_.Count()) - 1);
  }
  // Reaching the end outweighs a stop request made during the last step, so a complete result
  // isn't marked as stopped.
  if (at_end || stop_requested_) EndFetch(!at_end);
  return n;
}

// Reads until the statement is gone. Called from inside a step, it returns at once with the result
// still incomplete; without the reading_ test it would spin, as FetchMore does nothing there.
void Query::FetchAll() {
  while (stmt_ && !reading_) FetchMore(std::numeric_limits<int>::max());
}

void Query::StopFetch() {
  if (!stmt_) return;
  // Inside a step the statement is stopped where it stands, by the reading loop.
  if (reading_) {
    stop_requested_ = true;
    return;
  }
  EndFetch(true);
}

void Query::EndFetch(bool stopped) {
  // A null stmt_ is how the other methods know that no more rows will come, whether the end was
  // reached or reading was stopped.
  stmt_.reset();
  stop_requested_ = false;
  fetch_stopped_ = stopped;
  store_.ShrinkToFit();
  if (Active()) emit FetchFinished();
}

void Query::SetBackgroundFetch(bool on) {
  background_fetch_ = on;
  ScheduleFetch();
}

void Query::ScheduleFetch() {
  // fetch_scheduled_ allows one waiting timer at a time, however often this is called.
  if (!background_fetch_ || !stmt_ || fetch_scheduled_ || !Active()) return;
  fetch_scheduled_ = true;
  // A zero timer runs the slice from the event loop, so painting and input get their turn between
  // slices. With this query as context, Qt drops the call if the query is destroyed first.
  QTimer::singleShot(0, this, [this] {
    fetch_scheduled_ = false;
    // The query may have been closed or read to its end while the timer was waiting.
    if (!stmt_ || !background_fetch_) return;
    try {
      FetchMore(std::numeric_limits<int>::max(), std::chrono::milliseconds(kSliceMs));
    } catch (...) {
      // The error stays in FetchError(); FetchFinished told the controls.
    }
    ScheduleFetch();
  });
}

void Query::Close() {
  if (!Active()) return;
  // An open edit is dropped, not posted. An exception from a handler on the way is swallowed and
  // closing goes on, which matters because the destructor comes through here too.
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
    try {
      Cancel();
    } catch (...) {
    }
  }
  stmt_.reset();
  fetch_stopped_ = false;
  if (database_) database_->DetachDataSet(this);
  database_ = nullptr;
  fields_.clear();
  ++fields_version_;
  store_ = RowStore();
  buffer_.clear();
  current_.clear();
  current_valid_ = false;
  blob_modified_.clear();
  log_.clear();
  by_image_.clear();
  snapshot_.clear();
  has_snapshot_ = false;
  cur_ = -1;
  bof_ = eof_ = true;
  // Comes after the clearing, so listeners of StateChanged already find the query empty.
  SetState(DataSetState::Inactive);
  emit DataSetChanged();
  if (AfterClose) AfterClose(*this);
}

void Query::ExecSQL() {
  if (Active()) throw EDatabaseError("Cannot perform this operation on an open dataset");
  const std::string text = sql_.Text();
  if (IsBlank(text)) throw EDatabaseError("No SQL statement available");
  Database& db = ResolveDatabase();
  const ScannedStatement& scan = Scanned(text);
  std::unique_ptr<sql::Statement> stmt = db.Connection().Prepare(scan.engine_text);
  BindParams(*stmt, scan, params_);
  // A statement that returns rows is stepped to its end and its rows are only counted;
  // rows_affected_ is then the number of rows read.
  if (stmt->IsQuery()) {
    std::int64_t n = 0;
    while (stmt->Step()) ++n;
    rows_affected_ = n;
  } else {
    rows_affected_ = stmt->Execute();
  }
}

void Query::SortRows(int field, bool descending) {
  CheckActive();
  CheckBrowseMode();
  // Called for its range check alone: a bad index throws here, before fields_ is indexed unchecked
  // below.
  Fields(field);
  FetchAll();
  // Keys are read once: numbers (dates too) as doubles, everything else as text.
  const bool numeric =
      core::IsNumeric(fields_[static_cast<std::size_t>(field)]->DataType()) ||
      fields_[static_cast<std::size_t>(field)]->DataType() == FieldType::DateTime ||
      fields_[static_cast<std::size_t>(field)]->DataType() == FieldType::Date;
  struct Key {
    RowImage row;
    bool null;
    double number;
    std::string text;
  };
  // A large result takes a while: the wait handler keeps the window painting, and the sort
  // itself runs on a thread of its own over the keys (nothing else touches them meanwhile).
  using namespace std::chrono_literals;
  auto last = std::chrono::steady_clock::now();
  auto wait = [&] {
    const auto now = std::chrono::steady_clock::now();
    if (!OnWait || now - last < 50ms) return;
    last = now;
    OnWait();
  };
  std::vector<Key> keys;
  keys.reserve(store_.Count());
  for (std::size_t i = 0; i < store_.Count(); ++i) {
    // The handler is considered once every 1024 rows, which keeps the clock calls cheap.
    if ((i & 1023) == 0) wait();
    const core::Variant v = store_.Decode(store_.At(i), static_cast<std::size_t>(field));
    Key k{store_.At(i), v.IsNull() || v.IsEmpty(), 0, {}};
    if (!k.null) {
      if (numeric)
        k.number = v.AsFloat();
      else
        k.text = v.AsString();
    }
    keys.push_back(std::move(k));
  }
  auto less = [numeric](const Key& a, const Key& b) {
    // A null counts as greater than any value: less(5, null) is true and less(null, 5) is false.
    // Nulls therefore come last when ascending and first when descending.
    if (a.null || b.null) return !a.null && b.null;
    return numeric ? a.number < b.number : a.text < b.text;
  };
  std::atomic<bool> sorted{false};
  std::thread sorter([&] {
    // Descending swaps the arguments instead of reversing the result, so rows with equal keys keep
    // their present order in both directions.
    if (descending)
      std::stable_sort(keys.begin(), keys.end(),
                       [&](const Key& a, const Key& b) { return less(b, a); });
    else
      std::stable_sort(keys.begin(), keys.end(), less);
    sorted = true;
  });
  // The calling thread only waits here, so OnWait runs on it and not on the sorting thread. The
  // keys aren't touched again until the join.
  while (!sorted) {
    std::this_thread::sleep_for(2ms);
    wait();
  }
  sorter.join();
  // The cursor follows its row and not its position: if the current row sorts from index 0 to
  // index 4, cur_ becomes 4.
  const RowImage current = cur_ >= 0 ? store_.At(static_cast<std::size_t>(cur_)) : nullptr;
  auto& order = store_.Order();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    order[i] = keys[i].row;
    if (order[i] == current) cur_ = static_cast<int>(i);
  }
  current_valid_ = false;
  emit DataSetChanged();
  emit Scrolled();
}

// ----- navigation

void Query::Scroll(int new_cur, bool bof, bool eof) {
  // The end flags are stored in any case, but signals and AfterScroll follow only when the cursor
  // really changes.
  const bool moved = new_cur != cur_;
  cur_ = new_cur;
  bof_ = bof;
  eof_ = eof;
  if (moved) {
    current_valid_ = false;
    std::fill(blob_modified_.begin(), blob_modified_.end(), false);
    emit Scrolled();
    if (AfterScroll) AfterScroll(*this);
  }
}

void Query::First() {
  CheckBrowseMode();
  const bool empty = store_.Count() == 0;
  Scroll(empty ? -1 : 0, true, empty);
}

void Query::Last() {
  CheckBrowseMode();
  FetchAll();
  const int n = RecordCount();
  // On an empty result this gives cursor -1 with both flags set.
  Scroll(n - 1, n == 0, true);
}

void Query::Next() {
  CheckBrowseMode();
  // On the last row read so far, another batch is fetched before the end is declared. If none
  // comes, the cursor stays on the last row and only eof_ is set.
  if (cur_ + 1 >= RecordCount()) FetchMore(kFirstRows);
  if (cur_ + 1 < RecordCount())
    Scroll(cur_ + 1, false, false);
  else
    eof_ = true;
}

void Query::Prior() {
  CheckBrowseMode();
  if (cur_ > 0)
    Scroll(cur_ - 1, false, false);
  else
    bof_ = true;
}

void Query::MoveBy(int distance) {
  CheckBrowseMode();
  while (stmt_ && static_cast<long>(cur_) + distance >= RecordCount()) FetchMore(kFirstRows);
  const int n = RecordCount();
  if (n == 0) return;
  // With 10 rows and the cursor at 7, a distance of 5 gives 12, which is cut to 9 with eof set;
  // from 2, a distance of -5 gives -3, which becomes 0 with bof set.
  long target = static_cast<long>(cur_) + distance;
  bool bof = false, eof = false;
  if (target < 0) {
    target = 0;
    bof = true;
  }
  if (target >= n) {
    target = n - 1;
    eof = true;
  }
  Scroll(static_cast<int>(target), bof, eof);
}

void Query::SetRecNo(int recno) {
  CheckBrowseMode();
  const int n = RecordCount();
  if (n == 0) return;
  // Record numbers count from 1 and are limited to the rows read so far: with 10 rows, 25 goes to
  // index 9 and 0 to index 0.
  Scroll(std::clamp(recno, 1, n) - 1, false, false);
}

// ----- fields

Field& Query::Fields(int i) const {
  if (i < 0 || i >= FieldCount())
    throw EDatabaseError("List index out of bounds (" + std::to_string(i) + ")");
  return *fields_[static_cast<std::size_t>(i)];
}

Field* Query::FindField(const std::string& name) const {
  // When two columns share a name, the first in field order is found; the other can be reached by
  // index only.
  for (const auto& f : fields_)
    if (core::SameText(f->FieldName(), name)) return f.get();
  return nullptr;
}

Field& Query::FieldByName(const std::string& name) const {
  if (Field* f = FindField(name)) return *f;
  const std::string who = objectName().toStdString();
  throw EDatabaseError((who.empty() ? std::string() : who + ": ") + "Field '" + name +
                       "' not found");
}

core::Variant Query::RowValue(int row, int col) const {
  if (row < 0 || static_cast<std::size_t>(row) >= store_.Count() || col < 0 || col >= FieldCount())
    return core::Variant::Null();
  // The row being edited answers from the buffer, so unposted values show up here too.
  if (row == cur_ && (state_ == DataSetState::Edit || state_ == DataSetState::Insert))
    return buffer_[static_cast<std::size_t>(col)];
  return store_.Decode(store_.At(static_cast<std::size_t>(row)), static_cast<std::size_t>(col));
}

std::string Query::RowDisplayText(int row, int col) const {
  if (col < 0 || col >= FieldCount()) return {};
  return Fields(col).FormatValue(RowValue(row, col));
}

// ----- editing

void Query::WriteField(int index, const core::Variant& v) {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
    throw EDatabaseError("Dataset not in edit or insert mode");
  // Only the buffer changes. The stored row keeps its old image until Post, which is what lets
  // Cancel undo an edit by dropping the buffer.
  buffer_[static_cast<std::size_t>(index)] = v;
  record_modified_ = true;
  if (fields_[static_cast<std::size_t>(index)]->IsBlob())
    blob_modified_[static_cast<std::size_t>(index)] = true;
  emit RecordChanged(index);
}

// Remembers the row order from before the first change, for CancelUpdates to put back. Callers
// must have fetched all rows first, or rows read later would be missing from it, and must call
// this before they alter the store.
void Query::EnsureSnapshot() {
  if (has_snapshot_) return;
  snapshot_ = store_.Order();
  has_snapshot_ = true;
}

void Query::Edit() {
  CheckEditable();
  FetchAll();
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
  // Editing an empty result starts a new record instead of failing.
  if (IsEmpty()) {
    Insert();
    return;
  }
  store_.DecodeAll(store_.At(static_cast<std::size_t>(cur_)), buffer_);
  record_modified_ = false;
  SetState(DataSetState::Edit);
}

void Query::Insert() {
  CheckEditable();
  FetchAll();
  CheckBrowseMode();
  EnsureSnapshot();
  const std::size_t at = cur_ < 0 ? 0 : static_cast<std::size_t>(cur_);
  buffer_.assign(fields_.size(), core::Variant::Null());
  // A blank row enters the store at once, in front of the current one, so counts and positions
  // include it. Post replaces it with the real image and Cancel erases it.
  store_.Insert(at, store_.Encode(buffer_));
  cur_ = static_cast<int>(at);
  bof_ = eof_ = false;
  record_modified_ = false;
  std::fill(blob_modified_.begin(), blob_modified_.end(), false);
  SetState(DataSetState::Insert);
  emit DataSetChanged();
  // Runs last, when the state is already Insert, so the handler can fill in default values through
  // the fields.
  if (OnNewRecord) OnNewRecord(*this);
}

void Query::Append() {
  CheckEditable();
  FetchAll();
  CheckBrowseMode();
  EnsureSnapshot();
  buffer_.assign(fields_.size(), core::Variant::Null());
  store_.Append(store_.Encode(buffer_));
  // Unlike Insert, the new row goes behind all the others, and the cursor moves to it.
  cur_ = RecordCount() - 1;
  bof_ = eof_ = false;
  record_modified_ = false;
  std::fill(blob_modified_.begin(), blob_modified_.end(), false);
  SetState(DataSetState::Insert);
  emit DataSetChanged();
  if (OnNewRecord) OnNewRecord(*this);
}

void Query::Post() {
  if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
  const std::size_t at = static_cast<std::size_t>(cur_);
  RowImage current = store_.At(at);
  if (state_ == DataSetState::Insert) {
    RowImage image = store_.Encode(buffer_);
    store_.Replace(at, image);
    // A new record is logged even if no field was written. It has no old image, which marks it as
    // unknown to the database.
    log_.push_back({UpdateKind::Insert, nullptr, image});
    by_image_[image] = log_.size() - 1;
  } else if (record_modified_) {
    // Reached only if a field was written; an untouched edit logs nothing. The snapshot must be
    // taken before Replace changes the order.
    EnsureSnapshot();
    RowImage image = store_.Encode(buffer_);
    store_.Replace(at, image);
    auto it = by_image_.find(current);
    if (it != by_image_.end()) {
      // A row has one log entry however often it is edited: A changed to B and then to C is sent
      // as a single change from A to C. A new row edited again remains an insert.
      const std::size_t idx = it->second;
      by_image_.erase(it);
      log_[idx].new_image = image;
      by_image_[image] = idx;
    } else {
      log_.push_back({UpdateKind::Modify, current, image});
      by_image_[image] = log_.size() - 1;
    }
  }
  record_modified_ = false;
  std::fill(blob_modified_.begin(), blob_modified_.end(), false);
  buffer_.clear();
  SetState(DataSetState::Browse);
  emit RecordChanged(-1);
  if (AfterPost) AfterPost(*this);
}

void Query::Cancel() {
  if (state_ == DataSetState::Insert) {
    store_.Erase(static_cast<std::size_t>(cur_));
    const int n = RecordCount();
    // Erasing moves the next row into the cursor's place. After Insert at index 1 that is the row
    // the cursor stood on before; after Append to 3 rows the cursor steps back from 3 to 2.
    if (cur_ >= n) cur_ = n - 1;
    bof_ = cur_ <= 0;
    eof_ = n == 0;
    buffer_.clear();
    record_modified_ = false;
    std::fill(blob_modified_.begin(), blob_modified_.end(), false);
    SetState(DataSetState::Browse);
    emit DataSetChanged();
    emit Scrolled();
  } else if (state_ == DataSetState::Edit) {
    buffer_.clear();
    record_modified_ = false;
    std::fill(blob_modified_.begin(), blob_modified_.end(), false);
    SetState(DataSetState::Browse);
    emit RecordChanged(-1);
  }
}

void Query::Delete() {
  CheckEditable();
  FetchAll();
  // The new record has not been posted, so deleting it is the same as cancelling it.
  if (state_ == DataSetState::Insert) {
    Cancel();
    return;
  }
  if (state_ == DataSetState::Edit) Cancel();
  if (IsEmpty()) throw EDatabaseError("Cannot perform this operation on an empty dataset");
  EnsureSnapshot();
  const std::size_t at = static_cast<std::size_t>(cur_);
  RowImage current = store_.At(at);
  auto it = by_image_.find(current);
  if (it != by_image_.end()) {
    PendingUpdate& u = log_[it->second];
    // The row is about to leave the store, so its image must no longer lead to this entry. The
    // entry itself stays in log_ to keep the other indexes valid.
    by_image_.erase(it);
    if (u.kind == UpdateKind::Insert) {
      u.live = false;  // inserted and deleted again: nothing to send
    } else {
      // A changed row that is now deleted is sent as one delete of its original image; the change
      // in between is never sent.
      u.kind = UpdateKind::Delete;
      u.new_image = nullptr;
    }
  } else {
    log_.push_back({UpdateKind::Delete, current, nullptr});
  }
  store_.Erase(at);
  const int n = RecordCount();
  if (cur_ >= n) cur_ = n - 1;
  current_valid_ = false;
  bof_ = cur_ <= 0;
  eof_ = n == 0;
  emit DataSetChanged();
  emit Scrolled();
  if (AfterScroll) AfterScroll(*this);
}

// ----- cached updates

void Query::SetCachedUpdates(bool on) {
  if (on == cached_updates_) return;
  if (!on && Active()) {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Cancel();
    // Turning caching off on an open query gives up the logged changes and brings the earlier rows
    // back.
    CancelUpdates();
  }
  cached_updates_ = on;
}

bool Query::UpdatesPending() const {
  return std::any_of(log_.begin(), log_.end(), [](const PendingUpdate& u) { return u.live; });
}

void Query::ApplyOne(sql::Connection& conn, const PendingUpdate& u) {
  if (!update_object_) throw EDatabaseError("Cannot apply updates: the query has no update object");
  const std::string text = update_object_->SQL(u.kind).Text();
  if (IsBlank(text)) {
    const char* what = u.kind == UpdateKind::Modify   ? "modify"
                       : u.kind == UpdateKind::Insert ? "insert"
                                                      : "delete";
    throw EDatabaseError(std::string("Cannot apply updates: the update object has no ") + what +
                         " statement");
  }
  // Scanned directly and not through Scanned(), so the stored scan of the query's own text stays
  // in place.
  const ScannedStatement scan = ScanParams(text);
  std::unique_ptr<sql::Statement> stmt = conn.Prepare(scan.engine_text);
  std::set<std::string> wanted;
  for (const auto& n : stmt->ParamNames()) wanted.insert(core::AnsiUpperCase(n));
  // A delete has no new image, so plain field names read the old one.
  RowImage now = u.new_image ? u.new_image : u.old_image;
  for (std::size_t i = 0; i < scan.names.size(); ++i) {
    if (!wanted.count(core::AnsiUpperCase(scan.engine_names[i]))) continue;
    std::string name = scan.names[i];
    RowImage image = now;
    // OLD_ID reads field ID from the image before the change, so a statement can find the row by
    // its old key while it writes a new one. The prefix is always cut off, so a column whose own
    // name starts with OLD_ isn't found under its full name. For an inserted row the old image is
    // null and NULL is bound.
    if (name.size() > 4 && core::SameText(name.substr(0, 4), "OLD_")) {
      name = name.substr(4);
      image = u.old_image;
    }
    const Field* f = FindField(name);
    if (!f) throw EDatabaseError("No value for parameter '" + scan.names[i] + "'");
    core::Variant v =
        image ? store_.Decode(image, static_cast<std::size_t>(f->Index())) : core::Variant::Null();
    if (v.IsEmpty()) v = core::Variant::Null();
    stmt->Bind(scan.engine_names[i], v, ToSqlType(f->DataType()));
  }
  const std::int64_t rows = stmt->Execute();
  // Each update must hit exactly one row. None, for instance because the row has since been
  // deleted, or several count as a failure and end the whole run.
  if (!IsBlock(scan.engine_text) && rows != 1) throw EDatabaseError("Update failed");
}

void Query::ApplyUpdates() {
  CheckActive();
  CheckBrowseMode();
  if (!UpdatesPending()) return;
  sql::Connection& conn = database_ ? database_->Connection() : ResolveDatabase().Connection();
  // A transaction that is already open belongs to the caller: it is neither committed nor rolled
  // back here, not even after an error.
  const bool own_transaction = !conn.InTransaction();
  if (own_transaction) conn.Begin();
  try {
    // Updates go out in the order in which the rows were first changed, not in row order.
    for (const PendingUpdate& u : log_)
      if (u.live) ApplyOne(conn, u);
  } catch (...) {
    if (own_transaction && conn.InTransaction()) conn.Rollback();
    throw;
  }
  // The log is kept on success. Until CommitUpdates clears it, another ApplyUpdates would send the
  // same changes again.
  if (own_transaction) conn.Commit();
}

// Sends nothing to the database. It forgets the log and the snapshot, so the rows as they now
// stand become the originals for later changes.
void Query::CommitUpdates() {
  log_.clear();
  by_image_.clear();
  snapshot_.clear();
  has_snapshot_ = false;
}

void Query::CancelUpdates() {
  if (!Active()) return;
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Cancel();
  if (has_snapshot_) {
    // Brings back deleted rows, removes inserted ones and returns changed ones to their old images
    // in one step. The cursor keeps its index, cut to the restored count, and may so land on
    // another row.
    store_.Order() = snapshot_;
    const int n = RecordCount();
    if (cur_ >= n) cur_ = n - 1;
    if (cur_ < 0 && n > 0) cur_ = 0;
    bof_ = cur_ <= 0;
    eof_ = n == 0;
  }
  // Used here only to clear the log and the snapshot, which have served their purpose once the
  // order is restored.
  CommitUpdates();
  current_valid_ = false;
  emit DataSetChanged();
  emit Scrolled();
}

}  // namespace vorna::db
