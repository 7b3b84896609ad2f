// The demo host's mirror command end to end, through the real module library: every layout
// prints two invoices, and a database error on a page of any layout shows the module's error
// dialog once, writes no output file and makes the host exit 1 with the message.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/mirror/mirror_fixture.h"

namespace vorna::mirror_test {
namespace {

using hostdb::SeedCase;
namespace fs = std::filesystem;

// Starts the host program as a separate process and judges it by its exit code, its console text
// and the files it leaves. A separate process cannot see another connection's uncommitted changes,
// so these tests do not use the rollback fixture: each one alters its own copy of the demo
// database and lets the change commit before the host starts. SetUp gives the two invoices known
// numbers, which fixes their page order and lets a test aim a failure at the second page. Host
// runs the command and returns everything the checks need.
struct HostRun {
  // Stays -1 when the process did not end normally, so a crash cannot pass for exit code 0 or 1.
  int code = -1;
  std::string out;
  std::string err;
};

// The names as given to --layout. A layout added here goes through the two tests that loop over
// this list.
const char* const kLayouts[] = {"calvero", "brastelune", "tuplo", "orvinata", "selmuro"};

class HostEspelhoTest : public ::testing::Test {
 protected:
  // Works on a copy because the tests rename tables, which would break the shared database for
  // every later test in the program.
  void SetUp() override {
    dir_ = fs::path(ScratchPath(
        "host_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())));
    // The directory is named after the test, so a repeated run in the same process finds the same
    // path; copy_file fails if its target already exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    db_ = (dir_ / "demo.db").string();
    fs::copy_file(DemoDbPath(), db_);
    // Keeps the password file paired with the database under the name pattern that DemoDbPath
    // uses.
    fs::copy_file(DemoDbPath() + ".rolepw", db_ + ".rolepw");
    a_ = CaseKey(SeedCase::kItens1);
    b_ = CaseKey(SeedCase::kAcimaPauta);
    // a before b in invoice-number order.
    Sql("UPDATE \"VORNA_MAT.NOTA_SAIDA\" SET NOTA_SAIDA = 900001 WHERE SEQUENCIAL_NOTA_SAIDA = " +
        std::to_string(a_));
    Sql("UPDATE \"VORNA_MAT.NOTA_SAIDA\" SET NOTA_SAIDA = 900002 WHERE SEQUENCIAL_NOTA_SAIDA = " +
        std::to_string(b_));
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Plain SQLite on the copy, outside the Oracle dialect (to rename tables).
  void Sql(const std::string& statement) {
    // Opens and closes a connection per call, so the change is committed and the file released
    // before the host opens it. Names such as VORNA_MAT.NOTA_SAIDA are quoted by the callers
    // because the dot is part of a single SQLite table name.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // Checked last, after the message is freed and the database closed, because a failing ASSERT
    // returns from the function at once.
    ASSERT_EQ(rc, SQLITE_OK) << statement << ": " << message;
  }

  // The database option goes before the command name and the command's own options after it.
  // Output is read only once the process has finished.
  HostRun Host(const std::vector<std::string>& args) {
    QStringList list{"--db", QString::fromStdString(db_), "espelho"};
    for (const std::string& a : args) list << QString::fromStdString(a);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets Qt run on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(VORNA_HOST_PATH, list);
    // Allows two minutes. EXPECT is used because ASSERT cannot appear in a function that returns a
    // value.
    EXPECT_TRUE(p.waitForFinished(120000));
    HostRun r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
  }
  std::string Keys() const { return std::to_string(a_) + "," + std::to_string(b_); }
  std::string Out(const std::string& name) const { return (dir_ / name).string(); }

  // Advances by one character after each hit, so overlapping matches count too.
  static int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + 1))
      ++n;
    return n;
  }

  fs::path dir_;
  std::string db_;
  std::int64_t a_ = 0, b_ = 0;
};

TEST_F(HostEspelhoTest, EveryLayoutPrintsTwoInvoices) {
  for (const char* layout : kLayouts) {
    SCOPED_TRACE(layout);
    const std::string txt = Out(std::string(layout) + ".txt");
    const HostRun r = Host({"--layout", layout, "--notas", Keys(), "--saida", txt});
    ASSERT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("2 páginas"), std::string::npos) << r.out;
    EXPECT_EQ(Count(r.out, "janela F_Erro"), 0) << r.out;
    std::ifstream in(txt, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // One form feed for two pages: it separates them and does not follow the last one.
    EXPECT_EQ(Count(s.str(), "\f"), 1);
  }
}

// The issue's own case: a module lookup (the guideline prices of the second invoice) fails.
TEST_F(HostEspelhoTest, ModuleQueryErrorOnTheSecondPage) {
  // With the table renamed, lookups on it fail with ORA-00942, Oracle's code for a table or view
  // that does not exist.
  Sql("ALTER TABLE \"VORNA_VEN.ITEM_PRECO\" RENAME TO \"VORNA_VEN.ITEM_PRECO_OLD\"");
  for (const char* layout : {"calvero", "brastelune", "tuplo"}) {
    SCOPED_TRACE(layout);
    const std::string pdf = Out(std::string(layout) + ".pdf");
    const HostRun r = Host({"--layout", layout, "--notas", Keys(), "--saida", pdf});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.err.find("espelho: falha na impressão: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("ORA-00942"), std::string::npos) << r.err;
    // Exactly one dialog: the error must be neither swallowed nor shown again on its way out to
    // the host.
    EXPECT_EQ(Count(r.out, "janela F_Erro|"), 1) << r.out;
    EXPECT_EQ(r.out.find("Espelho gravado"), std::string::npos) << r.out;
    // The first invoice's page comes before the failure, so this also rules out a file with only
    // part of the job.
    EXPECT_FALSE(fs::exists(pdf));
  }
}

// A query of the host form fails on the second invoice's page, in every layout.
TEST_F(HostEspelhoTest, HostFormQueryErrorOnTheSecondPageOfEveryLayout) {
  Sql("UPDATE \"VORNA_MAT.NOTA_SAIDA\" SET ORIGEM = 'A' WHERE SEQUENCIAL_NOTA_SAIDA = " +
      std::to_string(a_));
  // The invoices differ in ORIGEM so that only the second page depends on the service item table
  // renamed below.
  Sql("UPDATE \"VORNA_MAT.NOTA_SAIDA\" SET ORIGEM = 'M' WHERE SEQUENCIAL_NOTA_SAIDA = " +
      std::to_string(b_));
  Sql("UPDATE \"VORNA.CONFIG_VORNA\" SET CALCULO_FATURAMENTO = 'METODO_C'");  // selmuro switches
  Sql("ALTER TABLE \"VORNA_MAT.ITEM_NOTA_SERVICO\" RENAME TO \"VORNA_MAT.ITEM_NOTA_SERVICO_OLD\"");
  for (const char* layout : kLayouts) {
    SCOPED_TRACE(layout);
    for (const char* ext : {".txt", ".prn"}) {
      const std::string file = Out(std::string(layout) + ext);
      const HostRun r = Host({"--layout", layout, "--notas", Keys(), "--saida", file});
      EXPECT_EQ(r.code, 1) << r.out;
      EXPECT_NE(r.err.find("espelho: falha na impressão: "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find("ORA-00942"), std::string::npos) << r.err;
      EXPECT_EQ(Count(r.out, "janela F_Erro|"), 1) << r.out;
      // Every layout and extension has its own file name, so a file left by another run cannot
      // affect this check.
      EXPECT_FALSE(fs::exists(file));
    }
  }
}

TEST_F(HostEspelhoTest, RulerOnlyInThePdf) {
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string pdf = Out("regua.pdf"), plain = Out("plain.pdf");
  ASSERT_EQ(Host({"--layout", "calvero", "--notas", Keys(), "--saida", pdf, "--regua"}).code, 0);
  ASSERT_EQ(Host({"--layout", "calvero", "--notas", Keys(), "--saida", plain}).code, 0);
  // Searching backwards from position 0 can match only at the start, which makes this a test for
  // the PDF signature.
  EXPECT_EQ(read(pdf).rfind("%PDF", 0), 0u);
  // Sizes are compared rather than bytes, since PDF files can carry a creation time that differs
  // between runs anyway.
  EXPECT_NE(read(pdf).size(), read(plain).size());
  // Text and printer streams are the same with and without it.
  for (const char* ext : {".txt", ".prn"}) {
    const std::string with = Out(std::string("regua") + ext),
                      without = Out(std::string("sem") + ext);
    ASSERT_EQ(Host({"--layout", "calvero", "--notas", Keys(), "--saida", with, "--regua"}).code, 0);
    ASSERT_EQ(Host({"--layout", "calvero", "--notas", Keys(), "--saida", without}).code, 0);
    // Byte equality holds only while the calvero text and printer output contain nothing that
    // changes from run to run.
    EXPECT_EQ(read(with), read(without)) << ext;
  }
}

}  // namespace
}  // namespace vorna::mirror_test
