// The report bases and the generic listing over a small in-memory table: column placement in
// screen units, the landscape switch with its footer shift, dropped columns, which columns
// each variant prints and how it aligns them, empty and data-less listings, and the logo read
// once per report across passes. Checked on the laid-out display list.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "module/listing/U_Listagem.h"
#include "module/listing/U_Listagem5.h"
#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/output.h"
#include "platform/report/units.h"
#include "platform/sql/connection.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/table_view.h"
#include "tests/ui/ui_test_support.h"
#include "tests/support/screenshot_dir.h"

namespace vorna::module {
namespace {

using report::Alignment;
using report::ScreenToMm;

// Page margin in millimetres. An item's Left is measured inside the margin, while the rectangles
// on a laid-out page include it, so an expected page position is kMargin plus the item's own.
constexpr double kMargin = 10.0;

// Each test gets a fresh in-memory table, an open query over it and a form under which the query,
// data source, grids and views are created. A test builds its columns with Grid or MakeView, hands
// them to CriaRelatorio and then reads the bands or the laid-out pages.
class ListingTest : public vorna::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    conn = sql::Connection::Open(":memory:");
    conn->ExecuteScript(
        "CREATE TABLE VORNA.ITEM (CODIGO NUMBER(10), NOME VARCHAR2(40), PRECO NUMBER(12,2), "
        "OBS VARCHAR2(20));\n");
    // The row count is read here, so a derived fixture must change rows before SetUp runs. Row 2
    // becomes code 2, 'Produto 2' and price 2.5, which lets a test tell the rows apart by their
    // text.
    for (int i = 1; i <= rows; ++i)
      conn->Execute("INSERT INTO VORNA.ITEM VALUES (" + std::to_string(i) + ", 'Produto " +
                    std::to_string(i) + "', " + std::to_string(i) + ".5, 'obs')");
    database = std::make_unique<db::Database>();
    database->SetDatabaseName("Data_Base");
    // The database gets a plain pointer while conn keeps the ownership, so the connection has to
    // outlive it. The query is tied to this database by the shared name Data_Base, not by a
    // pointer.
    database->SetHandle(conn.get());
    form = std::make_unique<ui::Form>();
    query = new db::Query(form.get());
    query->SetDatabaseName("Data_Base");
    query->SQL().SetText("SELECT CODIGO, NOME, PRECO, OBS FROM VORNA.ITEM ORDER BY 1");
    source = new db::DataSource(form.get());
    source->SetDataSet(query);
    query->Open();
  }
  void TearDown() override {
    // Goes from user to used: the form with its open query first, then the database, then the
    // connection both depend on. Releasing conn earlier could leave the others holding a handle
    // that is gone.
    form.reset();
    database.reset();
    conn.reset();
    UiTest::TearDown();
  }

  ui::DBGrid* Grid(const std::vector<ui::DBGridColumn>& columns) {
    auto* grid = new ui::DBGrid(form.get(), "DBGrid1");
    grid->SetDataSource(source);
    grid->SetColumns(columns);
    return grid;
  }
  // Leaves both alignments at the column's defaults. The alignment test sets them afterwards on
  // the returned copy.
  static ui::DBGridColumn Col(const char* field, int width, bool visible = true) {
    ui::DBGridColumn c;
    c.FieldName = field;
    c.Width = width;
    c.Visible = visible;
    return c;
  }
  // A template so that one helper builds both the plain and the banded view, whose hidden columns
  // are listed differently. The caption is T_ plus the field name, so a check on a label shows
  // which of the two texts was printed.
  template <typename View>
  View* MakeView(const std::vector<std::pair<const char*, bool>>& fields) {
    auto* view = new View(form.get(), "cxGridDBTableView1");
    for (const auto& [field, visible] : fields) {
      ui::TableColumn* c = view->CreateColumn(QString("col") + field);
      c->SetFieldName(field);
      c->SetCaption(QString("T_") + field);
      c->SetWidth(100);
      c->SetVisible(visible);
    }
    view->SetDataSource(source);
    return view;
  }
  // Fields printed in the detail band, in order.
  static std::vector<std::string> Fields(const report::Band* detail) {
    // The cast is unchecked, so the band passed in must hold nothing but DataField items. That
    // fits the detail band, not the column header with its labels.
    std::vector<std::string> out;
    for (const auto& item : detail->Items())
      out.push_back(static_cast<const report::DataField*>(item.get())->FieldName());
    return out;
  }

  int rows = 3;
  std::shared_ptr<sql::Connection> conn;
  std::unique_ptr<db::Database> database;
  std::unique_ptr<ui::Form> form;
  db::Query* query = nullptr;
  db::DataSource* source = nullptr;
};

TEST_F(ListingTest, ThreeColumnsOf300TurnTheListingToLandscape) {
  // Two columns of 300 end at 612 screen units and stay portrait, with the footer at its design
  // position. The third column of the next report would end at 922, which no longer fits.
  TF_Listagem two;
  two.CriaRelatorio(Grid({Col("CODIGO", 300), Col("NOME", 300)}));
  EXPECT_EQ(two.GetOrientation(), report::Orientation::Portrait);
  EXPECT_DOUBLE_EQ(two.QRLabel5->Left(), 112.4);

  TF_Listagem rep;
  rep.CriaRelatorio(Grid({Col("CODIGO", 300), Col("NOME", 300), Col("PRECO", 300)}));
  EXPECT_EQ(rep.GetOrientation(), report::Orientation::Landscape);
  ASSERT_EQ(rep.ColumnHeaderBand1->Items().size(), 3u);
  // Each left is the previous left plus the width plus a gap of 10: 2, then 2 + 300 + 10 = 312,
  // then 312 + 300 + 10 = 622.
  const double lefts[] = {2, 312, 622};
  for (int i = 0; i < 3; ++i) {
    const report::Item* label = rep.ColumnHeaderBand1->Items()[static_cast<size_t>(i)].get();
    const report::Item* field = rep.DetailBand1->Items()[static_cast<size_t>(i)].get();
    EXPECT_NEAR(label->Left(), ScreenToMm(lefts[i]), 1e-9) << i;
    EXPECT_NEAR(label->Width(), ScreenToMm(300), 1e-9) << i;
    EXPECT_EQ(field->Left(), label->Left()) << i;
    EXPECT_EQ(field->Width(), label->Width()) << i;
  }
  // The switch moves four footer items right by the same 328 screen units, converted to
  // millimetres. QRLabel4 at the left edge keeps its 0.5.
  const double shift = ScreenToMm(328);
  EXPECT_NEAR(rep.QRLabel5->Left(), 112.4 + shift, 1e-9);
  EXPECT_NEAR(rep.QRSysData1->Left(), 128.1 + shift, 1e-9);
  EXPECT_NEAR(rep.QRLabel6->Left(), 167.2 + shift, 1e-9);
  EXPECT_NEAR(rep.QRSysData2->Left(), 182.0 + shift, 1e-9);
  EXPECT_DOUBLE_EQ(rep.QRLabel4->Left(), 0.5);

  const report::Document doc = rep.Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_TRUE(doc.landscape);
  const report::Page& page = doc.pages[0];
  EXPECT_EQ(page.ItemText("QRLabelColuna2"), "PRECO");
  EXPECT_EQ(page.ItemText("QRDBTextColuna1", 2), "Produto 3");
  EXPECT_NEAR(page.ItemElements("QRLabelColuna2")[0]->rect.left(), kMargin + ScreenToMm(622), 1e-6);
  // The right edge adds up the margin, the item's left of 182.0, its width of 7.9 and the
  // landscape shift, so this also checks that the move did not change the width.
  EXPECT_NEAR(page.ItemElements("QRSysData2")[0]->rect.right(), kMargin + 182.0 + 7.9 + shift,
              1e-6);
  EXPECT_EQ(page.ItemText("QRSysData2"), "1");
}

TEST_F(ListingTest, AColumnTooWideForLandscapeIsDroppedAndTheNextTakesItsPlace) {
  // CODIGO takes 2 to 302, so the next column starts at 312. NOME would end at 2312 and is dropped
  // without using up that position, and PRECO takes 312 to 412. OBS would run from 422 to 1422 and
  // is dropped too.
  TF_Listagem5 rep;
  rep.CriaRelatorio(
      Grid({Col("CODIGO", 300), Col("NOME", 2000), Col("PRECO", 100), Col("OBS", 1000)}));
  EXPECT_EQ(rep.GetOrientation(), report::Orientation::Landscape);
  EXPECT_EQ(Fields(rep.DetailBand1), (std::vector<std::string>{"CODIGO", "PRECO"}));
  EXPECT_EQ(rep.ColumnHeaderBand1->Items().size(), 2u);
  EXPECT_NEAR(rep.DetailBand1->Items()[1]->Left(), ScreenToMm(312), 1e-9);
  // The switch happened once: the footer moved by 328 units, not twice.
  EXPECT_NEAR(rep.QRLabel5->Left(), 102.7 + ScreenToMm(328), 1e-9);
  const report::Document doc = rep.Layout();
  ASSERT_FALSE(doc.pages.empty());
  // Item names keep the index of the source column, not the printed position: PRECO is printed
  // second but is number 2, and number 1 is not used. ItemText gives an empty string for a name
  // that has no item on the page.
  EXPECT_EQ(doc.pages[0].ItemText("QRLabelColuna1"), "");
  EXPECT_EQ(doc.pages[0].ItemText("QRLabelColuna2"), "PRECO");
}

TEST_F(ListingTest, HiddenColumnsPerVariant) {
  {
    TF_Listagem rep;
    // Over a classic grid the first base leaves the hidden NOME out.
    rep.CriaRelatorio(Grid({Col("CODIGO", 80), Col("NOME", 80, false), Col("PRECO", 80)}));
    EXPECT_EQ(Fields(rep.DetailBand1), (std::vector<std::string>{"CODIGO", "PRECO"}));
  }
  {
    TF_Listagem5 rep;
    // The second base prints the same grid with its hidden column included.
    rep.CriaRelatorio(Grid({Col("CODIGO", 80), Col("NOME", 80, false), Col("PRECO", 80)}));
    EXPECT_EQ(Fields(rep.DetailBand1), (std::vector<std::string>{"CODIGO", "NOME", "PRECO"}));
  }
  {
    TF_Listagem5 rep;
    rep.CriaRelatorio(MakeView<ui::TableView>({{"CODIGO", true}, {"NOME", false}}));
    EXPECT_EQ(Fields(rep.DetailBand1), (std::vector<std::string>{"CODIGO", "NOME"}));
    const report::Document doc = rep.Layout();
    // The hidden column of a plain view is printed under its caption, not its field name.
    EXPECT_EQ(doc.pages.at(0).ItemText("QRLabelColuna1"), "T_NOME");
  }
  {
    TF_Listagem5 rep;
    // The banded view is the exception under the second base: here a hidden column is skipped.
    rep.CriaRelatorio(MakeView<ui::BandedTableView>({{"CODIGO", true}, {"NOME", false}}));
    EXPECT_EQ(Fields(rep.DetailBand1), (std::vector<std::string>{"CODIGO"}));
  }
}

TEST_F(ListingTest, AlignmentByVariantAndFieldType) {
  // Reads the alignment from the band item, before any layout. The cast needs a text item at index
  // i, be it a label or a data field.
  auto align = [](const report::Band* band, int i) {
    return static_cast<const report::TextItem*>(band->Items()[static_cast<size_t>(i)].get())
        ->GetAlignment();
  };
  {  // The classic grid under TF_Listagem follows the grid's own alignments.
    ui::DBGridColumn nome = Col("NOME", 120);
    nome.TitleAlignment = ui::Alignment::Center;
    nome.ColumnAlignment = ui::Alignment::Right;
    ui::DBGridColumn preco = Col("PRECO", 80);  // a number the grid leaves left-aligned
    TF_Listagem rep;
    rep.CriaRelatorio(Grid({nome, preco}));
    // Title and data alignment are carried over separately, so NOME gets a centred label above
    // right-aligned values. PRECO is a number and still stays left, because the field type has no
    // say here.
    EXPECT_EQ(align(rep.ColumnHeaderBand1, 0), Alignment::Center);
    EXPECT_EQ(align(rep.DetailBand1, 0), Alignment::Right);
    EXPECT_EQ(align(rep.ColumnHeaderBand1, 1), Alignment::Left);
    EXPECT_EQ(align(rep.DetailBand1, 1), Alignment::Left);
    const report::Document doc = rep.Layout();
    EXPECT_EQ(doc.pages.at(0).ItemElements("QRDBTextColuna0")[0]->align, Alignment::Right);
  }
  {  // Under TF_Listagem5 the field's type decides: numbers right, text left.
    ui::DBGridColumn nome = Col("NOME", 120);
    nome.ColumnAlignment = ui::Alignment::Right;
    TF_Listagem5 rep;
    rep.CriaRelatorio(Grid({nome, Col("CODIGO", 80), Col("PRECO", 80)}));
    for (int i = 0; i < 3; ++i) {
      // Index 0 is NOME, a text field whose grid column asks for Right. It must still come out
      // Left, which shows that the grid's setting is ignored, and the label has to follow its
      // field.
      const Alignment want = i == 0 ? Alignment::Left : Alignment::Right;
      EXPECT_EQ(align(rep.ColumnHeaderBand1, i), want) << i;
      EXPECT_EQ(align(rep.DetailBand1, i), want) << i;
    }
  }
  {  // A table view prints text right-aligned too.
    TF_Listagem5 rep;
    rep.CriaRelatorio(MakeView<ui::TableView>({{"NOME", true}, {"CODIGO", true}}));
    // The same base puts this text field on the left when it comes from a grid, so the source of
    // the columns matters as well as the field type.
    EXPECT_EQ(align(rep.DetailBand1, 0), Alignment::Right);
    EXPECT_EQ(align(rep.ColumnHeaderBand1, 0), Alignment::Right);
    EXPECT_EQ(align(rep.DetailBand1, 1), Alignment::Right);
  }
}

TEST_F(ListingTest, WithoutADataSetTheListingHasNoColumns) {
  auto* grid = new ui::DBGrid(form.get(), "DBGrid1");
  // The column itself is valid and visible. The grid just has no data source, so the empty bands
  // come from the absent data set and not from the column list.
  grid->SetColumns({Col("CODIGO", 80)});
  TF_Listagem rep;
  rep.CriaRelatorio(grid);
  EXPECT_EQ(rep.GetDataSet(), nullptr);
  EXPECT_TRUE(rep.DetailBand1->Items().empty());
  EXPECT_TRUE(rep.ColumnHeaderBand1->Items().empty());
}

TEST_F(ListingTest, AnEmptyDataSetPrintsNothingUnderTheFirstBaseAndOnePageUnderTheSecond) {
  // The condition 1 = 0 gives a result with its fields but without rows. The query is closed
  // before its text changes and reopened, so both reports start from the empty result.
  query->Close();
  query->SQL().SetText("SELECT CODIGO, NOME FROM VORNA.ITEM WHERE 1 = 0");
  query->Open();
  TF_Listagem rep;
  rep.SetLogoLoader([] { return std::optional<QImage>(); });
  rep.CriaRelatorio(Grid({Col("CODIGO", 80)}));
  EXPECT_TRUE(rep.Layout().pages.empty());
  TF_Listagem5 rep5;
  rep5.SetLogoLoader([] { return std::optional<QImage>(); });
  rep5.CriaRelatorio(Grid({Col("CODIGO", 80)}));
  const report::Document doc = rep5.Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].ItemText("QRLabel4"), " VORNA - Sistemas Corporativos");
  // The single page carries the footer text, while the data field shows nothing because there is
  // no record to print.
  EXPECT_EQ(doc.pages[0].ItemText("QRDBTextColuna0"), "");
}

class LogoTest : public ListingTest {
 protected:
  // Set in the constructor because GoogleTest calls SetUp after construction, and SetUp inserts
  // the rows.
  LogoTest() { rows = 150; }  // several pages
  static QImage Logo() {
    QImage image(40, 12, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    return image;
  }
};

TEST_F(LogoTest, TwoPassesOverAMultiPageListingReadTheLogoOnce) {
  int calls = 0;
  auto loader = [&calls] {
    ++calls;
    return std::optional<QImage>(Logo());
  };
  // Every page must show QRImage1 exactly once and with a picture. A failed ASSERT leaves only
  // this lambda, so the test goes on to its next check.
  auto check = [](const report::Document& doc) {
    ASSERT_GT(doc.pages.size(), 1u);
    for (const report::Page& page : doc.pages) {
      int images = 0;
      for (const report::Element& e : page.elements)
        if (e.kind == report::ElementKind::Image && e.item == "QRImage1") {
          ++images;
          EXPECT_FALSE(e.image.isNull());
        }
      EXPECT_EQ(images, 1) << page.number;
    }
  };
  {
    TF_Listagem rep;
    rep.SetLogoLoader(loader);
    rep.CriaRelatorio(Grid({Col("CODIGO", 80), Col("NOME", 200)}));
    check(rep.Layout());
    // The second pass has to reuse the picture of the first one, so the counter stays at 1
    // although every page prints the logo.
    check(rep.Layout());
    EXPECT_EQ(calls, 1);
    // The tag records that the load was done: it is 1 after a load and still 0 in the test where
    // loading is skipped.
    EXPECT_EQ(rep.QRImage1->Tag(), 1);
  }
  calls = 0;
  {  // The second base also loads it from the page header's before-print, on every page.
    TF_Listagem5 rep;
    rep.SetLogoLoader(loader);
    rep.CriaRelatorio(MakeView<ui::TableView>({{"CODIGO", true}, {"NOME", true}}));
    check(rep.Layout());
    check(rep.Layout());
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(LogoTest, NoLogoOrAFailingLoaderLeavesThePictureEmptyAndTheReportPrints) {
  // One loader reports that there is no logo and the other throws. Both must end the same way, so
  // an exception may not escape from Layout and stop the printing.
  const std::vector<TF_Relatorio_Default::LogoLoader> loaders = {
      [] { return std::optional<QImage>(); },
      []() -> std::optional<QImage> { throw std::runtime_error("database is gone"); }};
  for (const auto& loader : loaders) {
    TF_Listagem rep;
    rep.QRImage1->SetPicture(Logo());  // a picture kept in the layout never prints
    rep.SetLogoLoader(loader);
    rep.CriaRelatorio(Grid({Col("CODIGO", 80)}));
    const report::Document doc = rep.Layout();
    ASSERT_GT(doc.pages.size(), 1u);
    // The picture set above was not null, so a null one here proves that it was cleared and not
    // merely left alone.
    EXPECT_TRUE(rep.QRImage1->Picture().isNull());
    for (const report::Element& e : doc.pages[0].elements)
      if (e.kind == report::ElementKind::Image) {
        EXPECT_TRUE(e.image.isNull());
      }
  }
  // A disabled picture is never loaded.
  int calls = 0;
  TF_Listagem5 rep;
  rep.QRImage1->SetEnabled(false);
  rep.SetLogoLoader([&calls] {
    ++calls;
    return std::optional<QImage>(Logo());
  });
  // Loading is tried both directly and through a layout. With the picture disabled neither calls
  // the loader, and the tag stays 0.
  rep.CarregaLogotipo();
  rep.Layout();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(rep.QRImage1->Tag(), 0);
}

// A landscape listing of several pages as PDF in the build folder, for a look at its pages.
TEST_F(LogoTest, WritesAMultiPageLandscapePdf) {
  TF_Listagem rep;
  rep.SetLogoLoader([] { return std::optional<QImage>(Logo()); });
  // The columns start at 2, 132, 442 and 752 and the last ends at 952. That is past the 922 that
  // already turns a listing to landscape.
  rep.CriaRelatorio(
      Grid({Col("CODIGO", 120), Col("NOME", 300), Col("PRECO", 300), Col("OBS", 200)}));
  rep.QRLabel1->SetCaption("Listagem de Itens");
  const std::string path =
      (test_support::ScreenshotDir() + "/listing_sample.pdf").toStdString();
  // Removes the result of an earlier run, so the signature check below cannot pass on an old file.
  std::remove(path.c_str());
  ASSERT_TRUE(rep.ExportToPdf(path));
  std::ifstream in(path, std::ios::binary);
  std::string head(5, '\0');
  in.read(head.data(), 5);
  EXPECT_EQ(head, "%PDF-");
}

}  // namespace
}  // namespace vorna::module
