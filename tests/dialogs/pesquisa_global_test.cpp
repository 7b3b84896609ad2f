// TF_PesquisaGlobal on the demo companies, customers and products: the search parameter for
// each mode (never the statement text), acceptance and GetResults, the keys, ordering by
// column titles with its "Erro no filtro!" fallback, and errors while the dialog shows.
#include <QHeaderView>
#include <QStandardItemModel>

#include "module/dialogs/U_PesquisaGlobal.h"
#include "tests/dialogs/pesquisa_fixture.h"

namespace vorna::module::testing_support {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;

// The base SetUp runs first so that the connection and the data module exist before the form is
// created. The form starts fresh for each test, but inside a test it is opened several times and
// keeps its radio button and its last accepted row.
class PesquisaGlobalTest : public PesquisaTest {
 protected:
  void SetUp() override {
    PesquisaTest::SetUp();
    f = ui::Application::Instance().CreateForm<TF_PesquisaGlobal>();
  }

  // Prepares the form and does not open it. SQL().Clear() matters because Add appends, and tests
  // that call Load in a loop would otherwise pile up statements. The radio buttons are left as
  // they are.
  void Load(const std::string& sql, int resultField, bool wordSearch) {
    f->Query->SQL().Clear();
    for (const std::string& line : db::Strings::SplitLines(sql)) f->Query->SQL().Add(line);
    f->ResultField = resultField;
    f->WordSearch = wordSearch;
  }

  // The statements write the parameter in lower case and it is looked up here in upper case, so
  // the name has to match without regard to case.
  std::string Param() const { return f->Query->ParamByName("WORDSEARCH").AsString(); }

  // field counts from 0 here and in Texts, while ResultField and GetResults count from 1. The code
  // that GetResults(2) returns for the companies is therefore Codes(1) in this fixture.
  std::vector<std::int64_t> Codes(int field) const {
    std::vector<std::int64_t> out;
    for (int r = 0; r < f->Query->RecordCount(); ++r)
      out.push_back(f->Query->RowValue(r, field).AsInteger());
    return out;
  }

  std::vector<std::string> Texts(int field) const {
    std::vector<std::string> out;
    for (int r = 0; r < f->Query->RecordCount(); ++r)
      out.push_back(f->Query->RowValue(r, field).AsString());
    return out;
  }

  void ClickTitle(int column) {
    QHeaderView* h = f->DBGrid1->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
  }

  TF_PesquisaGlobal* f = nullptr;
};

// codes lists the expected matches among the fixture's own customers. Matches from the demo's data
// are removed before the comparison.
struct SearchCase {
  const char* radio;
  QString typed;
  std::string param;
  std::vector<std::int64_t> codes;
};

// The mode places the wildcards: RadioButton1 on both sides, RadioButton2 after the text,
// RadioButton3 before it. The text is trimmed and raised to upper case first, so "  :nome ltda  "
// under RadioButton3 is bound as "%:NOME LTDA". Text that looks like SQL, such as ') OR 1=1 --,
// ends up inside the value and finds nothing.
TEST_F(PesquisaGlobalTest, TypedTextOnlyEverReachesTheBoundParameter) {
  const QString longText(10000, QLatin1Char('x'));
  const std::vector<SearchCase> cases = {
      {"RadioButton1", "d'oeste", "%D'OESTE%", {9001}},
      {"RadioButton2", "50%", "50%%", {9002}},
      {"RadioButton1", "casa_de", "%CASA_DE%", {9003, 9004}},  // '_' is LIKE's one character
      {"RadioButton3", "  :nome ltda  ", "%:NOME LTDA", {9005}},
      {"RadioButton1", "') OR 1=1 --", "%') OR 1=1 --%", {}},
      {"RadioButton2", longText, longText.toUpper().toStdString() + "%", {}},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.param.substr(0, 40));
    Load(kClientes, 1, true);
    // Taken before opening, so the comparison in the hook covers both the opening and the search.
    // Neither may rewrite the statement.
    const std::string statement = f->Query->SQL().Text();
    std::vector<std::int64_t> found;
    modal.Expect(
        [&](ui::Form&) {
          f->findChild<ui::RadioButton*>(c.radio)->setChecked(true);
          if (c.typed.size() > 100) {  // the long one: all but its last key at once
            f->Word_Search->setText(c.typed.left(c.typed.size() - 1));
            Type(f->Word_Search, c.typed.right(1));
          } else {
            Type(f->Word_Search, c.typed);
          }
          Press(f->Word_Search, Qt::Key_Return);  // "&Localizar": search, then the grid
          EXPECT_EQ(Param(), c.param);
          EXPECT_EQ(f->Query->SQL().Text(), statement);
          EXPECT_EQ(f->Query->ParamCount(), 1);
          EXPECT_TRUE(Focused(f->DBGrid1));
          // Copied while the dialog is still up, because the query is closed by the time Open
          // returns.
          found = Codes(0);
          Press(f->DBGrid1, Qt::Key_Escape);  // "Cancela"
          EXPECT_FALSE(f->IsModal());
        },
        "F_PesquisaGlobal");
    EXPECT_TRUE(f->Open().IsNull());
    // The demo's own customers may match too ("_" is LIKE's one character): ours are > 9000.
    std::erase_if(found, [](std::int64_t code) { return code < 9000; });
    EXPECT_THAT(found, UnorderedElementsAreArray(c.codes));
    EXPECT_FALSE(f->Query->Active());
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(PesquisaGlobalTest, FirstListIsTheEmptyPatternOfTheMode) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"RadioButton1", "%%"}, {"RadioButton2", "%"}, {"RadioButton3", "%"}};
  // Counted on the same connection the form uses, so the five customers inserted in the open
  // transaction are included on both sides.
  const std::int64_t all = Count("SELECT COUNT(*) FROM VORNA_FIN.CLIENTE");
  for (const auto& [radio, expected] : cases) {
    const std::string& param = expected;  // clang before 16 captures no structured binding
    // The mode is chosen before the dialog opens, since the first list is already fetched with a
    // bound pattern. An empty box in the first mode gives "%%", one wildcard for each side, and
    // the other two give a single "%".
    f->findChild<ui::RadioButton*>(radio)->setChecked(true);
    Load(kClientes, 1, true);
    modal.Expect([&](ui::Form&) {
      EXPECT_EQ(Param(), param);
      EXPECT_EQ(f->Query->RecordCount(), all);
      EXPECT_TRUE(f->Panel1->isVisible());
      EXPECT_TRUE(Focused(f->Word_Search));
      EXPECT_TRUE(f->Pesquisar1->Enabled());
      Press(f->Word_Search, Qt::Key_Return);
      Press(f->DBGrid1, Qt::Key_Escape);
    });
    f->Open();
  }
}

// Runs several openings on one form, and their order matters: the cancel is checked against the
// row accepted just before it. The company lookup returns its second field, so Open gives 2, and
// GetResults then reads any field of that row. Field 3 throws because the row has two.
TEST_F(PesquisaGlobalTest, AcceptKeepsTheRowAndCancelKeepsTheLastAccepted) {
  Load(kEmpresas, 2, true);
  EXPECT_TRUE(f->GetResults(1).IsNull());  // nothing accepted yet
  modal.Expect([&](ui::Form&) {
    Type(f->Word_Search, "serra");
    Press(f->Word_Search, Qt::Key_Return);
    ASSERT_EQ(f->Query->RecordCount(), 1);
    Press(f->DBGrid1, Qt::Key_Return);  // "OK"
  });
  EXPECT_EQ(f->Open().AsInteger(), 2);
  EXPECT_EQ(f->GetResults(1).AsString(), "DISTRIBUIDORA DE CARNES SERRA AZUL LTDA");
  EXPECT_EQ(f->GetResults(2).AsInteger(), 2);
  EXPECT_THROW(f->GetResults(3), core::Exception);

  // Cancelled after another search: Null, and the previous row stays.
  modal.Expect([&](ui::Form&) {
    EXPECT_EQ(f->Word_Search->text(), "");  // emptied on show
    Type(f->Word_Search, "selmuro");
    // The focus moves to the grid first so that F3 is handled from there, with the text still
    // waiting in the search box. The bound "%SELMURO%" shows that the search ran.
    f->DBGrid1->setFocus();
    Press(f->DBGrid1, Qt::Key_F3);  // "&Pesquisar" of the grid's menu
    EXPECT_EQ(Param(), "%SELMURO%");
    Press(f->DBGrid1, Qt::Key_Escape);
  });
  EXPECT_TRUE(f->Open().IsNull());
  EXPECT_EQ(f->GetResults(2).AsInteger(), 2);

  // A double click accepts; the customer lookup returns field 1.
  Load(kClientes, 1, true);
  modal.Expect([&](ui::Form&) {
    Type(f->Word_Search, "50%");
    Press(f->Word_Search, Qt::Key_Return);
    // visualRect gives viewport coordinates, so the double click is sent to the grid's viewport.
    // The cell is in the name column, yet Open returns the code, because the result depends on
    // ResultField and not on the cell that was hit.
    const QRect cell = f->DBGrid1->visualRect(f->DBGrid1->model()->index(0, 1));
    QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, cell.center());
  });
  EXPECT_EQ(f->Open().AsInteger(), 9002);
  EXPECT_EQ(f->GetResults(2).AsString(), "50% CARNES LTDA");

  // Accepting an empty result gives Null.
  modal.Expect([&](ui::Form&) {
    Type(f->Word_Search, "nenhuma empresa assim");
    Press(f->Word_Search, Qt::Key_Return);
    Press(f->DBGrid1, Qt::Key_Return);
  });
  EXPECT_TRUE(f->Open().IsNull());
}

// The lookup has two fields and the third is asked for. Nothing fails until the row is accepted,
// and then the exception reaches the caller of Open instead of the application's handler. The
// query must be closed on this path too.
TEST_F(PesquisaGlobalTest, ResultFieldBeyondTheFieldsThrowsOutOfOpen) {
  Load(kEmpresas, 3, true);
  modal.Expect([&](ui::Form&) {
    Press(f->Word_Search, Qt::Key_Return);
    Press(f->DBGrid1, Qt::Key_Return);
  });
  EXPECT_ANY_THROW(f->Open());
  EXPECT_FALSE(f->Query->Active());
}

// Ordering wraps the caller's statement in a derived table and puts ORDER BY after it. The first
// click on a title sorts ascending, another on the same title reverses it, and a click on a
// different title starts ascending again. Each click must wrap the original text and not the
// already wrapped one, or the statement would grow.
TEST_F(PesquisaGlobalTest, TitleClicksOrderAndKeepTheBoundValue) {
  // Each step: the column clicked and the end of the statement.
  struct Step {
    int column;
    std::string tail;
  };
  const std::vector<Step> steps = {
      {0, "ORDER BY \"Razão Social\" ASC /* ORDER ASC */"},
      {0, "ORDER BY \"Razão Social\" DESC /* ORDER DESC */"},
      {0, "ORDER BY \"Razão Social\" ASC /* ORDER ASC */"},
      {1, "ORDER BY \"Código\" ASC /* ORDER ASC */"},
      {1, "ORDER BY \"Código\" DESC /* ORDER DESC */"},
  };
  Load(kEmpresas, 2, true);
  modal.Expect([&](ui::Form&) {
    Type(f->Word_Search, "ltda");
    Press(f->Word_Search, Qt::Key_Return);
    const std::string caller = f->Query->SQL().Text();
    // Kept as the reference set: sorting may change the order of these rows but not add or lose
    // one, and the bound pattern has to stay in force.
    const std::vector<std::int64_t> rows = Codes(1);
    ASSERT_EQ(rows.size(), 2u);  // LIKE tells case: "Ltda" is not "LTDA"
    for (const Step& s : steps) {
      ClickTitle(s.column);
      const std::string text = f->Query->SQL().Text();
      // The caller's statement once, whole, whatever the number of clicks.
      EXPECT_EQ(text.rfind("SELECT * FROM (\r\n" + caller + ") X\r\n", 0), 0u) << text;
      // The statement text ends with a line break of two characters, so the tail is cut from just
      // before it.
      EXPECT_EQ(text.substr(text.size() - s.tail.size() - 2, s.tail.size()), s.tail);
      EXPECT_EQ(Param(), "%LTDA%");
      std::vector<std::int64_t> codes = Codes(1);
      std::vector<std::string> names = Texts(0);
      EXPECT_THAT(codes, UnorderedElementsAreArray(rows));
      const bool desc = s.tail.find("DESC") != std::string::npos;
      if (s.column == 1)
        EXPECT_TRUE(desc ? std::is_sorted(codes.rbegin(), codes.rend())
                         : std::is_sorted(codes.begin(), codes.end()));
      else
        EXPECT_TRUE(desc ? std::is_sorted(names.rbegin(), names.rend())
                         : std::is_sorted(names.begin(), names.end()));
    }
    Press(f->DBGrid1, Qt::Key_Escape);
  });
  f->Open();
  EXPECT_TRUE(errors_.empty());
}

// The caller's condition holds after a title click wherever it stands in the statement: after
// an ORDER BY of a derived table, or with a "where" inside a literal before it.
TEST_F(PesquisaGlobalTest, TitleClickKeepsTheCallersCondition) {
  const struct {
    const char* sql;
    int column;  // the code column
  } cases[] = {
      {"SELECT * FROM (SELECT Codigo_Cliente \"Codigo\", Razao_Social \"Razão Social\"\n"
       "                 FROM VORNA_FIN.Cliente ORDER BY Razao_Social)\n"
       " WHERE \"Codigo\" >= 9001 AND \"Razão Social\" like :wordsearch",
       0},
      {"SELECT 'somewhere' \"Onde\", Razao_Social \"Razão Social\", Codigo_Cliente \"Codigo\"\n"
       "  FROM VORNA_FIN.Cliente\n"
       " WHERE Codigo_Cliente >= 9001 AND Razao_Social like :wordsearch ORDER BY 2",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    Load(c.sql, 1, true);
    modal.Expect([&](ui::Form&) {
      Type(f->Word_Search, "ltda");
      Press(f->Word_Search, Qt::Key_Return);
      ASSERT_EQ(Codes(c.column), (std::vector<std::int64_t>{9002, 9001, 9005}));
      ClickTitle(c.column);
      EXPECT_EQ(Codes(c.column), (std::vector<std::int64_t>{9001, 9002, 9005}));
      ClickTitle(c.column);
      EXPECT_EQ(Codes(c.column), (std::vector<std::int64_t>{9005, 9002, 9001}));
      ClickTitle(1);
      EXPECT_EQ(Codes(c.column), (std::vector<std::int64_t>{9002, 9001, 9005}));
      EXPECT_EQ(Param(), "%LTDA%");
      Press(f->DBGrid1, Qt::Key_Escape);
    });
    f->Open();
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(PesquisaGlobalTest, TitleClickThatBreaksTheStatementRestoresIt) {
  // FOR UPDATE ends a statement, never a derived table: the ordered statement is refused.
  Load(
      "SELECT Razao_Social \"Razão Social\", Codigo_Empresa \"Código\" FROM VORNA_FIS.Empresa\n"
      "WHERE Razao_Social like :wordsearch FOR UPDATE",
      1, true);
  // The answer is queued before the dialog opens, because the message box appears during the title
  // click and has to be answered from within it.
  dialogs.AnswerMessage(ui::IDOK);
  modal.Expect([&](ui::Form&) {
    Type(f->Word_Search, "serra");
    Press(f->Word_Search, Qt::Key_Return);
    const std::string before = f->Query->SQL().Text();
    ClickTitle(0);
    ASSERT_EQ(dialogs.ShownDialogs().size(), 1u);
    EXPECT_EQ(dialogs.ShownDialogs()[0].text, "Erro no filtro!");
    EXPECT_EQ(dialogs.ShownDialogs()[0].flags, ui::MB_ICONERROR | ui::MB_OK);
    // The fallback has to restore more than the text: the value is bound again and the query
    // reopened, so the user still sees the one row found before the click.
    EXPECT_EQ(f->Query->SQL().Text(), before);
    EXPECT_EQ(Param(), "%SERRA%");
    EXPECT_TRUE(f->Query->Active());
    EXPECT_EQ(f->Query->RecordCount(), 1);
    Press(f->DBGrid1, Qt::Key_Escape);
  });
  f->Open();
  EXPECT_TRUE(errors_.empty()) << "the fallback ends silently";
}

// Covers a list without search, a search whose statement has no parameter to bind, and a statement
// that cannot be opened. In the two failing cases the dialog still shows with the query closed,
// one error reaches the handler, and Esc returns Null. The statement is left untouched in all
// three.
TEST_F(PesquisaGlobalTest, WithoutWordSearchAndWithErrorsWhileShowing) {
  struct Case {
    const char* sql;
    bool wordSearch;
    bool opens;
    const char* error;
  };
  const std::vector<Case> cases = {
      {kProdutos, false, true, ""},
      {kProdutos, true, false, "WordSearch"},  // no :wordsearch to bind
      {"SELECT Nada FROM VORNA_FIN.Cliente WHERE Razao_Social like :wordsearch", true, false,
       "NADA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    // The cases share one fixture, so reports from the previous case must go before the errors of
    // this one are counted.
    errors_.clear();
    Load(c.sql, 1, c.wordSearch);
    const std::string statement = f->Query->SQL().Text();
    modal.Expect([&](ui::Form&) {
      EXPECT_EQ(f->Panel1->isVisible(), c.wordSearch);
      EXPECT_EQ(f->Pesquisar1->Enabled(), c.wordSearch);
      EXPECT_EQ(f->Query->Active(), c.opens);
      if (c.opens) {
        EXPECT_EQ(f->Query->RecordCount(), Count("SELECT COUNT(*) FROM VORNA_VEN.PRODUTO"));
        Press(f->DBGrid1, Qt::Key_F3);  // disabled: nothing
      }
      Press(f->DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(f->Open().IsNull());
    EXPECT_EQ(f->Query->SQL().Text(), statement);
    if (*c.error) {
      ASSERT_EQ(errors_.size(), 1u);
      EXPECT_THAT(errors_[0], HasSubstr(c.error));
    } else {
      EXPECT_TRUE(errors_.empty());
    }
  }
}

// Columns are sized so that the widest of their first rows fits, whatever its letters:
// kerned pairs, ligatures, accents and text beyond Latin-1.
class AjustaColunasTest : public vorna::testing::UiTest {};

// Works on a plain model and table, without the database. The last row is deliberately short, so a
// width taken from that row alone would be too small for the names above it.
TEST_F(AjustaColunasTest, WidestTextOfTheFirstRowsFits) {
  QStandardItemModel model(0, 2);
  model.setHorizontalHeaderLabels({"Código", "Razão Social"});
  const QStringList names = {"AVATAR TOTAL WAVE", "EMPÓRIO AÇOUGUE FIFI ﬃ LTDA", "Ωμέγα € 商店",
                             "iiiiiiiiiiiiiiii", "WWWWWWWWWWWWWW"};
  for (int r = 0; r < names.size(); ++r)
    model.appendRow({new QStandardItem(QString::number(100000 + r)), new QStandardItem(names[r])});
  model.appendRow({new QStandardItem("1"), new QStandardItem("")});
  QTableView grid;
  grid.setModel(&model);
  AjustaColunas(&grid);
  // Measured with the grid's own font, as widths in another font would say nothing about what fits
  // in its cells.
  const QFontMetrics fm(grid.font());
  int widest = 0;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    // Each name needs its full advance plus 8 pixels. The whole string is measured at once,
    // because kerning and ligatures make it differ from the sum of its letters.
    EXPECT_GE(grid.columnWidth(1), fm.horizontalAdvance(name) + 8);
    widest = std::max(widest, fm.horizontalAdvance(name));
  }
  // The upper bound stops an oversized column from passing. If the widest name took 200 pixels,
  // the column would have to be at least 208 and less than 240 wide.
  EXPECT_LT(grid.columnWidth(1), widest + 40);
  EXPECT_GE(grid.columnWidth(0), fm.horizontalAdvance("100004") + 8);
}

}  // namespace
}  // namespace vorna::module::testing_support
