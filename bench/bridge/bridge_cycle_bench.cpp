// Memory and time of the module's whole life, repeated: dlopen, DBSync with fresh parameter
// rows, LibExit, dlclose, on one host connection to a small demo database. Reports the
// resident-set and heap growth over the cycles after a warm-up (a leak per cycle shows as
// steady growth) and the mean time of a cycle and of its load-and-DBSync part. With "carga" a
// cycle is only dlopen and dlclose, which places a growth in the load itself or in DBSync and
// LibExit.
//   bridge_cycle_bench [CYCLES] [carga] [--modulo LIB]   (default 1000 cycles of the module)
//   bridge_cycle_bench [CYCLES] --comparar       the module with and without its SOAP
//                                                bindings, interleaved in blocks of 50
// With --sem-destrutores the process ends by _exit after the cycles, so that a leak checker run
// over it (valgrind --leak-check=full --show-leak-kinds=all --keep-debuginfo=yes) lists what the
// cycles left behind, before static destructors free what a global container kept.

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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

using Clock = std::chrono::steady_clock;

// The process's CPU time in milliseconds: on a busy machine the wall clock mostly measures
// waiting for a core.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double g_load_sync_cpu_ms = 0;

// Bytes of heap in use.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

bool LoadOnly(const char* path) {
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return false;
  }
  auto lib_exit = reinterpret_cast<VornaLibExitProc>(dlsym(lib, "LibExit"));
  lib_exit();  // the unload check wants it even without DBSync
  dlclose(lib);
  return true;
}

// Adds the time of dlopen and DBSync to `load_sync` (wall) and g_load_sync_cpu_ms (CPU).
bool Cycle(vorna::sql::Connection& conn, const char* path, Clock::duration& load_sync) {
  conn.Execute(
      "INSERT INTO VORNA.VORNA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*LANGUAGE', '3', 1)");
  const auto start = Clock::now();
  const double cpu_start = CpuMs();
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    std::fprintf(stderr, "dlopen: %s\n", dlerror());
    return false;
  }
  auto db_sync = reinterpret_cast<VornaDBSyncProc>(dlsym(lib, "DBSync"));
  auto lib_exit = reinterpret_cast<VornaLibExitProc>(dlsym(lib, "LibExit"));
  auto ultimo = reinterpret_cast<VornaUltimoErroProc>(dlsym(lib, "vorna_ultimo_erro"));
  db_sync(nullptr, &conn, nullptr);
  load_sync += Clock::now() - start;
  g_load_sync_cpu_ms += CpuMs() - cpu_start;
  bool ok = *ultimo() == '\0';
  if (!ok) std::fprintf(stderr, "DBSync: %s\n", ultimo());
  lib_exit();
  ok = ok && *ultimo() == '\0';
  dlclose(lib);
  return ok;
}

}  // namespace

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Blocks of 50 cycles of each library in turn; prints the mean load-and-DBSync time of each
// and their ratio.
bool Compare(vorna::sql::Connection& conn, int cycles) {
  const char* paths[2] = {VORNA_MODULE_PATH, VORNA_MODULE_SEM_SOAP_PATH};
  Clock::duration total[2] = {}, load_sync[2] = {};
  double cpu[2] = {};
  for (int done = 0; done < cycles; done += 50) {
    for (int which = 0; which < 2; ++which) {
      const auto start = Clock::now();
      g_load_sync_cpu_ms = 0;
      for (int i = 0; i < 50; ++i)
        if (!Cycle(conn, paths[which], load_sync[which])) return false;
      total[which] += Clock::now() - start;
      cpu[which] += g_load_sync_cpu_ms;
    }
  }
  const int n = (cycles + 49) / 50 * 50;
  std::printf("with SOAP bindings:    load+DBSync %.3f ms, cycle %.3f ms\n", Ms(load_sync[0]) / n,
              Ms(total[0]) / n);
  std::printf("without SOAP bindings: load+DBSync %.3f ms, cycle %.3f ms\n", Ms(load_sync[1]) / n,
              Ms(total[1]) / n);
  std::printf("load+DBSync CPU: with %.3f ms, without %.3f ms\n", cpu[0] / n, cpu[1] / n);
  std::printf("load+DBSync ratio with/without: wall %.3f, CPU %.3f\n",
              Ms(load_sync[0]) / Ms(load_sync[1]), cpu[0] / cpu[1]);
  return true;
}

int main(int argc, char** argv) {
  int cycles = 1000;
  const char* module_path = VORNA_MODULE_PATH;
  bool compare = false;
  bool loadOnly = false;
  bool noDestructors = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--comparar")
      compare = true;
    else if (std::string(argv[i]) == "--sem-destrutores")
      noDestructors = true;
    else if (std::string(argv[i]) == "carga")
      loadOnly = true;
    else if (std::string(argv[i]) == "--modulo" && i + 1 < argc)
      module_path = argv[++i];
    else
      cycles = std::atoi(argv[i]);
  }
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
  Clock::duration load_sync{};
  auto cycle = [&] {
    return loadOnly ? LoadOnly(module_path) : Cycle(*conn, module_path, load_sync);
  };
  for (int i = 0; i < warmup; ++i)
    if (!cycle()) return 1;
  if (compare) {
    const bool ok = Compare(*conn, cycles);
    host.SetHandle(nullptr);
    conn.reset();
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
  }
  load_sync = {};
  g_load_sync_cpu_ms = 0;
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
  std::printf("time per cycle: %.3f ms (load+DBSync %.3f ms, CPU %.3f ms)\n", ms / cycles,
              Ms(load_sync) / cycles, g_load_sync_cpu_ms / cycles);
  host.SetHandle(nullptr);
  conn.reset();
  std::filesystem::remove_all(dir);
  if (noDestructors) {
    std::fflush(stdout);
    ::_exit(0);
  }
  return 0;
}
