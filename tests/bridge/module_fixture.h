// Loads the real module library with dlopen for every test, on a QApplication of the test
// program, with a connection to the demo database that plays the host's. The module answers
// its own dialogs automatically (its record is what the tests read); every change to the
// database is rolled back.
#pragma once

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "module/contract/module_exports.h"
#include "platform/db/database.h"
#include "platform/sql/connection.h"
#include "tests/session/demo_fixture.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::bridge_testing {

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

class ModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module::testing_support::DemoDbPath(); }

  void SetUp() override {
    vorna::testing::EnsureApp();
    conn_ = module::testing_support::OpenDemo(module::testing_support::DemoDbPath());
    conn_->Begin();
    host_db_ = std::make_unique<db::Database>();
    host_db_->SetHandle(conn_.get());  // the host's session claims the connection
    Load();
  }

  void TearDown() override {
    Unload();
    host_db_.reset();
    if (conn_->InTransaction()) conn_->Rollback();
    conn_.reset();
    core::Clock::Reset();
  }

  // The shipped library; clock tests load the test build, which can pin the module's clock.
  virtual const char* ModulePath() const { return VORNA_MODULE_PATH; }

  void Load() {
    lib_ = dlopen(ModulePath(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_, nullptr) << dlerror();
    Sym(db_sync, "DBSync");
    Sym(lib_exit, "LibExit");
    Sym(consulta, "ex_consulta_nota_saida");
    Sym(ultimo_erro, "vorna_ultimo_erro");
    Sym(ferramenta, "vorna_ferramenta");
    Sym(ferramenta_saida, "vorna_ferramenta_saida");
    Sym(respostas, "vorna_respostas_automaticas");
    Sym(janelas, "vorna_janelas_registradas");
    relogio = reinterpret_cast<RelogioLocalProc>(dlsym(lib_, "vorna_teste_relogio_local"));
    respostas(1);
  }

  void Unload() {
    if (!lib_) return;
    lib_exit();
    dlclose(lib_);
    lib_ = nullptr;
  }

  template <class T>
  void Sym(T& out, const char* name) {
    out = reinterpret_cast<T>(dlsym(lib_, name));
    ASSERT_NE(out, nullptr) << name;
  }

  // Writes a host parameter row.
  void Row(const std::string& name, const std::string& value, int order) {
    conn_->Execute("INSERT INTO VORNA.VORNA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :V, :O)",
                   {{"N", core::Variant(name)},
                    {"V", core::Variant(value)},
                    {"O", core::Variant(std::int64_t{order})}});
  }

  std::int64_t Count(const std::string& sql) {
    auto st = conn_->Prepare(sql);
    return st->Step() ? st->Value(0).AsInteger() : -1;
  }

  std::string Sync(sql::Connection* handle) {
    db_sync(nullptr, handle, nullptr);
    return ultimo_erro();
  }
  std::string Sync() { return Sync(conn_.get()); }

  // The tool's answer to "estado", one line per entry.
  std::vector<std::string> Estado() {
    const char* argv[] = {"estado"};
    EXPECT_EQ(ferramenta(1, argv), 0) << ultimo_erro();
    return Lines(ferramenta_saida());
  }

  std::vector<std::string> Janelas() { return Lines(janelas()); }

  std::shared_ptr<sql::Connection> conn_;
  std::unique_ptr<db::Database> host_db_;
  void* lib_ = nullptr;
  VornaDBSyncProc db_sync = nullptr;
  VornaLibExitProc lib_exit = nullptr;
  VornaConsultaNotaSaidaProc consulta = nullptr;
  VornaUltimoErroProc ultimo_erro = nullptr;
  VornaFerramentaProc ferramenta = nullptr;
  VornaTextoProc ferramenta_saida = nullptr;
  VornaRespostasAutomaticasProc respostas = nullptr;
  VornaTextoProc janelas = nullptr;
  using RelogioLocalProc = void (*)(double);
  RelogioLocalProc relogio = nullptr;  // test build only
};

}  // namespace vorna::bridge_testing
