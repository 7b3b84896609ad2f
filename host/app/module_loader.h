// The host's handle on the module library: loads it with dlopen, finds the exports of the
// contract with dlsym, and always calls LibExit before dlclose. The host sees nothing of the
// module but these entry points.
#pragma once

#include <string>
#include <vector>

#include "module/contract/module_exports.h"

namespace vorna::host {

class ModuleLoader {
 public:
  // Loads the library. Throws std::runtime_error with dlerror()'s text when the library or
  // one of the required exports cannot be found.
  explicit ModuleLoader(const std::string& path);
  // Unload(): LibExit (unless already called) and dlclose.
  ~ModuleLoader();
  ModuleLoader(const ModuleLoader&) = delete;
  ModuleLoader& operator=(const ModuleLoader&) = delete;

  // The library file beside the executable (the installed layout), else the build tree's
  // ../lib/libvorna_notas_saida.so.
  static std::string DefaultPath();

  void* Handle() const { return handle_; }

  // Each call returns the module's error text ("" on success).
  std::string DBSync(void* connection);
  std::string Consulta(bool modal);
  std::string LibExit();
  // The tool export: the exit code; `output` receives its text, `error` the error.
  int Ferramenta(const std::vector<std::string>& args, std::string& output, std::string& error);
  void RespostasAutomaticas(bool on);
  std::string JanelasRegistradas();

  // LibExit (once) and dlclose; returns LibExit's error text. Safe to call twice.
  std::string Unload();

 private:
  template <class T>
  T Find(const char* name, bool required = true);

  void* handle_ = nullptr;
  bool lib_exit_called_ = false;
  VornaDBSyncProc db_sync_ = nullptr;
  VornaLibExitProc lib_exit_ = nullptr;
  VornaConsultaNotaSaidaProc consulta_ = nullptr;
  VornaUltimoErroProc ultimo_erro_ = nullptr;
  VornaFerramentaProc ferramenta_ = nullptr;
  VornaTextoProc ferramenta_saida_ = nullptr;
  VornaRespostasAutomaticasProc respostas_ = nullptr;
  VornaTextoProc janelas_ = nullptr;
};

}  // namespace vorna::host
