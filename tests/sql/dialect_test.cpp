// Runs every tests/sql/dialect/*.test file on a fresh in-memory connection.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/sql/logic_test_runner.h"
#include "tests/sql/server_database.h"

namespace {

std::vector<std::string> TestFiles() {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(VORNA_SOURCE_DIR "/tests/sql/dialect"))
    if (e.path().extension() == ".test") files.push_back(e.path().stem().string());
  std::sort(files.begin(), files.end());
  return files;
}

class DialectFile : public ::testing::TestWithParam<std::string> {};

TEST_P(DialectFile, Passes) {
  auto conn = vorna::sql::Connection::Open(":memory:");
  vorna::sql::testing::RegisterTestRoutines(*conn);
  auto failures = vorna::sql::testing::RunLogicTest(
      *conn, std::string(VORNA_SOURCE_DIR "/tests/sql/dialect/") + GetParam() + ".test");
  for (const auto& f : failures) ADD_FAILURE() << f;
}

// The same files with the same expected answers on a fresh PostgreSQL database each.
class DialectFileOnServer : public ::testing::TestWithParam<std::string> {};

TEST_P(DialectFileOnServer, Passes) {
  VORNA_NEED_SERVER();
  vorna::sql::testing::ServerDatabase db;
  db.CreateTestRoutines();
  auto conn = vorna::sql::Connection::Open(db.url());
  ASSERT_EQ(conn->backend(), vorna::sql::Backend::Postgres);
  auto failures = vorna::sql::testing::RunLogicTest(
      *conn, std::string(VORNA_SOURCE_DIR "/tests/sql/dialect/") + GetParam() + ".test");
  for (const auto& f : failures) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Files, DialectFileOnServer, ::testing::ValuesIn(TestFiles()),
                         [](const auto& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Files, DialectFile, ::testing::ValuesIn(TestFiles()),
                         [](const auto& info) { return info.param; });

}  // namespace
