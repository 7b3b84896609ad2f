// Pictures of the four lookup dialogs with rows, saved for a person to look at
// (pesquisa_*.png, in VORNA_SCREENSHOTS when set).
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTableView>

#include "module/dialogs/U_PesquisaGlobal.h"
#include "module/dialogs/U_PesquisaGlobal2.h"
#include "module/dialogs/U_PesquisaGlobal5.h"
#include "module/dialogs/U_PesquisaGlobal5Report.h"
#include "tests/dialogs/pesquisa_fixture.h"
#include "tests/support/screenshot_dir.h"

namespace vorna::module::testing_support {
namespace {

class PesquisaScreenshotTest : public PesquisaTest {
 protected:
  // Grabs the form while it is up and checks that it shows rows.
  ui::ModalHook::Driver Grab(const char* file, const std::function<int()>& rows) {
    // Copies rows and file into the driver, which runs after Grab has returned. The callers' row
    // counters still refer to their local form pointers, so the driver has to run within the
    // calling test.
    return [=](ui::Form& form) {
      // The checks are EXPECTs so that a failure still reaches SetModalResult below, which ends
      // the modal dialog.
      EXPECT_GT(rows(), 0);
      const QString dir = vorna::test_support::ScreenshotDir();
      const QImage image = form.grab().toImage();
      EXPECT_FALSE(image.isNull());
      EXPECT_TRUE(image.save(dir + '/' + file));
      form.SetModalResult(ui::mrCancel);
    };
  }
};

TEST_F(PesquisaScreenshotTest, EachVariantWithRows) {
  ui::Application& app = ui::Application::Instance();
  auto* f1 = app.CreateForm<TF_PesquisaGlobal>();
  // This dialog takes its statement straight into its query, line by line, whereas the next two
  // receive it as an argument of Open.
  for (const std::string& line : db::Strings::SplitLines(kClientes)) f1->Query->SQL().Add(line);
  f1->WordSearch = true;
  modal.Expect(Grab("pesquisa_global.png", [&] { return f1->Query->RecordCount(); }));
  f1->Open();

  auto* f2 = app.CreateForm<TF_PesquisaGlobal2>();
  modal.Expect(Grab("pesquisa_global2.png", [&] { return f2->Query->RecordCount(); }));
  f2->Open(
      "SELECT Razao_Social \"Razão Social\", Codigo_Empresa \"Código\", Cidade, UF FROM "
      "VORNA_FIS.Empresa",
      2, 1, 1, pgWordSearch);

  auto* f5 = app.CreateForm<TF_PesquisaGlobal5>();
  modal.Expect(Grab("pesquisa_global5.png", [&] { return f5->Query->RecordCount(); }));
  f5->Open(kProdutos, 1, 2, 3, pgWordSearch, "Descrição");

  auto* fr = app.CreateForm<TF_PesquisaGlobal5Report>();
  // SEL comes back already set for codes divisible by 3: for 9, MOD gives 0 and DECODE gives 1;
  // for 10, MOD gives 1 and DECODE falls to 0. The picture thus has marked and unmarked rows
  // without any clicks.
  fr->parametrosPesquisa.Sql =
      "SELECT DECODE(MOD(Codigo_Cliente, 3), 0, 1, 0) SEL, Codigo_Cliente \"Código\", "
      "Razao_Social \"Razão Social\", Cidade, UF, Ativo FROM VORNA_FIN.Cliente "
      "WHERE Codigo_Cliente < 40 ORDER BY Codigo_Cliente";
  fr->parametrosPesquisa.utilizaMultiplasSelecao = true;
  fr->Word_Search->setText("");
  modal.Expect([&](ui::Form& form) {
    QTest::mouseClick(fr->chkInativos, Qt::LeftButton);  // inactive rows too, in red
    fr->cxGrid1DBTableView1->SetFocusedRow(1);
    // Grab returns a driver, called on the spot once the filter and the focus are set.
    Grab("pesquisa_global5report.png", [&] { return fr->Query->RecordCount(); })(form);
  });
  fr->Open();
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// The grid of every lookup fills the dialog, its columns the grid, at the size it opens and
// when the user makes the dialog larger; the pictures show both.
TEST_F(PesquisaScreenshotTest, GridFillsTheDialogAtAnySize) {
  ui::Application& app = ui::Application::Instance();
  auto* f1 = app.CreateForm<TF_PesquisaGlobal>();
  auto* f2 = app.CreateForm<TF_PesquisaGlobal2>();
  auto* f5 = app.CreateForm<TF_PesquisaGlobal5>();
  auto* fr = app.CreateForm<TF_PesquisaGlobal5Report>();
  const char* const empresas =
      "SELECT Razao_Social \"Razão Social\", Codigo_Empresa \"Código\", Cidade, UF FROM "
      "VORNA_FIS.Empresa";
  struct Case {
    const char* name;
    QTableView* grid;
    std::function<void()> open;
  };
  // The lambdas refer to the locals above and run in the loop below, while those are still alive.
  const std::vector<Case> cases = {
      {"pesquisa_global", f1->DBGrid1,
       [&] {
         f1->Query->SQL().SetText(kClientes);
         f1->WordSearch = true;
         f1->Open();
       }},
      {"pesquisa_global2", f2->DBGrid1, [&] { f2->Open(empresas, 2, 1, 1, pgWordSearch); }},
      {"pesquisa_global5", f5->DBGrid1,
       [&] { f5->Open(kProdutos, 1, 2, 3, pgWordSearch, "Descrição"); }},
      {"pesquisa_global5report", fr->cxGrid1DBTableView1, [&] {
         fr->parametrosPesquisa.Sql =
             "SELECT Codigo_Cliente \"Código\", Razao_Social \"Razão Social\", Cidade, UF, Ativo "
             "FROM VORNA_FIN.Cliente";
         fr->Open();
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    modal.Expect([&](ui::Form& form) {
      // The opening size is read once, before the first resize, and stays the first of the three.
      for (const QSize size : {form.size(), QSize(1000, 560), QSize(440, 360)}) {
        form.resize(size);
        // Layout changes arrive as events; measuring before they are handled would see the old
        // geometry.
        QApplication::processEvents();
        const QRect g(c.grid->mapTo(&form, QPoint(0, 0)), c.grid->size());
        // QRect::right() is left + width - 1, so a grid flush with the edge of a form 1000 wide
        // ends at 999. The limit of 997 tolerates a gap of two pixels.
        EXPECT_GE(g.right(), form.width() - 3) << size.width();
        // The header length is the sum of the column widths. A smaller sum would leave an empty
        // strip on the right; a larger one just scrolls.
        EXPECT_GE(c.grid->horizontalHeader()->length(), c.grid->viewport()->width())
            << size.width();
        EXPECT_TRUE(form.grab().toImage().save(vorna::test_support::ScreenshotDir() + '/' + c.name +
                                               '_' + QString::number(size.width()) + ".png"));
      }
      form.SetModalResult(ui::mrCancel);
    });
    c.open();
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace vorna::module::testing_support
