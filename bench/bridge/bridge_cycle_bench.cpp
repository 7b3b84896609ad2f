// Memory and time of the module's whole life, repeated: dlopen, DBSync with fresh parameter
// rows, LibExit, dlclose, on one host connection to a small demo database. Reports the
// resident-set and heap growth over the cycles after a warm-up (a leak per cycle shows as
// steady growth) and the mean time of a cycle. With "carga" a cycle is only dlopen and dlclose,
// which places a growth in the load itself or in DBSync and LibExit.
//   bridge_cycle_bench [CYCLES] [carga]   (default 1000 full cycles)
#include <dlfcn.h>
#include <malloc.h>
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

// Bytes of heap in use.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

bool LoadOnly() {
  void* lib = dlopen(VORNA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return false;
  }
  auto lib_exit = reinterpret_cast<VornaLibExitProc>(dlsym(lib, "LibExit"));
  lib_exit();  // the unload check wants it even without DBSync
  dlclose(lib);
  return true;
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
  const bool loadOnly = argc > 2 && std::string(argv[2]) == "carga";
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

  auto cycle = [&] { return loadOnly ? LoadOnly() : Cycle(*conn); };
  const int warmup = 20;
  for (int i = 0; i < warmup; ++i)
    if (!cycle()) return 1;
  const long before = ResidentKb();
  const std::size_t heapBefore = HeapInUse();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < cycles; ++i)
    if (!cycle()) return 1;
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const long after = ResidentKb();
  const std::size_t heapAfter = HeapInUse();

  const double ms = std::chrono::duration<double, std::milli>(elapsed).count();
  std::printf("cycles: %d %s(after %d warm-up)\n", cycles, loadOnly ? "of load only " : "", warmup);
  std::printf("resident set: %ld KiB -> %ld KiB, growth %ld KiB (%.2f KiB per cycle)\n", before,
              after, after - before, static_cast<double>(after - before) / cycles);
  const long long heapGrowth =
      static_cast<long long>(heapAfter) - static_cast<long long>(heapBefore);
  std::printf("heap in use: growth %lld bytes (%.1f bytes per cycle)\n", heapGrowth,
              static_cast<double>(heapGrowth) / cycles);
  std::printf("time per cycle: %.3f ms\n", ms / cycles);
  host.SetHandle(nullptr);
  conn.reset();
  std::filesystem::remove_all(dir);
  return 0;
}
