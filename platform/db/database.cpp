// Database component.
#include "platform/db/database.h"

#include <algorithm>

#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/session.h"

namespace vorna::db {

Database::Database(QObject* owner, Session* session)
    : QObject(owner), session_(session ? session : &Session::Default()) {
  params_.before_change = [this] { CheckInactive(); };
}

Database::~Database() {
  try {
    // Closing can throw from a data set or the connection, and an exception must not leave a
    // destructor. Swallowing it also ensures that the session is told to forget this object.
    Close();
  } catch (...) {
  }
  if (session_) session_->Unregister(this);
}

void Database::CheckInactive() const {
  if (Connected()) throw EDatabaseError("Cannot perform this operation on an open database");
}

void Database::SetDatabaseName(const std::string& name) {
  if (name == name_) return;
  CheckInactive();
  if (session_) {
    // The duplicate check precedes Unregister, so a refused name leaves the old registration in
    // place. An empty name skips the check, so several databases may be unnamed.
    Database* other = name.empty() ? nullptr : session_->FindDatabase(name);
    if (other && other != this) throw EDatabaseError("Duplicate database name '" + name + "'");
    // Unregister runs while name_ still holds the old alias, and Register after it holds the new
    // one.
    session_->Unregister(this);
  }
  name_ = name;
  if (session_) session_->Register(this);
}

void Database::SetDriverName(const std::string& name) {
  CheckInactive();
  driver_ = name;
}

void Database::SetConnected(bool on) {
  if (on)
    Open();
  else
    Close();
}

void Database::Open() {
  if (Connected()) return;
  auto driver = Session::FindDriver(driver_);
  // The connection stays in a local until the checks pass; if one throws, this object is still
  // unconnected.
  std::shared_ptr<sql::Connection> conn = driver(params_);
  if (!conn) throw EDatabaseError("Cannot connect: the driver returned no connection");
  if (session_ && !session_->Owns(conn->Owner()))
    throw EDatabaseError("Database handle owned by a different session");
  // An unclaimed connection is marked with this session's name, which is what the Owns check reads
  // later.
  if (session_ && conn->Owner().empty()) conn->SetOwner(session_->SessionName());
  own_ = std::move(conn);
  // The handle is set before AfterConnect runs, so the handler can use Connection() and open
  // queries on it.
  handle_ = own_.get();
  if (AfterConnect) {
    try {
      AfterConnect(*this);
    } catch (...) {
      // Queries the handler opened must close while their connection still exists; only then is it
      // dropped and the error passed on.
      CloseDataSets();
      handle_ = nullptr;
      own_.reset();
      throw;
    }
  }
}

void Database::Close() {
  if (!Connected()) return;
  // Data sets go first because the handle has to remain valid while they close.
  CloseDataSets();
  handle_ = nullptr;
  own_.reset();  // an own connection closes here; an adopted one is only let go
}

void Database::SetHandle(sql::Connection* handle) {
  // Without this test, passing the database its own open connection would make Close release it
  // and then store a dangling pointer. A null handle goes on to Close.
  if (handle == handle_ && handle) return;
  // Ownership is checked before Close, so a refusal keeps the current connection and its data
  // sets.
  if (handle && session_ && !session_->Owns(handle->Owner()))
    throw EDatabaseError("Database handle owned by a different session");
  Close();
  if (!handle) return;
  if (session_ && handle->Owner().empty()) handle->SetOwner(session_->SessionName());
  // own_ stays empty, which is how Adopted() recognises a borrowed connection and why Close does
  // not end it.
  handle_ = handle;
}

sql::Connection& Database::Connection() const {
  if (!handle_) throw EDatabaseError("Database '" + name_ + "' is not connected");
  return *handle_;
}

void Database::CloseDataSets() {
  // Closing detaches, so work on a copy.
  const std::vector<Query*> open = datasets_;
  for (Query* q : open) q->Close();
  datasets_.clear();
}

void Database::AttachDataSet(Query* q) {
  // A query is listed once however often it attaches, so DataSetCount counts distinct queries.
  if (std::find(datasets_.begin(), datasets_.end(), q) == datasets_.end()) datasets_.push_back(q);
}

void Database::DetachDataSet(Query* q) {
  datasets_.erase(std::remove(datasets_.begin(), datasets_.end(), q), datasets_.end());
}

bool Database::InTransaction() const { return handle_ && handle_->InTransaction(); }

void Database::StartTransaction() {
  // The state is checked here, so misuse raises EDatabaseError before the connection is asked to
  // do anything. Commit and Rollback follow the same pattern.
  if (!handle_) throw EDatabaseError("Cannot perform this operation on a closed database");
  if (handle_->InTransaction()) throw EDatabaseError("A transaction is already active");
  handle_->Begin();
}

void Database::Commit() {
  if (!handle_) throw EDatabaseError("Cannot perform this operation on a closed database");
  if (!handle_->InTransaction()) throw EDatabaseError("No transaction is active");
  handle_->Commit();
}

void Database::Rollback() {
  if (!handle_) throw EDatabaseError("Cannot perform this operation on a closed database");
  if (!handle_->InTransaction()) throw EDatabaseError("No transaction is active");
  handle_->Rollback();
}

}  // namespace vorna::db
