// Memory and time of the module's whole life, repeated: dlopen, DBSync with fresh parameter
// rows, LibExit, dlclose, on one host connection to a small demo database. Reports the
// resident-set growth over the cycles after a warm-up (a leak per cycle shows as steady
// growth) and the mean time of a cycle.
//   bridge_cycle_bench [CYCLES]   (default 1000)
#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "module/contract/module_exports.h"
#include "platform/db/database.h"
#include "platform/sql/connection.h"

namespace {

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

bool Cycle(vorna::sql::Connection& conn) {
  conn.Execute(
      "INSERT INTO VORNA.VORNA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)");
  void* lib = dlopen(VORNA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return false;
  }
  auto db_sync = reinterpret_cast<VornaDBSyncProc>(dlsym(lib, "DBSync"));
  auto lib_exit = reinterpret_cast<VornaLibExitProc>(dlsym(lib, "LibExit"));
  auto ultimo = reinterpret_cast<VornaUltimoErroProc>(dlsym(lib, "vorna_ultimo_erro"));
  db_sync(nullptr, &conn, nullptr);
  bool ok = *ultimo() == '\0';
  if (!ok) std::fprintf(stderr, "DBSync: %s\n", ultimo());
  lib_exit();
  ok = ok && *ultimo() == '\0';
  dlclose(lib);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 1000;
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);

  const auto dir =
      std::filesystem::temp_directory_path() / ("vorna_bridge_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "demo.db").string();
  vorna::hostdb::CreateOptions options;
  options.seed.invoices = 20;
  vorna::hostdb::CreateDatabase(path, options);
  auto conn = vorna::sql::Connection::Open(path);
  vorna::hostdb::RegisterPackages(*conn);
  vorna::db::Database host;
  host.SetHandle(conn.get());

  const int warmup = 20;
  for (int i = 0; i < warmup; ++i)
    if (!Cycle(*conn)) return 1;
  const long before = ResidentKb();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < cycles; ++i)
    if (!Cycle(*conn)) return 1;
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const long after = ResidentKb();

  const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
  std::printf("cycles: %d (after %d warm-up)\n", cycles, warmup);
  std::printf("resident set: %ld KiB -> %ld KiB, growth %ld KiB (%.2f KiB per cycle)\n", before,
              after, after - before, static_cast<double>(after - before) / cycles);
  std::printf("time per cycle: %.3f ms\n", ms / cycles);
  host.SetHandle(nullptr);
  conn.reset();
  std::filesystem::remove_all(dir);
  return 0;
}
