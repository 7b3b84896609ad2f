// The unload check and a careless host, seen from outside through the probe program; and the
// demo host vorna-host end to end: error dialog, picture of a window, exit codes.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

#include "tests/bridge/module_fixture.h"
#include "tests/support/test_database.h"
#include "tests/support/process_run.h"

namespace vorna::bridge_testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using test_support::ProcessRun;

// Each call is a separate process, so a crash while the module unloads shows up in the result's
// exit code instead of ending the test program.
ProcessRun Execute(const QString& program, const QStringList& args) {
  return test_support::RunProgram(program, args, 120000);
}

// The probe needs exactly these two arguments and exits with 2 otherwise. It does not reject an
// unknown mode: a misspelt one runs like "nolibexit".
ProcessRun Probe(const char* mode) { return Execute(VORNA_PROBE_PATH, {VORNA_MODULE_PATH, mode}); }

TEST(UnloadCheck, ReportedOnlyWithoutLibExit) {
  const ProcessRun careless = Probe("nolibexit");
  // The complaint does not change the exit code. "unloaded" is printed after dlclose, so finding
  // it shows that the process survived the unload.
  EXPECT_EQ(careless.code, 0) << careless.err;
  EXPECT_THAT(careless.err, HasSubstr("Need call dxFinalize before free library!"));
  EXPECT_THAT(careless.out, HasSubstr("unloaded"));

  const ProcessRun careful = Probe("libexit");
  // Without this check the next one could pass for the wrong reason: a probe that fails to load
  // the module exits with 1 and never mentions dxFinalize either.
  EXPECT_EQ(careful.code, 0) << careful.err;
  EXPECT_THAT(careful.err, Not(HasSubstr("dxFinalize")));
}

TEST(UnloadCheck, WithoutQApplicationTheModuleSaysWhy) {
  // In this mode the probe passes the address of a plain int as the connection, so DBSync has to
  // refuse before using the handle. The probe prints the module's last error on standard output,
  // hence r.out, and still calls LibExit before unloading.
  const ProcessRun r = Probe("noapp");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("sem um QApplication"));
  EXPECT_THAT(r.err, Not(HasSubstr("dxFinalize")));
}

// Every test gets its own fixture object, and with it a new folder and database copy, so changes
// made by one test are not seen by another.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VORNA_SKIP_ON_SERVER("the host runs on a copy of the demo file");
    ASSERT_TRUE(dir_.isValid());
    // A copy of the program's demo database with its role password file.
    db_ = dir_.filePath("demo.db").toStdString();
    const std::string src = module::testing_support::DemoDbPath();
    // copy_file throws if the target exists; the new folder guarantees that it does not.
    std::filesystem::copy_file(src, db_);
    std::filesystem::copy_file(src + ".rolepw", db_ + ".rolepw");
  }

  ProcessRun Host(QStringList args) {
    // Prepending the path first and the option second gives the order --db PATH ARGS:
    // Host({"estado"}) runs "--db PATH estado".
    args.prepend(QString::fromStdString(db_));
    args.prepend("--db");
    return Execute(VORNA_HOST_PATH, args);
  }

  QTemporaryDir dir_;
  std::string db_;
};

TEST_F(HostTest, ErrorGoesToTheModulesDialog) {
  const ProcessRun r =
      Host({"erro", "--mensagem", "ORA-00001: unique constraint (VORNA_VEN.XPK_ALGO) violated"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("janela F_Erro|Mensagem|Já existe um registro"));
  EXPECT_THAT(r.err, Not(HasSubstr("vorna-host:")));
}

TEST_F(HostTest, ScreenshotsOfTheModulesWindows) {
  const QString erro = dir_.filePath("erro.png");
  ProcessRun r = Host({"screenshot", "erro", "--saida", erro});
  ASSERT_EQ(r.code, 0) << r.err;
  const QImage img(erro);
  // QImage is null both for a missing file and for one it cannot decode.
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(479, 208));

  const QString viewer = dir_.filePath("inconsistencias.png");
  r = Host({"screenshot", "inconsistencias", "--saida", viewer});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(QImage(viewer).isNull());
}

TEST_F(HostTest, QueryLanguageAndExitCodes) {
  ProcessRun r = Host({"consulta", "--idioma", "3"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("janela F_Consulta_Nota_Saida|Consulta Notas Fiscais|"));
  // The previous run used language 3 on the same file, so this also shows that its choice did not
  // carry over.
  r = Host({"estado", "--idioma", "2"});
  EXPECT_THAT(r.out, HasSubstr("idioma: 2"));

  r = Host({"relatorio", "listagem"});
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, HasSubstr("uso: relatorio"));

  EXPECT_EQ(Host({"voar"}).code, 2);
  EXPECT_EQ(Execute(VORNA_HOST_PATH, {"consulta"}).code, 2);  // no --db

  // A library that cannot be loaded is a failure of the run, exit 1, unlike the usage errors
  // above, which give 2.
  r = Host({"--modulo", "/nao/existe.so", "consulta"});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("Não foi possível carregar o módulo"));
}

// The module's reports and the calvero mirror, written to files through the real library.
TEST_F(HostTest, ReportsAndMirrorReachTheirFiles) {
  const QString listagem = dir_.filePath("listagem.pdf");
  ProcessRun r = Host({"relatorio", "listagem", "--saida", listagem});
  ASSERT_EQ(r.code, 0) << r.err;
  QFile pdf(listagem);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");

  const QString inconsistencias = dir_.filePath("inconsistencias.pdf");
  r = Host({"relatorio", "inconsistencias", "--saida", inconsistencias});
  ASSERT_EQ(r.code, 0) << r.err;
  // The size of a missing file is 0, so this covers both a missing and an empty report.
  EXPECT_TRUE(QFileInfo(inconsistencias).size() > 0);

  const QString espelho = dir_.filePath("espelho.txt");
  r = Host({"espelho", "--layout", "calvero", "--notas", "1,2", "--saida", espelho});
  ASSERT_EQ(r.code, 0) << r.err;
  QFile txt(espelho);
  ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
  // One page per invoice, separated by a form feed.
  EXPECT_EQ(txt.readAll().count('\f'), 1);

  r = Host({"espelho", "--layout", "brastelune", "--notas", "1", "--saida", espelho});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("(1 página)"));
}

TEST_F(HostTest, MissingDatabaseIsCreated) {
  const std::string fresh = dir_.filePath("novo.db").toStdString();
  // Host() would pass the existing copy, so the program is run directly with a path that has no
  // file yet.
  const ProcessRun r = Execute(VORNA_HOST_PATH, {"--db", QString::fromStdString(fresh), "estado"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.err, HasSubstr("banco de demonstração criado"));
  EXPECT_THAT(r.out, HasSubstr("estado: conectado"));
  EXPECT_TRUE(std::filesystem::exists(fresh + ".rolepw"));
}

}  // namespace
}  // namespace vorna::bridge_testing
