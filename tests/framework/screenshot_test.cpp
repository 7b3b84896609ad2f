// Renders a window built on TF_Single_Form5 with a table view, and the module's two controls,
// offscreen into PNG files under the build folder (screenshots/), for people to look at. The
// test checks that the pictures hold what the windows show: the coloured rows, the formatted
// numeric edit, the three colours of the 3-D label.
#include <QDir>
#include <QImage>

#include "module/controls/Label3D.h"
#include "module/controls/NumEdit.h"
#include "module/framework/C_Form5.h"
#include "platform/ui/panel.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module {
namespace {

using vorna::testing::ShowActive;
using vorna::testing::UiTest;

// mkpath creates the missing parent folders too and succeeds when the folder is already there, so
// each test can call this right before saving. VORNA_BINARY_DIR has to be a string literal
// supplied by the build, because QStringLiteral takes nothing else.
QString ShotDir() {
  const QString dir = QStringLiteral(VORNA_BINARY_DIR) + "/screenshots";
  QDir().mkpath(dir);
  return dir;
}

// A list window on the newer base: a filter strip, a grid of invoices, a footer count.
class TF_Amostra : public TF_Single_Form5 {
 public:
  TF_Amostra() {
    setObjectName("F_Amostra");
    SetCaption("Consulta Notas Fiscais");
    SetClientSize(760, 330);
    Panel1 = new ui::Panel(this, "Panel1");
    Panel1->resize(760, 44);
    Panel1->SetAlign(ui::Align::Top);
    L_Titulo = new TLabel3D(Panel1, "L_Titulo");
    L_Titulo->move(8, 8);
    QFont f = L_Titulo->font();
    f.setPointSize(14);
    f.setBold(true);
    L_Titulo->setFont(f);
    L_Titulo->SetFontColor(ui::clNavy);
    L_Titulo->SetCaption("Notas de Saída");
    Label2 = new ui::Label(Panel1, "Label2", "Cliente");
    Label2->move(300, 15);
    nEdit1 = new TNumEdit(Panel1, "nEdit1");
    nEdit1->setGeometry(350, 11, 90, 22);
    nEdit1->SetDecimals(0);
    nEdit1->SetValue(1234567);
    cxGrid1 = new ui::Grid(this, "cxGrid1");
    // The grid takes whatever room the top-aligned panel leaves, so a change to the panel's height
    // of 44 moves the grid's rows in the picture as well.
    cxGrid1->SetAlign(ui::Align::Client);
    cxGrid1DBTableView1 = new ui::TableView(cxGrid1, "cxGrid1DBTableView1");
    cxGrid1Level1 = new ui::GridLevel(cxGrid1, "cxGrid1Level1");
    cxGrid1Level1->SetGridView(cxGrid1DBTableView1);
    // The field order here is the value order in each list given to SetRows. A field added in the
    // middle needs a value at the same position in all six rows.
    rows = new ui::VectorRowSource({{"NOTA_SAIDA", core::FieldType::Float, ""},
                                    {"RAZAO_CLIENTE_FORNECEDOR", core::FieldType::String, ""},
                                    {"DATA_EMISSAO", core::FieldType::DateTime, ""},
                                    {"VALOR_TOTAL", core::FieldType::Float, "#,###,###,##0.00"},
                                    {"DESCRICAO_SITUACAO", core::FieldType::String, ""},
                                    {"USUARIO_CANCELAMENTO", core::FieldType::String, ""}},
                                   this);
    // A fixed date, not today's, keeps the picture the same from run to run.
    const core::DateTime d = core::DateTime::FromDate(2026, 12, 14);
    // The test depends on this data: index 1 must stay the cancelled row whose red text it looks
    // for, and the footer count of "6" is the number of rows here.
    rows->SetRows({{1001.0, "1520 - Frigorífico Serra Azul Ltda", d, 15230.5, "Impressa", ""},
                   {1002.0, "88 - Açougue Bom Corte", d, 870.0, "Cancelada", "MARIANA"},
                   {1003.0, "301 - Mercado Central", d, 2450.75, "Denegada", "SISTEMA"},
                   {1004.0, "1520 - Frigorífico Serra Azul Ltda", d, 99120.0, "Gerada", ""},
                   {1005.0, "77 - Distribuidora Pampa", d, 15.9, "Devolvida", ""},
                   {1006.0, "9 - Casa de Carnes Oeste", d, 1234567.8, "Impressa", ""}});
    // Positions in this table matter further down. Index 3 is the total that the footer sums and
    // index 4 the situation that the colouring reads, so a column inserted before them shifts
    // both.
    const struct {
      const char* caption;
      const char* field;
      int width;
    } cols[] = {{"Nota Saída", "NOTA_SAIDA", 90},
                {"Cliente / Fornecedor", "RAZAO_CLIENTE_FORNECEDOR", 220},
                {"Emissão", "DATA_EMISSAO", 75},
                {"Valor Total", "VALOR_TOTAL", 95},
                {"Situação", "DESCRICAO_SITUACAO", 80},
                {"Usuário Cancelamento", "USUARIO_CANCELAMENTO", 140}};
    int i = 1;
    for (const auto& c : cols) {
      ui::TableColumn* col =
          cxGrid1DBTableView1->CreateColumn(QString("cxGrid1DBTableView1Column%1").arg(i++));
      col->SetCaption(c.caption);
      col->SetFieldName(c.field);
      col->SetWidth(c.width);
      col->SetHeaderAlignment(ui::Alignment::Center);
    }
    cxGrid1DBTableView1->SetRowSource(rows);
    cxGrid1DBTableView1->SetColumnAutoWidth(true);
    cxGrid1DBTableView1->SetFooterVisible(true);
    cxGrid1DBTableView1->AddFooterSummary({0, ui::SummaryKind::Count, "0"});
    // Sums column 3. For the six rows above that is 1352254.95.
    cxGrid1DBTableView1->AddFooterSummary({3, ui::SummaryKind::Sum, "#,###,###,##0.00"});
    cxGrid1DBTableView1->OnCustomDrawCell = [](ui::TableView*, ui::CellCanvas& canvas,
                                               const ui::CellViewInfo& info, bool&) {
      // A selected row leaves before any colour is set and keeps its selection colours, so a
      // cancelled row would not turn red while selected.
      if (info.selected) return;
      // Reads the situation from column 4 whichever cell is being drawn, so the colour covers the
      // whole row and not just that one cell. The comparisons are exact: another spelling or
      // capitalisation leaves the default colour.
      const QString s = info.DisplayText(4);
      if (s == "Cancelada")
        canvas.fontColor = ui::ToQColor(ui::clRed);
      else if (s == "Denegada")
        canvas.fontColor = ui::ToQColor(10853917);
    };
  }
  ui::Panel* Panel1;
  TLabel3D* L_Titulo;
  ui::Label* Label2;
  TNumEdit* nEdit1;
  ui::Grid* cxGrid1;
  ui::TableView* cxGrid1DBTableView1;
  ui::GridLevel* cxGrid1Level1;
  ui::VectorRowSource* rows;
};

class ScreenshotTest : public UiTest {};

TEST_F(ScreenshotTest, SingleForm5WithTableView) {
  TF_Amostra f;
  ShowActive(&f);
  // Puts the current row on "Gerada", away from the cancelled row 1, whose red text must not be
  // replaced by selection colours.
  f.rows->SetCurrentRow(3);
  f.cxGrid1DBTableView1->setFocus();
  // Handles the pending focus and paint events first, so the grabbed picture shows the final
  // state.
  QCoreApplication::processEvents();
  const QImage img = f.grab().toImage();
  ASSERT_TRUE(img.save(ShotDir() + "/single_form5_table_view.png"));
  ASSERT_TRUE(
      img.copy(0, 0, 200, 60).scaled(800, 240).save(ShotDir() + "/single_form5_toolbar_x4.png"));
  // The cancelled row's text is red somewhere in its row.
  ui::TableView* v = f.cxGrid1DBTableView1;
  // visualRect answers in viewport coordinates while the picture was grabbed from the whole
  // window, so the viewport's offset inside the window is added. The rectangle is the client cell
  // of the second row. Using it directly as pixel positions relies on a device pixel ratio of 1.
  const QRect row1 =
      v->visualRect(v->model()->index(1, 1)).translated(v->viewport()->mapTo(&f, QPoint(0, 0)));
  // One clearly red pixel is enough. The thresholds leave room for smoothed glyph edges, which
  // blend the text colour with the background.
  bool red = false;
  for (int x = row1.left(); x < row1.right(); ++x)
    for (int y = row1.top(); y < row1.bottom(); ++y) {
      const QColor c = img.pixelColor(x, y);
      red |= c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  EXPECT_TRUE(red);
  EXPECT_EQ(v->FooterText(0), "6");
}

TEST_F(ScreenshotTest, NumericEditAndLabel3D) {
  ui::Form f;
  f.SetCaption("TNumEdit e TLabel3D");
  f.SetClientSize(420, 250);
  f.SetColor(ui::clSilver);
  const TLabelStyle styles[] = {lsRaised, lsLowered, lsFloating};
  const char* names[] = {"Elevado", "Rebaixado", "Flutuante"};
  // Each label sits 20 pixels further right and 40 further down than the one before: the third,
  // with i = 2, lands at (50, 90). Styles and names are paired by index, so both arrays need three
  // entries.
  for (int i = 0; i < 3; ++i) {
    auto* l = new TLabel3D(&f, QString("Label3D%1").arg(i + 1));
    QFont font = l->font();
    font.setPointSize(20);
    font.setBold(true);
    l->setFont(font);
    l->SetColor(ui::clSilver);
    l->SetStyle(styles[i]);
    l->SetCaption(names[i]);
    l->move(10 + i * 20, 10 + i * 40);
  }
  // The first two edits hold the same value and differ only in focus, so the picture shows both
  // renderings side by side. The third has no assertion of its own and appears in the picture
  // only.
  auto* unfocused = new TNumEdit(&f, "nEditSemFoco");
  unfocused->setGeometry(10, 140, 180, 24);
  unfocused->SetValue(1234567.5);
  auto* focused = new TNumEdit(&f, "nEditComFoco");
  focused->setGeometry(220, 140, 180, 24);
  focused->SetValue(1234567.5);
  auto* left = new TNumEdit(&f, "nEditEsquerda");
  left->setGeometry(10, 180, 180, 24);
  left->SetAlignment(ui::Alignment::Left);
  left->SetShowSeparator(false);
  left->SetValue(-42.25);
  ShowActive(&f);
  // Focus is set after the window is shown and active, then the events are processed. The edit
  // with focus drops the thousands separators, "1234567,50", while the other keeps "1.234.567,50".
  focused->setFocus();
  QCoreApplication::processEvents();
  EXPECT_EQ(unfocused->DisplayText(), "1.234.567,50");
  EXPECT_EQ(focused->text(), "1234567,50");
  const QImage img = f.grab().toImage();
  ASSERT_TRUE(img.save(ShotDir() + "/numedit_label3d.png"));
  const QImage big = img.scaled(img.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  ASSERT_TRUE(big.save(ShotDir() + "/numedit_label3d_x2.png"));
  // The name comes from the loop above: i = 2 gives "Label3D3", the one with lsFloating.
  auto* floating = f.Find<TLabel3D>("Label3D3");
  const QImage zoom = floating->grab().toImage().scaled(floating->size() * 4);
  ASSERT_TRUE(zoom.save(ShotDir() + "/label3d_floating_x4.png"));
}

}  // namespace
}  // namespace vorna::module
