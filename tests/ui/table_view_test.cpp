// The grid pack's table view: columns as components, custom cell drawing with the
// selected-row test, footer summaries, fitting to the width, double-click, the banded header,
// and the export view of its columns and rows.
#include <QHeaderView>
#include <QScrollBar>

#include "platform/gridexport/grid_source.h"
#include "platform/ui/form.h"
#include "platform/ui/table_view.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::ui {
namespace {

using vorna::testing::ShowActive;
using vorna::testing::UiTest;

// The fixture builds a grid holding one table view, linked through a level, with three declared
// columns over four rows in memory. Tests change the view or the source and then read cell text,
// column widths, footer texts, or pixels of the painted viewport. The rows are chosen for their
// edge cases: one has a null amount and one has an amount with three decimals under a two-decimal
// format. Tests that depend on painting or layout show the form first.
class TableViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = std::make_unique<Form>();
    form->SetClientSize(500, 300);
    grid = new Grid(form.get(), "cxGrid1");
    grid->setGeometry(0, 0, 500, 300);
    view = new TableView(grid, "cxGrid1DBTableView1");
    level = new GridLevel(grid, "cxGrid1Level1");
    // The view is already a child of the grid; the level is what makes it the view the grid
    // displays.
    level->SetGridView(view);
    source = new VectorRowSource({{"NOTA_SAIDA", core::FieldType::Float, ""},
                                  {"DESCRICAO_SITUACAO", core::FieldType::String, ""},
                                  {"VALOR_TOTAL", core::FieldType::Float, "#,###,###,##0.00"}},
                                 form.get());
    // The order matters to the tests: row 1 is the cancelled note, row 2 the denied one with a
    // null amount, and row 3 the large amount that gets rounded for display.
    source->SetRows({{101.0, "Impressa", 1500.0},
                     {102.0, "Cancelada", 20.5},
                     {103.0, "Denegada", core::Variant::Null()},
                     {104.0, "Gerada", 1234567.891}});
    const char* fields[] = {"NOTA_SAIDA", "DESCRICAO_SITUACAO", "VALOR_TOTAL"};
    const char* captions[] = {"Nota Saída", "Situação", "Valor Total"};
    const int widths[] = {90, 70, 85};
    for (int i = 0; i < 3; ++i) {
      TableColumn* c = view->CreateColumn(QString("cxGrid1DBTableView1Column%1").arg(i + 1));
      c->SetCaption(captions[i]);
      c->SetFieldName(fields[i]);
      c->SetWidth(widths[i]);
      c->SetHeaderAlignment(Alignment::Center);
    }
    view->SetRowSource(source);
  }
  void TearDown() override {
    form.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<Form> form;
  Grid* grid;
  TableView* view;
  GridLevel* level;
  VectorRowSource* source;
};

TEST_F(TableViewTest, ColumnsAreComponentsAndShowFormattedCells) {
  // Columns belong to the view, which sits inside the grid, yet the form still finds them by name.
  EXPECT_EQ(form->Find<TableColumn>("cxGrid1DBTableView1Column3"), view->Column(2));
  EXPECT_EQ(form->Find<TableView>("cxGrid1DBTableView1"), view);
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "Situação");
  // The role also carries the vertical alignment, so the mask keeps only the horizontal part for
  // the comparison.
  EXPECT_EQ(
      view->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
          Qt::AlignHorizontal_Mask,
      Qt::AlignHCenter);
  EXPECT_EQ(view->DisplayText(3, 2), "1.234.567,89");
  EXPECT_EQ(view->DisplayText(2, 2), "");
  // No content alignment was set: it follows the field type, right for numbers and left for text.
  EXPECT_EQ(view->Column(2)->ContentAlignment(), Alignment::Right);
  EXPECT_EQ(view->Column(1)->ContentAlignment(), Alignment::Left);
  EXPECT_FALSE(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
  view->Column(0)->SetVisible(false);
  EXPECT_TRUE(view->isColumnHidden(0));
  EXPECT_EQ(view->ColumnByFieldName("valor_total"), view->Column(2));
}

TEST_F(TableViewTest, CustomDrawColoursRowsExceptTheSelectedOne) {
  // Returning early leaves the selected row with its normal highlight. For other rows the brush
  // alone is changed, and the view still does the drawing.
  view->OnCustomDrawCell = [](TableView*, CellCanvas& canvas, const CellViewInfo& info, bool&) {
    if (info.selected) return;
    // The argument is a column index and not the cell being drawn, so each cell of a row sees the
    // same state and the whole row gets one colour.
    const QString state = info.DisplayText(1);
    if (state == "Cancelada")
      canvas.brush = QColor(255, 0, 0);
    else if (state == "Denegada")
      canvas.brush = QColor(29, 158, 165);
  };
  ShowActive(form.get());
  // This row would be painted (29, 158, 165) by the handler, so finding the highlight colour there
  // proves that the selection is respected.
  source->SetCurrentRow(2);  // the denied row is selected
  QCoreApplication::processEvents();
  const QImage img = view->viewport()->grab().toImage();
  // Takes one pixel of the first column, two in from the right edge at mid-height. visualRect
  // gives viewport coordinates, the same as those of the grabbed image.
  auto background = [&](int row) {
    const QRect r = view->visualRect(view->model()->index(row, 0));
    return img.pixelColor(r.right() - 2, r.center().y());
  };
  EXPECT_EQ(background(1), QColor(255, 0, 0));
  EXPECT_EQ(background(2), view->palette().color(QPalette::Highlight));
  EXPECT_EQ(background(0), view->palette().color(QPalette::Base));
  EXPECT_TRUE(view->IsRowSelected(2));
  EXPECT_FALSE(view->IsRowSelected(1));
}

TEST_F(TableViewTest, FooterSummariesWithDisplayFormats) {
  view->SetFooterVisible(true);
  view->AddFooterSummary({0, SummaryKind::Count, "0"});
  view->AddFooterSummary({2, SummaryKind::Sum, "#,##0.00"});
  EXPECT_EQ(view->FooterText(0), "4");
  EXPECT_EQ(view->FooterText(1), "");
  // 1500 + 20.5 + 1234567.891 is 1236088.391, shown with two decimals; the null amount adds
  // nothing. The count for column 0 still includes that row.
  EXPECT_EQ(view->FooterText(2), "1.236.088,39");
  source->SetRows({});
  // With no rows a count is a real 0, while a sum has no value and stays empty.
  EXPECT_EQ(view->FooterText(0), "0");
  EXPECT_EQ(view->FooterText(2), "");  // nothing to add up
}

TEST_F(TableViewTest, ColumnsFitTheWidthInProportion) {
  view->SetColumnAutoWidth(true);
  ShowActive(form.get());
  const int avail = view->viewport()->width();
  int total = 0;
  for (int i = 0; i < 3; ++i) total += view->columnWidth(i);
  // The sum must be exact, so the pixels lost in rounding the scaled widths have to go to some
  // column.
  EXPECT_EQ(total, avail);
  // The declared widths 90 and 85 fix the ratio: 180 pixels for the first column would mean about
  // 170 for the third. The tolerance covers rounding to whole pixels.
  EXPECT_NEAR(view->columnWidth(0) * 85.0 / 90.0, view->columnWidth(2), 2.0);
  // Only the outer grid is resized; the view has to follow it and fit its columns again.
  grid->resize(300, 300);
  total = 0;
  for (int i = 0; i < 3; ++i) total += view->columnWidth(i);
  EXPECT_EQ(total, view->viewport()->width());
}

TEST_F(TableViewTest, DoubleClickOnARowOnly) {
  int clicks = 0;
  view->OnDblClick = [&](QObject* s) {
    EXPECT_EQ(s, view);
    ++clicks;
  };
  ShowActive(form.get());
  const QRect r = view->visualRect(view->model()->index(1, 1));
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(source->CurrentRow(), 1);  // the click moved the current row first
  // Five pixels above the bottom edge is below the four rows, so the double-click hits no row and
  // must not count.
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                     QPoint(10, view->viewport()->height() - 5));
  EXPECT_EQ(clicks, 1);
}

TEST_F(TableViewTest, ExportViewOffersColumnsAsConfiguredAndEveryRow) {
  // A hidden column stays in the export view, marked as not visible, so the column numbers do not
  // shift: VALOR_TOTAL is still column 2.
  view->Column(1)->SetVisible(false);
  const auto src = view->ExportSource();
  ASSERT_EQ(src->ColumnCount(), 3);
  const gridexport::GridColumn c2 = src->Column(2);
  EXPECT_EQ(c2.caption, "Valor Total");
  EXPECT_EQ(c2.kind, core::FieldType::Float);
  EXPECT_EQ(c2.display_format, "#,###,###,##0.00");
  EXPECT_EQ(c2.width_px, 85);
  EXPECT_EQ(c2.header_alignment, gridexport::Alignment::Center);
  EXPECT_FALSE(src->Column(1).visible);
  ASSERT_EQ(src->RowCount(), 4);
  // The export gets the stored value with all its decimals, not the 1.234.567,89 on screen, and a
  // null stays null instead of becoming empty text.
  EXPECT_DOUBLE_EQ(src->Value(3, 2).AsFloat(), 1234567.891);
  EXPECT_TRUE(src->Value(2, 2).IsNull());
  EXPECT_EQ(src->Value(1, 1).AsString(), "Cancelada");
}

TEST_F(TableViewTest, BandedViewShowsBandsAboveTheHeaders) {
  auto* banded = new BandedTableView(form.get(), "cxGridBandTV");
  banded->setGeometry(0, 0, 400, 200);
  // AddBand returns the index that a column needs to join the band; this first one is 0.
  const int b = banded->AddBand("Nota");
  TableColumn* c = banded->CreateColumn("colNota");
  c->SetFieldName("NOTA_SAIDA");
  c->SetCaption("Número");
  c->SetBand(b);
  banded->SetRowSource(source);
  ShowActive(form.get());
  banded->show();
  QCoreApplication::processEvents();
  const QRect header = banded->horizontalHeader()->geometry();
  const QRect vp = banded->viewport()->geometry();
  // QRect::bottom() is the last row of pixels inside the rectangle, so adding 1 means the viewport
  // starts right below the header with no gap or overlap.
  EXPECT_EQ(header.bottom() + 1, vp.top());
  EXPECT_GE(header.top(), header.height());  // room for the band strip above
  EXPECT_EQ(banded->BandCaption(0), "Nota");
}

}  // namespace
}  // namespace vorna::ui
