// The demo database of a test program on SQLite or on the PostgreSQL server.
#include "tests/support/test_database.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "host/db/pg_server.h"

namespace vorna::test_support {

namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Databases this program created on the server, dropped when it ends (failed tests too).
class ServerDatabases {
 public:
  static ServerDatabases& Get() {
    static ServerDatabases instance;
    return instance;
  }
  void Add(const std::string& admin_url, const std::string& name) {
    std::lock_guard lock(mutex_);
    created_.push_back({admin_url, name});
  }
  ~ServerDatabases() {
    for (const auto& [admin, name] : created_) {
      try {
        hostdb::PgServer(admin).Exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
      } catch (const std::exception&) {
      }
    }
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> created_;
};

// Skips every test of the program when the server is asked for but not named, or fails
// them when VORNA_REQUIRE_PG=1.
class ServerPresence : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!ServerBackend() || !Env("VORNA_PG_URL").empty()) return;
    if (Env("VORNA_REQUIRE_PG") == "1")
      FAIL() << "VORNA_TEST_BACKEND=postgres and VORNA_REQUIRE_PG=1 but VORNA_PG_URL is not set";
    GTEST_SKIP() << "VORNA_PG_URL is not set: no PostgreSQL server to run these tests on";
  }
};

const auto* const kPresence = ::testing::AddGlobalTestEnvironment(new ServerPresence);

constexpr const char* kUnordered =
    "the page holds rows of a statement without ORDER BY, in the server's own order";
constexpr const char* kCppRoutine = "registers a routine in C++; on the server routines live there";

constexpr const char* kPinnedClock =
    "the client's clock is pinned, the server's SYSDATE is not, so the clock check warns";

// Tests that do not hold on the server, by "Suite.Test", with the reason shown when they skip:
// the ones about the SQLite file itself, and known faults of the server path.
const std::map<std::string, std::string>& ServerSkips() {
  static const std::map<std::string, std::string> skips = {
      {"InconsistenciaTest.CreationFailureAbortsAndClears",
       "renames a table through the SQLite handle"},
      // Session values (role, NLS settings) are server settings there, not SessionState().
      {"Packages.RoleNeedsItsPassword",
       "checks the role in SessionState(), a server setting there"},
      {"Packages.NlsParametersAreSetForTheSession",
       "checks the NLS values in SessionState(), server settings there"},
      // The test pins the client's clock; the server's SYSDATE keeps its own.
      {"ConsultaTest.ModalClockCheckAtThreeHours", kPinnedClock},
      {"ConsultaTest.ModalScreenIsFreedAfterwards", kPinnedClock},
      {"ConsultaTest.DatabaseErrorsReachTheErrorDialog", kPinnedClock},
      // Observations and classification lists come from statements without ORDER BY, whose
      // rows the server returns in another order than the file.
      {"CalveroTest.GoldenPages", kUnordered},
      {"VariantsTest.GoldenPages", kUnordered},
      {"OrvinataTest.GoldenPagesOfAThreePageInvoice", kUnordered},
      // The tests register the rights routines in C++; on the server routines live there.
      {"DetailTest.LeavingWithoutChangesOrWithoutTheRightAsksNothing", kCppRoutine},
      {"DetailTest.ViewOnlyLocksButtonsMenusAndGridsUntilNovoRegistro", kCppRoutine},
      {"DetailTest.RightsErrorStopsBeforeTheScreenShows", kCppRoutine},
      {"DetailTest.ScreenshotsInEditAndViewOnlyMode", kCppRoutine},
  };
  return skips;
}

// Skips the listed tests before their body runs.
class ServerSkipper : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& info) override {
    if (!ServerBackend()) return;
    const auto it = ServerSkips().find(std::string(info.test_suite_name()) + "." + info.name());
    if (it != ServerSkips().end()) GTEST_SKIP() << "server: " << it->second;
  }
};

const bool kSkipper = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ServerSkipper);
  return true;
}();

// A name that changes with the program's build and the demo's options, so a template left
// on a long-lived cluster by an older build is never used.
std::string TemplateName(const hostdb::CreateOptions& o) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const auto stamp = fs::last_write_time(exe, ec).time_since_epoch().count();
  const std::string key = exe.string() + '|' + std::to_string(stamp) + '|' +
                          std::to_string(o.seed.invoices) + '|' + std::to_string(o.seed.seed) +
                          '|' + std::to_string(o.seed.end_year) + '-' +
                          std::to_string(o.seed.end_month) + '-' + std::to_string(o.seed.end_day);
  return "tpl_" + std::to_string(std::hash<std::string>{}(key) % 100000000000000ULL);
}

// The template each server database was cloned from.
std::map<std::string, std::string>& Templates() {
  static std::map<std::string, std::string> templates;
  return templates;
}

std::string AdminUrl() {
  const std::string admin = Env("VORNA_PG_URL");
  if (admin.empty()) throw std::runtime_error("VORNA_TEST_BACKEND=postgres without VORNA_PG_URL");
  return admin;
}

// Clones tpl into a new database of this program, under the caller's lock.
std::string Clone(hostdb::PgServer& server, const std::string& admin, const std::string& tpl) {
  static std::atomic<int> counter{0};
  const std::string name = "t_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  server.Exec("CREATE DATABASE " + name + " TEMPLATE " + tpl);
  ServerDatabases::Get().Add(admin, name);
  const std::string url = hostdb::UrlWithDatabase(admin, name);
  Templates()[url] = tpl;
  return url;
}

std::string BuildOnServer(const hostdb::CreateOptions& options) {
  const std::string admin = AdminUrl();
  const std::string tpl = TemplateName(options);
  // The template's role password stays beside the scratch folders: each clone has its hash.
  const std::string tpl_password = (fs::temp_directory_path() / (tpl + ".rolepw")).string();
  hostdb::PgServer server(admin);
  // One builder per template across the programs running at once; the lock goes with
  // the session.
  server.Query("SELECT pg_advisory_lock(hashtext($1))", {tpl});
  const bool exists = !server.Query("SELECT 1 FROM pg_database WHERE datname = $1", {tpl}).empty();
  if (!exists || !fs::exists(tpl_password)) {
    server.Exec("DROP DATABASE IF EXISTS " + tpl + " WITH (FORCE)");
    server.Exec("CREATE DATABASE " + tpl);
    try {
      hostdb::CreateOptions o = options;
      o.password_file = tpl_password;
      o.replace = true;
      hostdb::CreateServerDatabase(hostdb::UrlWithDatabase(admin, tpl), o);
    } catch (...) {
      server.Exec("DROP DATABASE IF EXISTS " + tpl + " WITH (FORCE)");
      throw;
    }
  }
  const std::string url = Clone(server, admin, tpl);
  server.Query("SELECT pg_advisory_unlock(hashtext($1))", {tpl});

  if (!options.password_file.empty())
    fs::copy_file(tpl_password, options.password_file, fs::copy_options::overwrite_existing);
  return url;
}

}  // namespace

bool ServerBackend() { return Env("VORNA_TEST_BACKEND") == "postgres"; }

std::string BuildDemoDatabase(const std::string& file, const hostdb::CreateOptions& options) {
  if (ServerBackend()) return BuildOnServer(options);
  hostdb::CreateDatabase(file, options);
  return file;
}

std::string CopyDemoDatabase(const std::string& demo, const std::string& file) {
  if (!ServerBackend()) {
    fs::copy_file(demo, file, fs::copy_options::overwrite_existing);
    return file;
  }
  const auto tpl = Templates().find(demo);
  if (tpl == Templates().end())
    throw std::runtime_error("not a demo database of this program: " + demo);
  const std::string admin = AdminUrl();
  hostdb::PgServer server(admin);
  server.Query("SELECT pg_advisory_lock(hashtext($1))", {tpl->second});
  const std::string url = Clone(server, admin, tpl->second);
  server.Query("SELECT pg_advisory_unlock(hashtext($1))", {tpl->second});
  return url;
}

}  // namespace vorna::test_support
