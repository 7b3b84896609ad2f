// TNumEdit: parsing, the key rules typed through real key events, the range check on exit,
// and what it shows with and without the focus.
#include "module/controls/NumEdit.h"
#include "platform/ui/form.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module {
namespace {

using vorna::testing::ShowActive;
using vorna::testing::UiTest;

// Puts the numeric edit and a plain edit on an active form, with the focus on the numeric edit.
// The focus matters because the control formats its text, checks its range and selects its
// contents as the focus comes and goes.
class NumEditTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = std::make_unique<ui::Form>();
    form->SetClientSize(300, 100);
    edit = new TNumEdit(form.get(), "nEdit1");
    edit->setGeometry(10, 10, 150, 22);
    other = new ui::Edit(form.get(), "Edit2");
    other->setGeometry(10, 40, 150, 22);
    ShowActive(form.get());
    edit->setFocus();
  }
  void TearDown() override {
    // Destroys the controls before the base class takes down its own state, the reverse of the
    // order in SetUp.
    form.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<ui::Form> form;
  TNumEdit* edit = nullptr;
  ui::Edit* other = nullptr;
};

TEST_F(NumEditTest, ParsingIgnoresEverythingButDigitsAndTheFirstSeparator) {
  // Periods and spaces are dropped, so "1.234,5" is 1234.5. After the first comma later ones are
  // skipped but their digits still count: "1,2,3" gives 1.23. A minus counts in front of the
  // digits, not after them, and repeating it does not cancel it.
  const std::pair<const char*, double> cases[] = {
      {"1.234,5", 1234.5}, {"-12,3", -12.3}, {"abc", 0},  {"", 0},  {"1,2,3", 1.23},
      {"--5", -5},         {"- 7", -7},      {"12-", 12}, {"0", 0}, {"-0,00", 0},
      {",5", 0.5},         {"1 000", 1000},
  };
  for (const auto& [text, value] : cases) {
    edit->setText(text);
    EXPECT_DOUBLE_EQ(edit->Value(), value) << text;
  }
}

// One row of the key table: the starting state, the keys to press, and the text, caret and number
// of beeps expected afterwards.
struct TypingCase {
  const char* name;
  int decimals;
  const char* text;
  int caret;
  // When selLen is above 0 the selection is used and caret is ignored.
  int selStart, selLen;  // selLen 0: no selection
  std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
  const char* expected;
  int expectedCaret;  // -1: not checked
  int beeps;
};

TEST_F(NumEditTest, KeyRules) {
  using K = std::pair<Qt::Key, Qt::KeyboardModifiers>;
  const K dot{Qt::Key_Period, Qt::NoModifier}, comma{Qt::Key_Comma, Qt::NoModifier},
      minus{Qt::Key_Minus, Qt::NoModifier}, five{Qt::Key_5, Qt::NoModifier},
      one{Qt::Key_1, Qt::NoModifier}, back{Qt::Key_Backspace, Qt::NoModifier},
      letter{Qt::Key_A, Qt::NoModifier}, ctrlC{Qt::Key_C, Qt::ControlModifier};
  // Refused keys leave the text alone and beep once. Accepted keys may still cut the text: a 5
  // typed at 4 in "12,34" makes "12,354", cut to "12,35", and a comma at 1 in "12345" makes
  // "1,2345", cut to "1,23". Toggling the minus shifts the caret with the digits, so 1 in "42"
  // becomes 2 in "-42".
  const TypingCase cases[] = {
      {"period becomes the comma", 2, "12", 2, 0, 0, {dot}, "12,", 3, 0},
      {"no separator without decimals", 0, "12", 2, 0, 0, {comma}, "12", 2, 1},
      {"full decimals: new digit pushes the last out", 2, "12,34", 4, 0, 0, {five}, "12,35", 5, 0},
      {"full decimals at the end: refused", 2, "12,34", 5, 0, 0, {five}, "12,34", 5, 1},
      {"backspace at the end deletes", 2, "12,34", 5, 0, 0, {back}, "12,3", 4, 0},
      {"nothing in front of the sign", 2, "-5", 0, 0, 0, {one}, "-5", 0, 1},
      {"minus at position 0 still toggles", 2, "-5", 0, 0, 0, {minus}, "5", 0, 0},
      {"minus toggles on", 2, "42", 1, 0, 0, {minus}, "-42", 2, 0},
      {"minus toggles on and off", 2, "42", 1, 0, 0, {minus, minus}, "42", 1, 0},
      {"minus leaves zero alone", 2, "0", 1, 0, 0, {minus}, "0", 1, 0},
      {"minus replaces a whole selection", 2, "42", 0, 0, 2, {minus}, "-", 1, 0},
      {"second separator jumps past the first", 2, "12,34", 1, 0, 0, {comma}, "12,34", 3, 0},
      {"separator cuts the decimals it would exceed", 2, "12345", 1, 0, 0, {comma}, "1,23", 2, 0},
      {"letters are refused", 2, "12", 2, 0, 0, {letter}, "12", 2, 1},
      {"copy never changes the text", 2, "12,34", 5, 0, 0, {ctrlC}, "12,34", 5, 0},
      {"digits before the separator are free", 2, "12,34", 1, 0, 0, {five}, "152,34", 2, 0},
      {"a selection is replaced even with full decimals",
       2,
       "12,34",
       3,
       3,
       2,
       {five},
       "12,5",
       4,
       0},
  };
  for (const TypingCase& c : cases) {
    // The beep counter belongs to the fixture and runs on across rows, so each row starts it
    // again.
    dialogs.ResetBeeps();
    // Must come before setText: changing the decimals while focused rewrites the text from its
    // value, which would disturb the row's starting text.
    edit->SetDecimals(c.decimals);
    edit->setText(c.text);
    if (c.selLen > 0)
      edit->setSelection(c.selStart, c.selLen);
    else
      edit->setCursorPosition(c.caret);
    for (const auto& [key, mods] : c.keys) QTest::keyClick(edit, key, mods);
    EXPECT_EQ(edit->text().toStdString(), c.expected) << c.name;
    if (c.expectedCaret >= 0) {
      EXPECT_EQ(edit->cursorPosition(), c.expectedCaret) << c.name;
    }
    EXPECT_EQ(dialogs.Beeps(), c.beeps) << c.name;
  }
}

// Leaving with a value out of range must look as if the focus never moved: no exit event on this
// control and no enter or exit event on the other.
TEST_F(NumEditTest, OutOfRangeKeepsTheFocusAndCallsTheEvent) {
  edit->SetMinValue(1);
  edit->SetMaxValue(10);
  int calls = 0;
  int exits = 0;
  edit->OnOutOfRange = [&](QObject* s) {
    EXPECT_EQ(s, edit);
    ++calls;
  };
  edit->OnExit = [&](QObject*) { ++exits; };
  // The control the focus was bound for never sees it come or go.
  int otherEnters = 0;
  int otherExits = 0;
  other->OnEnter = [&](QObject*) { ++otherEnters; };
  other->OnExit = [&](QObject*) { ++otherExits; };
  // One above the maximum. Setting the text does not check the range; trying to leave does.
  edit->setText("11");
  QTest::keyClick(edit, Qt::Key_Tab);
  // Lets any queued focus work finish before the result is examined.
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(QApplication::focusWidget(), edit);
  // The rejected text is selected in full, so typing replaces it.
  EXPECT_EQ(edit->selectedText(), edit->text());
  other->setFocus(Qt::MouseFocusReason);  // a click on the other control
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(otherEnters, 0);
  EXPECT_EQ(otherExits, 0);
  // Every attempt repeats; without an event it beeps.
  edit->OnOutOfRange = nullptr;
  QTest::keyClick(edit, Qt::Key_Tab);
  QCoreApplication::processEvents();
  // The counter is not reset in this test, so a total of 1 also shows that the two attempts with a
  // handler made no sound.
  EXPECT_EQ(dialogs.Beeps(), 1);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(otherEnters, 0);
  // The bounds are inclusive: 10 equals the maximum and may leave.
  edit->setText("10");
  QTest::keyClick(edit, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(otherEnters, 1);
  // No range while both bounds are 0.
  edit->SetMinValue(0);
  // With both bounds at 0 the check is off, so -99999 gets out. A range of exactly 0 to 0
  // therefore cannot be expressed.
  edit->SetMaxValue(0);
  edit->setFocus();
  edit->setText("-99999");
  QTest::keyClick(edit, Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_TRUE(other->hasFocus());
}

// text() holds the editable form and DisplayText() the form with thousands separators shown
// without the focus. They can differ, as "1.234,5" and "1.234,50" do below.
TEST_F(NumEditTest, ShowsTheFormattedValueWithoutFocusAndFixedNotationWithIt) {
  edit->SetValue(1234567.5);
  EXPECT_EQ(edit->text(), "1234567,50");
  EXPECT_EQ(edit->selectedText(), edit->text());  // focused: all selected
  other->setFocus();
  EXPECT_EQ(edit->DisplayText(), "1.234.567,50");
  edit->SetShowSeparator(false);
  EXPECT_EQ(edit->DisplayText(), "1234567,50");
  edit->SetShowSeparator(true);
  edit->setText("1.234,5");  // typed text stays as typed while unfocused
  EXPECT_EQ(edit->text(), "1.234,5");
  EXPECT_EQ(edit->DisplayText(), "1.234,50");
  QTest::keyClick(other, Qt::Key_Tab);  // entering rewrites the text in fixed notation
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->text(), "1234,50");
  EXPECT_EQ(edit->selectedText(), "1234,50");
  // Reformats at once while focused. The value 1234.5 must round up to 1235; rounding halves to
  // even would give 1234.
  edit->SetDecimals(0);
  EXPECT_EQ(edit->text(), "1235");
  // Negative zero must lose its sign, or the text would read "-0".
  edit->SetValue(-0.0);
  EXPECT_EQ(edit->text(), "0");
}

// The click both brings the focus and places a caret, and the caret placement must not undo the
// selection made on entry.
TEST_F(NumEditTest, AClickFromOutsideSelectsAll) {
  other->setFocus();
  edit->setText("987");
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  EXPECT_TRUE(edit->hasFocus());
  // Entry also rewrote "987" in fixed notation with two decimals before selecting it.
  EXPECT_EQ(edit->selectedText(), "987,00");
  // Same point as before, so the one difference is that the control already has the focus.
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  EXPECT_TRUE(edit->selectedText().isEmpty());  // a second click places the caret
}

}  // namespace
}  // namespace vorna::module
