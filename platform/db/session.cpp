// Session: alias registry and driver table.
#include "platform/db/session.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/strings.h"

namespace vorna::db {

namespace {

// Keeps two registries: the databases a session knows by name, and one driver table shared by all
// sessions. A lookup by name walks the session's list, and OpenDatabase opens the database it
// finds if that one is not connected yet. The session holds plain pointers, so a database has to
// be unregistered before it dies. The driver table is locked on each access, the database list is
// not.
struct DriverTable {
  std::mutex mutex;
  std::vector<std::pair<std::string, Session::DriverOpen>> drivers;
};

// The table is built once on first use and never freed, so it can still be reached while other
// static objects are being destroyed.
DriverTable& Drivers() {
  static DriverTable* table = [] {
    auto* t = new DriverTable;
    t->drivers.emplace_back("ORACLE", [](const Strings& params) {
      const std::string path = params.Values("SERVER NAME");
      if (path.empty())
        throw EDatabaseError("Cannot connect: the parameter SERVER NAME is missing");
      return sql::Connection::Open(path);
    });
    return t;
  }();
  return *table;
}

}  // namespace

Session::Session(std::string name) : name_(std::move(name)) {}

bool Session::Owns(const std::string& owner) const { return owner.empty() || owner == name_; }

// Databases may outlive the session; clearing their back pointer keeps them from reaching a dead
// one.
Session::~Session() {
  for (Database* db : databases_) db->session_ = nullptr;
}

Session& Session::Default() {
  // An object, not a leaked pointer: inside a library that is loaded and unloaded again and
  // again, each copy goes with its unload.
  static Session session("Default");
  return session;
}

Database* Session::FindDatabase(const std::string& name) const {
  for (Database* db : databases_)
    if (core::SameText(db->DatabaseName(), name)) return db;
  return nullptr;
}

Database& Session::OpenDatabase(const std::string& name) {
  Database* db = FindDatabase(name);
  if (!db) throw EDatabaseError("Unknown database: " + name);
  if (!db->Connected()) db->Open();
  return *db;
}

std::vector<std::string> Session::DatabaseNames() const {
  std::vector<std::string> out;
  for (Database* db : databases_) out.push_back(db->DatabaseName());
  return out;
}

// A database without a name is skipped and cannot be found by name. Registering the same database
// again changes nothing.
void Session::Register(Database* db) {
  if (db->DatabaseName().empty()) return;
  Database* other = FindDatabase(db->DatabaseName());
  if (other && other != db)
    throw EDatabaseError("Duplicate database name '" + db->DatabaseName() + "'");
  if (!other) databases_.push_back(db);
}

void Session::Unregister(Database* db) {
  databases_.erase(std::remove(databases_.begin(), databases_.end(), db), databases_.end());
}

void Session::RegisterDriver(const std::string& name, DriverOpen open) {
  DriverTable& t = Drivers();
  std::lock_guard lock(t.mutex);
  for (auto& [n, fn] : t.drivers) {
    if (core::SameText(n, name)) {
      fn = std::move(open);
      return;
    }
  }
  t.drivers.emplace_back(name, std::move(open));
}

// Returns a copy, so the caller runs the driver after the lock is released and a later replacement
// does not affect it.
Session::DriverOpen Session::FindDriver(const std::string& name) {
  DriverTable& t = Drivers();
  std::lock_guard lock(t.mutex);
  for (auto& [n, fn] : t.drivers)
    if (core::SameText(n, name)) return fn;
  throw EDatabaseError("Unknown driver: " + name);
}

}  // namespace vorna::db
