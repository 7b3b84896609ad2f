// The mirror print run: order of invoices and pages, the rebuilt header query, the print
// dialog, an empty work table, and errors before and during the pages.
#include <gtest/gtest.h>

#include <filesystem>

#include "module/mirror/espelho_run.h"
#include "module/mirror/layouts.h"
#include "platform/textprint/preview_window.h"
#include "tests/mirror/mirror_fixture.h"

namespace vorna::mirror_test {
namespace {

using hostdb::SeedCase;

// Drives whole print runs through RunCalvero and checks what they leave behind: the pages, the
// header query and the printer's job state. A test first changes rows or form settings, then
// passes a list of invoice keys. A finished run returns its job and a cancelled dialog returns a
// null one. After an exception there is no return value, so those tests read the job from the
// printer's LastJob.
class RunTest : public MirrorTest {
 protected:
  std::int64_t Numero(std::int64_t key) {
    return Scalar("SELECT NOTA_SAIDA FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
                  std::to_string(key))
        .AsInt64();
  }
  std::string NumeroImpresso(const textprint::Page& page) {
    auto p = PrintAt(page, 5, 148);
    return p ? p->text : std::string("<nada>");
  }
};

TEST_F(RunTest, TwoInvoicesPrintTwoPagesInInvoiceNumberOrder) {
  // Two invoices of company 1, chosen in descending order.
  const std::int64_t a = CaseKey(SeedCase::kItens1);
  const std::int64_t b = CaseKey(SeedCase::kDescontos);
  Exec("UPDATE VORNA_MAT.NOTA_SAIDA SET NOTA_SAIDA = 900001 WHERE SEQUENCIAL_NOTA_SAIDA = :K",
       {{"K", a}});
  Exec("UPDATE VORNA_MAT.NOTA_SAIDA SET NOTA_SAIDA = 900002 WHERE SEQUENCIAL_NOTA_SAIDA = :K",
       {{"K", b}});
  // The keys go in as b, a while a holds the lower number, so 900001 on the first page proves the
  // sort by invoice number and not by list order.
  auto job = RunCalvero({b, a});
  ASSERT_TRUE(job);
  ASSERT_EQ(job->PageCount(), 2);  // one NewPage, none after the last
  EXPECT_EQ(NumeroImpresso(job->PageAt(0)), "900001");
  EXPECT_EQ(NumeroImpresso(job->PageAt(1)), "900002");
  EXPECT_FALSE(form_->Printer().JobOpen());
  EXPECT_EQ(chooser_->printerAsked, 1);  // the print dialog, shown once

  // The header query holds the rebuilt text and is closed.
  const std::string sql = form_->Q_Imprime_Nota().SqlText();
  EXPECT_EQ(sql, form_->HeaderBaseSql() + "\n" + module::mirror::kSelecaoNotas + "\n" +
                     module::mirror::kOrdemNotas);
  EXPECT_FALSE(form_->Q_Imprime_Nota().Active());
}

// A chooser holding nullopt plays the user who cancels. The unchanged SQL text shows that the
// cancel takes effect before the header query is rebuilt.
TEST_F(RunTest, CancelledPrintDialogBeginsNothing) {
  textprint::PrinterSetup::Instance().SetChooser(
      std::make_shared<textprint::FixedPrinterChooser>(std::nullopt));
  const std::string before = form_->Q_Imprime_Nota().SqlText();
  auto job = RunCalvero({CaseKey(SeedCase::kItens1)});
  EXPECT_FALSE(job);
  EXPECT_EQ(form_->Q_Imprime_Nota().SqlText(), before);
  EXPECT_FALSE(form_->Q_Imprime_Nota().Active());
  EXPECT_FALSE(form_->Q_Item_Nota().Active());
}

TEST_F(RunTest, PreviewOnShowsNoPrintDialog) {
  form_->Printer().OpcoesPreview.Preview = true;
  // The cancelling chooser is a trap here: if the dialog were asked, the run would give no job and
  // the ASSERT below would fail.
  textprint::PrinterSetup::Instance().SetChooser(
      std::make_shared<textprint::FixedPrinterChooser>(std::nullopt));
  textprint::PreviewWindow::SetModalHook([](textprint::PreviewWindow& w) { w.accept(); });
  auto job = RunCalvero({CaseKey(SeedCase::kItens1)});
  // The hook is static and outlives the test, so it is cleared before the ASSERT, which would
  // leave the function on failure.
  textprint::PreviewWindow::SetModalHook(nullptr);
  ASSERT_TRUE(job);
  EXPECT_EQ(job->PageCount(), 1);
}

// No invoices is not the same as a cancel: a job comes back, with zero pages.
TEST_F(RunTest, EmptyWorkTableEndsAJobWithoutPages) {
  auto job = RunCalvero({});
  ASSERT_TRUE(job);
  EXPECT_EQ(job->PageCount(), 0);
  EXPECT_FALSE(form_->Printer().JobOpen());
}

TEST_F(RunTest, ErrorOnTheSecondPageEndsTheJobAndPassesOn) {
  const std::int64_t a = CaseKey(SeedCase::kItens1);
  const std::int64_t b = CaseKey(SeedCase::kDescontos);
  Exec("UPDATE VORNA_MAT.NOTA_SAIDA SET NOTA_SAIDA = 900001 WHERE SEQUENCIAL_NOTA_SAIDA = :K",
       {{"K", a}});
  Exec(
      "UPDATE VORNA_MAT.NOTA_SAIDA SET NOTA_SAIDA = 900002, ORIGEM = 'M' "
      "WHERE SEQUENCIAL_NOTA_SAIDA = :K",
      {{"K", b}});
  // The second invoice takes the service template, which names a column that does not exist.
  auto& servico = *form_->FindQuery("Q_Item_Nota_Servico");
  servico.ClearSql();
  servico.AddSql(
      "SELECT COLUNA_INEXISTENTE FROM VORNA_VEN.ITEM_SAIDA_PRODUTO "
      "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA");
  EXPECT_ANY_THROW(RunCalvero({a, b}));
  EXPECT_FALSE(form_->Printer().JobOpen());
  auto job = form_->Printer().LastJob();
  ASSERT_TRUE(job);
  // The second page counts although its items query failed, because its heading was already laid
  // out.
  ASSERT_EQ(job->PageCount(), 2);
  EXPECT_EQ(PrintAt(job->PageAt(0), 5, 148)->text, "900001");
  EXPECT_EQ(PrintAt(job->PageAt(1), 5, 148)->text, "900002");  // heading laid out before
  EXPECT_TRUE(form_->Q_Imprime_Nota().Active());               // left open after an error
  // The pages laid out went to the printer.
  EXPECT_TRUE(std::filesystem::exists(ScratchPath("espelho.txt")));
}

TEST_F(RunTest, ClosedVerificationQueryIsAnError) {
  beforeRun = [this] { form_->Q_VerificaReduzedi().Close(); };
  EXPECT_ANY_THROW(RunCalvero({CaseKey(SeedCase::kItens1)}));
  EXPECT_FALSE(form_->Printer().JobOpen());
  ASSERT_TRUE(form_->Printer().LastJob());
  EXPECT_EQ(form_->Printer().LastJob()->PageCount(), 1);
}

TEST_F(RunTest, BadHeaderTextEndsTheJob) {
  // The run appends the selection and order texts to this base, which is why it ends in a WHERE
  // clause.
  form_->SetHeaderBaseSql("SELECT * FROM VORNA_MAT.TABELA_INEXISTENTE NOTA_SAIDA WHERE 1 = 1");
  EXPECT_ANY_THROW(RunCalvero({CaseKey(SeedCase::kItens1)}));
  EXPECT_FALSE(form_->Printer().JobOpen());
}

// The export takes the address of a form variable, so there are two null cases: no address at all,
// and an address whose variable holds no form.
TEST_F(RunTest, ExportArgumentMustHoldAForm) {
  EXPECT_THROW(module::mirror::Impressao_Nota_Espelho_Calvero(nullptr), std::invalid_argument);
  contract::EspelhoNotaSaidaForm* none = nullptr;
  EXPECT_THROW(module::mirror::Impressao_Nota_Espelho_Calvero(&none), std::invalid_argument);
}

}  // namespace
}  // namespace vorna::mirror_test
