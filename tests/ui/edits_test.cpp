// The currency edit (codes and amounts) and the masked date edit, driven by key events.
#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/currency_edit.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/form.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::ui {
namespace {

using vorna::testing::ShowActive;
using vorna::testing::UiTest;

// The fixture shows a form with two currency edits and a date edit, and the tests type into them
// and move the focus between them. The focus matters as much as the keys: an edit holds plain
// input while focused, then formats or validates it on leaving. Refused keys are counted through
// the beeps of the test dialogs.
class EditsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    form = std::make_unique<Form>();
    form->SetClientSize(300, 120);
    code = new CurrencyEdit(form.get(), "edEmpresa");
    code->setGeometry(10, 10, 100, 22);
    amount = new CurrencyEdit(form.get(), "edValor");
    amount->setGeometry(10, 40, 100, 22);
    date = new DateEdit(form.get(), "DataInicialEd");
    date->setGeometry(10, 70, 100, 22);
    ShowActive(form.get());
  }
  void TearDown() override {
    form.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<Form> form;
  CurrencyEdit* code;
  CurrencyEdit* amount;
  DateEdit* date;
};

TEST_F(EditsTest, CurrencyEditShowsItsFormatAndEditsThePlainNumber) {
  code->SetDisplayFormat("0");
  code->SetDecimalPlaces(0);
  code->SetZeroEmpty(false);
  EXPECT_EQ(code->text(), "0");  // zero shown as 0
  // With the default two decimals the stored value is rounded too, not just the text: 1234.567
  // becomes 1234.57.
  amount->SetValue(1234.567);
  EXPECT_EQ(amount->text(), "1.234,57");
  EXPECT_DOUBLE_EQ(amount->Value(), 1234.57);
  amount->SetValue(0);
  EXPECT_EQ(amount->text(), "");  // zero empty by default

  code->setFocus();
  QTest::keyClicks(code, "12x");
  EXPECT_EQ(dialogs.Beeps(), 1);         // the letter
  QTest::keyClick(code, Qt::Key_Comma);  // no decimals: refused
  EXPECT_EQ(dialogs.Beeps(), 2);
  EXPECT_EQ(code->AsInteger(), 12);
  amount->setFocus();
  EXPECT_EQ(code->text(), "12");
  EXPECT_EQ(code->AsInteger(), 12);
  QTest::keyClicks(amount, "9.5");  // the period types the decimal separator
  EXPECT_EQ(amount->text(), "9,5");
  // Leaving the edit applies the display format, which turns the typed 9,5 into 9,50.
  code->setFocus();
  EXPECT_EQ(amount->text(), "9,50");
  EXPECT_DOUBLE_EQ(amount->Value(), 9.5);
  // Setting a range clamps the value already there, so 9.5 drops to the upper limit 5.
  amount->SetRange(1, 5);
  EXPECT_DOUBLE_EQ(amount->Value(), 5);
}

TEST_F(EditsTest, DateEditReadsAndWritesTheModuleFormat) {
  EXPECT_TRUE(date->IsEmpty());
  EXPECT_EQ(date->Date().Value(), 0.0);
  // The edit keeps only the day; the 15:30 is dropped, as the comparison with a plain date shows.
  date->SetDate(core::DateTime::FromParts({2026, 12, 14, 15, 30, 0, 0}));
  EXPECT_EQ(date->text(), "14/12/2026");
  EXPECT_EQ(date->Date(), core::DateTime::FromDate(2026, 12, 14));
  date->Clear();
  EXPECT_TRUE(date->IsEmpty());

  std::string error;
  // The invalid date is found during a focus change, where no caller could catch it, so the error
  // is read through the application's exception event.
  Application::Instance().SetOnException(
      [&](QObject*, const std::exception& e) { error = e.what(); });
  date->setFocus();
  date->setCursorPosition(0);
  // Only digits are typed; the mask supplies the slashes. An impossible day is accepted as text
  // and fails only when read as a date.
  QTest::keyClicks(date, "31022026");
  EXPECT_EQ(date->text(), "31/02/2026");
  EXPECT_THROW(date->Date(), core::EConvertError);
  code->setFocus();
  QCoreApplication::processEvents();
  EXPECT_NE(error.find("31/02/2026"), std::string::npos);
  EXPECT_TRUE(date->hasFocus());  // the focus stays until the date is valid
}

}  // namespace
}  // namespace vorna::ui
