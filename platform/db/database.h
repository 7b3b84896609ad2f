// Database: the database component. It is either not connected, attached to a connection
// that someone else opened and lends (an adopted handle, never closed here), or connected on
// its own through its driver and parameter list, in which case its after-connect event runs.
// It registers its database name (the alias) with its session and closes the data sets that
// opened through it before it lets go of a connection.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>

#include "platform/db/strings.h"
#include "platform/sql/connection.h"

namespace vorna::db {

class Query;
class Session;

class Database : public QObject {
  Q_OBJECT

 public:
  // session nullptr means Session::Default().
  explicit Database(QObject* owner = nullptr, Session* session = nullptr);
  ~Database() override;  // closes its data sets; an adopted handle stays open

  Session* GetSession() const { return session_; }

  // The alias. Throws EDatabaseError when connected ("Cannot perform this operation on an
  // open database") or when another database of the session has the name.
  const std::string& DatabaseName() const { return name_; }
  void SetDatabaseName(const std::string& name);

  const std::string& DriverName() const { return driver_; }
  void SetDriverName(const std::string& name);  // refused while connected, as above

  // name=value lines. Any change while connected or attached throws EDatabaseError
  // "Cannot perform this operation on an open database" and leaves the list as it was.
  Strings& Params() { return params_; }
  const Strings& Params() const { return params_; }

  // No login dialog exists in this layer; the flag is kept for callers that set it.
  bool LoginPrompt() const { return login_prompt_; }
  void SetLoginPrompt(bool on) { login_prompt_ = on; }

  bool Connected() const { return handle_ != nullptr; }
  bool Adopted() const { return handle_ != nullptr && !own_; }
  void SetConnected(bool on);
  // Opens a connection of its own through the driver (nothing when already connected), then
  // runs AfterConnect. Driver and after-connect errors propagate; after an after-connect error
  // the new connection is closed again.
  void Open();
  // Closes the data sets, then closes its own connection or lets go of an adopted handle
  // without closing it. Nothing when not connected.
  void Close();

  // The connection in use, or nullptr.
  sql::Connection* Handle() const { return handle_; }
  // Adopts a connection opened elsewhere (after closing whatever was in use), or with
  // nullptr lets go of the one in use. A connection already claimed by another session (see
  // Session::Owns) throws EDatabaseError "Database handle owned by a different session" and
  // leaves the database as it was. Adoption never runs AfterConnect.
  void SetHandle(sql::Connection* handle);
  // The connection in use; throws EDatabaseError "Database 'NAME' is not connected".
  sql::Connection& Connection() const;

  void CloseDataSets();
  int DataSetCount() const { return static_cast<int>(datasets_.size()); }
  Query* DataSets(int i) const { return datasets_.at(static_cast<std::size_t>(i)); }

  // Transactions on the connection in use (shared with the lender when adopted). Each throws
  // EDatabaseError when not connected; StartTransaction when one is active, Commit and
  // Rollback when none is.
  bool InTransaction() const;
  void StartTransaction();
  void Commit();
  void Rollback();

  // Runs after the database opened a connection of its own.
  std::function<void(Database&)> AfterConnect;

 private:
  friend class Query;
  friend class Session;
  void AttachDataSet(Query* q);
  void DetachDataSet(Query* q);
  void CheckInactive() const;

  Session* session_;
  std::string name_;
  std::string driver_ = "ORACLE";
  Strings params_;
  bool login_prompt_ = false;
  sql::Connection* handle_ = nullptr;
  std::shared_ptr<sql::Connection> own_;
  std::vector<Query*> datasets_;
};

}  // namespace vorna::db
