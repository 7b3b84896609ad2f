// vorna-db and vorna-host under faults and bad input, run as real processes on a database
// file and, when VORNA_PG_URL names one, on a PostgreSQL server: exit codes, messages, the
// files left behind and the database state read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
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

TEST_F(ToolFaults, OneCreateOfAFileAtATimeAndAKilledOneLeavesNothingForTheNext) {
  QTemporaryDir dir;
  const std::string target = dir.filePath("x.db").toStdString();
  const QString pw = dir.filePath("pw");
  QProcess big;
  big.start(VORNA_DB_PATH, {"create", Q(target), "--invoices", "40000", "--password-file", pw});
  ASSERT_TRUE(big.waitForStarted());
  const std::string temporary = target + "." + std::to_string(big.processId()) + ".building";
  for (int i = 0; i < 600 && !fs::exists(temporary); ++i) QThread::msleep(50);
  ASSERT_TRUE(fs::exists(temporary));

  // A second create of the same target is refused while the first runs.
  const Outcome second = Db(
      {"create", Q(target), "--replace", "--invoices", "5", "--seed", "2", "--password-file", pw});
  EXPECT_EQ(second.code, 1);
  EXPECT_THAT(second.err, HasSubstr("another vorna-db create is building " + target));
  ASSERT_EQ(big.state(), QProcess::Running) << "the first create ended too soon for the test";

  ::kill(static_cast<pid_t>(big.processId()), SIGKILL);
  big.waitForFinished();
  EXPECT_TRUE(fs::exists(temporary));
  EXPECT_FALSE(fs::exists(target));

  // The next run removes what the killed one left and builds the database.
  const Outcome r =
      Db({"create", Q(target), "--invoices", "5", "--seed", "2", "--password-file", pw});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Listing(dir.path().toStdString()), (std::vector<std::string>{"pw", "x.db"}));
  EXPECT_EQ(Scalar(target, "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA"), "5");
}

TEST_F(ToolFaults, AReplaceOnTheServerKilledMidwayLeavesTheOldDatabase) {
  if (!server_) GTEST_SKIP() << "VORNA_PG_URL is not set: no PostgreSQL server to test against";
  const QString url = Q(server_->url());
  const Outcome before = Db({"checksum", url});
  ASSERT_EQ(before.code, 0) << before.err;

  QProcess create;
  create.start(VORNA_DB_PATH, {"create", url, "--replace", "--invoices", "20000", "--seed", "9",
                               "--password-file", Q(password_file_)});
  ASSERT_TRUE(create.waitForStarted());
  // Killed while it copies the new rows, after the old schemas were dropped in its session.
  PgServer watch(server_->url());
  bool copying = false;
  for (int i = 0; i < 1200 && !copying && create.state() == QProcess::Running; ++i) {
    copying = *watch.Query(
                  "SELECT count(*) FROM pg_stat_activity WHERE datname = "
                  "current_database() AND query LIKE 'COPY %'")[0][0] != "0";
    if (!copying) QThread::msleep(50);
  }
  ASSERT_TRUE(copying) << "the create ended before it copied: " << create.exitCode();
  ::kill(static_cast<pid_t>(create.processId()), SIGKILL);
  create.waitForFinished();

  const Outcome after = Db({"checksum", url});
  ASSERT_EQ(after.code, 0) << after.err;
  EXPECT_EQ(after.out, before.out);
  // The server routines are there too.
  const Outcome routine = Db({"query", url, "SELECT VORNA.PKG_VORNA.GET_EMPRESA E FROM DUAL"});
  EXPECT_EQ(routine.code, 0) << routine.err;
}

TEST_F(ToolFaults, NoOutputReplacesTheOpenDatabase) {
  QTemporaryDir dir;
  const std::string db = dir.filePath("demo.db").toStdString();
  fs::copy_file(file_, db);
  fs::copy_file(password_file_, db + ".rolepw");
  const std::string before = Db({"checksum", Q(db)}).out;
  ASSERT_FALSE(before.empty());
  fs::create_symlink(db, dir.filePath("x.txt").toStdString());
  const QString d = Q(db);
  const std::vector<QStringList> commands = {
      {"--db", d, "espelho", "--layout", "calvero", "--notas", "1", "--saida",
       dir.filePath("x.txt")},
      {"--db", d, "soap", "wsdl", "ICTe", "--saida", dir.filePath("x.txt")},
      {"--db", d, "soap", "wsdl", "ICTe", "--saida", Q(db + "-journal")},
      {"--db", d, "impressao", "--nota", "1", "--saida", Q(db + ".pdf")},
  };
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const Outcome r = Host(args);
    if (args.last().endsWith(".pdf")) {
      // A file beside the database is written as ever.
      EXPECT_EQ(r.code, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_THAT(r.err, HasSubstr("é o banco de dados em uso"));
  }
  EXPECT_TRUE(fs::is_symlink(dir.filePath("x.txt").toStdString()));
  EXPECT_EQ(Db({"checksum", Q(db)}).out, before);
}

TEST_F(ToolFaults, NoPartOfAPasswordIsShownOrStored) {
  // Passwords the client library cannot read, or reads only in part.
  const std::vector<std::string> urls = {
      "postgresql://ana:kq7%zzw9@/x?host=/nao/existe",
      "postgresql://ana:kq7@zr8x@/x?host=/nao/existe",
      "postgresql://ana@/x?host=/nao/existe&password=kq7&zr8x",
  };
  const auto shows_password = [](const std::string& text) {
    return text.find("kq7") != std::string::npos || text.find("zr8x") != std::string::npos ||
           text.find("zzw9") != std::string::npos;
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    for (const Outcome& r : {Db({"query", Q(url), "SELECT 1 FROM DUAL"}),
                             Db({"create", Q(url), "--password-file", Q(password_file_)}),
                             Host({"--db", Q(url), "estado"}, Q(password_file_))}) {
      EXPECT_EQ(r.code, 1);
      EXPECT_FALSE(r.err.empty());
      EXPECT_FALSE(shows_password(r.err + r.out)) << r.err;
    }
  }
  if (!server_) return;
  // A server that lets the user in whatever the password: nothing of it is shown either.
  std::string url = server_->url();
  url.replace(0, std::string("postgresql://").size(), "postgresql://vorna:kq7@zr8x@");
  const Outcome r = Host({"--db", Q(url), "estado"}, Q(password_file_));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(shows_password(r.err + r.out));
}

TEST_F(ToolFaults, OutOfRangeValuesAreRefusedWithTheirLimits) {
  QTemporaryDir dir;
  const QString target = dir.filePath("x.db"), pw = dir.filePath("pw");
  struct Case {
    QStringList options;
    const char* message;
  };
  const Case refused[] = {
      {{"--invoices", "999999999999"}, "--invoices must be between 1 and 1000000"},
      {{"--invoices", "0"}, "--invoices must be between 1 and 1000000"},
      {{"--end-date", "9999-12-31"}, "from 1901-01-01 to 9899-12-31"},
      {{"--end-date", "0001-01-01"}, "from 1901-01-01 to 9899-12-31"},
      {{"--end-date", "2025-02-30"}, "from 1901-01-01 to 9899-12-31"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.options.join(' ').toStdString());
    const Outcome r = Db(QStringList{"create", target, "--password-file", pw} + c.options);
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr(c.message));
    EXPECT_TRUE(fs::is_empty(dir.path().toStdString()));
  }
  // The limits themselves are dates a database is built with.
  for (const char* end : {"1901-01-01", "9899-12-31"}) {
    SCOPED_TRACE(end);
    const Outcome r = Db({"create", target, "--replace", "--invoices", "5", "--end-date", end,
                          "--password-file", pw});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string day = std::string("TO_DATE('") + end + "', 'YYYY-MM-DD')";
    EXPECT_EQ(Scalar(target.toStdString(),
                     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE "
                     "DATA_EMISSAO BETWEEN " +
                         day + " - 366 AND " + day + " + 1"),
              "5");
  }
  // A folder that takes no file is named with the reason.
  const Outcome r = Db({"create", "/nao/existe/demo.db", "--password-file", pw});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("cannot create /nao/existe/demo.db: no such file or directory"));
}

TEST_F(ToolFaults, TheFileAndTheServerRefuseTheSameValues) {
  QTemporaryDir dir;
  const std::string bad = dir.filePath("bad.sql").toStdString();
  const std::string good = dir.filePath("good.sql").toStdString();
  std::ofstream(bad)
      << "INSERT INTO VORNA.VORNA_SESSION (NAME, C_VALUE) VALUES ('U', 'a\xc3\x28');\n";
  std::ofstream(good) << "INSERT INTO VORNA.VORNA_SESSION (NAME, C_VALUE) VALUES ('U', 'ação');\n";
  std::ofstream(dir.filePath("clean.sql").toStdString())
      << "DELETE VORNA.VORNA_SESSION WHERE NAME = 'U';\n";
  for (const std::string& db : Targets()) {
    SCOPED_TRACE(db);
    for (const char* param : {"V=nan:float", "V=inf:float"}) {
      const Outcome r = Db({"query", Q(db), "SELECT :V X FROM DUAL", "--param", param});
      EXPECT_EQ(r.code, 2);
      EXPECT_THAT(r.err, HasSubstr("nan and infinity are not stored"));
      EXPECT_EQ(r.out, "");
    }
    Outcome r = Db({"exec", Q(db), Q(bad)});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("is not valid UTF-8 text (byte 64)"));
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM VORNA.VORNA_SESSION WHERE NAME = 'U'"), "0");
    r = Db({"exec", Q(db), Q(good)});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Db({"query", Q(db),
                  "SELECT C_VALUE, LENGTH(C_VALUE) N FROM VORNA.VORNA_SESSION "
                  "WHERE NAME = 'U'"})
                  .out,
              "C_VALUE\tN\nação\t4\n");
    Db({"exec", Q(db), Q(dir.filePath("clean.sql").toStdString())});
  }
}

TEST_F(ToolFaults, TheMirrorSaysItWritesOnlyWhenItDoes) {
  QTemporaryDir dir;
  const QString out = dir.filePath("espelho.txt");
  const Outcome r = Host({"--db", Q(file_), "espelho", "--layout", "calvero", "--notas",
                          "1,2,3,4,5,6,7,8,9,10,11,12", "--saida", out},
                         Q(password_file_));
  ASSERT_EQ(r.code, 0) << r.err;
  const std::size_t writing = r.err.find("12 de 12 notas; gravando a saída");
  ASSERT_NE(writing, std::string::npos) << r.err;
  // Every page is laid out before the output is written.
  EXPECT_EQ(r.err.find("espelho: nota", writing), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(out.toStdString()));
}

// Runs a program with its standard output going to path.
int RunTo(const QString& program, const QStringList& args, const QString& path,
          const std::string& password_file) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("VORNA_ROLE_PASSWORD_FILE", Q(password_file));
  p.setProcessEnvironment(env);
  p.setStandardOutputFile(path);
  p.start(program, args);
  p.waitForFinished(180000);
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST_F(ToolFaults, OutputThatCannotBeWrittenFailsAndMessagesStayOffIt) {
  const QString db = Q(file_);
  const std::vector<std::pair<QString, QStringList>> runs = {
      {VORNA_HOST_PATH, {"--db", db, "soap", "wsdl", "ICTe"}},
      {VORNA_HOST_PATH, {"--db", db, "estado"}},
      {VORNA_DB_PATH, {"query", db, "SELECT 1 X FROM DUAL"}},
      {VORNA_DB_PATH, {"checksum", db}},
      {VORNA_DB_PATH, {"--help"}},
  };
  for (const auto& [program, args] : runs) {
    SCOPED_TRACE(args.join(' ').toStdString());
    EXPECT_EQ(RunTo(program, args, "/dev/null", password_file_), 0);
    EXPECT_EQ(RunTo(program, args, "/dev/full", password_file_), 1);
  }

  // A first run creates the database: standard output holds the WSDL alone.
  QTemporaryDir dir;
  const Outcome r = Host({"--db", dir.filePath("novo.db"), "soap", "wsdl", "ICTe"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("<?xml", 0), 0u) << r.out.substr(0, 200);
  EXPECT_THAT(r.err, HasSubstr("banco de demonstração criado"));
}

}  // namespace
}  // namespace vorna::hostdb
