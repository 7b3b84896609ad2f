// The four lookup dialogs in the real module library: created at load with the module's other
// windows, and freed by LibExit one by one in creation order, before the grid pack's
// finalisation (which refuses to run while any grid exists).
#include <QApplication>
#include <QWidget>

#include "tests/bridge/module_fixture.h"

namespace vorna::bridge_testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSupersetOf;

const QStringList kGlobais = {"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                              "F_PesquisaGlobal5Report", "F_Erro"};

TEST_F(ModuleTest, LibExitFreesTheLookupDialogsInOrderBeforeFinalisation) {
  ASSERT_EQ(Sync(), "");
  std::vector<std::string> freed;
  std::vector<std::string> names;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!kGlobais.contains(w->objectName())) continue;
    names.push_back(w->objectName().toStdString());
    QObject::connect(w, &QObject::destroyed,
                     [&freed, n = w->objectName().toStdString()] { freed.push_back(n); });
  }
  EXPECT_THAT(names, IsSupersetOf({"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                   "F_PesquisaGlobal5Report", "F_Erro"}));
  EXPECT_EQ(names.size(), 5u) << "one instance of each";

  lib_exit();
  EXPECT_EQ(std::string(ultimo_erro()), "");  // the finalisation found no grid left
  EXPECT_THAT(freed, ElementsAre("F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                 "F_PesquisaGlobal5Report", "F_Erro"));
  EXPECT_EQ(Estado().at(0), "estado: liberado");
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(kGlobais.contains(w->objectName())) << w->objectName().toStdString();
}

}  // namespace
}  // namespace vorna::bridge_testing
