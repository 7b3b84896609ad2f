// Loading the module and calling its exports.
#include "host/app/module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace vorna::host {

namespace {

// Finds the module library, resolves its entry points once and wraps them in calls that return
// text or codes. The constructor either ends with the required exports in place or throws with the
// library closed again; the optional ones may stay null and are tested where they are used. Most
// wrappers make their call and then fetch the module's last error, so nothing else should be
// called in between. Unload ends the object's use: the wrappers must not be called after it.
std::string ExecutableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace

std::string ModuleLoader::DefaultPath() {
  const std::filesystem::path dir(ExecutableDir());
  const std::filesystem::path beside = dir / "libvorna_notas_saida.so";
  std::error_code ec;
  if (std::filesystem::exists(beside, ec)) return beside.string();
  // Folds the ".." in the text alone, so "/x/bin/../lib" becomes "/x/lib". Whether the file exists
  // is left for dlopen to find out.
  return (dir / ".." / "lib" / "libvorna_notas_saida.so").lexically_normal().string();
}

template <class T>
T ModuleLoader::Find(const char* name, bool required) {
  // Clears any older error, so that the text read below belongs to this lookup.
  dlerror();
  void* symbol = dlsym(handle_, name);
  if (!symbol && required) {
    const char* why = dlerror();
    throw std::runtime_error(std::string("O módulo não exporta ") + name +
                             (why ? std::string(": ") + why : std::string()));
  }
  return reinterpret_cast<T>(symbol);
}

ModuleLoader::ModuleLoader(const std::string& path) {
  // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a later call.
  // RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded afterwards.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    throw std::runtime_error("Não foi possível carregar o módulo " + path + ": " +
                             (why ? why : "erro desconhecido"));
  }
  try {
    db_sync_ = Find<VornaDBSyncProc>("DBSync");
    lib_exit_ = Find<VornaLibExitProc>("LibExit");
    consulta_ = Find<VornaConsultaNotaSaidaProc>("ex_consulta_nota_saida");
    ultimo_erro_ = Find<VornaUltimoErroProc>("vorna_ultimo_erro");
    ferramenta_ = Find<VornaFerramentaProc>("vorna_ferramenta", false);
    ferramenta_saida_ = Find<VornaTextoProc>("vorna_ferramenta_saida", false);
    respostas_ = Find<VornaRespostasAutomaticasProc>("vorna_respostas_automaticas", false);
    janelas_ = Find<VornaTextoProc>("vorna_janelas_registradas", false);
  } catch (...) {
    // A constructor that throws gets no destructor call, so the library has to be closed here.
    dlclose(handle_);
    handle_ = nullptr;
    throw;
  }
}

ModuleLoader::~ModuleLoader() { Unload(); }

std::string ModuleLoader::DBSync(void* connection) {
  db_sync_(nullptr, connection, nullptr);
  return ultimo_erro_();
}

std::string ModuleLoader::Consulta(bool modal) {
  consulta_(nullptr, modal ? 1 : 0);
  return ultimo_erro_();
}

std::string ModuleLoader::LibExit() {
  // Set before the call, so that Unload does not repeat it whatever the outcome.
  lib_exit_called_ = true;
  lib_exit_();
  return ultimo_erro_();
}

int ModuleLoader::Ferramenta(const std::vector<std::string>& args, std::string& output,
                             std::string& error) {
  if (!ferramenta_ || !ferramenta_saida_) {
    error = "Este módulo não tem os comandos de ferramenta.";
    return 1;
  }
  std::vector<const char*> argv;
  // The pointers borrow from args and hold for this call only. No null entry ends the list; the
  // count gives its length.
  for (const std::string& a : args) argv.push_back(a.c_str());
  const int rc = ferramenta_(static_cast<int>(argv.size()), argv.data());
  output = ferramenta_saida_();
  error = ultimo_erro_();
  return rc;
}

void ModuleLoader::RespostasAutomaticas(bool on) {
  if (respostas_) respostas_(on ? 1 : 0);
}

std::string ModuleLoader::JanelasRegistradas() { return janelas_ ? janelas_() : std::string(); }

std::string ModuleLoader::Unload() {
  if (!handle_) return {};
  std::string error;
  // Has to come before dlclose, which may unmap the code being called. The error is already held
  // in a string of the host by then.
  if (!lib_exit_called_) error = LibExit();
  dlclose(handle_);
  // Makes a second call, such as the destructor's after an explicit Unload, return at once.
  handle_ = nullptr;
  return error;
}

}  // namespace vorna::host
