// TF_PesquisaGlobal5Report on the demo customers and products: the search at show time that
// never accepts, the active/inactive filter, multiple selection through "SEL", row colours,
// the parameter record's resets and failures inside Open.
#include <QHeaderView>

#include "module/dialogs/U_PesquisaGlobal5Report.h"
#include "tests/dialogs/pesquisa_fixture.h"

namespace vorna::module::testing_support {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The Ativo column is enough to bring up the active/inactive panel, as no test using this
// statement sets nomeCampoAtivo. Codes above 9000 give five customers, 9001 to 9005, of which 9004
// is the inactive one.
const char* kClientesAtivos =
    "SELECT Codigo_Cliente CODIGO, Razao_Social RAZAO, Ativo FROM VORNA_FIN.Cliente "
    "WHERE Codigo_Cliente > 9000 ORDER BY Codigo_Cliente";
// SEL is the mark column and starts at 0 in all rows. There is no Ativo column here, so the filter
// panel stays hidden and 9004 is listed with the others.
const char* kClientesSel =
    "SELECT 0 SEL, Codigo_Cliente CODIGO, Razao_Social RAZAO FROM VORNA_FIN.Cliente "
    "WHERE Codigo_Cliente > 9000 ORDER BY Codigo_Cliente";

class PesquisaReportTest : public PesquisaTest {
 protected:
  void SetUp() override {
    PesquisaTest::SetUp();
    f = ui::Application::Instance().CreateForm<TF_PesquisaGlobal5Report>();
  }

  // Reads CODIGO by row number from the open query. The statement must return a field of that
  // name, because FindField's result is dereferenced at once.
  std::vector<std::int64_t> Codes() const {
    std::vector<std::int64_t> out;
    const int col = f->Query->FindField("CODIGO")->Index();
    for (int r = 0; r < f->Query->RecordCount(); ++r)
      out.push_back(f->Query->RowValue(r, col).AsInteger());
    return out;
  }

  // The state Open leaves behind however it ends, so one lookup's settings do not reach the next.
  // That is why the tests fill the record again before each further Open. Field 2 and operator 3
  // are what the first test sees as "RAZAO" and "Contendo".
  static void ExpectDefaults(const TParametrosPesquisa& p) {
    EXPECT_EQ(p.Sql, "");
    EXPECT_EQ(p.ResultField, 1);
    EXPECT_EQ(p.DefaultField, 2);
    EXPECT_EQ(p.DefaultOperator, 3);
    EXPECT_EQ(p.nomeCampoAtivo, "");
    EXPECT_EQ(p.Style, pgWordSearch);
    EXPECT_FALSE(p.utilizaMultiplasSelecao);
  }

  // Column 0 holds the mark box. The click goes to the viewport because visualRect answers in
  // viewport coordinates, and the row has to be scrolled into view for that rectangle to be valid.
  void ClickCheck(int row) {
    QTableView* v = f->cxGrid1DBTableView1;
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(v->model()->index(row, 0)).center());
  }

  TF_PesquisaGlobal5Report* f = nullptr;
};

TEST_F(PesquisaReportTest, ShowTimeSearchNeverAcceptsAndTheUsersDoes) {
  f->parametrosPesquisa.Sql = kClientesAtivos;
  f->Word_Search->setText("acougue");  // kept from an earlier lookup
  // The driver runs inside Open while the form is modal, so it has to be queued before Open is
  // called.
  modal.Expect([&](ui::Form&) {
    EXPECT_TRUE(f->IsModal());
    // One row already matches at show time and the form is still up. The F3 at the end repeats the
    // search as the user's own, and that time the single row is accepted.
    EXPECT_THAT(Codes(), ElementsAre(9001));
    EXPECT_TRUE(Focused(f->Word_Search));
    EXPECT_EQ(f->Word_Search->selectedText(), "acougue");
    EXPECT_EQ(f->ComboBox1->Text(), "RAZAO");
    EXPECT_EQ(f->ComboBox2->Text(), "Contendo");
    // The caller's statement, one line here, sits between these two lines as derived table T,
    // which lets the dialog add its own conditions after it.
    EXPECT_EQ(f->Query->SQL()[0], "SELECT T.*  FROM (");
    EXPECT_EQ(f->Query->SQL()[2], ") T ");
    Press(f->Word_Search, Qt::Key_F3);  // the same search, by the user
  });
  auto list = f->Open();
  ASSERT_NE(list, nullptr);
  EXPECT_THAT(*list, ElementsAre("9001"));  // field 1, counted from 1
  ExpectDefaults(f->parametrosPesquisa);
  // Open closes the query before returning, so rows and SQL text have to be checked in the driver.
  EXPECT_FALSE(f->Query->Active());
}

TEST_F(PesquisaReportTest, ActiveFilterFromTheStatement) {
  struct Step {
    const char* box;  // the check box clicked
    std::string lastLine;
    std::vector<std::int64_t> codes;
  };
  f->parametrosPesquisa.Sql = kClientesAtivos;
  f->parametrosPesquisa.DefaultField = 2;
  f->Word_Search->setText("");
  modal.Expect([&](ui::Form&) {
    EXPECT_TRUE(f->pnlAtivo->isVisible());
    EXPECT_TRUE(f->chkAtivos->isChecked());
    EXPECT_FALSE(f->chkInativos->isChecked());
    // Ativo is left out of the searchable fields, since the two check boxes govern it.
    EXPECT_THAT(f->ComboBox1->Items(), ElementsAre("CODIGO", "RAZAO"));
    EXPECT_EQ(f->Query->SQL().Lines().back(), " AND ATIVO = 1 ");
    EXPECT_THAT(Codes(), ElementsAre(9001, 9002, 9003, 9005));
    // A click on a box runs the query again at once. With both ticked the filter line turns blank
    // and 9004 joins the list; five rows are too many to accept, so the dialog stays open.
    QTest::mouseClick(f->chkInativos, Qt::LeftButton);  // both
    EXPECT_EQ(f->Query->SQL().Lines().back(), "");
    EXPECT_THAT(Codes(), ElementsAre(9001, 9002, 9003, 9004, 9005));
    QTest::mouseClick(f->chkAtivos, Qt::LeftButton);  // inactive only: one row, accepted
  });
  auto list = f->Open();
  ASSERT_NE(list, nullptr);
  EXPECT_THAT(*list, ElementsAre("9004"));

  // Neither box: the message, and nothing runs.
  f->parametrosPesquisa.Sql = kClientesAtivos;
  // The answer is queued first because the message box opens and closes within the click below.
  dialogs.AnswerMessage(ui::IDOK);
  modal.Expect([&](ui::Form&) {
    const std::vector<std::string> before = f->Query->SQL().Lines();
    // Open starts again with the active box alone ticked, although the previous lookup ended with
    // just the inactive one. One click therefore leaves neither.
    QTest::mouseClick(f->chkAtivos, Qt::LeftButton);
    ASSERT_EQ(dialogs.ShownDialogs().size(), 1u);
    EXPECT_EQ(dialogs.ShownDialogs()[0].text,
              "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
    EXPECT_EQ(dialogs.ShownDialogs()[0].flags, ui::MB_ICONINFORMATION | ui::MB_OK);
    EXPECT_EQ(f->Query->SQL().Lines(), before);
    Press(f->Word_Search, Qt::Key_Escape);
    EXPECT_FALSE(f->IsModal());
  });
  // Null means cancelled. Pressing OK with nothing marked gives an empty list instead, as
  // MultipleSelection shows.
  EXPECT_EQ(f->Open(), nullptr);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PesquisaReportTest, RowColours) {
  f->parametrosPesquisa.Sql = kClientesAtivos;
  f->Word_Search->setText("");
  modal.Expect([&](ui::Form&) {
    QTest::mouseClick(f->chkInativos, Qt::LeftButton);
    ASSERT_EQ(f->Query->RecordCount(), 5);
    // Calls the draw handler directly on a canvas of its own, so the colours can be compared
    // without painting. The pair is font colour, then background.
    auto draw = [&](int row, bool selected) {
      ui::CellCanvas canvas;
      canvas.brush = Qt::white;
      ui::CellViewInfo info;
      info.view = f->cxGrid1DBTableView1;
      info.row = row;
      info.column = 1;
      info.selected = selected;
      bool done = false;
      f->cxGrid1DBTableView1CustomDrawCell(canvas, info, done);
      return std::make_pair(canvas.fontColor, canvas.brush);
    };
    EXPECT_EQ(draw(0, false), std::make_pair(QColor(Qt::black), QColor(Qt::white)));
    EXPECT_EQ(draw(3, false), std::make_pair(QColor(Qt::red), QColor(Qt::white)));  // 9004
    // Selection wins over the red of an inactive row, which would be hard to read on the dark
    // blue.
    EXPECT_EQ(draw(3, true), std::make_pair(QColor(Qt::white), QColor(10, 36, 106)));
    Press(f->Word_Search, Qt::Key_Escape);
  });
  EXPECT_EQ(f->Open(), nullptr);
}

TEST_F(PesquisaReportTest, MultipleSelection) {
  // One way of marking rows, run on a freshly opened dialog, and the codes OK must then return, in
  // row order.
  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<QString> result;
  };
  const std::vector<Case> cases = {
      {"all", [&] { f->b_SelecionarTodos->click(); }, {"9001", "9002", "9003", "9004", "9005"}},
      {"all then invert",
       [&] {
         f->b_SelecionarTodos->click();
         f->b_InverterSelecao->click();
         // Marking walks through the rows and must restore the current one. Row 2 was focused,
         // counted from 0, which is record 3 counted from 1.
         EXPECT_EQ(f->Query->RecNo(), 3);  // back on the row it was on
       },
       {}},
      {"two clicks on the boxes",
       [&] {
         ClickCheck(1);
         ClickCheck(3);
       },
       {"9002", "9004"}},
      {"invert after one",
       [&] {
         ClickCheck(0);
         f->b_InverterSelecao->click();
       },
       {"9002", "9003", "9004", "9005"}},
      {"all then none",
       [&] {
         f->b_SelecionarTodos->click();
         f->b_DesmarcarTodos->click();
       },
       {}},
  };
  const std::int64_t before = Count("SELECT COUNT(*) FROM VORNA_FIN.CLIENTE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled on each turn because the previous Open reset the record.
    f->parametrosPesquisa.Sql = kClientesSel;
    // With multiple selection the count starts at 0, so 1 steps over SEL. In single selection it
    // starts at 1, and the same number means the first field.
    f->parametrosPesquisa.ResultField = 1;  // from 0: CODIGO
    f->parametrosPesquisa.utilizaMultiplasSelecao = true;
    f->Word_Search->setText("");
    modal.Expect([&](ui::Form&) {
      EXPECT_TRUE(f->pnlMultiplasSelecao->isVisible());
      EXPECT_TRUE(f->grdColunSelecionado->Visible());
      EXPECT_EQ(f->grdColunSelecionado->Caption(), "");
      EXPECT_FALSE(f->pnlAtivo->isVisible());
      // SEL is not offered as a search field.
      EXPECT_THAT(f->ComboBox1->Items(), ElementsAre("CODIGO", "RAZAO"));
      ASSERT_EQ(f->Query->RecordCount(), 5);
      f->cxGrid1DBTableView1->SetFocusedRow(2);
      c.act();
      f->B_OK->click();
    });
    auto list = f->Open();
    ASSERT_NE(list, nullptr);
    EXPECT_THAT(*list, ElementsAreArray(c.result));
  }
  // The marks stayed in the local result.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA_FIN.CLIENTE"), before);

  // A double click marks its row and accepts; a single row is returned unmarked.
  f->parametrosPesquisa.Sql = kClientesSel;
  f->parametrosPesquisa.utilizaMultiplasSelecao = true;
  modal.Expect([&](ui::Form&) {
    ClickCheck(0);
    QTableView* v = f->cxGrid1DBTableView1;
    // Column 2 keeps the double click off the mark box in column 0. Row 4 is 9005, which joins the
    // 9001 marked by the single click.
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {},
                       v->visualRect(v->model()->index(4, 2)).center());
  });
  auto list = f->Open();
  ASSERT_NE(list, nullptr);
  EXPECT_THAT(*list, ElementsAre("9001", "9005"));  // field 1 after "SEL"

  f->parametrosPesquisa.Sql = kClientesSel;
  f->parametrosPesquisa.utilizaMultiplasSelecao = true;
  modal.Expect([&](ui::Form&) {
    // The user's search leaves one row, 9002, and it is returned although its box is empty. With
    // several rows listed, unmarked ones are left out.
    f->Word_Search->clear();
    Type(f->Word_Search, "50%");
    Press(f->Word_Search, Qt::Key_Return);  // one row: accepted, not marked
  });
  list = f->Open();
  ASSERT_NE(list, nullptr);
  EXPECT_THAT(*list, ElementsAre("9002"));
}

TEST_F(PesquisaReportTest, CancelAndFailuresResetTheParameters) {
  // The field shows says whether the form gets as far as the screen; error is a fragment of the
  // expected message, or empty when none should be reported.
  struct Case {
    const char* name;
    std::string sql;
    bool shows;
    const char* error;
  };
  // SEL, A and B to K make twelve fields, which Open refuses before showing the form.
  const std::vector<Case> cases = {
      {"cancelled",
       "SELECT Codigo_Produto \"Código\", Descricao \"Descrição\", Ativo FROM VORNA_VEN.Produto",
       true, ""},
      {"twelve fields",
       "SELECT 0 SEL, Codigo_Produto A, 1 B, 2 C, 3 D, 4 E, 5 F, 6 G, 7 H, 8 I, 9 J, 10 K "
       "FROM VORNA_VEN.Produto",
       false, "mais campos"},
      {"rejected statement", "SELECT Nada FROM VORNA_VEN.Produto", false, "NADA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    f->parametrosPesquisa.Sql = QString::fromStdString(c.sql);
    // From here on the values differ from the defaults, so a field that Open failed to reset would
    // show up in ExpectDefaults. Style is not varied.
    f->parametrosPesquisa.ResultField = 2;
    f->parametrosPesquisa.DefaultField = 1;
    f->parametrosPesquisa.DefaultOperator = 1;
    f->parametrosPesquisa.nomeCampoAtivo = "ATIVO";
    f->parametrosPesquisa.utilizaMultiplasSelecao = true;
    // The two failing cases never show the form, so no driver is queued for them.
    if (c.shows) modal.Expect([&](ui::Form&) { Press(f->Word_Search, Qt::Key_Escape); });
    // A failure inside Open does not reach the caller as an exception: it is reported once in
    // errors_ and the result is null, the same as after a cancel.
    EXPECT_EQ(f->Open(), nullptr);
    ExpectDefaults(f->parametrosPesquisa);
    EXPECT_FALSE(f->Query->Active());
    if (*c.error) {
      ASSERT_EQ(errors_.size(), 1u);
      EXPECT_THAT(errors_[0], HasSubstr(c.error));
    } else {
      EXPECT_THAT(errors_, IsEmpty());
    }
  }
}

TEST_F(PesquisaReportTest, SingleSelectionReturnsTheCurrentRowsField) {
  f->parametrosPesquisa.Sql = kProdutos;
  f->parametrosPesquisa.ResultField = 2;
  f->parametrosPesquisa.DefaultField = 2;
  f->Word_Search->setText("");
  QString expected;
  modal.Expect([&](ui::Form&) {
    EXPECT_FALSE(f->grdColunSelecionado->Visible());
    EXPECT_FALSE(f->pnlMultiplasSelecao->isVisible());
    EXPECT_FALSE(f->pnlAtivo->isVisible());
    // Coluna counts from 1. This statement uses columns 1 to 3, and the fourth exists but is
    // hidden.
    EXPECT_EQ(f->Coluna(1)->FieldName(), "Código");
    EXPECT_TRUE(f->Coluna(3)->Visible());
    EXPECT_FALSE(f->Coluna(4)->Visible());
    // More than two rows guarantee that the Down key has somewhere to go, so the result comes from
    // the current row and not simply the first.
    ASSERT_GT(f->Query->RecordCount(), 2);
    f->cxGrid1DBTableView1->setFocus();
    Press(f->cxGrid1DBTableView1, Qt::Key_Down);
    // Read before Return is pressed, because accepting ends Open and closes the query.
    expected = QString::fromStdString(f->Query->FieldByName("Descrição").AsString());
    Press(f->cxGrid1DBTableView1, Qt::Key_Return);  // "OK" of the form's menu
  });
  auto list = f->Open();
  ASSERT_NE(list, nullptr);
  EXPECT_THAT(*list, ElementsAre(expected));
}

}  // namespace
}  // namespace vorna::module::testing_support
