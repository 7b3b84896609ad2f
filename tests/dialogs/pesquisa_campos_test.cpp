// TF_PesquisaGlobal2 and TF_PesquisaGlobal5 on the demo database: the predicate, the
// statement frame, the search by field, operator and case mode (typed text only ever inside a
// quoted literal), ordering by titles, ROWID hiding and the automatic acceptance of variant 5.
#include <QHeaderView>

#include "module/dialogs/U_PesquisaGlobal.h"
#include "module/dialogs/U_PesquisaGlobal2.h"
#include "module/dialogs/U_PesquisaGlobal5.h"
#include "module/dialogs/U_PesquisaGlobal5Report.h"
#include "tests/dialogs/pesquisa_fixture.h"

namespace vorna::module::testing_support {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// The WHERE clause keeps the demo's own rows away from the results, so the tests can name the
// exact codes they expect: 9001 to 9005, inserted by the fixture. The aliases matter as well,
// because the dialogs list them as field names and quote them in the SQL they add. A default field
// of 2 therefore shows as RAZAO and is searched as "RAZAO".
const char* kClientesCampos =
    "SELECT Codigo_Cliente CODIGO, Razao_Social RAZAO FROM VORNA_FIN.Cliente "
    "WHERE Codigo_Cliente > 9000";

// Reads rows by index from column 0, so the statement has to select the code first. An empty
// result gives an empty vector, which is what the cases without matches compare against.
std::vector<std::int64_t> Codes(const db::Query& q) {
  std::vector<std::int64_t> out;
  for (int r = 0; r < q.RecordCount(); ++r) out.push_back(q.RowValue(r, 0).AsInteger());
  return out;
}

// The click goes to the header's viewport, where a QHeaderView receives its mouse events.
// sectionViewportPosition already allows for scrolling, and the 5 pixels put the click just inside
// the left edge of the title.
void ClickTitle(ui::DBGrid* grid, int column) {
  QHeaderView* h = grid->horizontalHeader();
  QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                    QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
}

// Needs no form or database. The value is trimmed, its quotes are doubled and the operator adds
// the wildcards: " d'oeste " under "Contendo" becomes d''oeste and then '%d''oeste%'. A typed % or
// _ passes through unescaped, so "50%" under "Iniciado" ends in two percent signs. The space after
// the closing quote is part of the result.
TEST(Predicado, QuotesTheTrimmedValueAfterTheOperator) {
  const std::vector<std::tuple<QString, QString, QString>> cases = {
      {"Contendo", " d'oeste ", "LIKE '%d''oeste%' "},
      {"Iniciado", "50%", "LIKE '50%%' "},
      {"Finalizado", "casa_", "LIKE '%casa_' "},
      {"=", "a''b", "= 'a''''b' "},
      {"<>", "", "<> '' "},
      {">=", "/* Clausula WHERE */", ">= '/* Clausula WHERE */' "},
  };
  for (const auto& [op, value, expected] : cases) EXPECT_EQ(Predicado(op, value), expected);
}

class PesquisaCamposTest : public PesquisaTest {};

// Operator 1 means the first entry of the variant's own list, and the lists differ: "Contendo"
// comes first in variant 2, "Iniciado" in the other two. A caller cannot carry an operator number
// from one variant to another and keep its meaning.
TEST_F(PesquisaCamposTest, DefaultsCountInEachVariantsOwnLists) {
  auto* f2 = ui::Application::Instance().CreateForm<TF_PesquisaGlobal2>();
  auto* f5 = ui::Application::Instance().CreateForm<TF_PesquisaGlobal5>();
  auto* fr = ui::Application::Instance().CreateForm<TF_PesquisaGlobal5Report>();
  struct Case {
    ui::Form* form;
    ui::ComboBox* fields;
    ui::ComboBox* ops;
    std::function<void()> open;
  };
  const std::vector<Case> cases = {
      {f2, f2->ComboBox1, f2->ComboBox2, [&] { f2->Open(kClientesCampos, 1, 2, 1, pgWordSearch); }},
      {f5, f5->ComboBox1, f5->ComboBox2,
       [&] { f5->Open(kClientesCampos, 1, 2, 1, pgWordSearch, ""); }},
      {fr, fr->ComboBox1, fr->ComboBox2, [&] {
         // This form takes its input through parametrosPesquisa instead of arguments to Open. No
         // default field is set here, yet the hook still expects RAZAO.
         fr->parametrosPesquisa.Sql = kClientesCampos;
         fr->parametrosPesquisa.DefaultOperator = 1;
         fr->Open();
       }}};
  std::vector<QString> operators;
  for (const Case& c : cases) {
    // The hook has to be registered before the form opens, because Open returns when the dialog
    // has closed. The hook must therefore also end the dialog, here with Esc on whichever control
    // got the initial focus.
    modal.Expect([&](ui::Form& shown) {
      EXPECT_EQ(&shown, c.form);
      EXPECT_EQ(c.fields->Text(), "RAZAO");
      operators.push_back(c.ops->Text());
      ASSERT_NE(c.form->focusWidget(), nullptr);
      Press(c.form->focusWidget(), Qt::Key_Escape);
    });
    c.open();
  }
  EXPECT_THAT(operators, ElementsAre("Contendo", "Iniciado", "Iniciado"));
}

// Esc cancels every lookup from every control that takes the focus: the search box, the
// options, the lists and the grid.
TEST_F(PesquisaCamposTest, EscCancelsFromEveryControl) {
  ui::Application& app = ui::Application::Instance();
  auto* f1 = app.CreateForm<TF_PesquisaGlobal>();
  auto* f2 = app.CreateForm<TF_PesquisaGlobal2>();
  auto* f5 = app.CreateForm<TF_PesquisaGlobal5>();
  auto* fr = app.CreateForm<TF_PesquisaGlobal5Report>();
  const std::vector<std::pair<ui::Form*, std::function<void()>>> cases = {
      {f1,
       [&] {
         f1->Query->SQL().SetText(kClientes);
         f1->WordSearch = true;
         f1->Open();
       }},
      {f2, [&] { f2->Open(kClientesCampos, 1, 2, 1, pgWordSearch); }},
      {f5, [&] { f5->Open(kClientesCampos, 1, 2, 1, pgWordSearch, ""); }},
      {fr, [&] {
         fr->parametrosPesquisa.Sql = kClientesCampos;
         fr->Open();
       }}};
  // Esc closes the dialog, so one opening can test one control. The first opening just counts the
  // focusable controls, and the form is then opened again once for each of them.
  for (const auto& [form, open] : cases) {
    SCOPED_TRACE(form->objectName().toStdString());
    // The controls that take the focus, in a fixed order.
    auto controles = [](ui::Form& f) {
      std::vector<QWidget*> out;
      // A widget with a focus proxy hands the focus on to another widget, so counting it would
      // test the same target twice. Visibility is asked relative to the form, which leaves out
      // controls on hidden panels. The order must be the same at each opening, since controls are
      // picked by index.
      for (QWidget* w : f.findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&f) && w->isEnabled() &&
            !w->focusProxy())
          out.push_back(w);
      return out;
    };
    std::size_t n = 0;
    modal.Expect([&](ui::Form& f) {
      n = controles(f).size();
      f.SetModalResult(ui::mrCancel);
    });
    open();
    // Without a minimum, a filter that found nothing would skip the loop below and the test would
    // pass without pressing a key.
    ASSERT_GE(n, 4u);
    for (std::size_t i = 0; i < n; ++i) {
      QString nome;
      int resultado = ui::mrNone;
      modal.Expect([&](ui::Form& f) {
        QWidget* w = controles(f).at(i);
        nome = w->objectName() + " (" + w->metaObject()->className() + ")";
        Press(w, Qt::Key_Escape);
        // The result is read before the fallback on the next line. If a control swallowed Esc,
        // resultado keeps the other value and fails the check after open(), while the forced
        // cancel still closes the dialog so that the remaining controls get their turn.
        resultado = f.GetModalResult();
        if (resultado != ui::mrCancel) f.SetModalResult(ui::mrCancel);
      });
      open();
      EXPECT_EQ(resultado, ui::mrCancel) << nome.toStdString();
    }
  }
  // The message after << is evaluated when the check fails, that is when errors_ has an element,
  // so front() is not called on an empty vector.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// Checks the whole statement line by line, then the rows it finds. The case mode changes both
// sides of the comparison: RadioMaiuscula turns d'oeste into Upper("RAZAO") LIKE '%D''OESTE%',
// RadioMinuscula does the same with Lower, and RadioIdentico leaves field and text alone. CASA_DE
// finds both 9003 and 9004 because _ also matches the hyphen.
TEST_F(PesquisaCamposTest, FrameAndSearchLinesOfVariant2) {
  auto* f = ui::Application::Instance().CreateForm<TF_PesquisaGlobal2>();
  struct Case {
    const char* radio;
    int op;  // index in "Contendo", "Iniciado", "Finalizado", "=", ...
    QString typed;
    std::string where;
    std::vector<std::int64_t> codes;
  };
  const QString longText(10000, QLatin1Char('y'));
  // Some values are chosen to look like SQL. The typed ORDER BY marker must stay inside its
  // literal and not be taken for the real marker line when a title is clicked later, and :nome
  // must not become a parameter, which the ParamCount of 0 confirms.
  const std::vector<Case> cases = {
      {"RadioMaiuscula", 0, "d'oeste", "WHERE Upper(\"RAZAO\") LIKE '%D''OESTE%' ", {9001}},
      {"RadioMinuscula", 1, "50%", "WHERE Lower(\"RAZAO\") LIKE '50%%' ", {9002}},
      {"RadioIdentico", 0, "CASA_DE", "WHERE \"RAZAO\" LIKE '%CASA_DE%' ", {9003, 9004}},
      {"RadioIdentico", 3, "x' OR 'a'='a", "WHERE \"RAZAO\" = 'x'' OR ''a''=''a' ", {}},
      {"RadioIdentico",
       0,
       "/* Clausula ORDER BY */",
       "WHERE \"RAZAO\" LIKE '%/* Clausula ORDER BY */%' ",
       {}},
      {"RadioMaiuscula", 2, ":nome ltda", "WHERE Upper(\"RAZAO\") LIKE '%:NOME LTDA' ", {9005}},
      {"RadioMaiuscula",
       1,
       longText,
       "WHERE Upper(\"RAZAO\") LIKE '" + longText.toUpper().toStdString() + "%' ",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where.substr(0, 60));
    modal.Expect([&](ui::Form&) {
      const std::vector<std::string> frame = {"SELECT * FROM (", kClientesCampos, ")",
                                              "/* Clausula WHERE */", "/* Clausula ORDER BY */"};
      EXPECT_EQ(f->Query->SQL().Lines(), frame);
      EXPECT_EQ(f->Query->RecordCount(), 5);
      EXPECT_TRUE(Focused(f->Word_Search));
      f->findChild<ui::RadioButton*>(c.radio)->setChecked(true);
      f->ComboBox2->SetItemIndex(c.op);
      f->Word_Search->clear();
      // For the 10000 characters all but the last are set at once. The last one still arrives as a
      // real key event, so the dialog sees typing without 10000 separate keystrokes.
      if (c.typed.size() > 100) {
        f->Word_Search->setText(c.typed.chopped(1));
        Type(f->Word_Search, c.typed.right(1));
      } else {
        Type(f->Word_Search, c.typed);
      }
      Press(f->Word_Search, Qt::Key_Return);  // "&Localizar": search, then the grid
      EXPECT_TRUE(Focused(f->DBGrid1));
      std::vector<std::string> expected = frame;
      expected.insert(expected.begin() + 4, c.where);
      EXPECT_EQ(f->Query->SQL().Lines(), expected);
      EXPECT_EQ(f->Query->ParamCount(), 0);
      EXPECT_THAT(Codes(*f->Query), UnorderedElementsAreArray(c.codes));
      // The next search replaces the line; the markers stay where they were.
      Press(f->DBGrid1, Qt::Key_F3);
      EXPECT_EQ(f->Query->SQL().Lines(), expected);
      ClickTitle(f->DBGrid1, 0);
      expected.back() = "/* Clausula ORDER BY */";
      // The ordering follows its marker as the last line, so the statement now has seven lines:
      // the five of the frame, the condition and this one. The condition has to survive the click.
      expected.push_back("ORDER BY \"CODIGO\"");
      EXPECT_EQ(f->Query->SQL().Lines(), expected);
      Press(f->DBGrid1, Qt::Key_Escape);
      EXPECT_FALSE(f->IsModal());
    });
    EXPECT_TRUE(f->Open(kClientesCampos, 1, 2, 1, pgWordSearch).IsNull());
    EXPECT_FALSE(f->Query->Active());
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A second click on the same title keeps the ascending order, unlike TF_PesquisaGlobal, which
// switches direction. "ltda" leaves three of the five customers, and 50% CARNES LTDA sorts first
// because digits come before letters. Enter on that first row returns its code, 9002.
TEST_F(PesquisaCamposTest, TitleClicksOrderAscendingByTheClickedField) {
  auto* f = ui::Application::Instance().CreateForm<TF_PesquisaGlobal2>();
  modal.Expect([&](ui::Form&) {
    Type(f->Word_Search, "ltda");
    Press(f->Word_Search, Qt::Key_Return);
    for (int click = 0; click < 2; ++click) {
      ClickTitle(f->DBGrid1, 1);
      EXPECT_EQ(f->Query->SQL().Lines().back(), "ORDER BY \"RAZAO\"");
      std::vector<std::string> names;
      for (int r = 0; r < f->Query->RecordCount(); ++r)
        names.push_back(f->Query->RowValue(r, 1).AsString());
      EXPECT_EQ(names, (std::vector<std::string>{"50% CARNES LTDA", "ACOUGUE D'OESTE LTDA",
                                                 "EMPORIO :NOME LTDA"}));
    }
    Press(f->DBGrid1, Qt::Key_Return);  // "OK": the current row
  });
  EXPECT_EQ(f->Open(kClientesCampos, 1, 2, 1, pgWordSearch).AsInteger(), 9002);
}

// Opening the dialog already runs the statement, but acceptance waits for a search by the user.
// "acougue" finds one row and closes with 9001. "casa" finds two and stays open on the first,
// 9003, until Enter accepts it. "nada assim" finds none, so Enter gives Null.
TEST_F(PesquisaCamposTest, Variant5AcceptsASingleRowOfAUsersSearch) {
  auto* f = ui::Application::Instance().CreateForm<TF_PesquisaGlobal5>();
  struct Case {
    QString typed;
    Qt::Key key;
    bool closes;
    std::int64_t result;  // 0: Null
  };
  const std::vector<Case> cases = {
      {"acougue", Qt::Key_Return, true, 9001},  // one row: accepted at once
      {"50", Qt::Key_F3, true, 9002},           // F3 ("&Localizar") as well
      {"casa", Qt::Key_Return, false, 9003},    // two rows: open on the first
      {"nada assim", Qt::Key_Return, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    modal.Expect([&](ui::Form&) {
      EXPECT_EQ(f->Tag, 1);
      EXPECT_TRUE(Focused(f->Word_Search));
      f->Word_Search->clear();
      // The search button follows the text: disabled while the box is empty, enabled by the first
      // typed characters.
      EXPECT_FALSE(f->B_Localiza->isEnabled());
      Type(f->Word_Search, c.typed);
      EXPECT_TRUE(f->B_Localiza->isEnabled());
      Press(f->Word_Search, c.key);
      EXPECT_EQ(!f->IsModal(), c.closes);
      // After an automatic acceptance the dialog is no longer modal, so there is no grid left to
      // confirm in.
      if (c.closes) return;
      EXPECT_EQ(f->Query->RecNo(), c.result ? 1 : 0);
      Press(f->DBGrid1, Qt::Key_Return);  // "OK"
    });
    const core::Variant v =
        f->Open(kClientesCampos, 1, 2, 1, pgWordSearch, "CODIGO");  // "Iniciado"
    EXPECT_EQ(v.IsNull() ? 0 : v.AsInteger(), c.result);
  }
  EXPECT_TRUE(errors_.empty());
}

// The field numbers passed to Open count ROWID, so field 2 is CODIGO although it is the first
// entry the combo box shows. The order field " RAZAO " is trimmed and quoted. ROWID stays in the
// query and in the grid as hidden column 0, which is why the name is still read from column 2.
TEST_F(PesquisaCamposTest, Variant5OrderFieldAndRowidHidden) {
  auto* f = ui::Application::Instance().CreateForm<TF_PesquisaGlobal5>();
  const char* sql =
      "SELECT CGC \"ROWID\", Codigo_Empresa CODIGO, Razao_Social RAZAO FROM VORNA_FIS.Empresa";
  modal.Expect([&](ui::Form&) {
    EXPECT_EQ(f->Query->SQL().Lines().back(), "ORDER BY \"RAZAO\"");
    EXPECT_THAT(f->ComboBox1->Items(), ElementsAre("CODIGO", "RAZAO"));
    EXPECT_EQ(f->ComboBox1->Text(), "CODIGO");  // field 2, chosen before ROWID went
    ASSERT_EQ(f->DBGrid1->ColumnCount(), 3);
    EXPECT_TRUE(f->DBGrid1->isColumnHidden(0));
    EXPECT_FALSE(f->DBGrid1->isColumnHidden(1));
    EXPECT_EQ(f->Query->RowValue(0, 2).AsString(), "DISTRIBUIDORA DE CARNES SERRA AZUL LTDA");
    // Reopened by a search, ROWID stays hidden.
    f->ComboBox1->SetItemIndex(1);
    Press(f->Word_Search, Qt::Key_F3);
    EXPECT_EQ(f->Query->RecordCount(), 3);
    EXPECT_TRUE(f->DBGrid1->isColumnHidden(0));
    Press(f->DBGrid1, Qt::Key_Escape);
  });
  EXPECT_TRUE(f->Open(sql, 2, 2, 3, pgWordSearch, " RAZAO ").IsNull());
}

// Moves to the second row before accepting, so a dialog that returned the first row whatever the
// selection would fail.
TEST_F(PesquisaCamposTest, SingleStyleHidesTheSearch) {
  auto* f2 = ui::Application::Instance().CreateForm<TF_PesquisaGlobal2>();
  auto* f5 = ui::Application::Instance().CreateForm<TF_PesquisaGlobal5>();
  std::int64_t second = 0;
  modal.Expect([&](ui::Form&) {
    EXPECT_FALSE(f2->Panel1->isVisible());
    EXPECT_FALSE(f2->B_Pesquisa->isVisible());
    EXPECT_FALSE(f2->Pesquisar1->Enabled());
    f2->DBGrid1->setFocus();
    Press(f2->DBGrid1, Qt::Key_F3);  // disabled: the statement stays bare
    EXPECT_EQ(f2->Query->SQL().Count(), 5);
    Press(f2->DBGrid1, Qt::Key_Down);
    EXPECT_EQ(f2->Query->RecNo(), 2);
    // RecNo counts from 1 and RowValue from 0, so record 2 is read with index 1.
    second = f2->Query->RowValue(1, 0).AsInteger();
    Press(f2->DBGrid1, Qt::Key_Return);
  });
  EXPECT_EQ(f2->Open(kProdutos, 1, 1, 1, pgSingle).AsInteger(), second);
  modal.Expect([&](ui::Form&) {
    // Tag is 0 in this style and 1 when the word search is on, as the automatic acceptance test
    // expects.
    EXPECT_EQ(f5->Tag, 0);
    EXPECT_FALSE(f5->Panel1->isVisible());
    EXPECT_TRUE(Focused(f5->DBGrid1));
    Press(f5->DBGrid1, Qt::Key_Escape);
  });
  EXPECT_TRUE(f5->Open(kProdutos, 1, 1, 1, pgSingle, "").IsNull());
}

// A failing statement does not throw out of Open. The error goes to the application's exception
// handler, and the dialog shows with no fields to choose from. Opening reports one error and the
// user's search a second, and accepting without an open query returns Null.
TEST_F(PesquisaCamposTest, BadStatementIsReportedAndTheDialogStillShows) {
  auto* f = ui::Application::Instance().CreateForm<TF_PesquisaGlobal2>();
  modal.Expect([&](ui::Form&) {
    EXPECT_FALSE(f->Query->Active());
    EXPECT_EQ(f->ComboBox1->count(), 0);
    Press(f->Word_Search, Qt::Key_Return);  // a failing user search: reported, still open
    EXPECT_TRUE(f->IsModal());
    Press(f->DBGrid1, Qt::Key_Return);
  });
  EXPECT_TRUE(f->Open("SELECT Nada FROM VORNA_FIN.Cliente", 1, 1, 1, pgWordSearch).IsNull());
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_THAT(errors_[0], ::testing::HasSubstr("NADA"));
}

}  // namespace
}  // namespace vorna::module::testing_support
