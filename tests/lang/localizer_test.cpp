// The grid localizer: its file format (good files, malformed and unreadable ones), the
// language position with its clamping, and the table view's built-in texts while it is
// active.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

#include "platform/lang/grid_localizer.h"
#include "platform/lang/lang_error.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_text.h"
#include "platform/ui/table_view.h"
#include "tests/support/screenshot_dir.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::lang {
namespace {

using vorna::testing::UiTest;

// The numbering in the file starts at 1, whereas SetLanguageIndex counts from 0, so Spanish is 2
// here and 1 in the tests. The gaps are deliberate test data: only Spanish has cxSGridNone, and
// English lacks the text for an empty grid.
const char kThreeLanguages[] =
    "; grid pack texts\n"
    "[Languages]\n"
    "Count=3\n"
    "1=Portuguese\n"
    "2=Spanish\n"
    "3=English\n"
    "\n"
    "[Portuguese]\n"
    "scxGridNoDataInfoText=<Nenhum dado para exibir>\n"
    "cxSGridSumMenuItem=Soma\n"
    "[Spanish]\n"
    "scxGridNoDataInfoText=<No hay datos para mostrar>\n"
    "cxSGridSumMenuItem=Suma\n"
    "cxSGridNone=Ninguno\n"
    "[English]\n"
    "cxSGridSumMenuItem=Total\n";

class LocalizerTest : public UiTest {
 protected:
  // Writes a file in the test's folder and returns its path.
  QString Write(const QByteArray& content, const QString& name = "traducao.ini") {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    return path;
  }
  QTemporaryDir dir;
};

TEST_F(LocalizerTest, PositionIsClampedToTheLanguageList) {
  // Each case gives a file, the position asked for and the position expected. With three languages
  // 7 becomes 2 and -5 becomes 0; with one language 1 becomes 0; with none the position is -1 and
  // the built-in text shows.
  const struct {
    QByteArray file;
    int position;
    int expected;
    const char* language;
    const char* no_data;
  } cases[] = {
      {kThreeLanguages, 1, 1, "Spanish", "<No hay datos para mostrar>"},
      {kThreeLanguages, 0, 0, "Portuguese", "<Nenhum dado para exibir>"},
      {kThreeLanguages, 7, 2, "English", "<No data to display>"},  // English lacks it
      {kThreeLanguages, -5, 0, "Portuguese", "<Nenhum dado para exibir>"},
      {"[Languages]\nCount=1\n1=Portuguese\n[Portuguese]\nscxGridNoDataInfoText=<Vazio>\n", 1, 0,
       "Portuguese", "<Vazio>"},
      {"[Languages]\nCount=0\n", 1, -1, "", "<No data to display>"},
  };
  for (const auto& c : cases) {
    // Lives for one round only: its destruction withdraws its texts, so the next case starts from
    // the defaults.
    GridLocalizer localizer(nullptr, "cxLocalizer");
    localizer.LoadFromFile(Write(c.file));
    // Set after loading, since the clamping depends on the file's list of languages.
    localizer.SetLanguageIndex(c.position);
    localizer.SetActive(true);
    EXPECT_EQ(localizer.LanguageIndex(), c.expected) << c.position;
    EXPECT_EQ(localizer.LanguageName(), c.language);
    EXPECT_EQ(ui::GridText(ui::kGridNoDataInfoText), c.no_data) << c.language;
  }
  // Freed, the last active localizer gives the defaults back.
  EXPECT_EQ(ui::GridText(ui::kGridNoDataInfoText), "<No data to display>");
  // The provider of grid texts is shared by all grids, so a freed localizer must not remain
  // registered as its owner.
  EXPECT_EQ(ui::GridTextProviderOwner(), nullptr);
}

TEST_F(LocalizerTest, InactiveOrEmptyLocalizerLeavesTheDefaults) {
  GridLocalizer localizer;
  // Before a file is loaded there is no language to point at.
  EXPECT_EQ(localizer.LanguageIndex(), -1);
  localizer.LoadFromFile(Write(kThreeLanguages));
  EXPECT_EQ(localizer.FileName(), dir.filePath("traducao.ini"));
  EXPECT_EQ(localizer.Languages(), QStringList({"Portuguese", "Spanish", "English"}));
  localizer.SetLanguageIndex(1);
  // Text answers from the localizer itself, while GridText asks for what grids would show. The two
  // differ until SetActive.
  EXPECT_EQ(localizer.Text("cxSGridSumMenuItem"), "Suma");  // held, not yet shown
  EXPECT_EQ(ui::GridText(ui::kGridSummarySum), "Sum");
  localizer.SetActive(true);
  EXPECT_EQ(ui::GridText(ui::kGridSummarySum), "Suma");
  EXPECT_EQ(ui::GridText(ui::kGridSummaryMax), "Max");  // not in the file
  // Switching it off restores the defaults without unloading the file.
  localizer.SetActive(false);
  EXPECT_EQ(ui::GridText(ui::kGridSummarySum), "Sum");
}

TEST_F(LocalizerTest, FormatDetails) {
  GridLocalizer localizer;
  // One file gathers the tolerated variations: a byte order mark, Windows line ends, blanks around
  // names and values, section and key names in another case, accented letters included, and a
  // section for a language that is not listed.
  localizer.LoadFromFile(
      Write("\xEF\xBB\xBF# comment\r\n"
            "[languages]\r\n"
            "  count = 2 \r\n"
            "1 = Português\r\n"
            "2=English\r\n"
            "[PORTUGUÊS]\r\n"
            "CXSGRIDSUMMENUITEM = \"  Soma \" \r\n"
            "cxSGridNone=\r\n"
            "cxSGridMinMenuItem=Mín=menor\r\n"
            "[Unlisted]\r\n"
            "cxSGridNone=x\r\n"));
  localizer.SetLanguageIndex(0);
  EXPECT_EQ(localizer.LanguageName(), "Português");
  // Quotes keep the outer blanks, which would otherwise be trimmed.
  EXPECT_EQ(localizer.Text("cxSGridSumMenuItem"), "  Soma ");
  EXPECT_EQ(localizer.Text("cxSGridNone"), std::nullopt);  // empty: the default stays
  // Only the first "=" separates name from text; later ones belong to the text.
  EXPECT_EQ(localizer.Text("cxSGridMinMenuItem"), "Mín=menor");
}

TEST_F(LocalizerTest, MalformedFilesAreRejectedWithTheirLine) {
  // Each case pairs a broken file with a fragment of its message. Where a line is named it is the
  // offending one, or the section's heading when Count is absent. Language names that differ only
  // in case count as repeated, and the last file holds a single byte that is not valid UTF-8.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "falta a seção [Languages]"},
      {"[Spanish]\nx=y\n", "falta a seção [Languages]"},
      {"[Languages]\n1=Portuguese\n", "(linha 1): falta Count"},
      {"[Languages]\nCount=dois\n", "(linha 2): Count deve ser"},
      {"[Languages]\nCount=-1\n", "(linha 2): Count deve ser"},
      {"[Languages]\nCount=2\n1=Portuguese\n", "entradas 1 a 2"},
      {"[Languages]\nCount=1\n1=Portuguese\n2=Spanish\n", "entradas 1 a 1"},
      {"[Languages]\nCount=2\n1=Portuguese\n3=Spanish\n", "falta o idioma 2"},
      {"[Languages]\nCount=2\n1=Portuguese\n2=portuguese\n", "(linha 4): nome de idioma"},
      {"[Languages]\nCount=1\n1=\n", "(linha 3): idioma 1 sem nome"},
      {"Count=1\n", "(linha 1): \"Count\" está fora"},
      {"[Languages\nCount=0\n", "(linha 1): falta \"]\""},
      {"[ ]\n", "(linha 1): seção sem nome"},
      {"[Languages]\nCount=0\njunk\n", "(linha 3): esperado nome=texto"},
      {"[Languages]\nCount=0\n=x\n", "(linha 3): falta o nome"},
      {"[Languages]\nCount=0\n[languages]\n", "(linha 3): a seção [languages] aparece"},
      {"[Languages]\nCount=1\n1=A\n[A]\nk=1\nK=2\n", "(linha 6): \"K\" aparece mais"},
      {"[Languages]\nCount=1\n1=Espa\xF1ol\n", "não está em UTF-8"},
  };
  // The good file keeps its own name, so writing bad.ini does not touch it. The localizer is
  // loaded and active before the failures, which gives the final checks a state to compare with.
  const QString path = Write(kThreeLanguages);
  GridLocalizer localizer;
  localizer.LoadFromFile(path);
  localizer.SetLanguageIndex(1);
  localizer.SetActive(true);
  for (const auto& c : cases) {
    const QString bad = Write(c.text, "bad.ini");
    try {
      localizer.LoadFromFile(bad);
      // Reached only if the load did not throw.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ELocalizerError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find("Arquivo de tradução \"" + bad.toStdString() + "\" inválido"),
                std::string::npos)
          << msg;
      EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
    }
  }
  // Nothing of a rejected file is used.
  EXPECT_EQ(localizer.FileName(), path);
  EXPECT_EQ(localizer.LanguageName(), "Spanish");
  EXPECT_EQ(ui::GridText(ui::kGridSummarySum), "Suma");
}

TEST_F(LocalizerTest, UnreadableFilesRaiseAClearError) {
  // One path does not exist and the other is a folder, which cannot be read as a file.
  std::vector<QString> paths = {dir.filePath("nao_existe.ini"), dir.path()};
  if (::geteuid() != 0) {  // root reads anything
    const QString locked = Write(kThreeLanguages, "locked.ini");
    // An empty permission set takes away all access, the owner's included.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    paths.push_back(locked);
  }
  for (const QString& path : paths) {
    GridLocalizer localizer;
    try {
      localizer.LoadFromFile(path);
      ADD_FAILURE() << "read: " << path.toStdString();
    } catch (const ELocalizerError& e) {
      // rfind from position 0 returns 0 only if the message starts with this text. The reason
      // after the colon is left open, as it differs from path to path.
      EXPECT_EQ(
          std::string(e.what()).rfind(
              "Não foi possível ler o arquivo de tradução \"" + path.toStdString() + "\": ", 0),
          0u)
          << e.what();
    }
    EXPECT_EQ(localizer.LanguageIndex(), -1);
    EXPECT_TRUE(localizer.Languages().isEmpty());
  }
}

// A table view shows the localizer's texts while it is active.
class LocalizedGridTest : public LocalizerTest {
 protected:
  // Builds a grid with a numeric and a text column and a sum under the first. Everything hangs
  // from the form, so nothing here is deleted separately.
  void SetUp() override {
    LocalizerTest::SetUp();
    form = std::make_unique<ui::Form>();
    form->SetClientSize(400, 200);
    auto* grid = new ui::Grid(form.get(), "cxGrid1");
    grid->setGeometry(0, 0, 400, 200);
    view = new ui::TableView(grid, "cxGrid1DBTableView1");
    (new ui::GridLevel(grid, "cxGrid1Level1"))->SetGridView(view);
    source = new ui::VectorRowSource(
        {{"VALOR", core::FieldType::Float, ""}, {"NOME", core::FieldType::String, ""}}, form.get());
    for (const char* f : {"VALOR", "NOME"}) {
      ui::TableColumn* c = view->CreateColumn(QString("col") + f);
      c->SetFieldName(f);
      c->SetCaption(f);
      c->SetWidth(150);
    }
    view->SetRowSource(source);
    view->SetFooterVisible(true);
    // Column 0 is VALOR, the first one created; the format gives two decimals.
    view->AddFooterSummary({0, ui::SummaryKind::Sum, "0.00"});
  }
  // The form goes before the base fixture is taken down. From then on view and source point to
  // freed objects.
  void TearDown() override {
    form.reset();
    LocalizerTest::TearDown();
  }
  // A new menu is built on each call, so its texts are those in force at that moment. The caller
  // owns it and deletes it here, before the form would.
  QStringList MenuTexts(int column) {
    std::unique_ptr<QMenu> menu(view->CreateFooterMenu(column, form.get()));
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    return texts;
  }
  QImage DataArea() {
    // Lets pending repaints run first, so that the picture shows the current texts.
    QCoreApplication::processEvents();
    return view->viewport()->grab().toImage();
  }
  std::unique_ptr<ui::Form> form;
  ui::TableView* view;
  ui::VectorRowSource* source;
};

TEST_F(LocalizedGridTest, FooterMenuAndEmptyTextFollowTheLocalizer) {
  form->show();
  const QStringList english = {"None", "Sum", "Min", "Max", "Count", "Average"};
  EXPECT_EQ(MenuTexts(0), english);
  // Reference picture with the default text for an empty grid, compared with the later ones.
  const QImage before = DataArea();

  GridLocalizer localizer;
  localizer.LoadFromFile(Write(kThreeLanguages));
  localizer.SetLanguageIndex(1);
  localizer.SetActive(true);
  // Only None and Sum have Spanish texts in the file; the other four keep their defaults.
  EXPECT_EQ(MenuTexts(0), QStringList({"Ninguno", "Suma", "Min", "Max", "Count", "Average"}));
  const QImage spanish = DataArea();
  EXPECT_NE(spanish, before);  // "<No hay datos para mostrar>" is painted instead
  const QString shots = vorna::test_support::ScreenshotDir();
  form->grab().save(shots + "/localized_grid_empty.png");

  localizer.SetLanguageIndex(2);
  // Moving to English must drop "Ninguno" as well: that entry falls back to the default, not to
  // the previous language.
  EXPECT_EQ(MenuTexts(0), QStringList({"None", "Total", "Min", "Max", "Count", "Average"}));
  EXPECT_EQ(DataArea(), before);  // English has no empty-data text of its own

  localizer.SetLanguageIndex(1);
  EXPECT_EQ(DataArea(), spanish);
  // One row is enough to remove the empty-grid text, so the picture must change.
  source->SetRows({{1.5, "a"}});
  EXPECT_NE(DataArea(), spanish);  // rows: no empty-data text

  localizer.SetActive(false);
  EXPECT_EQ(MenuTexts(0), english);
}

TEST_F(LocalizedGridTest, FooterMenuChangesTheSummary) {
  source->SetRows({{1.5, "a"}, {2.0, "b"}, {4.0, "c"}});
  std::unique_ptr<QMenu> menu(view->CreateFooterMenu(0, form.get()));
  QList<QAction*> a = menu->actions();
  // The actions are used by index, in the order None, Sum, Min, Max, Count, Average.
  ASSERT_EQ(a.size(), 6);
  EXPECT_TRUE(a[1]->isChecked());  // Sum
  // 1.5 + 2.0 + 4.0 = 7.5, shown with two decimals and a decimal comma.
  EXPECT_EQ(view->FooterText(0), "7,50");
  a[3]->trigger();  // Max keeps the display format
  EXPECT_EQ(view->FooterSummaryKind(0), ui::SummaryKind::Max);
  EXPECT_EQ(view->FooterText(0), "4,00");
  // There are three rows, and the count prints as "3", not "3,00".
  a[4]->trigger();  // Count has none
  EXPECT_EQ(view->FooterText(0), "3");
  // None removes the summary itself, so there is no kind left and the footer is blank.
  a[0]->trigger();
  EXPECT_EQ(view->FooterSummaryKind(0), std::nullopt);
  EXPECT_EQ(view->FooterText(0), "");

  // A text column takes only a count.
  std::unique_ptr<QMenu> text_menu(view->CreateFooterMenu(1, form.get()));
  const QList<QAction*> t = text_menu->actions();
  // NOME never had a summary, so None is the checked entry.
  EXPECT_TRUE(t[0]->isChecked());
  // Same order as the menu: only None and Count are available.
  const bool enabled[] = {true, false, false, false, true, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i]->isEnabled(), enabled[i]) << i;
}

}  // namespace
}  // namespace vorna::lang
