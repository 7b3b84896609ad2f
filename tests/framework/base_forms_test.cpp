// The base windows of both generations: their components, Esc closing through B_Sair from any
// control, Enter moving as Tab would (next column in a classic grid, line break in a memo of
// the newer base), and the modal result of the exit button.
#include <QHeaderView>
#include <QSignalSpy>

#include "module/framework/C_Form.h"
#include "module/framework/C_Form5.h"
#include "module/framework/C_Global_Form.h"
#include "module/framework/C_Global_Form5.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/std_controls.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module {
namespace {

using vorna::testing::ShowActive;
using vorna::testing::UiTest;

std::vector<QString> Names(const ui::Form& f) {
  std::vector<QString> out;
  for (QObject* c : f.Components()) out.push_back(c->objectName());
  return out;
}

class BaseFormsTest : public UiTest {};

TEST_F(BaseFormsTest, ComponentsAndSettingsOfTheFourBases) {
  TF_Global_Form g;
  EXPECT_EQ(Names(g),
            (std::vector<QString>{"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Bevel_Panel"}));
  EXPECT_EQ(g.Caption(), "<Inserir um Título>");
  EXPECT_EQ(g.size(), QSize(400, 212));
  EXPECT_EQ(g.GetBorderStyle(), ui::BorderStyle::Single);
  EXPECT_EQ(g.GetPosition(), ui::Position::ScreenCenter);
  EXPECT_EQ(g.font().pointSize(), 8);
  EXPECT_EQ(g.Panel_ToolBar->geometry(), QRect(0, 0, 400, 37));
  EXPECT_EQ(g.Panel_TopToolBar->geometry(), QRect(0, 0, 400, 5));
  EXPECT_EQ(g.ToolBar1->geometry(), QRect(0, 5, 400, 30));
  EXPECT_EQ(g.Bevel_Panel->geometry(), QRect(0, 34, 400, 3));
  EXPECT_EQ(g.Panel_ToolBar->Color(), ui::clWhite);
  EXPECT_EQ(g.ToolBar1->ButtonWidth(), 70);

  TF_Global_Form5 g5;
  EXPECT_EQ(Names(g5), (std::vector<QString>{"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1",
                                             "Bevel_Panel", "Panel_Separator_1"}));
  EXPECT_EQ(g5.size(), QSize(398, 210));
  EXPECT_EQ(g5.FontColor(), ui::clWhite);

  TF_Single_Form s;
  EXPECT_EQ(Names(s), (std::vector<QString>{"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1",
                                            "Bevel_Panel", "PopupMenu3", "Sair1", "B_Sair"}));
  EXPECT_EQ(s.GetBorderStyle(), ui::BorderStyle::Sizeable);
  EXPECT_EQ(s.GetBorderIcons(), ui::biSystemMenu | ui::biMinimize);
  EXPECT_TRUE(s.KeyPreview());
  EXPECT_EQ(s.GetPopupMenu(), s.PopupMenu3);
  EXPECT_EQ(s.Sair1->Caption(), "&Salir");
  EXPECT_EQ(s.Sair1->GetShortCut(), ui::VK_ESCAPE);
  EXPECT_EQ(s.B_Sair->Caption(), "&Sair");
  EXPECT_EQ(s.B_Sair->Hint(), "Cerra la pantalla");
  EXPECT_EQ(s.B_Sair->size(), QSize(80, 26));
  EXPECT_TRUE(s.B_Sair->Flat());
  EXPECT_TRUE(s.B_Sair->font().bold());
  EXPECT_EQ(s.B_Sair->geometry().topLeft(), QPoint(0, 0));  // first on the tool bar
  EXPECT_TRUE(s.B_Sair->icon().isNull());

  TF_Single_Form5 s5;
  EXPECT_EQ(Names(s5),
            (std::vector<QString>{"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Bevel_Panel",
                                  "Panel_Separator_1", "B_Sair", "PopupMenu3", "Sair1"}));
  EXPECT_EQ(s5.Sair1->Caption(), "&Sair");
  EXPECT_EQ(s5.B_Sair->Hint(), "Fechar a tela");
  EXPECT_EQ(s5.B_Sair->size(), QSize(65, 26));
  EXPECT_FALSE(s5.B_Sair->icon().isNull());
  EXPECT_EQ(s5.B_Sair->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  EXPECT_EQ(s5.FontColor(), ui::clBlack);
  EXPECT_EQ(s5.B_Sair->geometry().topLeft(), QPoint(0, 0));
}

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
