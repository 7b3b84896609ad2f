// vorna-host detalhe and impressao against the real module: exit codes, the files written and
// the invoice number in the PDF's text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "tests/support/process_run.h"

namespace {

using Execucao = vorna::test_support::ProcessRun;

// The tests start the programs as child processes through Execute and judge them from outside, by
// exit code, captured output and the files left in a temporary directory. Each test names its own
// demo.db there, so they share no data. Within a test, successive runs use the same database path,
// and the first test also queries it with vorna-db to learn the number that the printout must
// carry.
Execucao Execute(const QString& program, const QStringList& args) {
  return vorna::test_support::RunProgram(program, args, 240000);
}

TEST(HostNota, DetailPictureAndPrintoutOfAnInvoice) {
  QTemporaryDir dir;
  const QString db = dir.filePath("demo.db");
  const QString host = VORNA_HOST_PATH;
  // Invoice 5 of the demo; its number read back through the database tool.
  const QString png = dir.filePath("detalhe.png");
  Execucao r = Execute(host, {"--db", db, "detalhe", "--nota", "5", "--saida", png});
  ASSERT_EQ(r.code, 0) << r.err;
  QImage imagem(png);
  EXPECT_FALSE(imagem.isNull());
  EXPECT_GE(imagem.width(), 1000);
  // A picture that cannot be written is a failure with its reason, never "gravado".
  r = Execute(host, {"--db", db, "detalhe", "--nota", "5", "--saida", "/dev/full"});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, ::testing::HasSubstr("não há espaço livre"));
  EXPECT_THAT(r.out, ::testing::Not(::testing::HasSubstr("gravado")));

  const QString pdf = dir.filePath("nota.pdf");
  r = Execute(host, {"--db", db, "impressao", "--nota", "5", "--saida", pdf});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_TRUE(QFileInfo(pdf).size() > 0);
  const Execucao numero = Execute(QString::fromUtf8(VORNA_BINARY_DIR) + "/bin/vorna-db",
                                  {"query", db,
                                   "SELECT NOTA_SAIDA FROM VORNA_MAT.NOTA_SAIDA WHERE "
                                   "SEQUENCIAL_NOTA_SAIDA = 5"});
  ASSERT_EQ(numero.code, 0) << numero.err;
  // The value follows the first line break, and the closing line break is dropped. For
  // "NOTA_SAIDA\n123\n" the break is at 10 and the size is 15, so three characters from position
  // 11 give "123".
  const std::string nota =
      numero.out.substr(numero.out.find('\n') + 1, numero.out.size() - numero.out.find('\n') - 2);
  // The "-" sends the extracted text to standard output, where Execute captures it.
  const Execucao texto = Execute("pdftotext", {pdf, "-"});
  ASSERT_EQ(texto.code, 0) << texto.err;
  EXPECT_THAT(texto.out, ::testing::HasSubstr("Espelho da Nota Fiscal : " + nota));
}

TEST(HostNota, UnknownInvoiceAndBadArguments) {
  QTemporaryDir dir;
  const QString db = dir.filePath("demo.db");
  const QString host = VORNA_HOST_PATH;
  for (const char* cmd : {"detalhe", "impressao"}) {
    const QString out = dir.filePath(QString(cmd) + ".out");
    // A well-formed number that matches no invoice ends with 1 and leaves no output file, while a
    // malformed or absent number ends with 2.
    Execucao r = Execute(host, {"--db", db, cmd, "--nota", "99999999", "--saida", out});
    EXPECT_EQ(r.code, 1) << cmd;
    EXPECT_THAT(r.err, ::testing::HasSubstr("Nota fiscal de saída 99999999 não encontrada."));
    EXPECT_FALSE(QFileInfo::exists(out));
    r = Execute(host, {"--db", db, cmd, "--nota", "abc", "--saida", out});
    EXPECT_EQ(r.code, 2) << cmd;
    r = Execute(host, {"--db", db, cmd, "--saida", out});
    EXPECT_EQ(r.code, 2) << cmd;
  }
}

}  // namespace
