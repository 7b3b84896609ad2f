// The classic data grid over a row source: default and declared columns, current row in both
// directions, selected column, and virtual reading (only the rows on screen are read).
#include <QHeaderView>
#include <set>

#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::ui {
namespace {

using vorna::testing::ShowActive;
using vorna::testing::UiTest;

// A large source that records which rows were read.
class CountingSource : public RowSource {
 public:
  // The source makes up its values from the row number, so it can claim 100000 rows without
  // storing them, and it notes each row whose value is asked for. The tests put a grid on it, or
  // on a small vector source, and check that the current row travels both ways. The record of rows
  // read shows whether the grid fetches only what it paints.
  explicit CountingSource(int rows) : rows_(rows) {}
  int FieldCount() const override { return 2; }
  QString FieldName(int f) const override { return f == 0 ? "NOTA_SAIDA" : "VALOR_TOTAL"; }
  core::FieldType FieldType(int f) const override {
    return f == 0 ? core::FieldType::Integer : core::FieldType::Float;
  }
  int RowCount() const override { return rows_; }
  core::Variant Value(int row, int f) const override {
    read.insert(row);
    return f == 0 ? core::Variant(row + 1) : core::Variant(row * 1.5);
  }
  QString DisplayText(int row, int f) const override {
    // Goes through Value, so asking for text marks the row as read as well.
    return QString::fromStdString(Value(row, f).AsString());
  }
  int CurrentRow() const override { return current_; }
  // The new row is stored before the signal goes out, so a listener that calls CurrentRow()
  // already gets it.
  void SetCurrentRow(int r) override {
    current_ = r;
    emit CurrentChanged(r);
  }
  // Mutable because the reading methods are const. A set keeps repeated paints of a row from
  // raising the count.
  mutable std::set<int> read;

 private:
  int rows_;
  int current_ = 0;
};

class GridTest : public UiTest {};

TEST_F(GridTest, OnlyTheRowsOnScreenAreRead) {
  Form f;
  f.SetClientSize(400, 300);
  CountingSource src(100000);
  auto* grid = new DBGrid(&f, "DBGrid1");
  grid->setGeometry(0, 0, 400, 300);
  grid->SetRowSource(&src);
  ShowActive(&f);
  QCoreApplication::processEvents();
  EXPECT_FALSE(src.read.empty());
  // The limit is loose on purpose: it leaves room for rows at the edges of a 300-pixel grid, yet
  // is far below the 100000 available.
  EXPECT_LT(src.read.size(), 60u);
  // Starting from empty, the second count covers only the jump. Reading the rows passed on the way
  // would show up as thousands.
  src.read.clear();
  src.SetCurrentRow(50000);  // the grid follows and scrolls there
  QCoreApplication::processEvents();
  // Forces the paint now, so the reads it causes are recorded before the checks.
  grid->viewport()->repaint();
  EXPECT_EQ(grid->currentIndex().row(), 50000);
  EXPECT_TRUE(src.read.count(50000));
  EXPECT_LT(src.read.size(), 60u);
}

TEST_F(GridTest, ColumnsSelectionAndCurrentRow) {
  Form f;
  VectorRowSource src({{"NOTA_SAIDA", core::FieldType::Integer, ""},
                       {"RAZAO", core::FieldType::String, ""},
                       {"VALOR_TOTAL", core::FieldType::Float, "#,##0.00"}});
  src.SetRows({{1, "Açougue A", 1234.5}, {2, "Frigorífico B", 0.5}, {3, "C", 10.0}});
  auto* grid = new DBGrid(&f, "DBGrid1");
  grid->setGeometry(0, 0, 300, 200);
  grid->SetRowSource(&src);
  ASSERT_EQ(grid->ColumnCount(), 3);  // default columns: every field
  EXPECT_EQ(grid->Columns()[2].ColumnAlignment, Alignment::Right);
  EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "1.234,50");
  EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "RAZAO");

  // Declared columns replace the default ones and find their data by field name, not position:
  // column 1 here shows field 0, so row 1 gives "2".
  grid->SetColumns({{"RAZAO", "Cliente", Alignment::Center, Alignment::Left, 120, true, false},
                    {"NOTA_SAIDA", "Nota", Alignment::Left, Alignment::Right, 60, true, true},
                    {"SEM_CAMPO", "X", Alignment::Left, Alignment::Left, 60, false, false}});
  EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Cliente");
  EXPECT_EQ(grid->model()->index(1, 1).data().toString(), "2");
  EXPECT_EQ(grid->model()->index(1, 2).data().toString(), "");  // unknown field: empty
  EXPECT_TRUE(grid->isColumnHidden(2));
  EXPECT_EQ(grid->columnWidth(0), 120);

  src.SetCurrentRow(2);
  EXPECT_EQ(grid->currentIndex().row(), 2);
  grid->SetSelectedIndex(1);
  EXPECT_EQ(grid->SelectedIndex(), 1);
  EXPECT_EQ(grid->currentIndex().column(), 1);
  // The opposite direction: a move in the grid sets the source's row, and the cell's column
  // becomes the selected index.
  grid->setCurrentIndex(grid->model()->index(0, 0));
  EXPECT_EQ(src.CurrentRow(), 0);
  EXPECT_EQ(grid->SelectedIndex(), 0);

  int clicked = -1;
  grid->OnTitleClick = [&](DBGrid*, int c) { clicked = c; };
  // The header's signal is emitted directly, so the title click is tested without showing the form
  // or aiming the mouse.
  emit grid->horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(clicked, 1);
}

}  // namespace
}  // namespace vorna::ui
