// Runs every tests/sql/dialect/*.test file on a fresh in-memory connection. A line
// "-- shipped: NAME" in a file stands for that statement of the module's .sql files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/sql/logic_test_runner.h"
#include "tests/sql/server_database.h"
#include "tests/sql/shipped_statements.h"

namespace {

// Runs the file; one with "-- shipped:" lines runs from a temporary copy with them replaced.
std::vector<std::string> RunFile(vorna::sql::Connection& conn, const std::string& stem) {
  const std::string source = std::string(VORNA_SOURCE_DIR "/tests/sql/dialect/") + stem + ".test";
  std::ifstream in(source);
  std::ostringstream out;
  const std::string mark = "-- shipped: ";
  bool expanded = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(mark, 0) == 0) {
      out << vorna::testdata::ShippedText(line.substr(mark.size())) << "\n";
      expanded = true;
    } else {
      out << line << "\n";
    }
  }
  if (!expanded) return vorna::sql::testing::RunLogicTest(conn, source);
  const auto path = std::filesystem::temp_directory_path() /
                    ("vorna_dialect_" + stem + "_" + std::to_string(::getpid()) + ".test");
  std::ofstream(path) << out.str();
  auto failures = vorna::sql::testing::RunLogicTest(conn, path.string());
  std::filesystem::remove(path);
  return failures;
}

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
  auto failures = RunFile(*conn, GetParam());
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
  auto failures = RunFile(*conn, GetParam());
  for (const auto& f : failures) ADD_FAILURE() << f;
}

INSTANTIATE_TEST_SUITE_P(Files, DialectFileOnServer, ::testing::ValuesIn(TestFiles()),
                         [](const auto& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Files, DialectFile, ::testing::ValuesIn(TestFiles()),
                         [](const auto& info) { return info.param; });

}  // namespace
