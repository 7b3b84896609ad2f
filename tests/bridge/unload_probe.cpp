// A program that loads the module the way a careless host would, for the tests to watch from
// outside: `probe MODULE nolibexit` unloads without LibExit, `probe MODULE libexit` calls it
// first, `probe MODULE noapp` loads the module before any QApplication exists and calls DBSync.
// It prints the module's last error, if any, on standard output.
#include <dlfcn.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <memory>

#include "module/contract/module_exports.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MODULE nolibexit|libexit|noapp\n", argv[0]);
    return 2;
  }
  const bool noapp = std::strcmp(argv[2], "noapp") == 0;
  std::unique_ptr<QApplication> app;
  if (!noapp) app = std::make_unique<QApplication>(argc, argv);
  void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto lib_exit = reinterpret_cast<VornaLibExitProc>(dlsym(lib, "LibExit"));
  auto db_sync = reinterpret_cast<VornaDBSyncProc>(dlsym(lib, "DBSync"));
  auto ultimo = reinterpret_cast<VornaUltimoErroProc>(dlsym(lib, "vorna_ultimo_erro"));
  if (noapp) {
    int dummy = 0;
    db_sync(nullptr, &dummy, nullptr);
    std::printf("%s\n", ultimo());
  }
  if (std::strcmp(argv[2], "libexit") == 0 || noapp) lib_exit();
  dlclose(lib);
  std::printf("unloaded\n");
  std::fflush(stdout);
  return 0;
}
