// Data-aware controls over a real query: a table view and a classic grid on a data source
// follow opening, scrolling and closing, the current row moves the query, display formats
// show, and a data-aware text follows the current record.
#include <QHeaderView>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/sql/connection.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_text.h"
#include "platform/ui/form.h"
#include "platform/ui/table_view.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::ui {
namespace {

using vorna::testing::ShowActive;
using vorna::testing::UiTest;

// The fixture wires the whole chain that the tests drive: an in-memory connection, a named
// database holding its handle, a query that finds the database by that name, and a data source
// that passes the query on to controls. Each test puts a grid, table view or text on the form,
// binds it to the source, then opens, moves or closes the query and reads back what the control
// shows. Movement is checked both ways, since a control that changes its row must also move the
// query. The query starts closed, so controls are bound before any field or row exists.
class DataAwareTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    conn = sql::Connection::Open(":memory:");
    conn->ExecuteScript(
        "CREATE TABLE VORNA.NOTA (NOTA_SAIDA NUMBER(10), SITUACAO VARCHAR2(1), "
        "VALOR_TOTAL NUMBER(12,2), DATA_EMISSAO DATE);\n"
        "INSERT INTO VORNA.NOTA VALUES (101, 'I', 1500, TO_DATE('01/02/2024', 'DD/MM/YYYY'));\n"
        "INSERT INTO VORNA.NOTA VALUES (102, 'C', 20.5, TO_DATE('02/02/2024', 'DD/MM/YYYY'));\n"
        "INSERT INTO VORNA.NOTA VALUES (103, 'R', 1234567.89, NULL);\n");
    database = std::make_unique<db::Database>();
    database->SetDatabaseName("Data_Base");
    // The database gets a raw pointer, and the fixture's shared pointer keeps the connection alive
    // behind it.
    database->SetHandle(conn.get());
    form = std::make_unique<Form>();
    form->SetClientSize(500, 300);
    query = new db::Query(form.get());
    // This must match the name given to the database above, because the name is all that ties the
    // query to it here.
    query->SetDatabaseName("Data_Base");
    query->SQL().SetText(
        "SELECT NOTA_SAIDA, SITUACAO, VALOR_TOTAL, DATA_EMISSAO FROM VORNA.NOTA ORDER BY 1");
    // The format is set after opening because the field is looked up by name in the opened result.
    // A query without VALOR_TOTAL has to clear this handler first.
    query->AfterOpen = [](db::Query& q) {
      q.FieldByName("VALOR_TOTAL").SetDisplayFormat("#,###,###,##0.00");
    };
    source = new db::DataSource(form.get());
    source->SetDataSet(query);
  }
  void TearDown() override {
    // The order is the reverse of the dependencies: the form takes the controls, query and source
    // with it, then the database goes, and last the connection whose handle the database holds.
    form.reset();
    database.reset();
    conn.reset();
    UiTest::TearDown();
  }
  std::shared_ptr<sql::Connection> conn;
  std::unique_ptr<db::Database> database;
  std::unique_ptr<Form> form;
  db::Query* query = nullptr;
  db::DataSource* source = nullptr;
};

TEST_F(DataAwareTest, TableViewFollowsTheQuery) {
  auto* view = new TableView(form.get(), "cxGrid1DBTableView1");
  view->setGeometry(0, 0, 500, 200);
  TableColumn* nota = view->CreateColumn("Column1");
  nota->SetFieldName("NOTA_SAIDA");
  TableColumn* valor = view->CreateColumn("Column2");
  valor->SetFieldName("VALOR_TOTAL");
  TableColumn* data = view->CreateColumn("Column3");
  data->SetFieldName("DATA_EMISSAO");
  view->SetDataSource(source);
  EXPECT_EQ(view->RowCount(), 0);  // closed
  query->Open();
  ASSERT_EQ(view->RowCount(), 3);
  // The mask uses the comma for thousands and the period for decimals, while the output uses the
  // module's own separators, so 1234567.89 shows as 1.234.567,89.
  EXPECT_EQ(view->DisplayText(2, 1), "1.234.567,89");
  EXPECT_EQ(view->DisplayText(0, 2), "01/02/2024");
  // A NULL date shows as empty text, not as a zero date.
  EXPECT_EQ(view->DisplayText(2, 2), "");
  EXPECT_EQ(valor->ContentAlignment(), Alignment::Right);
  query->Last();
  // FocusedRow counts from 0 and RecNo from 1: the last of three records is row 2, and focusing
  // row 1 below makes RecNo 2, which is note 102.
  EXPECT_EQ(view->FocusedRow(), 2);
  view->SetFocusedRow(1);
  EXPECT_EQ(query->RecNo(), 2);
  EXPECT_EQ(query->FieldByName("NOTA_SAIDA").AsInteger(), 102);
  query->Close();
  EXPECT_EQ(view->RowCount(), 0);
}

TEST_F(DataAwareTest, ClassicGridAndDataAwareTextFollowTheCurrentRecord) {
  auto* grid = new DBGrid(form.get(), "DBGrid1");
  grid->setGeometry(0, 0, 400, 150);
  grid->SetDataSource(source);
  auto* text = new DBText(form.get(), "DBText1");
  text->setGeometry(0, 160, 200, 20);
  text->SetDataSource(source);
  // The field name is given in lower case on purpose, as the lookup ignores case.
  text->SetDataField("valor_total");
  query->Open();
  EXPECT_EQ(grid->ColumnCount(), 4);  // default columns
  EXPECT_EQ(text->text(), "1.500,00");
  // Moving the grid's current cell moves the query, and the query in turn updates the text,
  // although grid and text know nothing of each other.
  grid->setCurrentIndex(grid->model()->index(2, 0));
  EXPECT_EQ(query->RecNo(), 3);
  EXPECT_EQ(text->text(), "1.234.567,89");
  query->First();
  EXPECT_EQ(grid->currentIndex().row(), 0);
  EXPECT_EQ(text->text(), "1.500,00");
  // An unknown field name leaves the text empty and does not throw.
  text->SetDataField("NAO_EXISTE");
  EXPECT_EQ(text->text(), "");
  // Back to a field that exists, so that the empty text after Close comes from the closing and not
  // from the bad name.
  text->SetDataField("SITUACAO");
  query->Close();
  EXPECT_EQ(text->text(), "");
  EXPECT_EQ(grid->model()->rowCount(), 0);
}

TEST_F(DataAwareTest, ClassicGridRefreshesItsDefaultColumnsInOneResetPerOpenOrClose) {
  auto* grid = new DBGrid(form.get(), "DBGrid1");
  grid->setGeometry(0, 0, 400, 150);
  grid->SetDataSource(source);
  // Counts full model resets. Columns and rows have to change inside the same reset; refreshing
  // them one after the other would count two for a single Open.
  int resets = 0;
  QObject counting;  // ends the connection before `resets` goes; the grid outlives the test
  QObject::connect(grid->model(), &QAbstractItemModel::modelReset, &counting, [&] { ++resets; });
  query->Open();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(grid->ColumnCount(), 4);
  EXPECT_EQ(grid->model()->columnCount(), 4);
  EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), "DATA_EMISSAO");
  EXPECT_EQ(grid->currentIndex().row(), 0);
  query->Close();
  EXPECT_EQ(resets, 2);
  EXPECT_EQ(grid->ColumnCount(), 0);
  EXPECT_EQ(grid->model()->columnCount(), 0);

  // Other fields on the next open: the columns follow them in that same reset.
  query->AfterOpen = nullptr;
  // Sorting by the second column, NOTA_SAIDA, in descending order puts 103 in row 0, which tells
  // this result apart from the earlier ascending one.
  query->SQL().SetText("SELECT SITUACAO, NOTA_SAIDA FROM VORNA.NOTA ORDER BY 2 DESC");
  query->Open();
  EXPECT_EQ(resets, 3);
  ASSERT_EQ(grid->ColumnCount(), 2);
  EXPECT_EQ(grid->Columns()[1].FieldName, "NOTA_SAIDA");
  EXPECT_EQ(grid->Columns()[1].ColumnAlignment, Alignment::Right);
  EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "103");
  // Default columns get this width whatever the field holds; SITUACAO is a single character.
  EXPECT_EQ(grid->columnWidth(0), 64);
  EXPECT_EQ(grid->verticalHeader()->width(), 12);
}

TEST_F(DataAwareTest, ClassicGridCellsAreDrawnAlignedAndCutToTheirColumn) {
  // The handler formats VALOR_TOTAL, which the query below does not select.
  query->AfterOpen = nullptr;
  query->SQL().SetText(
      "SELECT NOTA_SAIDA, 'FRIGORIFICO DO VALE DO RIO GRANDE LTDA' RAZAO FROM VORNA.NOTA "
      "ORDER BY 1");
  auto* grid = new DBGrid(form.get(), "DBGrid1");
  grid->setGeometry(0, 0, 300, 150);
  grid->SetDataSource(source);
  query->Open();
  ASSERT_EQ(grid->ColumnCount(), 2);
  // Fixed widths give the pixel checks their limits: the number cell starts at x 0 and the name
  // cell covers x 120 to 209.
  grid->SetColumns({{"NOTA_SAIDA", "", Alignment::Left, Alignment::Right, 120, true, false},
                    {"RAZAO", "", Alignment::Left, Alignment::Left, 90, true, false}});
  grid->SetSelectedIndex(0);
  grid->clearFocus();
  ShowActive(form.get());
  // Grabbing the viewport alone leaves out the headers, so image coordinates match the row
  // positions and column offsets used below.
  const QImage img = grid->viewport()->grab().toImage();
  const QColor base = grid->palette().color(QPalette::Base);
  // Ink columns (x) in a cell of row `row`, inside [from, to).
  auto ink = [&](int row, int from, int to) {
    std::vector<int> xs;
    const int top = grid->rowViewportPosition(row), h = grid->rowHeight(row);
    for (int x = from; x < std::min(to, img.width()); ++x)
      for (int y = top + 1; y < top + h - 1; ++y)
        if (img.pixelColor(x, y).value() < base.value() - 60) {
          xs.push_back(x);
          break;
        }
    return xs;
  };
  // Row 1 (not selected): "102" right-aligned in its 120-pixel column.
  const std::vector<int> number = ink(1, 0, 119);
  ASSERT_FALSE(number.empty());
  // Left-aligned text would start near x 0, so ink that begins past the middle of the 120 pixels
  // shows the right alignment.
  EXPECT_GT(number.front(), 60);
  EXPECT_GT(number.back(), 100);
  // The long name is drawn and cut off within its own 90 pixels.
  const std::vector<int> name = ink(1, 121, 400);
  ASSERT_FALSE(name.empty());
  EXPECT_LT(name.front(), 130);
  EXPECT_LT(name.back(), 120 + 90);
}

}  // namespace
}  // namespace vorna::ui
