// Orchestration of the demo database's creation.
#include "host/db/database_builder.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "host/db/packages.h"
#include "host/db/raw_statement.h"
#include "host/db/role_password.h"
#include "host/db/schema.h"
#include "platform/sql/connection.h"
#include "platform/sql/sqlite_handle.h"

namespace vorna::hostdb {

namespace fs = std::filesystem;

namespace {

// Whether the front end answers from DUAL (a server may provide it).
bool HasDual(sql::Connection& conn) {
  if (sql::SqliteHandle(conn)) return TableExists(sql::SqliteHandle(conn), "DUAL");
  try {
    auto st = conn.Prepare("SELECT 1 FROM DUAL");
    return st->Step();
  } catch (const sql::OracleError&) {
    return false;
  }
}

// Held while a database file is built: PATH.lock, locked with flock, so that a second create
// of the same target is refused while one runs. The system drops the lock with the process,
// even a killed one; the file itself is removed by the run that held it.
class BuildLock {
 public:
  explicit BuildLock(const std::string& target) : path_(target + ".lock") {
    for (int attempt = 0; attempt < 20; ++attempt) {
      fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (fd_ < 0) {
        // The folder does not take files: said of the database the user named.
        std::string reason = std::strerror(errno);
        if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(reason[0]));
        throw std::runtime_error("cannot create " + target + ": " + reason);
      }
      if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd_);
        if (error == EWOULDBLOCK)
          throw std::runtime_error("another vorna-db create is building " + target + " (" + path_ +
                                   " is locked): wait for it to finish");
        throw std::runtime_error("cannot lock " + path_ + ": " + std::strerror(error));
      }
      // The run that held it may have removed the file meanwhile: lock the one in place.
      struct stat held {
      }, there{};
      if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &there) == 0 &&
          held.st_dev == there.st_dev && held.st_ino == there.st_ino)
        return;
      ::close(fd_);
    }
    throw std::runtime_error("cannot lock " + path_ + ": it keeps being replaced");
  }
  ~BuildLock() {
    ::unlink(path_.c_str());
    ::close(fd_);
  }
  BuildLock(const BuildLock&) = delete;
  BuildLock& operator=(const BuildLock&) = delete;

 private:
  std::string path_;
  int fd_ = -1;
};

// The temporaries of earlier builds of path (PATH.<pid>.building, PATH.building), left by a
// killed run: with the build lock held no other run is writing them.
void RemoveStaleTemporaries(const std::string& path) {
  const fs::path target(path);
  const std::string name = target.filename().string();
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.rfind(name + ".", 0) != 0) continue;
    std::string rest = entry.substr(name.size());  // ".<pid>.building" or ".building"
    for (const std::string suffix : {".building-journal", ".building"}) {
      if (rest.size() < suffix.size() ||
          rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0)
        continue;
      rest.erase(rest.size() - suffix.size());
      if (rest.empty() ||
          (rest.size() > 1 && rest.find_first_not_of("0123456789", 1) == std::string::npos)) {
        std::error_code ignored;
        fs::remove(it->path(), ignored);
      }
      break;
    }
  }
}

}  // namespace

void CreateSchema(sql::Connection& conn) {
  if (!HasDual(conn)) conn.ExecuteScript(SchemaScriptText("00_dual.sql"));
  for (const auto& s : SchemaScripts()) {
    if (s.name == "00_dual.sql" || s.name == "packages.sql" || s.name == "09_indexes.sql") {
      continue;
    }
    conn.ExecuteScript(s.text);
  }
}

void CreateIndexes(sql::Connection& conn) {
  conn.ExecuteScript(SchemaScriptText("09_indexes.sql"));
}

void StoreRolePassword(sql::Connection& conn, const std::string& role,
                       const std::string& password) {
  const RolePasswordHash h = RolePassword::Hash(password);
  RawStatement st(sql::SqliteHandle(conn),
                  "INSERT OR REPLACE INTO " + PhysicalTable("VORNA.SENHA_ROLE") +
                      " (ROLE, SALT, ITERACOES, HASH) VALUES (upper(?1), ?2, ?3, ?4)");
  st.Bind(1, role).Bind(2, h.salt_hex).Bind(3, static_cast<std::int64_t>(h.iterations));
  st.Bind(4, h.hash_hex);
  st.Run();
}

std::string RolePasswordFor(const std::string& password_file, CreateReport& report) {
  report.password_file = password_file;
  if (!fs::exists(password_file)) {
    report.password_generated = true;
    return RolePassword::Generate();
  }
  std::string password = RolePassword::ReadFile(password_file);
  if (!RolePassword::Acceptable(password))
    throw std::runtime_error("the password in " + password_file +
                             " cannot be a role password (a letter, then letters, digits, "
                             "_, $ or #)");
  return password;
}

CreateReport CreateDatabase(const std::string& path, const CreateOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  if (options.seed.invoices < 1 || options.seed.invoices > kMaxInvoices)
    throw std::runtime_error("the number of invoices must be between 1 and " +
                             std::to_string(kMaxInvoices));
  BuildLock lock(path);
  if (fs::exists(path) && !options.replace) {
    throw std::runtime_error(path + " already exists (use --replace to build it again)");
  }
  RemoveStaleTemporaries(path);
  CreateReport report;
  const std::string password = RolePasswordFor(
      options.password_file.empty() ? path + ".rolepw" : options.password_file, report);

  // Unique to this run, beside the target (the rename stays within one file system).
  const std::string tmp = path + "." + std::to_string(::getpid()) + ".building";
  try {
    {
      auto conn = sql::Connection::Open(tmp);
      RawExec(sql::SqliteHandle(*conn), "PRAGMA journal_mode = OFF");
      RawExec(sql::SqliteHandle(*conn), "PRAGMA synchronous = OFF");
      RawExec(sql::SqliteHandle(*conn), "PRAGMA cache_size = -200000");
      RegisterPackages(*conn);
      CreateSchema(*conn);
      conn->Begin();
      report.stats = SeedGenerator(sql::SqliteHandle(*conn), options.seed).Run();
      StoreRolePassword(*conn, kRoleName, password);
      conn->Commit();
      CreateIndexes(*conn);
      RawExec(sql::SqliteHandle(*conn), "ANALYZE");
      RawExec(sql::SqliteHandle(*conn), "PRAGMA journal_mode = DELETE");
    }
    if (report.password_generated) RolePassword::WriteFile(report.password_file, password);
    fs::rename(tmp, path);
  } catch (...) {
    std::error_code ec;
    fs::remove(tmp, ec);
    throw;
  }
  report.file_bytes = static_cast<std::int64_t>(fs::file_size(path));
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

}  // namespace vorna::hostdb
