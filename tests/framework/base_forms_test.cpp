// The base windows of both generations: Esc closing through B_Sair from any control, Enter
// moving as Tab would (next column in a classic grid, line break in a memo of the newer base),
// and the modal result of the exit button.
#include <QHeaderView>
#include <QSignalSpy>

#include "module/framework/C_Form.h"
#include "module/framework/C_Form5.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module {
namespace {

using vorna::testing::ShowActive;
using vorna::testing::UiTest;

// A derived window with a few fields, a memo and a classic grid, as Parts build on the bases.
template <class Base>
class Derived : public Base {
 public:
  Derived() {
    this->setObjectName("F_Derived");
    this->SetClientSize(500, 300);
    ed1 = new ui::Edit(this, "ed1");
    ed1->setGeometry(10, 50, 80, 22);
    ed2 = new ui::Edit(this, "ed2");
    ed2->setGeometry(100, 50, 80, 22);
    memo = new ui::Memo(this, "Memo1");
    memo->setGeometry(10, 80, 200, 60);
    grid = new ui::DBGrid(this, "DBGrid1");
    grid->setGeometry(10, 150, 400, 120);
    source = new ui::VectorRowSource({{"A", core::FieldType::Integer, ""},
                                      {"B", core::FieldType::String, ""},
                                      {"C", core::FieldType::String, ""}},
                                     this);
    source->SetRows({{1, "x", "y"}, {2, "z", "w"}});
    grid->SetRowSource(source);
  }
  void B_SairClick(QObject* Sender) override {
    ++exits;
    Base::B_SairClick(Sender);
  }
  void FormClose(QObject* Sender, ui::CloseAction& Action) override {
    Base::FormClose(Sender, Action);
    ++closes;
  }
  ui::Edit* ed1;
  ui::Edit* ed2;
  ui::Memo* memo;
  ui::DBGrid* grid;
  ui::VectorRowSource* source;
  int exits = 0;
  int closes = 0;
};

template <class T>
class BothGenerations : public UiTest {};
using Bases = ::testing::Types<TF_Single_Form, TF_Single_Form5>;
TYPED_TEST_SUITE(BothGenerations, Bases);

TYPED_TEST(BothGenerations, EscInAnyControlClosesThroughTheExitButtonWithCancel) {
  for (int which = 0; which < 3; ++which) {
    Derived<TypeParam> f;
    this->modal.Expect([&](ui::Form&) {
      QWidget* target = which == 0   ? static_cast<QWidget*>(f.ed2)
                        : which == 1 ? static_cast<QWidget*>(f.memo)
                                     : static_cast<QWidget*>(f.grid);
      target->setFocus();
      ASSERT_TRUE(target->hasFocus());
      QTest::keyClick(target, Qt::Key_Escape);
    });
    EXPECT_EQ(f.ShowModal(), ui::mrCancel) << which;
    EXPECT_EQ(f.exits, 1);  // through the (extended) B_SairClick
    EXPECT_EQ(f.closes, 1);
    EXPECT_FALSE(f.isVisible());
  }
}

TYPED_TEST(BothGenerations, ExitButtonOfAModalWindowGivesCancelAndOfAModelessOneClosesOnce) {
  Derived<TypeParam> f;
  this->modal.Expect([&](ui::Form&) { QTest::mouseClick(f.B_Sair, Qt::LeftButton); });
  EXPECT_EQ(f.ShowModal(), ui::mrCancel);
  f.closes = 0;
  f.Show();
  f.B_Sair->Click();
  EXPECT_EQ(f.closes, 1);
  EXPECT_FALSE(f.isVisible());
}

TYPED_TEST(BothGenerations, TheExitButtonsAcceleratorPressesIt) {
  Derived<TypeParam> f;
  this->modal.Expect([&](ui::Form&) {
    f.ed1->setFocus();
    QTest::keyClick(f.ed1, Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);  // the button shows the press before it clicks
  });
  EXPECT_EQ(f.ShowModal(), ui::mrCancel);
  EXPECT_EQ(f.exits, 1);
}

TYPED_TEST(BothGenerations, EnterMovesToTheNextControlAndWrapsToTheFirst) {
  Derived<TypeParam> f;
  ShowActive(&f);
  f.ed1->setFocus();
  QTest::keyClick(f.ed1, Qt::Key_Return);
  EXPECT_EQ(f.ActiveControl(), f.ed2);
  EXPECT_EQ(f.ed2->text(), "");
  // Make the memo the last field (Enter in a grid moves its column instead).
  f.grid->setFocusPolicy(Qt::NoFocus);
  f.memo->setFocus();
  if constexpr (std::is_same_v<TypeParam, TF_Single_Form>) {
    QTest::keyClick(f.memo, Qt::Key_Return);
    EXPECT_EQ(f.ActiveControl(), f.ed1);  // wrapped to the first field
    EXPECT_EQ(f.memo->toPlainText(), "");
  } else {
    QTest::keyClick(f.memo, Qt::Key_Return);
    EXPECT_EQ(f.ActiveControl(), f.memo);  // the newer base leaves Enter to the memo
    EXPECT_EQ(f.memo->toPlainText(), "\n");
    f.ed2->setFocus();
    QTest::keyClick(f.ed2, Qt::Key_Return);
    EXPECT_EQ(f.ActiveControl(), f.memo);
    f.memo->clear();
  }
}

TYPED_TEST(BothGenerations, EnterInAClassicGridMovesTheSelectedColumnAndReachesTheGrid) {
  Derived<TypeParam> f;
  ShowActive(&f);
  f.grid->setFocus();
  f.grid->setCurrentIndex(f.grid->model()->index(0, 0));
  QSignalSpy activated(f.grid, &QAbstractItemView::activated);
  QTest::keyClick(f.grid, Qt::Key_Return);
  EXPECT_EQ(f.grid->SelectedIndex(), 1);
  QTest::keyClick(f.grid, Qt::Key_Return);
  EXPECT_EQ(f.grid->SelectedIndex(), 2);
  QTest::keyClick(f.grid, Qt::Key_Return);  // last column: back to the first
  EXPECT_EQ(f.grid->SelectedIndex(), 0);
  EXPECT_EQ(f.ActiveControl(), f.grid);  // the focus stays in the grid
  EXPECT_EQ(activated.count(), 3);       // and the grid received every Enter
}

}  // namespace
}  // namespace vorna::module
