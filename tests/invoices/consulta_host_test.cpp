// The query screen through the demo host, as scripts/demo runs it: pictures of the screen, its
// detail and its legend, and the spreadsheet export; a database that cannot answer fails the
// command with the reason.
#include <gmock/gmock.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

#include "tests/session/demo_fixture.h"

namespace vorna::module {
namespace {

using ::testing::HasSubstr;

struct Saida {
  int code = -1;
  std::string out, err;
};

class ConsultaHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    db_ = dir_.filePath("demo.db").toStdString();
    const std::string src = testing_support::DemoDbPath();
    std::filesystem::copy_file(src, db_);
    std::filesystem::copy_file(src + ".rolepw", db_ + ".rolepw");
  }
  Saida Host(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(VORNA_HOST_PATH, QStringList{"--db", QString::fromStdString(db_)} + args);
    EXPECT_TRUE(p.waitForFinished(300000));
    Saida r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
  }
  QTemporaryDir dir_;
  std::string db_;
};

TEST_F(ConsultaHostTest, DemoDrawsTheScreenAndExports) {
  const Saida r = Host({"screenshot", "consulta", "--saida", dir_.path()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("consulta: "));
  for (const char* f : {"consulta_inicial.png", "consulta_notas.png", "consulta_detalhe.png",
                        "consulta_legenda.png"}) {
    const QImage img(dir_.filePath(f));
    EXPECT_FALSE(img.isNull()) << f;
  }
  const QImage tela(dir_.filePath("consulta_notas.png"));
  EXPECT_GE(tela.width(), 1003);
  // Cancelled rows come first: red text somewhere in the grid.
  bool vermelho = false;
  for (int y = 160; y < tela.height() && !vermelho; ++y)
    for (int x = 0; x < tela.width() && !vermelho; ++x) {
      const QColor c = tela.pixelColor(x, y);
      vermelho = c.red() > 200 && c.green() < 60 && c.blue() < 60;
    }
  EXPECT_TRUE(vermelho);
  EXPECT_TRUE(QFile::exists(dir_.filePath("consulta_notas.xlsx")));
}

TEST_F(ConsultaHostTest, ABrokenDatabaseFailsTheCommandWithTheReason) {
  {
    auto conn = testing_support::OpenDemo(db_);
    conn->Execute("DROP TABLE VORNA_VEN.CATEGORIA_PEDIDO");
  }
  const Saida r = Host({"screenshot", "consulta", "--saida", dir_.path()});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("ORA-00942"));
}

}  // namespace
}  // namespace vorna::module
