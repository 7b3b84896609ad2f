// Components and services: edge alignment, tool bars, labels, list boxes, shortcut values,
// scripted dialogs.
#include <QKeyEvent>

#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/panel.h"
#include "platform/ui/shortcut.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/std_controls.h"
#include "platform/ui/toolbar.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::ui {
namespace {

using vorna::testing::UiTest;

// Small forms are built in code, and the tests read back the geometry, captions and items of their
// controls. Controls are created with new, take a form or tool bar as first argument and are not
// deleted by the tests. The shortcut test needs no form and works on made-up key events. The last
// test queues dialog answers first, then calls the dialogs through Dialogs::Current and reads the
// record of what was shown.
class ControlsTest : public UiTest {};

TEST_F(ControlsTest, AlignedChildrenStackAtTheEdgesAndFollowResizes) {
  Form f;
  f.SetClientSize(400, 300);
  auto* top = new Panel(&f, "Top");
  top->resize(10, 37);
  top->SetAlign(Align::Top);
  auto* bottom = new Panel(&f, "Bottom");
  bottom->resize(10, 30);
  bottom->SetAlign(Align::Bottom);
  auto* client = new Panel(&f, "Client");
  client->SetAlign(Align::Client);
  auto* top2 = new Panel(&f, "Top2");
  top2->resize(10, 20);
  // The y of 100 only settles the order among the top panels; alignment then pulls this one up to
  // y 37.
  top2->move(0, 100);  // below the first top panel
  top2->SetAlign(Align::Top);
  EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 37));
  EXPECT_EQ(top2->geometry(), QRect(0, 37, 400, 20));
  EXPECT_EQ(bottom->geometry(), QRect(0, 270, 400, 30));
  // The client panel gets what the edges leave: 300 - 37 - 20 - 30 = 213.
  EXPECT_EQ(client->geometry(), QRect(0, 57, 400, 213));
  f.show();
  f.resize(500, 400);
  EXPECT_EQ(client->geometry(), QRect(0, 57, 500, 313));
  top2->hide();
  // A hidden panel gives its room back without an explicit layout call: the client moves up by 20
  // and grows from 313 to 333.
  EXPECT_EQ(client->geometry(), QRect(0, 37, 500, 333));
}

TEST_F(ControlsTest, ToolBarPlacesVisibleButtonsLeftToRight) {
  Form f;
  f.SetClientSize(400, 100);
  auto* bar = new ToolBar(&f, "ToolBar1");
  bar->SetButtonSize(67, 26);
  auto* a = new SpeedButton(bar, "B_Novo", "&Novo");
  a->SetSize(113, 26);
  auto* hidden = new SpeedButton(bar, "B_Altera", "&Altera");
  hidden->SetSize(67, 26);
  // The form is never shown in this test, so the button's own setting has to decide whether it
  // takes room. The divider therefore starts at 113, right after the first button.
  hidden->SetVisible(false);
  auto* div = new ToolDivider(bar, "ToolButton5");
  auto* c = new SpeedButton(bar, "B_Sair", "&Sair");
  c->SetSize(67, 26);
  bar->Relayout();
  EXPECT_EQ(a->geometry(), QRect(0, 0, 113, 26));
  EXPECT_EQ(div->geometry(), QRect(113, 0, 8, 26));
  EXPECT_EQ(c->geometry(), QRect(121, 0, 67, 26));
  EXPECT_EQ(bar->geometry().width(), 400);
  EXPECT_EQ(c->Caption(), "&Sair");
}

TEST_F(ControlsTest, LabelsShowAcceleratorsOnlyWithAFocusControl) {
  Form f;
  auto* l = new Label(&f, "Label1", "&Nota Saída");
  EXPECT_EQ(l->text(), "Nota Saída");
  auto* e = new Edit(&f, "SpinEdit1");
  l->SetFocusControl(e);
  // The marker returns once there is a control to focus, so the label must keep the full caption
  // and not just the stripped text.
  EXPECT_EQ(l->text(), "&Nota Saída");
  EXPECT_EQ(l->buddy(), e);
  // A doubled ampersand stands for a literal one; a single one is dropped.
  EXPECT_EQ(StripAccelChars("A && B &c"), "A & B c");
}

TEST_F(ControlsTest, SortedListBoxAndCommaText) {
  Form f;
  auto* lb = new ListBox(&f, "ListFieldOrderSelect");
  lb->SetSorted(true);
  lb->AddItem("VALOR_TOTAL");
  lb->AddItem("DATA_EMISSAO");
  lb->AddItem("nota_saida");
  // Sorting ignores case: by character code the lower-case name would come last.
  EXPECT_EQ(lb->Items(), (QStringList{"DATA_EMISSAO", "nota_saida", "VALOR_TOTAL"}));
  auto* plain = new ListBox(&f, "Plain");
  // Quotes protect the blank, a doubled quote inside them is one quote, and nothing between two
  // commas is an empty item.
  plain->SetCommaText(R"("A B",C,"x""y",,D)");
  EXPECT_EQ(plain->Items(), (QStringList{"A B", "C", "x\"y", "", "D"}));
  // Writing quotes only the items that need it, and an empty item comes out as "", so the text may
  // differ from what was set.
  EXPECT_EQ(plain->CommaText(), R"("A B",C,"x""y","",D)");
  // Empty text means no items, not one empty item.
  plain->SetCommaText("");
  EXPECT_TRUE(plain->Items().isEmpty());
}

TEST_F(ControlsTest, ShortcutValuesMatchThePlatformCodes) {
  struct Case {
    ShortCut sc;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {45, Qt::Key_Insert, Qt::NoModifier},         {32781, Qt::Key_Return, Qt::AltModifier},
      {16430, Qt::Key_Delete, Qt::ControlModifier}, {16454, Qt::Key_F, Qt::ControlModifier},
      {16464, Qt::Key_P, Qt::ControlModifier},      {32883, Qt::Key_F4, Qt::AltModifier},
      {16452, Qt::Key_D, Qt::ControlModifier},      {16460, Qt::Key_L, Qt::ControlModifier},
      {27, Qt::Key_Escape, Qt::NoModifier},         {114, Qt::Key_F3, Qt::NoModifier},
      {13, Qt::Key_Enter, Qt::NoModifier},
  };
  // Ctrl adds 16384 and Alt 32768 to the key's code: F is 70, so Ctrl+F is 16454. Return and the
  // keypad's Enter share code 13.
  for (const Case& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
    EXPECT_EQ(ShortCutFromEvent(e), c.sc) << c.sc;
  }
  EXPECT_EQ(ToKeySequence(16430), QKeySequence(Qt::CTRL | Qt::Key_Delete));
  EXPECT_EQ(ToKeySequence(0), QKeySequence());
  QKeyEvent ctrlC(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "c");
  // Ctrl with a letter gives the control character, 3 for C, even though the event carries the
  // text "c".
  EXPECT_EQ(CharFromEvent(ctrlC), QChar(3));
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  EXPECT_TRUE(CharFromEvent(left).isNull());
}

TEST_F(ControlsTest, ScriptedDialogsAnswerInOrderAndRecordWhatWasShown) {
  dialogs.AnswerMessage(IDYES).AnswerSave("/tmp/grid").AnswerInput("42").CancelInput();
  Dialogs& d = Dialogs::Current();
  EXPECT_EQ(&d, &dialogs);
  EXPECT_EQ(d.MessageBox("Arquivo já existe. Deseja substituí-lo?", "Confirmação",
                         MB_YESNO | MB_ICONQUESTION),
            IDYES);
  SaveDialogOptions o;
  o.title = "Exportar dados do grid";
  o.filter = "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS";
  o.defaultExt = "Null";
  ASSERT_TRUE(d.SaveDialog(o));
  EXPECT_EQ(o.fileName, "/tmp/grid.Null");  // the default extension is appended as given
  EXPECT_EQ(o.filterIndex, 1);
  EXPECT_EQ(d.InputBox("Valor Inicial", "", ""), "42");
  // A cancelled input box returns the default it was given, so the caller cannot tell it from an
  // accepted default.
  EXPECT_EQ(d.InputBox("Valor Final", "", "padrão"), "padrão");
  ASSERT_EQ(dialogs.ShownDialogs().size(), 4u);
  EXPECT_EQ(dialogs.ShownDialogs()[1].save.title, "Exportar dados do grid");
  EXPECT_EQ(dialogs.ShownDialogs()[3].caption, "Valor Final");
  d.Beep();
  EXPECT_EQ(dialogs.Beeps(), 1);
  d.SetClipboardText("abc");
  EXPECT_EQ(d.ClipboardText(), "abc");

  // Anything not scripted is reported and cancelled.
  std::vector<QString> unexpected;
  dialogs.OnUnexpected = [&](const QString& m) { unexpected.push_back(m); };
  // With no answer left, a Yes/No box counts as answered No and is reported once.
  EXPECT_EQ(d.MessageBox("?", "", MB_YESNO), IDNO);
  EXPECT_EQ(unexpected.size(), 1u);
  // The filter alternates description and pattern. The pattern after the bar replaces the one in
  // the description's parentheses, hence the upper case.
  EXPECT_EQ(QtNameFilters(o.filter), (QStringList{"Excel XLSX (*.XLSX)", "Excel XLS (*.XLS)"}));
}

}  // namespace
}  // namespace vorna::ui
