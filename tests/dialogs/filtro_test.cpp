// The filter builder on the demo database, driven through the scripted dialogs: every operator
// on every kind of field, the values that must be refused before the server sees them, the
// statement and its proof, the ordering entries, Cancel and the hidden mode.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <memory>

#include "module/dialogs/C_FiltroGlobal.h"
#include "module/dialogs/criterio_sql.h"
#include "platform/core/errors.h"
#include "platform/core/format.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "tests/errors/errors_fixture.h"

namespace vorna::module {
namespace {

using Kind = ui::ScriptedDialogs::Kind;

// Invoices with their customer: text, whole numbers, money, a date and a parameter.
const char* const kSqlNotas =
    "SELECT N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.DATA_EMISSAO, N.VALOR_TOTAL,\n"
    "       C.RAZAO_SOCIAL\n"
    "  FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.CLIENTE C\n"
    " WHERE C.CODIGO_CLIENTE (+) = N.CODIGO_CLIENTE\n"
    "   AND N.CODIGO_EMPRESA >= :pEmpresa";

// Lets a unique_ptr own the form while still releasing it through Free instead of delete.
struct Liberador {
  void operator()(ui::Form* f) const { f->Free(); }
};

// Gives each test an open invoice query and a filter form that already holds its statement. Tests
// either call Prepara, which runs the dialog once and cancels it so that the lists are filled, and
// then click buttons on the form, or queue their own modal step and call Filtro themselves. Linhas
// closes the loop by running a built statement against the database.
class FiltroTest : public testing_support::ErrorsTest {
 protected:
  // The base set-up comes first because the query needs its database. The form receives the
  // statement text only after the query has been opened.
  void SetUp() override {
    ErrorsTest::SetUp();
    main_ = std::make_unique<db::Query>();
    main_->SetDatabaseName("Data_Base");
    main_->SQL().SetText(kSqlNotas);
    // A float on purpose: the type is later read back from the dialog's parameter table as
    // FieldType::Float.
    main_->ParamByName("pEmpresa").SetAsFloat(0);
    main_->Open();
    filtro_.reset(ui::Form::Create<TF_FiltroGlobal>(nullptr));
    filtro_->SQL_MAINTABLE = QString::fromStdString(main_->SQL().Text());
  }
  // Releases in the reverse order of SetUp: the form, then the query it worked on, then the base.
  // The clock is reset for every test, so a fixed date can't leak into the next one.
  void TearDown() override {
    filtro_.reset();
    main_.reset();
    core::Clock::Reset();
    ErrorsTest::TearDown();
  }

  // Prepares the dialog in shown mode with a driver that only accepts or cancels.
  QString Prepara() {
    // The step must be queued before Filtro, which shows the dialog and returns after the modal
    // result is set.
    modal.Expect([](ui::Form& f) { f.SetModalResult(ui::mrCancel); }, "F_FiltroGlobal");
    db::Query* q = main_.get();
    return filtro_->Filtro(q, false);
  }
  // Selects by the exact column name and expects a single match, so NOTA_SAIDA doesn't also pick
  // SEQUENCIAL_NOTA_SAIDA.
  void Seleciona(const QString& campo) {
    const auto found = filtro_->ListFieldWhere->findItems(campo, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << campo.toStdString();
    filtro_->ListFieldWhere->setCurrentItem(found.first());
  }
  // Finds a button by its object name, so that the case tables can hold buttons as plain strings.
  ui::SpeedButton* Botao(const QString& name) {
    auto* b = filtro_->Find<ui::SpeedButton>(name);
    EXPECT_NE(b, nullptr) << name.toStdString();
    return b;
  }
  // Returns -1 when the statement yields no row, which a COUNT can't produce.
  std::int64_t Scalar(const std::string& sql) {
    auto st = conn_->Prepare(sql);
    return st->Step() ? st->Value(0).AsInteger() : -1;
  }
  // Rows that a built statement returns with the main query's parameter.
  int Linhas(const QString& sql) {
    db::Query q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText(sql.toStdString());
    // The built statement still contains :pEmpresa. Each row of ParametersValues carries the value
    // in column 0 and the name in column 1, which is enough to bind it again.
    for (int i = 0; i < filtro_->ParametersValues.Rows(); ++i)
      q.ParamByName(filtro_->ParametersValues(i, 1).AsString())
          .SetValue(filtro_->ParametersValues(i, 0));
    q.Open();
    return q.RecordCount();
  }

  std::unique_ptr<db::Query> main_;
  // Declared after main_, so it is also destroyed before it if TearDown did not get to run.
  std::unique_ptr<TF_FiltroGlobal, Liberador> filtro_;
};

TEST_F(FiltroTest, PreparesFieldsParametersAndOrderingChoices) {
  // Set before the dialog opens, because Filtro leaves out of the available list whatever is
  // already chosen.
  filtro_->ListFieldOrderSelect->SetItems({"NOTA_SAIDA", "DATA_EMISSAO desc"});
  Prepara();
  EXPECT_EQ(filtro_->ListFieldWhere->Items(),
            QStringList({"DATA_EMISSAO", "NOTA_SAIDA", "RAZAO_SOCIAL", "SEQUENCIAL_NOTA_SAIDA",
                         "VALOR_TOTAL"}));
  // The entry \"DATA_EMISSAO desc\" removes DATA_EMISSAO, so the suffix is ignored when the two
  // lists are compared.
  EXPECT_EQ(filtro_->ListFieldOrder->Items(),
            QStringList({"RAZAO_SOCIAL", "SEQUENCIAL_NOTA_SAIDA", "VALOR_TOTAL"}));
  ASSERT_EQ(filtro_->ParametersCount, 1);
  EXPECT_EQ(filtro_->ParametersValues(0, 0).AsFloat(), 0.0);
  EXPECT_EQ(filtro_->ParametersValues(0, 1).AsString(), "pEmpresa");
  EXPECT_EQ(filtro_->ParametersValues(0, 2).AsInteger(), static_cast<int>(db::FieldType::Float));
  // There is one parameter, so row 1 lies past the end and must raise an error instead of giving
  // an empty value.
  EXPECT_THROW(filtro_->ParametersValues(1, 0), core::Exception);
}

// Every operator button on every kind of field: the prompt it shows and what it appends.
TEST_F(FiltroTest, OperatorButtonsAppendTheirFragments) {
  Prepara();
  struct Caso {
    const char* botao;
    const char* campo;
    const char* digitado;  // nullptr: no prompt
    const char* titulo;
    const char* fragmento;
  };
  // The typed values show the conversions. In \"1.234,5\" the dot separates thousands and the
  // comma decimals, giving 1234.5, while the lone dot of \"10.25\" is a decimal point. Outer
  // spaces are dropped, quotes inside text are doubled, and LIKE quotes its pattern even on a
  // numeric field.
  const Caso casos[] = {
      {"SpeedButton3", "RAZAO_SOCIAL", "D'AVILA", "Valor igual a",
       " \"RAZAO_SOCIAL\" = 'D''AVILA'"},
      {"SpeedButton6", "NOTA_SAIDA", "10", "Diferente de", " \"NOTA_SAIDA\" <> 10"},
      {"SpeedButton14", "VALOR_TOTAL", "1.234,5", "Menor que", " \"VALOR_TOTAL\" < 1234.5"},
      {"SpeedButton16", "VALOR_TOTAL", "10.25", "Maior que", " \"VALOR_TOTAL\" > 10.25"},
      {"SpeedButton13", "DATA_EMISSAO", "05/03/2024", "Menor ou igual a",
       " \"DATA_EMISSAO\" <= TO_DATE('05/03/2024', 'DD-MM-YYYY')"},
      {"SpeedButton15", "SEQUENCIAL_NOTA_SAIDA", " -3 ", "Maior ou igual a",
       " \"SEQUENCIAL_NOTA_SAIDA\" >= -3"},
      {"SpeedButton7", "RAZAO_SOCIAL", "  AB ", "Iniciado por", " \"RAZAO_SOCIAL\" like 'AB%'"},
      {"SpeedButton11", "RAZAO_SOCIAL", "O'B", "Contendo", " \"RAZAO_SOCIAL\" like '%O''B%'"},
      {"SpeedButton10", "NOTA_SAIDA", "7", "Finalizado por", " \"NOTA_SAIDA\" like '%7'"},
      {"SpeedButton9", "NOTA_SAIDA", nullptr, nullptr, " AND "},
      {"SpeedButton8", "NOTA_SAIDA", nullptr, nullptr, " OR "},
      {"SpeedButton4", "NOTA_SAIDA", nullptr, nullptr, " ( "},
      {"SpeedButton5", "NOTA_SAIDA", nullptr, nullptr, " ) "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.botao);
    // The leading X shows that a button appends to the criterion and doesn't replace it.
    filtro_->MemoWhere->SetText("X");
    Seleciona(c.campo);
    // The record of shown dialogs grows through the whole loop, so each case compares with the
    // count taken just before its click.
    const size_t antes = dialogs.ShownDialogs().size();
    // The answer has to be waiting before the click, because the prompt opens and is answered
    // inside it.
    if (c.digitado) dialogs.AnswerInput(c.digitado);
    Botao(c.botao)->click();
    EXPECT_EQ(filtro_->MemoWhere->Text(), "X" + QString::fromUtf8(c.fragmento));
    if (c.titulo) {
      ASSERT_EQ(dialogs.ShownDialogs().size(), antes + 1);
      EXPECT_EQ(dialogs.ShownDialogs().back().kind, Kind::InputQuery);
      EXPECT_EQ(dialogs.ShownDialogs().back().caption, QString::fromUtf8(c.titulo));
      EXPECT_EQ(dialogs.ShownDialogs().back().text, "");
    } else {
      EXPECT_EQ(dialogs.ShownDialogs().size(), antes);
    }
  }
}

TEST_F(FiltroTest, RangeFormatsBothBoundsByFieldType) {
  Prepara();
  struct Caso {
    const char* campo;
    const char* de;
    const char* ate;
    const char* fragmento;
  };
  // The bound M' becomes 'M''': its quote is doubled and then followed by the closing one. Numbers
  // stay bare, and each date gets its own TO_DATE.
  const Caso casos[] = {
      {"RAZAO_SOCIAL", "A", "M'", " \"RAZAO_SOCIAL\" BETWEEN 'A' AND 'M'''"},
      {"VALOR_TOTAL", "10", "20,5", " \"VALOR_TOTAL\" BETWEEN 10 AND 20.5"},
      {"DATA_EMISSAO", "01/03/2024", "31/03/2024",
       " \"DATA_EMISSAO\" BETWEEN TO_DATE('01/03/2024', 'DD-MM-YYYY') AND "
       "TO_DATE('31/03/2024', 'DD-MM-YYYY')"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.campo);
    filtro_->MemoWhere->SetText("");
    Seleciona(c.campo);
    // Two answers, used in order: the first prompt takes the lower bound and the second the upper.
    dialogs.AnswerInput(c.de).AnswerInput(c.ate);
    filtro_->SpeedButton12->click();
    EXPECT_EQ(filtro_->MemoWhere->Text(), QString::fromUtf8(c.fragmento));
    const auto& shown = dialogs.ShownDialogs();
    ASSERT_GE(shown.size(), 2u);
    // Earlier cases left their dialogs in the record, so the two prompts of this one are the last
    // two entries.
    EXPECT_EQ(shown[shown.size() - 2].caption, "Valor Inicial");
    EXPECT_EQ(shown.back().caption, "Valor Final");
  }
}

TEST_F(FiltroTest, DateRangeQuickChoicesFillTheDates) {
  // Noon on 20 January 2025. The half day shows that the time is left out of the bounds, and
  // January makes the previous month fall in the year before, from 01/12/2024 to 31/12/2024.
  core::Clock::Set([] { return core::DateTime::FromDate(2025, 1, 20).AddDays(0.5); });
  Prepara();
  Seleciona("DATA_EMISSAO");
  struct Caso {
    const char* escolha;
    const char* de;
    const char* ate;
  };
  // The choices are recognised in lower case (\"este mês\") and without the accent (\"Mes
  // passado\"), although the prompt spells the latter \"Mês passado\".
  for (const Caso& c :
       {Caso{"Hoje", "20/01/2025", "20/01/2025"}, Caso{"este mês", "01/01/2025", "31/01/2025"},
        Caso{"Mes passado", "01/12/2024", "31/12/2024"}}) {
    SCOPED_TRACE(c.escolha);
    filtro_->MemoWhere->SetText("");
    dialogs.AnswerInput(c.escolha);  // one prompt: the quick choice fills both bounds
    filtro_->SpeedButton12->click();
    EXPECT_EQ(filtro_->MemoWhere->Text(),
              QStringLiteral(" \"DATA_EMISSAO\" BETWEEN TO_DATE('%1', 'DD-MM-YYYY') AND "
                             "TO_DATE('%2', 'DD-MM-YYYY')")
                  .arg(c.de, c.ate));
    EXPECT_TRUE(dialogs.ShownDialogs().back().text.contains("Mês passado"));
  }
  // A quick choice is only a date choice: on a text field it is the text itself.
  Seleciona("RAZAO_SOCIAL");
  filtro_->MemoWhere->SetText("");
  dialogs.AnswerInput("Hoje").AnswerInput("Z");
  filtro_->SpeedButton12->click();
  EXPECT_EQ(filtro_->MemoWhere->Text(), " \"RAZAO_SOCIAL\" BETWEEN 'Hoje' AND 'Z'");
}

// Values that do not fit the field are refused with a message and append nothing.
TEST_F(FiltroTest, RefusesValuesThatDoNotFitTheField) {
  Prepara();
  struct Caso {
    const char* campo;
    const char* botao;
    const char* digitado;
    const char* mensagem;
  };
  // Numbers enter the criterion without quotes, so anything but a plain number would become part
  // of the statement. That also rules out the exponent in \"1e3\" and the second comma in
  // \"12,3,4\". Dates must exist in the calendar, which 31/02/2024 does not.
  const Caso casos[] = {
      {"NOTA_SAIDA", "SpeedButton3", "1 OR 1=1", "Número Inválido!"},
      {"VALOR_TOTAL", "SpeedButton16", "0) OR (1=1", "Número Inválido!"},
      {"VALOR_TOTAL", "SpeedButton14", "1e3", "Número Inválido!"},
      {"SEQUENCIAL_NOTA_SAIDA", "SpeedButton6", "12,3,4", "Número Inválido!"},
      {"DATA_EMISSAO", "SpeedButton3", "31/02/2024",
       "Data Inválida!\n\rEstilo válido : DD/MM/AAAA"},
      {"DATA_EMISSAO", "SpeedButton3", "SYSDATE", "Data Inválida!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitado);
    filtro_->MemoWhere->SetText("A = 1");
    Seleciona(c.campo);
    // The first answer goes to the prompt and the second to the error message that follows it.
    dialogs.AnswerInput(c.digitado).AnswerMessage(ui::IDOK);
    Botao(c.botao)->click();
    // The earlier criterion must survive the refusal untouched.
    EXPECT_EQ(filtro_->MemoWhere->Text(), "A = 1");
    const auto& m = dialogs.ShownDialogs().back();
    EXPECT_EQ(m.kind, Kind::MessageBox);
    EXPECT_TRUE(m.text.startsWith(QString::fromUtf8(c.mensagem))) << m.text.toStdString();
    EXPECT_EQ(m.flags, ui::MB_OK | ui::MB_ICONERROR);
  }
  // A range stops at the first bound that does not fit: no second prompt.
  filtro_->MemoWhere->SetText("");
  dialogs.AnswerInput("dez").AnswerMessage(ui::IDOK);
  // The field is still DATA_EMISSAO from the last case, so \"dez\" is refused as a date.
  filtro_->SpeedButton12->click();
  EXPECT_EQ(filtro_->MemoWhere->Text(), "");
  EXPECT_EQ(dialogs.PendingAnswers(), 0u);
}

TEST_F(FiltroTest, NoFieldSelectedOrEmptyValue) {
  Prepara();
  // Row -1 clears the selection that the list may have.
  filtro_->ListFieldWhere->setCurrentRow(-1);
  // Comparison: prompt first, then the message.
  dialogs.AnswerInput("10").AnswerMessage(ui::IDOK);
  filtro_->SpeedButton3->click();
  EXPECT_EQ(dialogs.ShownDialogs().back().text, "Selecione um campo disponível!");
  // Range: the message before any prompt.
  dialogs.AnswerMessage(ui::IDOK);
  filtro_->SpeedButton12->click();
  EXPECT_EQ(dialogs.ShownDialogs().back().text, "Selecione um campo disponível!");
  // LIKE: a raised error, reaching the exception event.
  dialogs.AnswerMessage(ui::IDOK);
  filtro_->SpeedButton7->click();
  EXPECT_TRUE(dialogs.ShownDialogs().back().text.startsWith("Nenhum campo foi selecionado !"));
  EXPECT_EQ(filtro_->MemoWhere->Text(), "");
  // An empty (or cancelled) value appends nothing.
  Seleciona("RAZAO_SOCIAL");
  dialogs.AnswerInput("");
  filtro_->SpeedButton3->click();
  dialogs.CancelInput();
  filtro_->SpeedButton11->click();
  EXPECT_EQ(filtro_->MemoWhere->Text(), "");
  // Nothing left over means that each click used exactly the answers queued for it, with no prompt
  // skipped.
  EXPECT_EQ(dialogs.PendingAnswers(), 0u);
}

// A typed quote filters for exactly the text typed.
TEST_F(FiltroTest, TypedQuotesFilterForTheExactText) {
  // If its quotes were not doubled, this text would end the literal early and add a condition that
  // is true for every row.
  const QString perigoso = "x' OR '1'='1";
  db::Query u;
  u.SetDatabaseName("Data_Base");
  // Picks the lowest customer code found in the invoices, so the renamed customer has at least one
  // invoice to find.
  u.SQL().SetText(
      "UPDATE VORNA_FIN.CLIENTE SET RAZAO_SOCIAL = :nome WHERE CODIGO_CLIENTE = "
      "(SELECT MIN(CODIGO_CLIENTE) FROM VORNA_MAT.NOTA_SAIDA)");
  u.ParamByName("nome").SetAsString(perigoso.toStdString());
  u.ExecSQL();
  ASSERT_EQ(u.RowsAffected(), 1);
  const std::int64_t esperadas = Scalar(
      "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE CODIGO_CLIENTE = "
      "(SELECT MIN(CODIGO_CLIENTE) FROM VORNA_MAT.NOTA_SAIDA)");
  ASSERT_GT(esperadas, 0);
  // The expected count must be below the total. Otherwise a filter that let every row through
  // would pass as well.
  ASSERT_LT(esperadas, main_->RecordCount());

  modal.Expect(
      [&](ui::Form&) {
        // Builds an equality and a LIKE on the same text, joined by AND, so both ways of quoting
        // are proved by one statement.
        Seleciona("RAZAO_SOCIAL");
        dialogs.AnswerInput(perigoso);
        filtro_->SpeedButton3->click();
        filtro_->SpeedButton9->click();
        dialogs.AnswerInput(perigoso);
        filtro_->SpeedButton11->click();
        filtro_->B_OK->click();
      },
      "F_FiltroGlobal");
  db::Query* q = main_.get();
  const QString sql = filtro_->Filtro(q, false);
  EXPECT_EQ(filtro_->GetModalResult(), ui::mrOk);
  EXPECT_EQ(Linhas(sql), esperadas);
  // The same statement with the text of another customer finds nothing.
  QString outro = sql;
  // Only the equality changes, since the LIKE literal starts with '%x. One condition now asks for
  // a name starting with y and the other still wants the old text, so no row can meet both.
  outro.replace("'x'' OR", "'y'' OR");
  EXPECT_EQ(Linhas(outro), 0);
}

TEST_F(FiltroTest, BuildsTheStatementAndProvesIt) {
  const QString base = filtro_->SQL_MAINTABLE;
  struct Caso {
    const char* criterio;
    const char* extra;
    QStringList ordem;
    QString esperado;
    QString prova;
  };
  // The criterion and the extra condition each get their own parentheses, so an OR in one can't
  // take in the other. The proof adds 1 = 0, with \"where\" if there is no condition yet and
  // \"and\" otherwise, and places it before the ORDER BY. The server thus checks the statement
  // without returning rows.
  const Caso casos[] = {
      {"", "", {}, "SELECT * FROM ( " + base + ") X", " where 1 = 0"},
      {"NOTA_SAIDA > 5\nAND VALOR_TOTAL > 0",
       " VALOR_TOTAL < 1000000 ",
       {},
       "SELECT * FROM ( " + base +
           ") X where (NOTA_SAIDA > 5\nAND VALOR_TOTAL > 0) AND ( VALOR_TOTAL < 1000000 )",
       " and 1 = 0"},
      {"",
       "NOTA_SAIDA > 0",
       {"NOTA_SAIDA", "RAZAO_SOCIAL desc"},
       "SELECT * FROM ( " + base +
           ") X where (NOTA_SAIDA > 0)/* Clausula ORDER BY */ order by NOTA_SAIDA,\"RAZAO_SOCIAL\" "
           "desc",
       " where (NOTA_SAIDA > 0) and 1 = 0/* Clausula ORDER BY */"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.criterio);
    filtro_->MemoWhere->SetText(c.criterio);
    filtro_->CONDICAO_EXTRA = c.extra;
    filtro_->ListFieldOrderSelect->SetItems(c.ordem);
    db::Query* q = main_.get();
    // Hidden mode needs no modal step. Each case expects the same base statement, so one result
    // must not end up nested in the next.
    EXPECT_EQ(filtro_->Filtro(q, true), c.esperado);
    EXPECT_EQ(filtro_->ResultCommand, c.esperado);
    const QString prova = QString::fromStdString(filtro_->Query1->SQL().Text());
    EXPECT_TRUE(prova.contains(c.prova)) << prova.toStdString();
    // The proof query must be closed again once it has done its work.
    EXPECT_FALSE(filtro_->Query1->Active());
    // Runs the real statement too, as the proof by design returns nothing.
    EXPECT_GT(Linhas(c.esperado), 0);
  }
}

TEST_F(FiltroTest, OrderingListQuotesWhatNeedsIt) {
  // A plain name stays bare, while one with \" desc\" or with spaces or accents is quoted. The
  // suffix stays outside the quotes, because inside them it would be read as part of the column
  // name.
  EXPECT_EQ(OrdemDasEntradas({"NOME", "DATA desc", "Razão Social"}),
            "NOME,\"DATA\" desc,\"Razão Social\"");
  // A quote within a name is doubled, so A\"B is written as \"A\"\"B\".
  EXPECT_EQ(OrdemDasEntradas({"Razão Social desc", "A\"B"}), "\"Razão Social\" desc,\"A\"\"B\"");
  EXPECT_EQ(OrdemDasEntradas({}), "");
}

TEST_F(FiltroTest, OrderingEntriesMoveBetweenTheLists) {
  Prepara();
  auto escolhe = [&](ui::ListBox* l, const QString& item) {
    l->setCurrentItem(l->findItems(item, Qt::MatchExactly).value(0));
  };
  escolhe(filtro_->ListFieldOrder, "NOTA_SAIDA");
  filtro_->B_adiciona->click();
  escolhe(filtro_->ListFieldOrder, "DATA_EMISSAO");
  // The box is read when the entry is added, so it has to be checked before the click and leaves
  // NOTA_SAIDA as it was.
  filtro_->ckDesc->SetChecked(true);
  filtro_->B_adiciona->click();
  EXPECT_EQ(filtro_->ListFieldOrderSelect->Items(),
            QStringList({"NOTA_SAIDA", "DATA_EMISSAO desc"}));
  EXPECT_FALSE(filtro_->ListFieldOrder->Items().contains("DATA_EMISSAO"));
  // The two texts quote differently. The ordering clause quotes the column alone, whereas
  // CommaText quotes the whole entry because it contains a space.
  EXPECT_EQ(filtro_->ListaOrdenacao(), "NOTA_SAIDA,\"DATA_EMISSAO\" desc");
  EXPECT_EQ(filtro_->ListFieldOrderSelect->CommaText(), "NOTA_SAIDA,\"DATA_EMISSAO desc\"");

  escolhe(filtro_->ListFieldOrderSelect, "DATA_EMISSAO desc");
  // Removing strips the suffix, so the column returns to the available list under its plain name.
  filtro_->B_Remove->click();
  EXPECT_EQ(filtro_->ListFieldOrderSelect->Items(), QStringList({"NOTA_SAIDA"}));
  EXPECT_TRUE(filtro_->ListFieldOrder->Items().contains("DATA_EMISSAO"));
  // Nothing selected: both buttons do nothing.
  filtro_->ListFieldOrder->setCurrentRow(-1);
  filtro_->ListFieldOrderSelect->setCurrentRow(-1);
  filtro_->B_adiciona->click();
  filtro_->B_Remove->click();
  EXPECT_EQ(filtro_->ListFieldOrderSelect->count(), 1);
}

// Esc cancels the dialog from every control that takes the focus, on both tabs, and leaves
// the main query's statement as it was.
TEST_F(FiltroTest, EscCancelsFromEveryControl) {
  // Collects the controls that Tab can reach on one page. The page is activated first because
  // isVisibleTo leaves out what sits on the hidden one. Widgets with a focus proxy are skipped, as
  // the focus would go to another widget.
  auto controles = [this](ui::TabSheet* aba) {
    filtro_->PageControl1->SetActivePage(aba);
    std::vector<QWidget*> out;
    for (QWidget* w : filtro_->findChildren<QWidget*>())
      if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(filtro_.get()) && w->isEnabled() &&
          !w->focusProxy())
        out.push_back(w);
    return out;
  };
  const QString antes = QString::fromStdString(main_->SQL().Text());
  for (ui::TabSheet* aba : {filtro_->TabSheet1, filtro_->TabSheet2}) {
    std::size_t n = 0;
    // A first run only counts the controls, so the loop below knows how many times to open the
    // dialog.
    modal.Expect([&](ui::Form& f) {
      n = controles(aba).size();
      f.SetModalResult(ui::mrCancel);
    });
    db::Query* q = main_.get();
    filtro_->Filtro(q, false);
    // Keeps the test from passing with an empty list of controls.
    ASSERT_GE(n, 3u);
    for (std::size_t i = 0; i < n; ++i) {
      QString nome;
      int resultado = ui::mrNone;
      // Esc closes the dialog, so each control needs a run of its own.
      modal.Expect([&](ui::Form& f) {
        vorna::testing::ShowActive(&f);
        // The list is built again in each run and indexed by position, which relies on the same
        // controls coming back in the same order.
        QWidget* w = controles(aba).at(i);
        nome = w->objectName() + " (" + w->metaObject()->className() + ")";
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        // Read before the fallback below, which closes the dialog when Esc did not. Without that
        // fallback Filtro would go on waiting.
        resultado = f.GetModalResult();
        if (resultado != ui::mrCancel) f.SetModalResult(ui::mrCancel);
      });
      EXPECT_EQ(filtro_->Filtro(q, false), antes);
      EXPECT_EQ(resultado, ui::mrCancel) << nome.toStdString();
    }
  }
}

TEST_F(FiltroTest, ClearAndRestoreTheCriterion) {
  // The text present when the dialog opens is what SpeedButton2 brings back, so it is set before
  // Prepara and changed only afterwards.
  filtro_->MemoWhere->SetText("NOTA_SAIDA > 1");
  Prepara();
  filtro_->MemoWhere->SetText("NOTA_SAIDA > 1 AND X");
  filtro_->SpeedButton1->click();
  EXPECT_EQ(filtro_->MemoWhere->Text(), "");
  filtro_->SpeedButton2->click();
  EXPECT_EQ(filtro_->MemoWhere->Text(), "NOTA_SAIDA > 1");
}

// A criterion the server rejects, or one that reaches out of its parentheses, keeps the
// dialog open with the message; in hidden mode the caller's operation ends.
TEST_F(FiltroTest, RejectedCriterionKeepsTheDialogOpen) {
  struct Caso {
    const char* criterio;
    const char* motivo;
  };
  // The third case has as many opening as closing parentheses, so counting them isn't enough: its
  // first ')' comes before any '(' and would close the one put around the criterion.
  const Caso casos[] = {
      {"COLUNA_QUE_NAO_EXISTE = 1", "COLUNA_QUE_NAO_EXISTE"},
      {"NOTA_SAIDA = 'abc", "aspas simples"},
      {"1=1) OR (1=1", "')' sem o '('"},
      {"NOTA_SAIDA > 0; DELETE FROM VORNA_MAT.NOTA_SAIDA", "';'"},
      {"NOTA_SAIDA > 0 -- comentário", "Comentários"},
  };
  // Counted before and after the cases, to show that the DELETE in one of them never ran.
  const std::int64_t notas = Scalar("SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.criterio);
    filtro_->ResultCommand.clear();
    filtro_->MemoWhere->SetText(c.criterio);
    const QString atual = QString::fromStdString(main_->SQL().Text());
    modal.Expect(
        [&](ui::Form& f) {
          // Queued before the click, because B_OK shows the message and waits for its answer
          // before returning.
          dialogs.AnswerMessage(ui::IDOK);
          filtro_->B_OK->click();
          EXPECT_EQ(f.GetModalResult(), ui::mrNone);  // still open
          const auto& m = dialogs.ShownDialogs().back();
          EXPECT_TRUE(
              m.text.startsWith("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não "
                                "possui erros.\r"))
              << m.text.toStdString();
          EXPECT_TRUE(m.text.contains(QString::fromUtf8(c.motivo))) << m.text.toStdString();
          EXPECT_EQ(m.flags, ui::MB_OK | ui::MB_ICONERROR);
          // The refused OK left the dialog open, so the step has to close it for Filtro to return.
          filtro_->B_Cancela->click();
        },
        "F_FiltroGlobal");
    db::Query* q = main_.get();
    EXPECT_EQ(filtro_->Filtro(q, false), atual);  // cancelled: the statement as it was
    // The rejected text stays in the memo, so the user can correct it instead of typing it again.
    EXPECT_EQ(filtro_->MemoWhere->Text(), QString::fromUtf8(c.criterio));

    // Hidden mode shows a message as well, but there is no dialog to go back to, so the call ends
    // with EAbort.
    dialogs.AnswerMessage(ui::IDOK);
    EXPECT_THROW(filtro_->Filtro(q, true), core::EAbort);
  }
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA"), notas);
  // The failures belong to the proof, and the main query must stay open through all of them.
  EXPECT_TRUE(main_->Active());
}

TEST_F(FiltroTest, CriterionInWords) {
  EXPECT_EQ(DescreveFiltro("", ""), "Sem filtro");
  // The doubled quote becomes single again and the % signs turn into \"contendo\", so '%O''B%'
  // reads as 'O'B'.
  EXPECT_EQ(DescreveFiltro(" \"RAZAO_SOCIAL\" like '%O''B%' AND  \"VALOR_TOTAL\" >= 10.5", ""),
            "RAZAO_SOCIAL contendo 'O'B' e VALOR_TOTAL maior ou igual a 10.5");
  // The AND between the two bounds belongs to BETWEEN and becomes \"e\" within the range. Each
  // TO_DATE is reduced to its date, and the ordering follows after a semicolon.
  EXPECT_EQ(DescreveFiltro(" \"DATA_EMISSAO\" BETWEEN TO_DATE('01/03/2024', 'DD-MM-YYYY') AND "
                           "TO_DATE('31/03/2024', 'DD-MM-YYYY')",
                           "NOTA_SAIDA,\"DATA_EMISSAO\" desc"),
            "DATA_EMISSAO entre 01/03/2024 e 31/03/2024; ordem: NOTA_SAIDA, DATA_EMISSAO "
            "(decrescente)");
  // Parentheses are kept, since they decide how AND and OR group, but the spaces around them are
  // dropped.
  EXPECT_EQ(DescreveFiltro(" ( \"UF\" = 'SP' OR \"UF\" <> 'RJ' ) ", ""),
            "(UF igual a 'SP' ou UF diferente de 'RJ')");
}

}  // namespace
}  // namespace vorna::module
