// The library's start-up and release: the module's six global objects, owned by its
// application object and kept in creation order, the grid pack's deferred initialisation and
// finalisation, and the module's date format. The state tells the exports whether they may
// run: loaded (after start-up), attached (after DBSync), released (after LibExit), or not
// started (no QApplication existed at load, or start-up failed).
#pragma once

#include <QObject>
#include <QPointer>
#include <string>

#include "module/dialogs/U_PesquisaGlobal.h"
#include "module/dialogs/U_PesquisaGlobal2.h"
#include "module/dialogs/U_PesquisaGlobal5.h"
#include "module/dialogs/U_PesquisaGlobal5Report.h"
#include "module/errors/U_Erro.h"
#include "module/session/U_Datamodule_Library.h"

namespace vorna::module::bridge {

enum class LibraryState { NotStarted, Loaded, Attached, Released };

// The global references.
struct GlobalObjects {
  QPointer<TF_PesquisaGlobal> F_PesquisaGlobal;
  QPointer<TF_PesquisaGlobal2> F_PesquisaGlobal2;
  QPointer<TF_PesquisaGlobal5> F_PesquisaGlobal5;
  QPointer<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
  QPointer<TF_Erro> F_Erro;
  QPointer<TDataModule_Library> DataModule_Library;
};

class ModuleLibrary {
 public:
  // Runs at load. Without a QApplication nothing starts (the state stays NotStarted and
  // StartUpError says why). Otherwise: the grid pack's deferred initialisation, the six
  // global objects in order, then the short date format "dd/mm/yyyy". An exception is kept
  // as StartUpError and leaves the library not started.
  static void StartUp() noexcept;

  // LibExit: frees the global objects in creation order (each reference cleared before its
  // object is freed, cleared ones skipped), frees what the application object still owns
  // (windows released but not yet gone, screens left open), then runs the grid pack's
  // deferred finalisation. A second call does nothing.
  static void Release();

  // Runs at unload. When LibExit was not called it reports "Need call dxFinalize before free
  // library!" on standard error and, while the QApplication still exists, releases the
  // module itself so that no window outlives the library's code.
  static void UnloadCheck() noexcept;

  static LibraryState State();
  static void SetState(LibraryState state);
  static GlobalObjects& Globals();
  static const std::string& StartUpError();

  // Throws core::Exception unless the library is loaded or attached (the message says why:
  // no QApplication at load, start-up failure, or LibExit already called).
  static void CheckUsable();
};

}  // namespace vorna::module::bridge
