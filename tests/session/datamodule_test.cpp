// The data module's components and its create handler: the language dispatcher the forms
// follow, and the grid localizer loaded from "traducaodevexpress.ini" beside the host's
// executable when that file exists.
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "module/session/U_Datamodule_Library.h"
#include "platform/lang/form_translator.h"
#include "platform/lang/lang_error.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_text.h"
#include "platform/ui/menu.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module {
namespace {

// Each test gets its own temporary folder, and the application's executable name is set inside it,
// so the translation file is looked up there and never beside the real test program. The data
// module reads that file while it is being constructed, so a test that needs one must call
// WriteIni before it declares its TDataModule_Library.
class DataModuleTest : public vorna::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    // The host's executable lives in the test's own folder.
    ui::Application::Instance().SetExeName(dir.filePath("host_erp"));
  }
  // The application object outlives the test, so the name is cleared here; otherwise a later test
  // would resolve paths against a folder that is already deleted.
  void TearDown() override {
    ui::Application::Instance().SetExeName({});
    UiTest::TearDown();
  }
  // WriteOnly truncates, so a second call in the same test replaces the earlier content. The file
  // is closed when f leaves scope, which puts the whole text on disk before a data module reads
  // it.
  void WriteIni(const QByteArray& content) {
    QFile f(dir.filePath("traducaodevexpress.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QTemporaryDir dir;
};

TEST_F(DataModuleTest, WithoutTranslationFileNothingIsShownAndGridTextsStayDefault) {
  TDataModule_Library dm;  // no file: no message (an unexpected dialog fails the test)
  EXPECT_EQ(dm.siLangDispatcher_Main->LangNames(),
            QStringList({"Portuguese", "Spanish", "English"}));
  // Dispatcher languages count from 1, so 1 is Portuguese, while the localizer's index below
  // counts from 0 and is -1 when no language is selected.
  EXPECT_EQ(dm.siLangDispatcher_Main->ActiveLanguage(), 1);
  EXPECT_FALSE(dm.cxLocalizer->Active());
  EXPECT_EQ(dm.cxLocalizer->LanguageIndex(), -1);
  EXPECT_EQ(TDataModule_Library::TraducaoGridPath(), dir.filePath("traducaodevexpress.ini"));
  EXPECT_EQ(ui::GridText(ui::kGridNoDataInfoText), "<No data to display>");
}

TEST_F(DataModuleTest, TranslationFileBesideTheExecutableIsLoadedAtPositionOne) {
  // The wanted position is 1, limited by what the file holds: three languages give index 1 and
  // Spanish "Suma", a single one falls back to index 0 and "Soma", and none gives -1 and the
  // built-in "Sum".
  const struct {
    QByteArray file;
    int position;
    const char* sum;
  } cases[] = {
      {"[Languages]\nCount=3\n1=Portuguese\n2=Spanish\n3=English\n"
       "[Portuguese]\ncxSGridSumMenuItem=Soma\n[Spanish]\ncxSGridSumMenuItem=Suma\n",
       1, "Suma"},
      {"[Languages]\nCount=1\n1=Portuguese\n[Portuguese]\ncxSGridSumMenuItem=Soma\n", 0, "Soma"},
      {"[Languages]\nCount=0\n", -1, "Sum"},
  };
  for (const auto& c : cases) {
    WriteIni(c.file);
    {
      TDataModule_Library dm;
      EXPECT_TRUE(dm.cxLocalizer->Active());
      EXPECT_EQ(dm.cxLocalizer->FileName(), dir.filePath("traducaodevexpress.ini"));
      EXPECT_EQ(dm.cxLocalizer->LanguageIndex(), c.position);
      EXPECT_EQ(ui::GridText(ui::kGridSummarySum), c.sum);
    }
    EXPECT_EQ(ui::GridText(ui::kGridSummarySum), "Sum");  // freed with the data module
  }
}

TEST_F(DataModuleTest, BadTranslationFileIsReportedAndTheDataModuleStays) {
  // Count promises two languages but only the first is named, which makes the load fail.
  WriteIni("[Languages]\nCount=2\n1=Portuguese\n");
  std::string reported;
  // The handler has to be in place before the data module is constructed, because the error is
  // raised and reported during construction.
  ui::Application::Instance().SetOnException([&](QObject* sender, const std::exception& e) {
    EXPECT_EQ(sender->objectName(), "DataModule_Library");
    reported = e.what();
  });
  TDataModule_Library dm;
  EXPECT_NE(reported.find("Arquivo de tradução"), std::string::npos) << reported;
  EXPECT_FALSE(dm.cxLocalizer->Active());
  EXPECT_EQ(dm.Database1->DatabaseName(), "Data_Base");
  // Called directly, the create handler lets the error out to its caller; during construction the
  // same error went to the application's exception handler instead.
  EXPECT_THROW(dm.DataModuleCreate(&dm), lang::ELocalizerError);
}

TEST_F(DataModuleTest, FormsFollowTheDataModulesDispatcher) {
  TDataModule_Library dm;
  // Declared after dm, the form is destroyed first, while the data module still exists.
  auto form = std::make_unique<ui::Form>();
  auto* menu = new ui::PopupMenu(form.get(), "PopupMenu1");
  auto* sair = new ui::MenuItem(menu, "Sair1", "&Sair");
  auto* translator = new lang::FormTranslator(form.get(), "siLang_F_Teste");
  // Texts are given in language order. The first is empty, so returning to language 1 must bring
  // back the caption the item was created with, "&Sair".
  translator->SetTexts("Sair1", lang::TextProperty::Caption, {"", "&Salir", "E&xit"});
  translator->SetDispatcher(dm.siLangDispatcher_Main);
  dm.siLangDispatcher_Main->SetActiveLanguage(3);
  EXPECT_EQ(sair->Caption(), "E&xit");
  dm.siLangDispatcher_Main->SetActiveLanguage(2);
  EXPECT_EQ(sair->Caption(), "&Salir");
  dm.siLangDispatcher_Main->SetActiveLanguage(1);
  EXPECT_EQ(sair->Caption(), "&Sair");
}

}  // namespace
}  // namespace vorna::module
