// Grid export: the file dialog, the replace confirmation, the format chosen by extension in
// any capitalisation, the unsupported-extension error and the closing message.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "module/session/exporta_grid_excel.h"
#include "platform/ui/form.h"
#include "platform/ui/table_view.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module {
namespace {

using ui::ScriptedDialogs;

// Builds a small grid for every test: a view with two columns, attached through a level and fed
// from two in-memory rows, the second with a null name. Tests queue the dialog answers first and
// then call ExportaGridExcel, which uses them up in the order it shows its dialogs.
class ExportaGridTest : public vorna::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    form = std::make_unique<ui::Form>();
    grid = new ui::Grid(form.get(), "cxGrid1");
    auto* view = new ui::TableView(grid, "cxGrid1DBTableView1");
    auto* level = new ui::GridLevel(grid, "cxGrid1Level1");
    level->SetGridView(view);
    auto* source = new ui::VectorRowSource(
        {{"NOTA_SAIDA", core::FieldType::Float, "0"}, {"RAZAO", core::FieldType::String, ""}},
        form.get());
    source->SetRows({{101.0, "Frigorífico São João"}, {102.0, core::Variant::Null()}});
    const char* fields[] = {"NOTA_SAIDA", "RAZAO"};
    for (int i = 0; i < 2; ++i) {
      // Each column is tied to the row source by field name, so these names must match the ones
      // declared in the source above.
      ui::TableColumn* c = view->CreateColumn(QString("Column%1").arg(i + 1));
      c->SetCaption(fields[i]);
      c->SetFieldName(fields[i]);
    }
    view->SetRowSource(source);
  }
  void TearDown() override {
    form.reset();
    UiTest::TearDown();
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
  // Gives an empty array when the file cannot be opened, so a missing export fails the comparison
  // with the expected bytes.
  static QByteArray Head(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(4);
  }

  QTemporaryDir dir;
  std::unique_ptr<ui::Form> form;
  ui::Grid* grid = nullptr;
};

TEST_F(ExportaGridTest, FormatFollowsTheExtensionInAnyCapitalisation) {
  // An .xlsx file is a zip package and an .xls file an OLE compound file, so the first four bytes
  // show which format was really written, whatever the file is called.
  const QByteArray zip("PK\x03\x04", 4);
  const QByteArray ole("\xD0\xCF\x11\xE0", 4);
  struct Case {
    const char* name;
    QByteArray magic;
  } cases[] = {{"a.xlsx", zip}, {"b.XLSX", zip}, {"c.Xlsx", zip}, {"d.xls", ole}, {"e.XlS", ole}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case has a different base name, so no target exists yet and the replace question does
    // not come up: one save answer and one for the closing message are enough.
    dialogs.AnswerSave(Path(c.name)).AnswerMessage(ui::IDOK);
    ExportaGridExcel(*grid);
    EXPECT_EQ(Head(Path(c.name)), c.magic);
    const auto& last = dialogs.ShownDialogs().back();
    EXPECT_EQ(last.text, "Exportação do grid concluída.");
    // The mask drops the button bits, leaving just the icon to compare.
    EXPECT_EQ(last.flags & ui::MB_ICONMASK, ui::MB_ICONINFORMATION);
  }
  const auto& save = dialogs.ShownDialogs().front().save;
  EXPECT_EQ(save.title, "Exportar dados do grid");
  EXPECT_EQ(save.filter, "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
  // The expected default extension is the literal text "Null", not an empty value.
  EXPECT_EQ(save.defaultExt, "Null");
  EXPECT_EQ(save.filterIndex, 1);
}

TEST_F(ExportaGridTest, UnsupportedExtensionRaisesAndWritesNothing) {
  // No message answer is queued, because the error must come before any closing message.
  dialogs.AnswerSave(Path("dados.csv"));
  try {
    ExportaGridExcel(*grid);
    // Reached only if the export returns normally, which would otherwise let the test pass without
    // checking the error.
    FAIL() << "no error";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!");
  }
  EXPECT_FALSE(QFile::exists(Path("dados.csv")));
  EXPECT_EQ(dialogs.ShownDialogs().size(), 1u);  // no success message
}

TEST_F(ExportaGridTest, CancelAndRefusedReplaceLeaveEverythingAlone) {
  dialogs.CancelSave();
  ExportaGridExcel(*grid);
  EXPECT_EQ(dialogs.ShownDialogs().size(), 1u);

  QFile existing(Path("velho.xlsx"));
  // The file is written and closed before the export, so the replace check finds it on disk.
  // "keep" is four bytes long, exactly what Head reads back.
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("keep");
  existing.close();
  dialogs.AnswerSave(Path("velho.xlsx")).AnswerMessage(ui::IDNO);
  ExportaGridExcel(*grid);
  EXPECT_EQ(Head(Path("velho.xlsx")), QByteArray("keep"));
  // The question is still the last dialog, so refusing ends the export without a closing message.
  EXPECT_EQ(dialogs.ShownDialogs().back().text, "Arquivo já existe. Deseja substituí-lo?");

  // Answers in order: the file name, yes to replacing, and the closing message. The first bytes
  // then change from "keep" to the zip signature.
  dialogs.AnswerSave(Path("velho.xlsx")).AnswerMessage(ui::IDYES).AnswerMessage(ui::IDOK);
  ExportaGridExcel(*grid);
  EXPECT_EQ(Head(Path("velho.xlsx")), QByteArray("PK\x03\x04", 4));
}

}  // namespace
}  // namespace vorna::module
