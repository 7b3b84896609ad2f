// Session: the database session of the module ("Default"), with its alias registry. A
// Database registers its database name here; a query finds its connection by that name,
// matched without regard to case. The session also keeps the driver table through which a
// database opens a connection of its own from its parameter list.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/connection.h"

namespace vorna::db {

class Database;
class Strings;

class Session {
 public:
  explicit Session(std::string name);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The process-wide session named "Default".
  static Session& Default();

  const std::string& SessionName() const { return name_; }

  // The database registered under `name` (case-insensitive), or nullptr.
  Database* FindDatabase(const std::string& name) const;
  // The database registered under `name`, connected (it opens its own connection when it
  // is neither connected nor attached). Throws EDatabaseError "Unknown database: NAME" when
  // no database has that name; connection errors propagate.
  Database& OpenDatabase(const std::string& name);
  std::vector<std::string> DatabaseNames() const;

  // Whether a connection's owner (sql::Connection::Owner) is this session: none yet, or this
  // session's name, which a session of the same name in another copy of this library in the
  // process also claims with (the host and the module each link it, and both speak for the
  // one "Default" session).
  bool Owns(const std::string& owner) const;

  // Drivers: a driver opens a connection from a parameter list (name=value lines).
  using DriverOpen = std::function<std::shared_ptr<sql::Connection>(const Strings& params)>;
  // Adds or replaces a driver (names compared without regard to case). "ORACLE" is built in:
  // it opens the file named by the "SERVER NAME" parameter.
  static void RegisterDriver(const std::string& name, DriverOpen open);
  // Throws EDatabaseError "Unknown driver: NAME".
  static DriverOpen FindDriver(const std::string& name);

 private:
  friend class Database;
  // Throws EDatabaseError "Duplicate database name 'NAME'" when taken.
  void Register(Database* db);
  void Unregister(Database* db);

  std::string name_;
  std::vector<Database*> databases_;
};

}  // namespace vorna::db
