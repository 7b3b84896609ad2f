// Forms: components by name, pop-up menu shortcuts whatever has the focus, key preview,
// modal results through the modal hook, closing, speed buttons, tab order.
#include <QSignalSpy>

#include "platform/core/errors.h"

#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/std_controls.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::ui {
namespace {

using vorna::testing::ShowActive;
using vorna::testing::UiTest;

// A small window: an edit and a memo on the form, a panel with an edit and its own menu.
class SampleForm : public Form {
 public:
  // SampleForm builds a form whose handlers do nothing but record, so tests can press keys or
  // close it and then compare the lists. Menu items append their names to fired, and the form
  // events append words to log. The form has its own pop-up menu and Panel1 has another, with
  // Edit2 inside the panel, which lets the tests tell form-wide shortcuts from those of one
  // control. The creation order here is itself tested, so a new component changes the expected
  // list.
  explicit SampleForm(QWidget* owner = nullptr) : Form(owner) {
    setObjectName("F_Sample");
    SetClientSize(300, 200);
    Menu = new PopupMenu(this, "PopupMenu1");
    Novo1 = new MenuItem(Menu, "Novo1", "&Novo", VK_INSERT);
    // In the calls here the second flag after the key is Ctrl and the third is Alt, matching the
    // key presses in the shortcut test.
    Altera1 = new MenuItem(Menu, "Altera1", "&Altera", MakeShortCut(VK_RETURN, false, false, true));
    Exclui1 = new MenuItem(Menu, "Exclui1", "&Exclui", MakeShortCut(VK_DELETE, false, true));
    // A lone dash as caption makes the item a separator, and it gets no click handler below.
    N1 = new MenuItem(Menu, "N1", "-");
    Filtro1 = new MenuItem(Menu, "Filtro1", "&Filtro", MakeShortCut('F', false, true));
    Sair1 = new MenuItem(Menu, "Sair1", "&Sair", MakeShortCut(VK_F4, false, false, true));
    Esc1 = new MenuItem(Menu, "Esc1", "Esc", VK_ESCAPE);
    SetPopupMenu(Menu);
    Edit1 = new Edit(this, "Edit1");
    Edit1->setGeometry(10, 10, 100, 22);
    Memo1 = new Memo(this, "Memo1");
    Memo1->setGeometry(10, 40, 100, 50);
    Panel1 = new Panel(this, "Panel1");
    Panel1->setGeometry(120, 10, 170, 100);
    PanelMenu = new PopupMenu(this, "PopupMenu2");
    Legenda1 = new MenuItem(PanelMenu, "Legenda1", "Legenda", MakeShortCut('L', false, true));
    // The qualifier is needed because the form's own SetPopupMenu would hide the free function
    // inside this class.
    ui::SetPopupMenu(Panel1, PanelMenu);
    Edit2 = new Edit(Panel1, "Edit2");
    Edit2->setGeometry(5, 5, 100, 22);
    // One handler serves all the items, as the sender's object name tells which one ran.
    for (MenuItem* m : {Novo1, Altera1, Exclui1, Filtro1, Sair1, Esc1, Legenda1})
      m->OnClick = [this](QObject* s) { fired.push_back(s->objectName()); };
  }
  void FormShow(QObject*) override { log.push_back("show"); }
  void FormActivate(QObject*) override { log.push_back("activate"); }
  // The answer goes back through the reference: leaving it false keeps the form open, and
  // FormClose is then not reached.
  void FormCloseQuery(QObject*, bool& can) override {
    log.push_back("closequery");
    can = allowClose;
  }
  void FormClose(QObject*, CloseAction& a) override {
    log.push_back("close");
    a = closeAction;
  }
  // Setting the key to 0 marks it as handled, so the focused control does not get it.
  void FormKeyDown(QObject*, int& key, ShiftState) override {
    if (key == VK_F3) {
      log.push_back("F3");
      key = 0;
    }
  }
  // Works on the character, not the key code: 13 is Enter, and a null character swallows it.
  void FormKeyPress(QObject*, QChar& key) override {
    if (key == QChar(13) && swallowEnter) {
      log.push_back("enter");
      key = QChar();
    }
  }

  PopupMenu* Menu;
  MenuItem *Novo1, *Altera1, *Exclui1, *N1, *Filtro1, *Sair1, *Esc1;
  Edit* Edit1;
  Memo* Memo1;
  Panel* Panel1;
  PopupMenu* PanelMenu;
  MenuItem* Legenda1;
  Edit* Edit2;
  std::vector<QString> fired;
  std::vector<std::string> log;
  bool allowClose = true;
  bool swallowEnter = false;
  // Hide leaves the form object alive after closing; Free makes the form delete itself.
  CloseAction closeAction = CloseAction::Hide;
};

class FormTest : public UiTest {};

TEST_F(FormTest, ComponentsInCreationOrderFoundByNameIgnoringCase) {
  SampleForm f;
  std::vector<QString> names;
  for (QObject* c : f.Components()) names.push_back(c->objectName());
  // Menu items and the edit nested in the panel are listed as well, so the form knows its whole
  // tree and not just its direct children.
  EXPECT_EQ(names, (std::vector<QString>{"PopupMenu1", "Novo1", "Altera1", "Exclui1", "N1",
                                         "Filtro1", "Sair1", "Esc1", "Edit1", "Memo1", "Panel1",
                                         "PopupMenu2", "Legenda1", "Edit2"}));
  EXPECT_EQ(f.FindComponent("exclui1"), f.Exclui1);
  EXPECT_EQ(f.Find<Edit>("EDIT2"), f.Edit2);
  EXPECT_EQ(f.Find<Edit>("Novo1"), nullptr);  // wrong kind
  EXPECT_EQ(f.FindComponent("Nada"), nullptr);
  // Deleting a component takes it out of the lookup at once, and the form does not delete it a
  // second time. The pointer in f is dangling from here on.
  delete f.Edit2;
  EXPECT_EQ(f.FindComponent("Edit2"), nullptr);
  EXPECT_TRUE(f.N1->isSeparator());
  EXPECT_EQ(ClassName(f.Novo1), "TMenuItem");
  EXPECT_EQ(ClassName(f.Edit1), "TEdit");
  EXPECT_EQ(ClassName(&f), "TForm");  // SampleForm declares no Q_OBJECT of its own
}

// One key press and the name of the single menu item it must run.
struct ShortcutCase {
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  const char* item;
};

TEST_F(FormTest, PopupShortcutsWorkWhateverControlHasTheFocus) {
  const ShortcutCase cases[] = {
      {Qt::Key_Insert, Qt::NoModifier, "Novo1"},
      {Qt::Key_Return, Qt::AltModifier, "Altera1"},
      {Qt::Key_Delete, Qt::ControlModifier, "Exclui1"},
      {Qt::Key_F, Qt::ControlModifier, "Filtro1"},
      {Qt::Key_F4, Qt::AltModifier, "Sair1"},
      {Qt::Key_Escape, Qt::NoModifier, "Esc1"},
  };
  SampleForm f;
  ShowActive(&f);
  // The three kinds of focus are a line edit, a memo that uses Enter itself, and an edit inside a
  // panel with its own menu. The form's shortcuts must win in each.
  for (QWidget* focus : std::vector<QWidget*>{f.Edit1, f.Memo1, f.Edit2}) {
    focus->setFocus();
    ASSERT_TRUE(focus->hasFocus());
    for (const ShortcutCase& c : cases) {
      // Cleared before each press, so the comparison also fails if an item runs twice or a second
      // one runs.
      f.fired.clear();
      f.Edit1->setText("abc def");
      f.Edit1->setCursorPosition(0);
      QTest::keyClick(focus, c.key, c.mods);
      EXPECT_EQ(f.fired, std::vector<QString>{c.item}) << focus->objectName().toStdString();
    }
  }
  // The edit did not see Ctrl+Del (which would have deleted a word).
  f.Edit1->setFocus();
  f.Edit1->setText("abc def");
  // With the cursor at the start there is a word to the right for Ctrl+Del to delete, so unchanged
  // text proves the key was consumed.
  f.Edit1->setCursorPosition(0);
  QTest::keyClick(f.Edit1, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(f.Edit1->text(), "abc def");
}

TEST_F(FormTest, ControlMenuShortcutsWorkOnlyInsideTheControlAndDisabledItemsDoNot) {
  SampleForm f;
  ShowActive(&f);
  f.Edit2->setFocus();
  QTest::keyClick(f.Edit2, Qt::Key_L, Qt::ControlModifier);
  EXPECT_EQ(f.fired, std::vector<QString>{"Legenda1"});
  f.fired.clear();
  f.Edit1->setFocus();
  // The same key as above, but Edit1 lies outside Panel1, so the panel's menu does not apply.
  QTest::keyClick(f.Edit1, Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(f.fired.empty());

  f.Novo1->SetEnabled(false);
  QTest::keyClick(f.Edit1, Qt::Key_Insert);
  EXPECT_TRUE(f.fired.empty());
  f.Novo1->Click();  // a disabled item does not run
  EXPECT_TRUE(f.fired.empty());
}

TEST_F(FormTest, KeyPreviewSeesKeysBeforeTheControl) {
  SampleForm f;
  ShowActive(&f);
  f.Edit1->setFocus();
  QTest::keyClick(f.Edit1, Qt::Key_F3);
  // Showing the form may already have logged entries, so the check looks only at the last one and
  // not for an empty log.
  EXPECT_TRUE(f.log.empty() || f.log.back() != "F3");  // preview off
  f.SetKeyPreview(true);
  f.swallowEnter = true;
  QTest::keyClick(f.Edit1, Qt::Key_F3);
  EXPECT_EQ(f.log.back(), "F3");
  f.Memo1->setFocus();
  f.Memo1->setPlainText("x");
  // The later Enter has to add its line break after the x, giving "x\n".
  f.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClick(f.Memo1, Qt::Key_Return);
  EXPECT_EQ(f.log.back(), "enter");
  EXPECT_EQ(f.Memo1->toPlainText(), "x");  // swallowed
  f.swallowEnter = false;
  QTest::keyClick(f.Memo1, Qt::Key_Return);
  EXPECT_EQ(f.Memo1->toPlainText(), "x\n");
}

TEST_F(FormTest, ShowModalRunsShowActivateAndReturnsTheModalResult) {
  SampleForm f;
  // The callback takes the user's place while ShowModal runs; setting a modal result is what ends
  // the modal state.
  modal.Expect([](Form& form) {
    EXPECT_TRUE(form.isVisible());
    form.SetModalResult(mrOk);
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_FALSE(f.isVisible());
  // Only the ends of the log are fixed: show comes first, then closequery and close come last.
  // Activation may fall anywhere between.
  ASSERT_GE(f.log.size(), 3u);
  EXPECT_EQ(f.log[0], "show");
  EXPECT_NE(std::find(f.log.begin(), f.log.end(), "activate"), f.log.end());
  EXPECT_EQ(f.log[f.log.size() - 2], "closequery");
  EXPECT_EQ(f.log.back(), "close");
}

TEST_F(FormTest, CloseOfAModalFormGivesCancelAndCloseQueryCanRefuse) {
  SampleForm f;
  modal.Expect([&](Form& form) {
    // A refused close must leave no trace: the form stays visible and the result stays mrNone, so
    // the modal state goes on. The second, accepted close ends it with mrCancel.
    f.allowClose = false;
    form.Close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.GetModalResult(), mrNone);
    f.allowClose = true;
    form.Close();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(f.ShowModal(), mrCancel);
}

TEST_F(FormTest, ShowModalOfAVisibleFormFails) {
  SampleForm f;
  f.Show();
  EXPECT_THROW(f.ShowModal(), core::Exception);
}

TEST_F(FormTest, NonModalCloseRunsHandlersOnceAndHonoursTheAction) {
  // Created on the heap because the Free action deletes the form; one on the stack would be
  // destroyed twice.
  auto* f = new SampleForm;
  // QPointer turns null when the object is destroyed, which is how the deletion is seen at the
  // end.
  QPointer<SampleForm> guard(f);
  f->Show();
  f->Close();
  EXPECT_EQ(std::count(f->log.begin(), f->log.end(), "close"), 1);
  EXPECT_FALSE(f->isVisible());
  f->Show();
  f->closeAction = CloseAction::Free;
  f->Close();
  // The form is deleted later, not inside Close, so the pending deletion is carried out here
  // before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(guard);
}

TEST_F(FormTest, UnexpectedModalFormIsReported) {
  SampleForm f;
  std::vector<QString> reported;
  // No callback was queued with Expect, so the form is reported by name and ShowModal returns
  // mrCancel instead of waiting for input.
  modal.OnUnexpected = [&](const QString& m) { reported.push_back(m); };
  EXPECT_EQ(f.ShowModal(), mrCancel);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_TRUE(reported[0].contains("F_Sample"));
}

TEST_F(FormTest, SpeedButtonClickRunsItsHandlerEvenWhenDisabled) {
  SampleForm f;
  auto* b = new SpeedButton(&f, "B_Print", "&Imprime");
  int clicks = 0;
  b->OnClick = [&](QObject*) { ++clicks; };
  b->SetEnabled(false);
  // A click from code ignores the disabled state here, unlike MenuItem::Click, which does nothing
  // on a disabled item.
  b->Click();
  EXPECT_EQ(clicks, 1);
  ShowActive(&f);
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);  // the mouse cannot press a disabled button
  b->SetEnabled(true);
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);

  // An exception in a clicked handler goes to the exception event, never to Qt.
  std::string error;
  // The handler below throws from within a mouse event, and an exception must not travel through
  // Qt's event delivery, so it is handed over here.
  Application::Instance().SetOnException(
      [&](QObject*, const std::exception& e) { error = e.what(); });
  b->OnClick = [](QObject*) { throw std::runtime_error("falha no clique"); };
  QTest::mouseClick(b, Qt::LeftButton);
  EXPECT_EQ(error, "falha no clique");
}

TEST_F(FormTest, SelectNextFollowsTabOrderSkipsDisabledAndWraps) {
  SampleForm f;
  ShowActive(&f);
  f.Edit1->setFocus();
  ASSERT_TRUE(f.SelectNext(f.Edit1));
  EXPECT_EQ(f.ActiveControl(), f.Memo1);
  f.Edit2->setEnabled(false);
  ASSERT_TRUE(f.SelectNext(f.Memo1));
  EXPECT_EQ(f.ActiveControl(), f.Edit1);  // wrapped, disabled Edit2 skipped
  // Passing false goes backwards: from Edit1 it wraps to the end, skips the disabled Edit2 and
  // stops at Memo1.
  ASSERT_TRUE(f.SelectNext(f.Edit1, false));
  EXPECT_EQ(f.ActiveControl(), f.Memo1);
}

}  // namespace
}  // namespace vorna::ui
