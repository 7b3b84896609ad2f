// The shared test database.
#include "database_fixture.h"

#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "tests/support/test_database.h"

namespace vorna::hostdb::test {

namespace {

// The folder is created on the first call and reused afterwards. The process id in its name keeps
// test programs running at the same time apart.
std::string Folder() {
  static const std::string dir = [] {
    auto p = std::filesystem::temp_directory_path() /
             ("vorna_hostdb_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string();
  }();
  return dir;
}

// Removes the folder when the test program ends.
class FolderCleanup : public ::testing::Environment {
 public:
  // The error_code overload reports a failed removal without throwing, so cleanup cannot abort the
  // run.
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
  }
};

// The variable exists so that its initializer registers the environment before the tests run.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new FolderCleanup);

}  // namespace

const std::string& SharedPasswordFile() {
  // This only composes the path; SharedDatabasePath passes it to the build.
  static const std::string path = Folder() + "/role.pw";
  return path;
}

const std::string& SharedDatabasePath() {
  // The build runs once, so committed changes stay visible to later tests.
  static const std::string path = [] {
    const std::string db = Folder() + "/demo.db";
    CreateOptions o;
    o.seed.invoices = kTestInvoices;
    o.seed.seed = kTestSeed;
    o.password_file = SharedPasswordFile();
    o.replace = true;
    return test_support::BuildDemoDatabase(db, o);
  }();
  return path;
}

std::shared_ptr<sql::Connection> OpenShared() {
  auto c = sql::Connection::Open(SharedDatabasePath());
  RegisterPackages(*c);
  return c;
}

core::Variant Scalar(sql::Connection& c, const std::string& oracle_sql) {
  auto st = c.Prepare(oracle_sql);
  if (!st->Step()) return core::Variant();
  return st->Value(0);
}

}  // namespace vorna::hostdb::test
