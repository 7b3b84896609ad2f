// The language dispatcher and the forms' translation components: switching a form through
// the languages and back, forms bound after a switch, out-of-range languages, and freeing
// forms and dispatcher in either order.
#include <QSignalSpy>
#include <functional>
#include <memory>

#include "platform/lang/form_translator.h"
#include "platform/lang/lang_dispatcher.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/table_view.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::lang {
namespace {

using vorna::testing::UiTest;

// A detail-like window with a menu, a button, a label, an edit and a grid column, and its
// translation table (Spanish and English only for most entries, as such tables are written).
class F_Teste : public ui::Form {
 public:
  // Every component is given a name because the translation table refers to components by name.
  // All are created under the form and go with it, so the class needs no destructor.
  explicit F_Teste(QWidget* owner = nullptr) : ui::Form(owner) {
    setObjectName("F_Teste");
    SetCaption("Detalhe");
    PopupMenu1 = new ui::PopupMenu(this, "PopupMenu1");
    Novo1 = new ui::MenuItem(PopupMenu1, "Novo1", "&Novo");
    Grava1 = new ui::MenuItem(PopupMenu1, "Grava1", "&Grava");
    B_Sair = new ui::SpeedButton(this, "B_Sair");
    B_Sair->SetCaption("&Sair");
    B_Sair->SetHint("Fechar a tela");
    L_Empresa = new ui::Label(this, "L_Empresa", "Empresa");
    edObs = new ui::Edit(this, "edObs");
    edObs->SetText("Sem observação");
    auto* grid = new ui::Grid(this, "cxGrid1");
    auto* view = new ui::TableView(grid, "cxGrid1DBTableView1");
    Coluna1 = view->CreateColumn("cxGrid1DBTableView1Column1");
    Coluna1->SetCaption("Produto");

    siLang_F_Teste = new FormTranslator(this, "siLang_F_Teste");
    using P = TextProperty;
    // Texts are listed in language order, the first being language 1. An empty first text stands
    // for the one the component already had, so "Detalhe" must come back although the table does
    // not hold it.
    siLang_F_Teste->SetTexts("F_Teste", P::Caption, {"", "Detalle", "Detail"});
    siLang_F_Teste->SetTexts("Novo1", P::Caption, {"&Novo", "&Nuevo", "&New"});
    siLang_F_Teste->SetTexts("B_Sair", P::Caption, {"", "&Salir", "E&xit"});
    // Written in lower case on purpose of coverage: the Spanish and English hints are still
    // expected on B_Sair, so names match regardless of case.
    siLang_F_Teste->SetTexts("b_sair", P::Hint, {"", "Cerrar la pantalla", "Close the window"});
    siLang_F_Teste->SetTexts("L_Empresa", P::Caption, {"", "Empresa", "Company"});
    // With no third text, English shows the original "Sem observação", even when the form comes
    // from Spanish.
    siLang_F_Teste->SetTexts("edObs", P::Text, {"", "Sin observación"});  // no English
    siLang_F_Teste->SetTexts("cxGrid1DBTableView1Column1", P::Caption, {"", "Producto", "Product"});
    siLang_F_Teste->SetTexts("NaoExiste", P::Caption, {"", "x", "y"});  // ignored
  }
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Novo1;
  // Has no entry in the table, so its caption must stay the same in all three languages.
  ui::MenuItem* Grava1;
  ui::SpeedButton* B_Sair;
  ui::Label* L_Empresa;
  ui::Edit* edObs;
  ui::TableColumn* Coluna1;
  FormTranslator* siLang_F_Teste;
};

// What the form shows, in a fixed order.
QStringList Shown(const F_Teste& f) {
  // The label is read twice, through Caption and through text, so that the two cannot drift apart
  // unnoticed. The expected lists below follow this order, position by position.
  return {f.Caption(),         f.Novo1->Caption(), f.Grava1->Caption(),
          f.B_Sair->Caption(), f.B_Sair->Hint(),   f.L_Empresa->Caption(),
          f.L_Empresa->text(), f.edObs->Text(),    f.Coluna1->Caption()};
}

const QStringList kPortuguese = {"Detalhe", "&Novo",   "&Grava",         "&Sair",  "Fechar a tela",
                                 "Empresa", "Empresa", "Sem observação", "Produto"};
const QStringList kSpanish = {
    "Detalle", "&Nuevo",  "&Grava",          "&Salir",  "Cerrar la pantalla",
    "Empresa", "Empresa", "Sin observación", "Producto"};
const QStringList kEnglish = {"Detail",  "&New",    "&Grava",         "E&xit",  "Close the window",
                              "Company", "Company", "Sem observação", "Product"};

class DispatcherTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Created without an owner, so the unique_ptr alone decides when it goes, and a test may
    // destroy it before its forms.
    dispatcher = std::make_unique<LangDispatcher>(nullptr, "siLangDispatcher_Main");
    dispatcher->SetLangNames({"Portuguese", "Spanish", "English"});
  }
  std::unique_ptr<LangDispatcher> dispatcher;
};

TEST_F(DispatcherTest, BoundFormFollowsEveryLanguageAndComesBack) {
  F_Teste form;
  EXPECT_EQ(Shown(form), kPortuguese);
  form.siLang_F_Teste->SetDispatcher(dispatcher.get());
  // Binding while language 1 is active must leave the original texts as they were.
  EXPECT_EQ(Shown(form), kPortuguese);
  EXPECT_EQ(form.FindComponent("siLang_F_Teste"), form.siLang_F_Teste);

  QSignalSpy changed(dispatcher.get(), &LangDispatcher::ActiveLanguageChanged);
  // The steps pass between two translations directly as well as through Portuguese, so a text left
  // over from the previous language would show up.
  const struct {
    int language;
    const QStringList& shown;
    const char* name;
  } steps[] = {{2, kSpanish, "Spanish"},
               {3, kEnglish, "English"},
               {1, kPortuguese, "Portuguese"},
               {3, kEnglish, "English"},
               {2, kSpanish, "Spanish"}};
  for (const auto& step : steps) {
    dispatcher->SetActiveLanguage(step.language);
    EXPECT_EQ(dispatcher->ActiveLanguage(), step.language);
    EXPECT_EQ(dispatcher->ActiveLanguageName(), step.name);
    EXPECT_EQ(form.siLang_F_Teste->Language(), step.language);
    EXPECT_EQ(Shown(form), step.shown) << "language " << step.language;
  }
  // Five switches give five notices. The count is asserted first because the next line reads the
  // first of them, whose argument is the new language number.
  ASSERT_EQ(changed.count(), 5);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
  dispatcher->SetActiveLanguage(2);  // no change, no notice
  EXPECT_EQ(changed.count(), 5);
  // The column's caption reaches the grid's header.
  auto* view = form.findChild<ui::TableView*>("cxGrid1DBTableView1");
  EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), "Producto");
}

TEST_F(DispatcherTest, FormBoundAfterASwitchShowsTheActiveLanguageAtOnce) {
  dispatcher->SetActiveLanguage(3);
  F_Teste form;
  form.siLang_F_Teste->SetDispatcher(dispatcher.get());
  EXPECT_EQ(Shown(form), kEnglish);

  // A component created after binding shows its text when its entry arrives, and an entry
  // added while bound shows at once.
  auto* extra = new ui::MenuItem(form.PopupMenu1, "Exclui1", "&Exclui");
  // The form is already in English when this entry arrives, so "&Delete" shows without another
  // switch. The caption it replaces has to be remembered, since language 1 is empty here and must
  // bring "&Exclui" back.
  form.siLang_F_Teste->SetTexts("Exclui1", TextProperty::Caption, {"", "&Borra", "&Delete"});
  EXPECT_EQ(extra->Caption(), "&Delete");
  dispatcher->SetActiveLanguage(1);
  EXPECT_EQ(extra->Caption(), "&Exclui");
  EXPECT_EQ(Shown(form), kPortuguese);
}

TEST_F(DispatcherTest, LanguageOutsideTheListSelectsLanguageOne) {
  // These lie just below and above the range 1 to 3, and far outside it. Language 3 is selected
  // before each one so that a dispatcher that merely ignored the bad number would fail.
  for (int bad : {0, 4, -1, 1000}) {
    dispatcher->SetActiveLanguage(3);
    dispatcher->SetActiveLanguage(bad);
    EXPECT_EQ(dispatcher->ActiveLanguage(), 1) << bad;
  }
  dispatcher->SetActiveLanguage(3);
  // Shortening the list while language 3 is active also falls back to 1.
  dispatcher->SetLangNames({"Portuguese", "Spanish"});  // English is gone
  EXPECT_EQ(dispatcher->ActiveLanguage(), 1);
  // With no names at all the active language is still 1, but its name is empty.
  LangDispatcher empty;
  empty.SetActiveLanguage(2);
  EXPECT_EQ(empty.ActiveLanguage(), 1);
  EXPECT_EQ(empty.ActiveLanguageName(), "");
}

TEST_F(DispatcherTest, FormsAndDispatcherMayGoInEitherOrder) {
  // Forms first: the dispatcher forgets them and switches without them.
  auto first = std::make_unique<F_Teste>();
  auto second = std::make_unique<F_Teste>();
  first->siLang_F_Teste->SetDispatcher(dispatcher.get());
  second->siLang_F_Teste->SetDispatcher(dispatcher.get());
  // Asserted because the list is indexed after the first form goes.
  ASSERT_EQ(dispatcher->Translators().size(), 2u);
  first.reset();
  ASSERT_EQ(dispatcher->Translators().size(), 1u);
  EXPECT_EQ(dispatcher->Translators()[0], second->siLang_F_Teste);
  dispatcher->SetActiveLanguage(2);
  EXPECT_EQ(Shown(*second), kSpanish);

  // A form freed while the dispatcher notifies: the rest still switch.
  auto third = std::make_unique<F_Teste>();
  third->siLang_F_Teste->SetDispatcher(dispatcher.get());
  // The first form's menu item turns English in the middle of the switch and destroys the third
  // form, bound after it and still waiting its turn. Testing for "&New" limits this to the switch
  // to English, and a repeated signal only resets a pointer that is already null.
  QObject::connect(second->Novo1, &QAction::changed, second.get(), [&] {
    if (second->Novo1->Caption() == "&New") third.reset();
  });
  // Bound last, so it shows that the notifying goes on past the form that vanished.
  auto fourth = std::make_unique<F_Teste>();
  fourth->siLang_F_Teste->SetDispatcher(dispatcher.get());
  dispatcher->SetActiveLanguage(3);
  EXPECT_FALSE(third);
  EXPECT_EQ(Shown(*fourth), kEnglish);

  // Dispatcher first: the forms keep their texts and free cleanly.
  dispatcher.reset();
  // The dispatcher's destruction must clear the translator's link, or freeing the forms later
  // would reach a dead object.
  EXPECT_EQ(second->siLang_F_Teste->Dispatcher(), nullptr);
  EXPECT_EQ(Shown(*second), kEnglish);
  second.reset();
  fourth.reset();
}

TEST_F(DispatcherTest, RebindingMovesTheTranslatorToTheNewDispatcher) {
  LangDispatcher other;
  // The names come before the language: with an empty list, 2 would fall back to 1.
  other.SetLangNames({"Portuguese", "Spanish", "English"});
  other.SetActiveLanguage(2);
  F_Teste form;
  form.siLang_F_Teste->SetDispatcher(dispatcher.get());
  // Binding to the second dispatcher also leaves the first one, and the form takes the new one's
  // Spanish at once.
  form.siLang_F_Teste->SetDispatcher(&other);
  EXPECT_EQ(Shown(form), kSpanish);
  EXPECT_TRUE(dispatcher->Translators().empty());
  dispatcher->SetActiveLanguage(3);  // no longer followed
  EXPECT_EQ(Shown(form), kSpanish);
  // A null dispatcher unbinds the form, which must then be gone from the list.
  form.siLang_F_Teste->SetDispatcher(nullptr);
  EXPECT_TRUE(other.Translators().empty());
}

}  // namespace
}  // namespace vorna::lang
