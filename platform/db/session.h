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

  // The tag this session puts on the connections it claims (sql::Connection::SetOwner).
  const void* OwnerTag() const { return tag_; }
  // Whether a connection's owner tag belongs to this session: no tag, this session's tag, or
  // the tag of a session of the same name in another copy of this library in the process
  // (the host and the module each link it, and both speak for the one "Default" session).
  // Owner tags are only ever set by session components, so a tag is always a SessionTag.
  bool Owns(const void* owner_tag) const;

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

  struct SessionTag {
    char magic[8];
    std::string name;
  };

  std::string name_;
  // Never freed: connections may carry it after the session is gone.
  const SessionTag* tag_;
  std::vector<Database*> databases_;
};

}  // namespace vorna::db
