// The invoice listing written to PDF on the demo database: its statement reads every invoice,
// and the file is a landscape listing of several pages with the title, the captions and the
// last invoice on the last page.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <memory>

#include "module/listing/listagem_notas_pdf.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "tests/session/demo_fixture.h"
#include "tests/ui/ui_test_support.h"
#include "tests/support/screenshot_dir.h"

namespace vorna::module {
namespace {

// Checks the invoice listing twice: its statement is run as a query and compared with a plain
// count, and the PDF is read back through pdfinfo and pdftotext. Tool runs those programs and
// returns an empty string on failure, so a missing program shows up as a failed match. Each test
// opens its own demo connection, which serves both the data module and the direct control queries.
QString Tool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

class ListagemPdfTest : public vorna::testing::UiTest {
 protected:
  static void SetUpTestSuite() { testing_support::DemoDbPath(); }
  void SetUp() override {
    UiTest::SetUp();
    conn_ = testing_support::OpenDemo(testing_support::DemoDbPath());
    dm_ = std::make_unique<TDataModule_Library>();
    // The data module gets a plain pointer while conn_ keeps the ownership, so TearDown has to
    // release the module before the connection.
    dm_->Database1->SetHandle(conn_.get());
  }
  void TearDown() override {
    dm_.reset();
    conn_.reset();
    UiTest::TearDown();
  }
  std::int64_t Scalar(const std::string& sql) {
    auto st = conn_->Prepare(sql);
    // No row gives -1, which can never equal a record count.
    return st->Step() ? st->Value(0).AsInteger() : -1;
  }

  std::shared_ptr<sql::Connection> conn_;
  std::unique_ptr<TDataModule_Library> dm_;
};

TEST_F(ListagemPdfTest, StatementListsEveryInvoiceWithItsCustomerOrSupplier) {
  db::Query q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(kSqlListagemNotasSaida);
  q.Open();
  EXPECT_EQ(q.RecordCount(), Scalar("SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA"));
  // The column combines customer and supplier, so an empty value means an invoice for which
  // neither name was found.
  int sem_nome = 0;
  for (q.First(); !q.Eof(); q.Next())
    if (q.FieldByName("Cliente / Fornecedor").AsString().empty()) ++sem_nome;
  EXPECT_EQ(sem_nome, 0);
}

TEST_F(ListagemPdfTest, WritesAMultiPageLandscapeListing) {
  // Kept for a look at its pages (see ScreenshotDir).
  const QString path = test_support::ScreenshotDir() + "/listagem_notas_sample.pdf";
  // Keeps a file from an earlier run from passing the checks.
  QFile::remove(path);
  EscreveListagemPdf(path, "Notas de Teste");
  const QString info = Tool("pdfinfo", {path});
  const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
  ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
  // Also used below as the number of the last page.
  const int n = pages.captured(1).toInt();
  EXPECT_GE(n, 2);
  const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(info);
  ASSERT_TRUE(size.hasMatch());
  EXPECT_GT(size.captured(1).toDouble(), size.captured(2).toDouble());  // landscape

  const QString first = Tool("pdftotext", {"-layout", "-f", "1", "-l", "1", path, "-"});
  EXPECT_TRUE(first.contains("Notas de Teste")) << first.toStdString();
  EXPECT_TRUE(first.contains("Cliente / Fornecedor"));
  EXPECT_TRUE(first.contains("Valor Total"));
  const QString last =
      Tool("pdftotext", {"-layout", "-f", QString::number(n), "-l", QString::number(n), path, "-"});
  auto st = conn_->Prepare(
      "SELECT NOTA_SAIDA FROM VORNA_MAT.NOTA_SAIDA ORDER BY DATA_EMISSAO DESC, NOTA_SAIDA DESC");
  ASSERT_TRUE(st->Step());
  // The control query sorts by date and number, both descending, so its first row is the invoice
  // an ascending listing prints last.
  EXPECT_TRUE(last.contains(QString::fromStdString(st->Value(0).AsString())));
  EXPECT_TRUE(last.contains("Página:"));

  // A target folder that does not exist must raise an exception instead of silently producing no
  // file.
  EXPECT_THROW(EscreveListagemPdf("/nonexistent-folder/sub/notas.pdf"), core::Exception);
}

}  // namespace
}  // namespace vorna::module
