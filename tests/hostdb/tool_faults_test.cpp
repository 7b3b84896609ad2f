// vorna-db and vorna-host under faults and bad input, run as real processes on a database
// file and, when VORNA_PG_URL names one, on a PostgreSQL server: exit codes, messages, the
// files left behind and the database state read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "host/db/pg_server.h"
#include "tests/hostdb/server_fixture.h"
#include "tests/support/process_run.h"

namespace vorna::hostdb {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using Outcome = test_support::ProcessRun;

QString Q(const std::string& s) { return QString::fromStdString(s); }

Outcome Db(const QStringList& args) { return test_support::RunProgram(VORNA_DB_PATH, args); }

Outcome Host(const QStringList& args, const QString& password_file = QString()) {
  return test_support::RunProgram(VORNA_HOST_PATH, args, 180000, password_file);
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A seeded database file, and the same seed on a scratch server database when there is a
// server.
class ToolFaults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir();
    file_ = dir_->filePath("demo.db").toStdString();
    password_file_ = dir_->filePath("pw").toStdString();
    const Outcome r = Db({"create", Q(file_), "--invoices", "30", "--seed", "4", "--password-file",
                          Q(password_file_)});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string admin = test::ServerUrlFromEnvironment();
    if (!admin.empty()) {
      server_ = new ScratchServerDatabase(admin);
      const Outcome s = Db({"create", Q(server_->url()), "--invoices", "30", "--seed", "4",
                            "--password-file", Q(password_file_)});
      ASSERT_EQ(s.code, 0) << s.err;
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    delete dir_;
    dir_ = nullptr;
  }

  // The file, then the server when there is one.
  static std::vector<std::string> Targets() {
    std::vector<std::string> t{file_};
    if (server_) t.push_back(server_->url());
    return t;
  }
  static std::string Scalar(const std::string& db, const std::string& sql) {
    const Outcome r = Db({"query", Q(db), Q(sql)});
    EXPECT_EQ(r.code, 0) << r.err;
    const std::size_t nl = r.out.find('\n');
    std::string v = nl == std::string::npos ? std::string() : r.out.substr(nl + 1);
    while (!v.empty() && v.back() == '\n') v.pop_back();
    return v;
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline std::string file_;
  static inline std::string password_file_;
  static inline ScratchServerDatabase* server_ = nullptr;
};

TEST_F(ToolFaults, QueryNeverChangesTheDatabase) {
  for (const std::string& db : Targets()) {
    SCOPED_TRACE(db);
    const Outcome r = Db({"query", Q(db), "SELECT VORNA.SET_RELOGIO_SERVIDOR(99999) X FROM DUAL"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_THAT(r.err, HasSubstr("ORA-16000"));
    EXPECT_EQ(Scalar(db, "SELECT OFFSET_SEGUNDOS FROM VORNA.RELOGIO_SERVIDOR"), "0");
    // Reading still works, the session's temporary tables included.
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA"), "30");
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM VORNA.CLAUSULA_IN"), "0");
  }
}

}  // namespace
}  // namespace vorna::hostdb
