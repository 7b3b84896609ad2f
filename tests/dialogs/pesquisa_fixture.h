// The lookup dialogs on the demo database: the offscreen application with scripted dialogs
// and a modal hook, a data module on a fresh connection (changes rolled back), a few extra
// customers whose names hold quotes, percent signs and underscores, and a record of what
// reached the module's exception handling.
#pragma once

#include <gmock/gmock.h>

#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "module/session/U_Datamodule_Library.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "tests/session/demo_fixture.h"
#include "tests/sql/shipped_statements.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module::testing_support {

class PesquisaTest : public vorna::testing::UiTest {
 protected:
  static void SetUpTestSuite() { DemoDbPath(); }

  void SetUp() override {
    UiTest::SetUp();
    conn_ = OpenDemo(DemoDbPath());
    conn_->Begin();
    dm_ = std::make_unique<TDataModule_Library>();
    dm_->Database1->SetHandle(conn_.get());
    ui::Application::Instance().SetOnException(
        [this](QObject*, const std::exception& e) { errors_.push_back(e.what()); });
    // Customers 9001..9005: names that a search value must not turn into SQL.
    const char* names[] = {"ACOUGUE D'OESTE LTDA", "50% CARNES LTDA", "CASA_DE_CARNES ME",
                           "CASA-DE-CARNES ME", "EMPORIO :NOME LTDA"};
    for (int i = 0; i < 5; ++i)
      conn_->Execute(
          "INSERT INTO VORNA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, TIPO_PESSOA, ATIVO) "
          "VALUES (:C, :R, 'J', :A)",
          {{"C", core::Variant(std::int64_t{9001 + i})},
           {"R", core::Variant(std::string(names[i]))},
           {"A", core::Variant(std::int64_t{i == 3 ? 0 : 1})}});
  }

  void TearDown() override {
    ui::Application::Instance().SetOnException(nullptr);
    dm_.reset();
    if (conn_->InTransaction()) conn_->Rollback();
    conn_.reset();
    UiTest::TearDown();
  }

  // Types text into a control with real key events, then presses a key.
  static void Type(QWidget* w, const QString& text) { QTest::keyClicks(w, text); }
  // The control that has the focus in its window (offscreen windows are not always active).
  static bool Focused(const QWidget* w) { return w->window()->focusWidget() == w; }

  // Keys go to the focused control, as a person's would.
  static void Press(QWidget* w, Qt::Key key) {
    if (!Focused(w)) w->setFocus();
    QTest::keyClick(w, key);
  }

  std::int64_t Count(const std::string& sql) {
    auto st = conn_->Prepare(sql);
    return st->Step() ? st->Value(0).AsInteger() : -1;
  }

  std::shared_ptr<sql::Connection> conn_;
  std::unique_ptr<TDataModule_Library> dm_;
  std::vector<std::string> errors_;
};

// The lookups of the query screen, as the module ships them.
inline const std::string kEmpresas = testdata::ShippedText("pesquisa empresa");
inline const std::string kClientes = testdata::ShippedText("pesquisa cliente");
inline const char* kProdutos =
    "SELECT Codigo_Produto \"Código\", Descricao \"Descrição\", Embalagem \"Embalagem\" "
    "FROM VORNA_VEN.Produto";

}  // namespace vorna::module::testing_support
