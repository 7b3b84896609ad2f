// The grid pack's deferred units: initialisation once and in order, finalisation newest first
// and refused while a grid of either kind exists.
#include <gmock/gmock.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/grid_pack.h"
#include "platform/ui/table_view.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::ui {
namespace {

using ::testing::ElementsAre;

TEST(GridPack, DeferredUnitsAndLiveGrids) {
  vorna::testing::EnsureApp();
  std::vector<std::string> calls;
  GridPack::RegisterUnit(
      "Localizador", [&] { calls.push_back("init"); }, [&] { calls.push_back("final"); });
  GridPack::Initialize();
  GridPack::Initialize();  // once only
  EXPECT_THAT(calls, ElementsAre("init"));
  EXPECT_THAT(GridPack::FinalizationList(),
              ElementsAre("cxGridTableView", "cxGridDBGrid", "Localizador"));
  EXPECT_TRUE(GridPack::NeedsFinalize());

  auto view = std::make_unique<TableView>(nullptr, "cxGrid1DBTableView1");
  auto grid = std::make_unique<DBGrid>(nullptr, "DBGrid1");
  EXPECT_EQ(GridPack::LiveGrids(), 2);
  view.reset();
  EXPECT_THROW(GridPack::Finalize(), core::Exception);  // the classic grid is still there
  EXPECT_TRUE(GridPack::NeedsFinalize());
  EXPECT_THAT(calls, ElementsAre("init"));

  grid.reset();
  EXPECT_EQ(GridPack::LiveGrids(), 0);
  GridPack::Finalize();
  EXPECT_THAT(calls, ElementsAre("init", "final"));
  EXPECT_FALSE(GridPack::NeedsFinalize());
  GridPack::Finalize();  // an empty list: nothing
  EXPECT_THAT(calls, ElementsAre("init", "final"));

  // After finalisation the pack can start again (the library loaded a second time).
  GridPack::Initialize();
  EXPECT_THAT(calls, ElementsAre("init", "final", "init"));
  GridPack::Finalize();
}

}  // namespace
}  // namespace vorna::ui
