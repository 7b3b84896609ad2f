// The detail-screen base through a unit-of-measure screen on a copy of the demo database:
// insert, change and delete in transactions with the commit hook, a save that fails on a
// constraint (or in the hook) and is rolled back with the typed values kept, the question on
// leaving with changes, the view-only lock and its undoing, Enter by kind of control, and the
// menu captions following the language dispatcher.
#include <QPlainTextEdit>

#include "platform/core/errors.h"
#include "platform/lang/lang_dispatcher.h"
#include "tests/framework/detail_fixture.h"

namespace vorna::module::testing_support {
namespace {

constexpr const char* kSeed = "CX=CAIXA;KG=QUILOGRAMA;PC=PEÇA;SV=SERVIÇO;UN=UNIDADE;";

bool Posiciona(db::Query& q, const std::string& codigo) {
  for (q.First(); !q.Eof(); q.Next())
    if (q.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString() == codigo) return true;
  return false;
}

TEST_F(DetailTest, MenuCaptionsFollowTheLanguageWhileTheScreenIsOpen) {
  lang::LangDispatcher* langs = dm_->siLangDispatcher_Main;
  auto captions = [this] {
    QStringList out;
    for (ui::MenuItem* m : {tela_->Novo1, tela_->Grava1, tela_->Sair1, tela_->Adiciona1,
                            tela_->Modifica1, tela_->Exclui1})
      out << m->Caption();
    return out.join('|');
  };
  modal.Expect(
      [&](ui::Form&) {
        EXPECT_EQ(captions(), "&Novo|&Grava|&Sair|&Adiciona|&Modifica|&Exclui");
        langs->SetActiveLanguage(2);
        EXPECT_EQ(captions(), "&Nuevo|&Grava|&Salir|&Añade|&Modifica|&Borra");
        langs->SetActiveLanguage(3);
        EXPECT_EQ(captions(), "&New|&Grava|E&xit|&Adds|&Modifica|&Delete");
        langs->SetActiveLanguage(1);
        EXPECT_EQ(captions(), "&Novo|&Grava|&Sair|&Adiciona|&Modifica|&Exclui");
        langs->SetActiveLanguage(2);
        tela_->B_Sair->Click();
      },
      "F_Unidade_Detalhe");
  tela_->ConsultaRegistro(*q_);

  // A screen created while Spanish is active starts in Spanish.
  auto* outra = ui::Form::Create<TF_DetailGrid2>(nullptr);
  EXPECT_EQ(outra->Sair1->Caption(), "&Salir");
  outra->Free();
}

TEST_F(DetailTest, NewRecordsAreSavedInATransactionWithTheCommitHook) {
  std::vector<std::pair<bool, bool>> hook;  // (delete?, inside a transaction?)
  tela_->OnCommit = [&](bool exclusao) {
    hook.emplace_back(exclusao, dm_->Database1->InTransaction());
  };
  modal.Expect(
      [&](ui::Form& f) {
        EXPECT_EQ(f.focusWidget(), tela_->edCodigo);  // the first field
        EXPECT_EQ(q_->State(), db::DataSetState::Insert);
        Digita(tela_->edCodigo, "lt");
        Tecla(tela_->edCodigo, Qt::Key_Return);  // Enter moves on; leaving puts it in capitals
        EXPECT_EQ(f.focusWidget(), tela_->edDescricao);
        EXPECT_EQ(tela_->edCodigo->Text(), "LT");
        Digita(tela_->edDescricao, "LITRO");
        // Ins saves and starts the next record; the screen is prepared again.
        const int shows = tela_->shows;
        EXPECT_EQ(Tabela(), kSeed);
        Tecla(tela_->edDescricao, Qt::Key_Insert);
        EXPECT_NE(Tabela().find("LT=LITRO;"), std::string::npos);
        EXPECT_EQ(tela_->shows, shows + 1);
        EXPECT_EQ(q_->State(), db::DataSetState::Insert);
        EXPECT_EQ(tela_->edCodigo->Text(), "");
        // The code is left last: saving runs its exit logic first, once.
        Digita(tela_->edDescricao, "MILILITRO");
        const int exits = tela_->code_exits;
        Digita(tela_->edCodigo, "ml");
        Tecla(tela_->edCodigo, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(tela_->code_exits, exits + 1);
        EXPECT_FALSE(f.IsModal());
      },
      "F_Unidade_Detalhe");
  tela_->NovoRegistro(*q_);

  EXPECT_EQ(Tabela(), std::string("CX=CAIXA;KG=QUILOGRAMA;LT=LITRO;ML=MILILITRO;PC=PEÇA;SV=SERVIÇO;"
                                  "UN=UNIDADE;"));
  EXPECT_EQ(hook, (std::vector<std::pair<bool, bool>>{{false, true}, {false, true}}));
  EXPECT_FALSE(dm_->Database1->InTransaction());
  EXPECT_EQ(q_->State(), db::DataSetState::Browse);
  EXPECT_FALSE(q_->UpdatesPending());
  EXPECT_EQ(q_->RecordCount(), 7);
}

TEST_F(DetailTest, ChangeSavesTheCurrentRecord) {
  ASSERT_TRUE(Posiciona(*q_, "KG"));
  modal.Expect(
      [&](ui::Form&) {
        EXPECT_EQ(q_->State(), db::DataSetState::Edit);
        EXPECT_EQ(tela_->edDescricao->Text(), "QUILOGRAMA");
        Substitui(tela_->edDescricao, "QUILO");
        tela_->B_Grava->Click();
      },
      "F_Unidade_Detalhe");
  tela_->AlteraRegistro(*q_);
  EXPECT_EQ(Tabela(), "CX=CAIXA;KG=QUILO;PC=PEÇA;SV=SERVIÇO;UN=UNIDADE;");
  EXPECT_EQ(q_->State(), db::DataSetState::Browse);
}

TEST_F(DetailTest, DeleteAsksFirst) {
  std::vector<bool> hook;
  tela_->OnCommit = [&](bool exclusao) { hook.push_back(exclusao); };
  struct Case {
    int answer;
    const char* table;
  };
  for (const Case& c : {Case{ui::IDNO, kSeed}, Case{ui::IDCANCEL, kSeed},
                        Case{ui::IDYES, "CX=CAIXA;KG=QUILOGRAMA;SV=SERVIÇO;UN=UNIDADE;"}}) {
    ASSERT_TRUE(Posiciona(*q_, "PC"));
    dialogs.AnswerMessage(c.answer);
    tela_->ExcluiRegistro(*q_);
    EXPECT_EQ(dialogs.ShownDialogs().back().text, "Deseja excluir registro?");
    EXPECT_EQ(dialogs.ShownDialogs().back().flags & ui::MB_BUTTONMASK, ui::MB_YESNO);
    EXPECT_EQ(Tabela(), c.table) << c.answer;
  }
  EXPECT_EQ(hook, std::vector<bool>{true});
  EXPECT_FALSE(q_->UpdatesPending());
  EXPECT_FALSE(Posiciona(*q_, "PC"));
  EXPECT_FALSE(dm_->Database1->InTransaction());
}

TEST_F(DetailTest, FailedDeleteIsRolledBackAndTheRowComesBack) {
  tela_->OnCommit = [](bool) { throw core::Exception("Exclusão recusada pelo gancho"); };
  ASSERT_TRUE(Posiciona(*q_, "SV"));
  dialogs.AnswerMessage(ui::IDYES);
  EXPECT_THROW(tela_->ExcluiRegistro(*q_), core::Exception);
  EXPECT_EQ(Tabela(), kSeed);
  EXPECT_FALSE(dm_->Database1->InTransaction());
  EXPECT_FALSE(q_->UpdatesPending());
  EXPECT_TRUE(Posiciona(*q_, "SV"));
}

// A save that fails keeps the screen open in edit state with what was typed, shows the
// database's translated text and leaves the table as it was; the corrected record saves.
TEST_F(DetailTest, FailedSaveKeepsTheTypedRecordAndWritesNothing) {
  int hook_failures = 1;
  tela_->OnCommit = [&](bool) {
    if (hook_failures-- > 0) throw core::Exception("Falha ao registrar o histórico da unidade");
  };
  modal.Expect(
      [&](ui::Form& f) {
        Digita(tela_->edCodigo, "kg");  // exists already
        Digita(tela_->edDescricao, "OUTRO QUILO");
        modal.Expect(
            [&](ui::Form&) {
              EXPECT_TRUE(
                  erro_->Memo1->Text().startsWith("Já existe um registro com estas informações."))
                  << erro_->Memo1->Text().toStdString();
              erro_->SpeedButton1->Click();
            },
            "F_Erro");
        Tecla(tela_->edDescricao, Qt::Key_S, Qt::ControlModifier);  // Grava1
        ASSERT_TRUE(f.IsModal());
        EXPECT_EQ(q_->State(), db::DataSetState::Edit);
        EXPECT_EQ(q_->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), "KG");
        EXPECT_EQ(q_->FieldByName("DESCRICAO").AsString(), "OUTRO QUILO");
        EXPECT_EQ(tela_->edDescricao->Text(), "OUTRO QUILO");
        EXPECT_EQ(Tabela(), kSeed);
        EXPECT_FALSE(dm_->Database1->InTransaction());

        // Corrected, the insert reaches the database but the hook fails: nothing stays.
        Substitui(tela_->edCodigo, "QL");
        modal.Expect(
            [&](ui::Form&) {
              EXPECT_EQ(erro_->Memo1->Text(), "Falha ao registrar o histórico da unidade");
              erro_->SpeedButton1->Click();
            },
            "F_Erro");
        QTest::mouseClick(tela_->B_Grava, Qt::LeftButton);
        ASSERT_TRUE(f.IsModal());
        EXPECT_EQ(Tabela(), kSeed);
        EXPECT_EQ(q_->State(), db::DataSetState::Edit);
        EXPECT_EQ(q_->FieldByName("CODIGO_UNIDADE_MEDIDA").AsString(), "QL");

        QTest::mouseClick(tela_->B_Grava, Qt::LeftButton);
        EXPECT_FALSE(f.IsModal());
      },
      "F_Unidade_Detalhe");
  tela_->NovoRegistro(*q_);
  EXPECT_EQ(Tabela(), "CX=CAIXA;KG=QUILOGRAMA;PC=PEÇA;QL=OUTRO QUILO;SV=SERVIÇO;UN=UNIDADE;");
  EXPECT_FALSE(q_->UpdatesPending());
}

TEST_F(DetailTest, LeavingWithChangesAsksToSave) {
  struct Case {
    int answer;
    bool closes;
    const char* table;
  };
  for (const Case& c :
       {Case{ui::IDNO, true, kSeed}, Case{ui::IDCANCEL, false, kSeed},
        Case{ui::IDYES, true, "CX=CAIXA;KG=QUILO;PC=PEÇA;SV=SERVIÇO;UN=UNIDADE;"}}) {
    SCOPED_TRACE(c.answer);
    ASSERT_TRUE(Posiciona(*q_, "KG"));
    modal.Expect(
        [&](ui::Form& f) {
          Substitui(tela_->edDescricao, "QUILO");
          dialogs.AnswerMessage(c.answer);
          Tecla(tela_->edDescricao, Qt::Key_Escape);  // Sair1
          EXPECT_EQ(dialogs.ShownDialogs().back().text,
                    "Dados alterados. Deseja gravar o registro?");
          EXPECT_EQ(dialogs.ShownDialogs().back().flags & ui::MB_BUTTONMASK, ui::MB_YESNOCANCEL);
          EXPECT_EQ(f.IsModal(), !c.closes);
          if (f.IsModal()) {
            EXPECT_EQ(q_->FieldByName("DESCRICAO").AsString(), "QUILO");
            dialogs.AnswerMessage(ui::IDNO);
            tela_->B_Sair->Click();
            EXPECT_FALSE(f.IsModal());
          }
        },
        "F_Unidade_Detalhe");
    tela_->AlteraRegistro(*q_);
    EXPECT_EQ(Tabela(), c.table);
    EXPECT_EQ(q_->State(), db::DataSetState::Browse);
    EXPECT_FALSE(q_->UpdatesPending());
    ASSERT_TRUE(Posiciona(*q_, "KG"));
    EXPECT_EQ(q_->FieldByName("DESCRICAO").AsString(),
              c.answer == ui::IDYES ? "QUILO" : "QUILOGRAMA");
  }
}

TEST_F(DetailTest, LeavingWithoutChangesOrWithoutTheRightAsksNothing) {
  // Unchanged record: closes at once.
  ASSERT_TRUE(Posiciona(*q_, "UN"));
  modal.Expect([&](ui::Form& f) {
    tela_->B_Sair->Click();
    EXPECT_FALSE(f.IsModal());
  });
  tela_->AlteraRegistro(*q_);

  // A failing save from the question keeps the screen open with the error shown.
  modal.Expect([&](ui::Form& f) {
    Digita(tela_->edCodigo, "UN");
    Digita(tela_->edDescricao, "REPETIDA");
    dialogs.AnswerMessage(ui::IDYES);
    modal.Expect([&](ui::Form&) { erro_->SpeedButton1->Click(); }, "F_Erro");
    tela_->B_Sair->Click();
    EXPECT_TRUE(f.IsModal());
    EXPECT_EQ(q_->FieldByName("DESCRICAO").AsString(), "REPETIDA");
    dialogs.AnswerMessage(ui::IDNO);
    tela_->B_Sair->Click();
    EXPECT_FALSE(f.IsModal());
  });
  tela_->NovoRegistro(*q_);
  EXPECT_EQ(Tabela(), kSeed);
  EXPECT_EQ(q_->RecordCount(), 5);

  // Without the update right nothing is asked, whatever was typed.
  Usuario("CONSULTA");
  ASSERT_TRUE(Posiciona(*q_, "UN"));
  modal.Expect([&](ui::Form& f) {
    EXPECT_TRUE(tela_->NO_Update);
    tela_->Escreve("DESCRICAO", "ALTERADA");
    tela_->B_Sair->Click();
    EXPECT_FALSE(f.IsModal());
  });
  tela_->AlteraRegistro(*q_);
  EXPECT_EQ(Tabela(), kSeed);
  EXPECT_EQ(q_->State(), db::DataSetState::Browse);
}

TEST_F(DetailTest, ViewOnlyLocksButtonsMenusAndGridsUntilNovoRegistro) {
  auto enabled = [this] {
    std::string s;
    for (ui::SpeedButton* b : {tela_->B_Novo, tela_->B_Grava, tela_->B_Sair,
                               static_cast<ui::SpeedButton*>(tela_->B_Extra)})
      s += b->Enabled() ? '1' : '0';
    s += ' ';
    for (ui::MenuItem* m : {tela_->Novo1, tela_->Grava1, tela_->N1, tela_->Sair1, tela_->Adiciona1,
                            tela_->Modifica1, tela_->Exclui1})
      s += m->Enabled() ? '1' : '0';
    s += tela_->Grid->ReadOnly() ? " ro" : " rw";
    return s;
  };
  tela_->Modifica1->SetEnabled(false);  // restored to what it was, not to enabled

  Usuario("CONSULTA");
  ASSERT_TRUE(Posiciona(*q_, "CX"));
  modal.Expect([&](ui::Form& f) {
    Ativa(f);
    EXPECT_EQ(enabled(), "0011 0001000 ro");
    // Ins and Ctrl+S do nothing; Esc still closes.
    const int shows = tela_->shows;
    Tecla(f.focusWidget(), Qt::Key_Insert);
    Tecla(f.focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(f.IsModal());
    EXPECT_EQ(q_->State(), db::DataSetState::Edit);
    EXPECT_EQ(tela_->shows, shows);
    Tecla(f.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(f.IsModal());
  });
  tela_->AlteraRegistro(*q_);
  EXPECT_EQ(enabled(), "0011 0001000 ro");

  // The lock stays for later changes, even with the right back; the show handler runs again.
  Usuario("VORNA");
  const int shows = tela_->shows;
  modal.Expect([&](ui::Form& f) {
    Ativa(f);
    EXPECT_EQ(enabled(), "0011 0001000 ro");
    tela_->B_Sair->Click();
  });
  tela_->AlteraRegistro(*q_);
  EXPECT_EQ(tela_->shows, shows + 1);

  // Locked again while locked: the table keeps the states from before the first lock.
  Usuario("CONSULTA");
  modal.Expect([&](ui::Form& f) {
    Ativa(f);
    tela_->B_Sair->Click();
  });
  tela_->AlteraRegistro(*q_);
  EXPECT_EQ(enabled(), "0011 0001000 ro");

  // Viewing keeps it too.
  modal.Expect([&](ui::Form& f) {
    Ativa(f);
    tela_->B_Sair->Click();
  });
  tela_->ConsultaRegistro(*q_);
  EXPECT_EQ(enabled(), "0011 0001000 ro");

  // NovoRegistro undoes it.
  Usuario("VORNA");
  modal.Expect([&](ui::Form& f) {
    Ativa(f);
    EXPECT_EQ(enabled(), "1111 1111101 rw");
    tela_->B_Sair->Click();
  });
  tela_->NovoRegistro(*q_);
  EXPECT_EQ(q_->State(), db::DataSetState::Browse);
  EXPECT_EQ(q_->RecordCount(), 5);
  EXPECT_EQ(Tabela(), kSeed);
}

TEST_F(DetailTest, ConsultaRegistroDisablesNewAndSaveWhileShown) {
  modal.Expect([&](ui::Form&) {
    EXPECT_FALSE(tela_->B_Novo->Enabled());
    EXPECT_FALSE(tela_->B_Grava->Enabled());
    EXPECT_FALSE(tela_->Novo1->Enabled());
    EXPECT_FALSE(tela_->Grava1->Enabled());
    EXPECT_TRUE(tela_->B_Sair->Enabled());
    tela_->B_Sair->Click();
  });
  tela_->ConsultaRegistro(*q_);
  EXPECT_TRUE(tela_->B_Novo->Enabled() && tela_->B_Grava->Enabled() && tela_->Novo1->Enabled() &&
              tela_->Grava1->Enabled());

  // A screen without a first field opens normally.
  auto* base = ui::Form::Create<TF_DetailGrid2>(nullptr);
  modal.Expect([&](ui::Form& f) { f.SetModalResult(ui::mrOk); }, "F_DetailGrid2");
  base->ConsultaRegistro(*q_);
  base->Free();
}

TEST_F(DetailTest, EnterDependsOnTheKindOfControl) {
  modal.Expect([&](ui::Form& f) {
    // An edit: the focus moves on, the key is swallowed.
    Tecla(tela_->edCodigo, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), tela_->edDescricao);
    EXPECT_EQ(tela_->edCodigo->Text(), "CX");
    // A memo: a new line.
    tela_->mmObservacao->setFocus();
    QTest::keyClicks(tela_->mmObservacao, "a");
    Tecla(tela_->mmObservacao, Qt::Key_Return);
    QTest::keyClicks(tela_->mmObservacao, "b");
    EXPECT_EQ(tela_->mmObservacao->toPlainText(), "a\nb");
    EXPECT_EQ(f.focusWidget(), tela_->mmObservacao);
    // A classic grid: the next column, back to the first after the last.
    tela_->Grid->setFocus();
    tela_->Grid->SetSelectedIndex(0);
    Tecla(tela_->Grid, Qt::Key_Return);
    EXPECT_EQ(tela_->Grid->SelectedIndex(), 1);
    Tecla(tela_->Grid, Qt::Key_Return);
    EXPECT_EQ(tela_->Grid->SelectedIndex(), 0);
    EXPECT_EQ(f.focusWidget(), tela_->Grid);
    tela_->B_Sair->Click();
  });
  tela_->ConsultaRegistro(*q_);
}

TEST_F(DetailTest, RightsErrorStopsBeforeTheScreenShows) {
  sql::Routine falha;
  falha.name = "VORNA.PKG_VORNA.GET_NO_UPDATE";
  falha.result = sql::StorageType::Integer;
  falha.body = [](sql::Connection&, std::span<const core::Variant>) -> core::Variant {
    throw sql::OracleError::Make(20010, "Direitos do usuário indisponíveis");
  };
  conn_->RegisterRoutine(falha);
  EXPECT_THROW(tela_->NovoRegistro(*q_), sql::OracleError);
  EXPECT_THROW(tela_->AlteraRegistro(*q_), sql::OracleError);
  EXPECT_EQ(tela_->shows, 0);
  EXPECT_EQ(q_->State(), db::DataSetState::Browse);
  EXPECT_TRUE(modal.Shown().empty());
}

}  // namespace
}  // namespace vorna::module::testing_support
