// The demo database, built once per test program in a temporary folder, and a data module
// attached to a fresh connection of it for every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "module/session/U_Datamodule_Library.h"
#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "platform/db/strings.h"
#include "platform/sql/connection.h"
#include "tests/support/test_database.h"

namespace vorna::module::testing_support {

inline const std::string& DemoDbPath() {
  static const std::string path = [] {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vorna_session_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string p = (dir / "demo.db").string();
    hostdb::CreateOptions options;
    options.seed.invoices = 40;
    options.password_file = p + ".rolepw";
    options.replace = true;
    return test_support::BuildDemoDatabase(p, options);
  }();
  return path;
}

// The role password file of the demo database.
inline std::string DemoPasswordFile() {
  return (std::filesystem::temp_directory_path() /
          ("vorna_session_tests_" + std::to_string(::getpid())) / "demo.db.rolepw")
      .string();
}

// Opens connections to the demo file with its packages registered (the host's driver).
inline std::shared_ptr<sql::Connection> OpenDemo(const std::string& path) {
  auto conn = sql::Connection::Open(path);
  hostdb::RegisterPackages(*conn);
  return conn;
}

class DemoFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    DemoDbPath();
    db::Session::RegisterDriver("ORACLE", [](const db::Strings& params) {
      const std::string path = params.Values("SERVER NAME");
      if (path.empty())
        throw db::EDatabaseError("Cannot connect: the parameter SERVER NAME is missing");
      return OpenDemo(path);
    });
  }

  void SetUp() override {
    conn_ = OpenDemo(DemoDbPath());
    conn_->Begin();  // every change a test makes is rolled back
    dm_ = std::make_unique<TDataModule_Library>();
    dm_->Database1->SetHandle(conn_.get());
  }

  void TearDown() override {
    dm_.reset();
    if (conn_->InTransaction()) conn_->Rollback();
    conn_.reset();
    ::unsetenv("VORNA_ROLE_PASSWORD");
    ::unsetenv("VORNA_ROLE_PASSWORD_FILE");
  }

  std::shared_ptr<sql::Connection> conn_;
  std::unique_ptr<TDataModule_Library> dm_;
};

}  // namespace vorna::module::testing_support
