// Window tests on the demo database: the offscreen application with scripted dialogs and a
// modal hook, and a data module on a fresh connection whose changes are rolled back.
#pragma once

#include <memory>

#include "module/session/U_Datamodule_Library.h"
#include "tests/session/demo_fixture.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module::testing_support {

class ErrorsTest : public vorna::testing::UiTest {
 protected:
  static void SetUpTestSuite() {
    DemoDbPath();
    db::Session::RegisterDriver(
        "ORACLE", [](const db::Strings& params) { return OpenDemo(params.Values("SERVER NAME")); });
  }

  void SetUp() override {
    UiTest::SetUp();
    conn_ = OpenDemo(DemoDbPath());
    conn_->Begin();
    dm_ = std::make_unique<TDataModule_Library>();
    dm_->Database1->SetHandle(conn_.get());
  }

  void TearDown() override {
    dm_.reset();
    if (conn_->InTransaction()) conn_->Rollback();
    conn_.reset();
    UiTest::TearDown();
  }

  // Rows of the inconsistency table.
  std::int64_t InconsistencyCount() {
    auto st = conn_->Prepare("SELECT COUNT(*) FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO");
    return st->Step() ? st->Value(0).AsInteger() : -1;
  }

  std::shared_ptr<sql::Connection> conn_;
  std::unique_ptr<TDataModule_Library> dm_;
};

}  // namespace vorna::module::testing_support
