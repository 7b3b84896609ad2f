// Start-up, release and the unload check of the library.
#include "module/bridge/module_library.h"

#include <QApplication>
#include <QEvent>
#include <cstdio>

#include "platform/core/errors.h"
#include "platform/core/format.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"
#include "platform/ui/grid_pack.h"

namespace vorna::module::bridge {

namespace {

// Kept in a function-local object: the start-up runs from the library's constructor, which
// may come before the dynamic initialisation of namespace-scope objects.
struct StateData {
  LibraryState state = LibraryState::NotStarted;
  std::string startup_error;
};

StateData& Data() {
  static StateData data;
  return data;
}

// Frees one global object after clearing its reference.
template <class T>
void FreeGlobal(QPointer<T>& ref) {
  if (!ref) return;
  QObject* object = ref.data();
  ref = nullptr;
  if (auto* form = qobject_cast<ui::Form*>(object))
    form->Free();
  else
    delete object;
}

}  // namespace

GlobalObjects& ModuleLibrary::Globals() {
  static GlobalObjects globals;
  return globals;
}

LibraryState ModuleLibrary::State() { return Data().state; }
void ModuleLibrary::SetState(LibraryState state) { Data().state = state; }
const std::string& ModuleLibrary::StartUpError() { return Data().startup_error; }

void ModuleLibrary::StartUp() noexcept {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    Data().startup_error =
        "O módulo foi carregado sem um QApplication: o host deve criar o QApplication antes de "
        "carregar o módulo.";
    return;
  }
  try {
    ui::GridPack::Initialize();
    GlobalObjects& g = Globals();
    ui::Application& app = ui::Application::Instance();
    // The dialogs' own unit references follow the objects (QPointer) and clear with them.
    g.F_PesquisaGlobal = module::F_PesquisaGlobal = app.CreateForm<TF_PesquisaGlobal>();
    g.F_PesquisaGlobal2 = module::F_PesquisaGlobal2 = app.CreateForm<TF_PesquisaGlobal2>();
    g.F_PesquisaGlobal5 = module::F_PesquisaGlobal5 = app.CreateForm<TF_PesquisaGlobal5>();
    g.F_PesquisaGlobal5Report = module::F_PesquisaGlobal5Report =
        app.CreateForm<TF_PesquisaGlobal5Report>();
    g.F_Erro = ui::Application::Instance().CreateForm<TF_Erro>();
    // The application object owns forms only; the data module is freed through its reference.
    g.DataModule_Library = new TDataModule_Library(nullptr);
    core::ModuleFormat().short_date_format = "dd/mm/yyyy";
    Data().state = LibraryState::Loaded;
  } catch (const std::exception& e) {
    Data().startup_error = std::string("Falha ao iniciar o módulo: ") + e.what();
  } catch (...) {
    Data().startup_error = "Falha ao iniciar o módulo.";
  }
}

void ModuleLibrary::Release() {
  GlobalObjects& g = Globals();
  FreeGlobal(g.F_PesquisaGlobal);
  FreeGlobal(g.F_PesquisaGlobal2);
  FreeGlobal(g.F_PesquisaGlobal5);
  FreeGlobal(g.F_PesquisaGlobal5Report);
  FreeGlobal(g.F_Erro);
  FreeGlobal(g.DataModule_Library);
  ui::Application& app = ui::Application::Instance();
  app.SetOnException(nullptr);
  if (QCoreApplication::instance()) {
    // Windows released with Release() go now, and so do screens the application still owns:
    // their code leaves with the library.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.FreeForms();
  }
  ui::GridPack::Finalize();
  if (Data().state != LibraryState::NotStarted) Data().state = LibraryState::Released;
}

void ModuleLibrary::UnloadCheck() noexcept {
  if (!ui::GridPack::NeedsFinalize()) return;
  std::fputs("Need call dxFinalize before free library!\n", stderr);
  std::fflush(stderr);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  try {
    Release();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
  }
}

void ModuleLibrary::CheckUsable() {
  switch (Data().state) {
    case LibraryState::Loaded:
    case LibraryState::Attached:
      return;
    case LibraryState::Released:
      throw core::Exception("O módulo já foi liberado (LibExit); carregue-o novamente.");
    case LibraryState::NotStarted:
      throw core::Exception(Data().startup_error.empty() ? "O módulo não foi iniciado."
                                                         : Data().startup_error);
  }
}

}  // namespace vorna::module::bridge
