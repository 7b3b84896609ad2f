// A stand-in for the module's shared library in the command tests: its own copy of the
// platform and mirror libraries, the calvero export, and an attach routine that adopts the
// host's connection the way DBSync does.
#include <memory>

#include "module/mirror/layouts.h"
#include "module/session/U_Datamodule_Library.h"
#include "platform/sql/connection.h"

namespace {
std::unique_ptr<vorna::module::TDataModule_Library> dataModule;
}

extern "C" __attribute__((visibility("default"))) void mirror_test_attach(void* connection) {
  dataModule = std::make_unique<vorna::module::TDataModule_Library>();
  dataModule->Database1->SetHandle(static_cast<vorna::sql::Connection*>(connection));
}

extern "C" __attribute__((visibility("default"))) void mirror_test_detach() { dataModule.reset(); }

extern "C" __attribute__((visibility("default"))) void ex_impressao_nota_espelho_calvero(
    void* formVariable) {
  vorna::module::mirror::Impressao_Nota_Espelho_Calvero(formVariable);
}
