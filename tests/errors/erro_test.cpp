// The error dialog: translation through the database, the copy of the technical information,
// closing with Enter, and which messages take the accounting path.
#include <QCoreApplication>
#include <QTest>

#include "module/errors/U_Erro.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "tests/errors/errors_fixture.h"

namespace vorna::module {
namespace {

using testing_support::ErrorsTest;

class ErroTest : public ErrorsTest {};

TEST_F(ErroTest, OrdinaryPathShowsTranslationAndEnterCloses) {
  TF_Erro erro;
  const QString raw = "ORA-00001: unique constraint (VORNA_VEN.XPK_ALGO) violated";
  // No modal result expected here is -1, so the later check also proves that the driver ran.
  int result = -1;
  modal.Expect(
      [&](ui::Form& f) {
        EXPECT_EQ(&f, &erro);
        EXPECT_EQ(erro.Memo1->Text(),
                  "Já existe um registro com estas informações.\n"
                  "Verifique os dados digitados; o registro não foi gravado.");
        EXPECT_EQ(erro.sMensagemTecnica, raw);
        EXPECT_EQ(erro.ActiveControl(), erro.Memo1);
        // Return goes to the memo, which has the focus, and must close the dialog instead of being
        // swallowed as text input.
        QTest::keyClick(erro.Memo1, Qt::Key_Return);
        result = f.GetModalResult();
      },
      "F_Erro");
  // Translate shows the dialog modally and returns after it closes, so the driver above has
  // finished by the next line.
  erro.Translate(nullptr, core::Exception(raw.toStdString()));
  EXPECT_EQ(result, ui::mrOk);
  EXPECT_EQ(modal.Pending(), 0u);
  // The translation query was freed.
  EXPECT_TRUE(erro.findChildren<db::Query*>().isEmpty());
}

TEST_F(ErroTest, MessageIsBoundNotSpliced) {
  TF_Erro erro;
  // Spliced into the translation statement, the quotes, the || and the -- would change its
  // meaning. Bound as a value, the text matches no translation and comes back character for
  // character.
  const QString raw = "Falha ' || (select 1 from dual) || ' ao gravar; it's \"x\" -- fim";
  modal.Expect([&](ui::Form&) { EXPECT_EQ(erro.Memo1->Text(), raw); }, "F_Erro");
  erro.Translate(nullptr, std::runtime_error(raw.toStdString()));
}

TEST_F(ErroTest, CopyPutsFiveEntriesOnTheClipboard) {
  TF_Erro erro;
  modal.Expect([&](ui::Form&) { erro.Copiarinformaestcnicas1->Click(); }, "F_Erro");
  erro.Translate(nullptr, core::Exception("Erro de teste"));
  // Without a translation both sections carry the same text.
  EXPECT_EQ(dialogs.ClipboardText(),
            "****** Mensagem Exibida ******\r\n"
            "Erro de teste\r\n"
            "\r\n"
            "\r\n"
            "****** Mensagem Técnica ******\r\n"
            "Erro de teste\r\n");

  // A two-line translation keeps its lines; the raw text is the last error's.
  const QString raw = "ORA-01400: cannot insert NULL into (\"X\".\"Y\")";
  modal.Expect([&](ui::Form&) { erro.Copiarinformaestcnicas1->Click(); }, "F_Erro");
  erro.Translate(nullptr, core::Exception(raw.toStdString()));
  // The memo separates its lines with a bare line feed, but the clipboard text has a carriage
  // return and line feed throughout, also inside the translated message.
  EXPECT_EQ(dialogs.ClipboardText(),
            "****** Mensagem Exibida ******\r\n"
            "Um campo obrigatório não foi preenchido.\r\n"
            "Preencha todos os campos obrigatórios e tente novamente.\r\n"
            "\r\n"
            "\r\n"
            "****** Mensagem Técnica ******\r\n" +
                raw + "\r\n");
}

TEST_F(ErroTest, UpdateToNullHasItsOwnTranslation) {
  TF_Erro erro;
  modal.Expect(
      [&](ui::Form&) {
        EXPECT_EQ(erro.Memo1->Text(),
                  "Um campo obrigatório foi deixado em branco.\n"
                  "Preencha todos os campos obrigatórios e tente novamente.");
      },
      "F_Erro");
  // ORA-01407 is the update counterpart of ORA-01400, the insert error tested above; the two must
  // not share a text.
  erro.Translate(nullptr,
                 core::Exception("ORA-01407: cannot update (\"VORNA\".\"T\".\"C\") to NULL"));
  EXPECT_EQ(modal.Pending(), 0u);
}

TEST_F(ErroTest, OkButtonAndFecharCloseWithOk) {
  TF_Erro erro;
  // The button and the menu item are cast to their common base so that one loop can hold both. The
  // same dialog is shown twice, which also checks that it can be reused after closing.
  for (auto* closer :
       {static_cast<QObject*>(erro.SpeedButton1), static_cast<QObject*>(erro.Fechar1)}) {
    // Reset on each turn, so the first closer's mrOk cannot pass for the second's.
    int result = -1;
    modal.Expect([&](ui::Form& f) {
      // qobject_cast gives null for the other class, so one of these two lines acts on each turn.
      if (auto* b = qobject_cast<ui::SpeedButton*>(closer)) b->Click();
      if (auto* m = qobject_cast<ui::MenuItem*>(closer)) m->Click();
      result = f.GetModalResult();
    });
    erro.Translate(nullptr, core::Exception("x"));
    EXPECT_EQ(result, ui::mrOk) << closer->objectName().toStdString();
  }
}

TEST_F(ErroTest, TranslationFailureLeavesHandlerWithoutDialog) {
  dm_.reset();  // no database under the alias
  TF_Erro erro;
  // With no database the lookup itself throws, and that exception leaves Translate before any
  // dialog is shown.
  EXPECT_ANY_THROW(erro.Translate(nullptr, core::Exception("ORA-00054: resource busy")));
  // The raw message is stored before the translation is tried, so it survives the failure.
  EXPECT_EQ(erro.sMensagemTecnica, "ORA-00054: resource busy");
  EXPECT_TRUE(modal.Shown().empty());
  EXPECT_TRUE(erro.findChildren<db::Query*>().isEmpty());
}

// Only the exact upper-case word sends a message down the accounting path, which records,
// lists (nothing here) and clears; the error dialog is not shown there.
TEST_F(ErroTest, AccountingPathChosenByCaseSensitiveWord) {
  // The seeded rows would bring up the inconsistency viewer in the accounting cases.
  conn_->Execute("DELETE FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO");
  // The word is found anywhere in the message, as xxCTB_ONLINExx shows; lower case, or a space in
  // place of the underscore, does not match.
  const struct {
    const char* message;
    bool accounting;
  } cases[] = {
      {"ORA-20001: CTB_ONLINE - Inconsistências", true},
      {"xxCTB_ONLINExx", true},
      {"ORA-20001: ctb_online - Inconsistências", false},
      {"CTB ONLINE", false},
  };
  for (const auto& c : cases) {
    // A new dialog for each message, because sMensagemTecnica must start empty for the check below
    // to tell the two paths apart.
    TF_Erro erro;
    if (!c.accounting) modal.Expect([](ui::Form&) {}, "F_Erro");
    erro.Translate(nullptr, core::Exception(c.message));
    EXPECT_EQ(modal.Pending(), 0u) << c.message;
    EXPECT_EQ(erro.sMensagemTecnica.isEmpty(), c.accounting) << c.message;
  }
  // No driver was queued for the accounting cases, so a dialog shown by one of them would be
  // listed here.
  EXPECT_TRUE(modal.Unexpected().empty());
}

// An error raised while the dialog is up refills it in place instead of failing to show it
// a second time.
TEST_F(ErroTest, ErrorWhileShownRefillsTheSameDialog) {
  TF_Erro erro;
  modal.Expect(
      [&](ui::Form&) {
        // The nested call returns without waiting for a second dialog, so these checks run while
        // the first is still up.
        erro.Translate(nullptr, core::Exception("Segundo erro"));
        EXPECT_EQ(erro.Memo1->Text(), "Segundo erro");
        EXPECT_EQ(erro.sMensagemTecnica, "Segundo erro");
      },
      "F_Erro");
  erro.Translate(nullptr, core::Exception("Primeiro erro"));
  EXPECT_EQ(modal.Shown().size(), 1u);
  EXPECT_TRUE(modal.Unexpected().empty());
}

// The application's exception event reaches Translate; a silent abort never does.
TEST_F(ErroTest, InstalledAsExceptionEvent) {
  TF_Erro erro;
  auto& app = ui::Application::Instance();
  // Kept so it can be put back: the application outlives this test, while the handler refers to
  // the local erro.
  const ui::ExceptionEvent previous = app.OnException();
  app.SetOnException([&](QObject* s, const std::exception& e) { erro.Translate(s, e); });
  modal.Expect([](ui::Form&) {}, "F_Erro");
  app.Run(nullptr, [] { throw core::Exception("Erro no clique"); });
  // One driver was queued and the first error used it. A dialog for this abort would raise the
  // count below to 2.
  app.Run(nullptr, [] { throw core::EAbort(); });
  app.SetOnException(previous);
  EXPECT_EQ(modal.Shown().size(), 1u);
  EXPECT_EQ(erro.sMensagemTecnica, "Erro no clique");
}

}  // namespace
}  // namespace vorna::module
