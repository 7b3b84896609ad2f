// Many users at once on the demo database on a PostgreSQL server: each client (a thread
// with its own connection) opens the outgoing-invoice query screen's statement with a
// filter of its own (company and a month of emission dates, blocks switched as the screen
// does) and saves through a detail's update object (cached updates, UPDATE by the old key)
// a new MARCA on one invoice of the result. Clients own disjoint invoices (key modulo the
// number of clients), so every save has exactly one expected final value.
//
// Reports throughput and latency percentiles of both operations and the errors by ORA
// code, then checks that the invoices are the same rows as before (count and key set),
// that every saved invoice holds its last save and that no other row holds a save of this
// run. Exit 1 when a check fails or an error was not an ORA error.
//
//   pgload [--db URL] [--clients N] [--seconds S] [--invoices N]
//
// Without --db a fresh database with a demo of --invoices invoices is made on the server
// of VORNA_PG_URL and dropped at the end; with --db the demo database there (a server URL,
// or a file for comparison) is used.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "host/db/pg_server.h"
#include "module/invoices/U_Consulta_Nota_Saida.h"
#include "module/session/alterna_blocos_sql.h"
#include "platform/core/datetime.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/session.h"
#include "platform/db/update_sql.h"
#include "platform/sql/connection.h"

using namespace vorna;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

const std::vector<std::string> kBlocos = {"NOTA_SAIDA", "DATA_EMISSAO", "EMPRESA",
                                          "CODIGO_CLIENTE"};

struct Shared {
  std::string url;
  int clients = 20;
  std::string run;  // tag of this run's saves
  std::vector<std::int64_t> companies;
  double first_day = 0, last_day = 0;  // emission dates, days
  Clock::time_point deadline;
};

struct ClientResult {
  std::vector<double> query_ms, save_ms;
  std::map<std::string, int> errors;         // "ORA-nnnnn" or the whole text of an unclear error
  std::map<std::int64_t, std::string> last;  // invoice -> its last saved MARCA
  std::set<std::int64_t> uncertain;          // a save that failed: either value may stand
};

std::string ErrorKey(const std::string& text) {
  static const std::regex code(R"(ORA-\d{5})");
  std::smatch m;
  if (std::regex_search(text, m, code)) return m.str();
  return "unclear: " + text;
}

void Client(const Shared& s, int id, ClientResult& r) {
  std::mt19937_64 rng(static_cast<std::uint64_t>(id) * 7919u + 17u);
  std::shared_ptr<sql::Connection> conn;
  try {
    conn = sql::Connection::Open(s.url);
    hostdb::RegisterPackages(*conn);
  } catch (const std::exception& e) {
    ++r.errors[ErrorKey(e.what())];
    return;
  }
  db::Session session("Carga" + std::to_string(id));
  db::Database database(nullptr, &session);
  database.SetDatabaseName("Data_Base");
  database.SetHandle(conn.get());

  db::Query consulta;
  consulta.SetSession(&session);
  consulta.SetDatabaseName("Data_Base");
  consulta.SQL().SetText(module::kSqlConsultaNotaSaida);

  db::UpdateSQL update;
  update.ModifySQL().SetText(
      "UPDATE VORNA_MAT.NOTA_SAIDA SET MARCA = :MARCA "
      "WHERE SEQUENCIAL_NOTA_SAIDA = :OLD_SEQUENCIAL_NOTA_SAIDA");
  db::Query detalhe;
  detalhe.SetSession(&session);
  detalhe.SetDatabaseName("Data_Base");
  detalhe.SetCachedUpdates(true);
  detalhe.SetUpdateObject(&update);
  detalhe.SQL().SetText(
      "SELECT SEQUENCIAL_NOTA_SAIDA, MARCA FROM VORNA_MAT.NOTA_SAIDA "
      "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA");

  std::uniform_int_distribution<std::size_t> pick_company(0, s.companies.size() - 1);
  std::uniform_real_distribution<double> pick_day(s.first_day,
                                                  std::max(s.first_day, s.last_day - 30));
  int n = 0;
  while (Clock::now() < s.deadline) {
    // The screen's filter: a company and a month of emission dates.
    const double empresa = static_cast<double>(s.companies[pick_company(rng)]);
    const double inicio = std::floor(pick_day(rng));
    std::vector<std::int64_t> own;
    const auto t0 = Clock::now();
    try {
      consulta.Close();
      consulta.SQL().SetText(module::kSqlConsultaNotaSaida);
      consulta.ParamByName("empresa").SetAsFloat(empresa);
      consulta.ParamByName("data_inicial").SetAsDate(core::DateTime(inicio));
      consulta.ParamByName("data_final").SetAsDate(core::DateTime(inicio + 30));
      consulta.ParamByName("nota_saida").SetAsFloat(0);
      consulta.ParamByName("codigo_cliente").SetAsFloat(0);
      module::AlternaBlocosSQL(consulta, kBlocos, false);
      module::AlternaBlocosSQL(consulta, {"DATA_EMISSAO", "EMPRESA"}, true);
      consulta.Open();
      const int key = consulta.FieldByName("SEQUENCIAL_NOTA_SAIDA").Index();
      for (int i = 0; i < consulta.RecordCount(); ++i) {
        const std::int64_t seq = consulta.RowValue(i, key).AsInt64();
        if (seq % s.clients == id) own.push_back(seq);
      }
      consulta.Close();
      r.query_ms.push_back(Ms(t0, Clock::now()));
    } catch (const std::exception& e) {
      ++r.errors[ErrorKey(e.what())];
      continue;
    }
    if (own.empty()) continue;

    // The detail: edit one invoice of this client and apply the cached change.
    const std::int64_t seq = own[rng() % own.size()];
    char marca[21];
    std::snprintf(marca, sizeof marca, "L%s-%02d-%d", s.run.c_str(), id, ++n);
    const auto t1 = Clock::now();
    try {
      detalhe.Close();
      detalhe.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(static_cast<double>(seq));
      detalhe.Open();
      detalhe.Edit();
      detalhe.FieldByName("MARCA").SetAsString(marca);
      detalhe.Post();
      detalhe.ApplyUpdates();
      detalhe.CommitUpdates();
      detalhe.Close();
      r.save_ms.push_back(Ms(t1, Clock::now()));
      r.last[seq] = marca;
      r.uncertain.erase(seq);
    } catch (const std::exception& e) {
      ++r.errors[ErrorKey(e.what())];
      r.uncertain.insert(seq);
      try {
        detalhe.CancelUpdates();
        detalhe.Close();
      } catch (const std::exception&) {
      }
    }
  }
}

// Count and a digest of the key set of the invoices.
std::pair<std::int64_t, std::string> KeySet(sql::Connection& c) {
  auto st = c.Prepare(
      "SELECT SEQUENCIAL_NOTA_SAIDA FROM VORNA_MAT.NOTA_SAIDA ORDER BY SEQUENCIAL_NOTA_SAIDA");
  std::int64_t count = 0;
  std::uint64_t h = 1469598103934665603ull;
  while (st->Step()) {
    ++count;
    h = (h ^ static_cast<std::uint64_t>(st->Value(0).AsInt64())) * 1099511628211ull;
  }
  return {count, std::to_string(h)};
}

int Usage() {
  std::fprintf(stderr,
               "usage: pgload [--db URL] [--clients N] [--seconds S] [--invoices N]\n"
               "without --db, VORNA_PG_URL names the server where a fresh demo is made\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Shared s;
  double seconds = 20;
  std::int64_t invoices = 2000;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    try {
      if (a == "--db")
        s.url = v;
      else if (a == "--clients")
        s.clients = std::stoi(v);
      else if (a == "--seconds")
        seconds = std::stod(v);
      else if (a == "--invoices")
        invoices = std::stoll(v);
      else
        return Usage();
    } catch (const std::exception&) {
      return Usage();
    }
  }
  if (s.clients < 1 || s.clients > 50 || !(seconds > 0) || invoices < 1) return Usage();

  try {
    std::unique_ptr<hostdb::ScratchServerDatabase> scratch;
    const std::string pw =
        (std::filesystem::temp_directory_path() / ("pgload-" + std::to_string(::getpid()) + ".pw"))
            .string();
    if (s.url.empty()) {
      const char* admin = std::getenv("VORNA_PG_URL");
      if (!admin || !*admin) {
        std::fprintf(stderr, "pgload: give --db or set VORNA_PG_URL\n");
        return 2;
      }
      scratch = std::make_unique<hostdb::ScratchServerDatabase>(admin);
      s.url = scratch->url();
      std::printf("building a demo of %lld invoices on %s...\n", static_cast<long long>(invoices),
                  scratch->name().c_str());
      std::fflush(stdout);
      hostdb::CreateOptions o;
      o.seed.invoices = invoices;
      o.password_file = pw;
      hostdb::CreateServerDatabase(s.url, o);
      std::filesystem::remove(pw);
    }

    auto check = sql::Connection::Open(s.url);
    hostdb::RegisterPackages(*check);
    {
      auto st =
          check->Prepare("SELECT DISTINCT CODIGO_EMPRESA FROM VORNA_MAT.NOTA_SAIDA ORDER BY 1");
      while (st->Step()) s.companies.push_back(st->Value(0).AsInt64());
      auto d =
          check->Prepare("SELECT MIN(DATA_EMISSAO), MAX(DATA_EMISSAO) FROM VORNA_MAT.NOTA_SAIDA");
      if (!d->Step() || s.companies.empty()) throw std::runtime_error("the demo has no invoices");
      s.first_day = std::floor(d->Value(0).AsDateTime().Value());
      s.last_day = std::floor(d->Value(1).AsDateTime().Value());
    }
    char run[8];
    std::snprintf(run, sizeof run, "%04x", static_cast<unsigned>(std::random_device{}() & 0xffff));
    s.run = run;
    const auto before = KeySet(*check);

    std::vector<ClientResult> results(static_cast<std::size_t>(s.clients));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    s.deadline = start + std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000));
    for (int i = 0; i < s.clients; ++i)
      threads.emplace_back(Client, std::cref(s), i, std::ref(results[static_cast<std::size_t>(i)]));
    for (auto& t : threads) t.join();
    const double elapsed = Ms(start, Clock::now()) / 1000.0;

    std::vector<double> q, w;
    std::map<std::string, int> errors;
    std::map<std::int64_t, std::string> last;
    std::set<std::int64_t> uncertain;
    for (const auto& r : results) {
      q.insert(q.end(), r.query_ms.begin(), r.query_ms.end());
      w.insert(w.end(), r.save_ms.begin(), r.save_ms.end());
      for (const auto& [k, n] : r.errors) errors[k] += n;
      last.insert(r.last.begin(), r.last.end());
      uncertain.insert(r.uncertain.begin(), r.uncertain.end());
    }
    std::printf("%d clients, %.1f s: %zu queries, %zu saves, %.1f operations/s\n", s.clients,
                elapsed, q.size(), w.size(), static_cast<double>(q.size() + w.size()) / elapsed);
    std::printf("query ms  p50 %.1f  p95 %.1f  p99 %.1f\n", Percentile(q, 50), Percentile(q, 95),
                Percentile(q, 99));
    std::printf("save ms   p50 %.1f  p95 %.1f  p99 %.1f\n", Percentile(w, 50), Percentile(w, 95),
                Percentile(w, 99));
    bool ok = true;
    for (const auto& [k, n] : errors) {
      std::printf("error %s: %d\n", k.c_str(), n);
      if (k.rfind("ORA-", 0) != 0) ok = false;
    }

    // No invoice lost or duplicated; every save visible exactly once.
    const auto after = KeySet(*check);
    if (after != before) {
      std::printf("FAIL: invoices changed: %lld rows before, %lld after\n",
                  static_cast<long long>(before.first), static_cast<long long>(after.first));
      ok = false;
    }
    std::int64_t tagged = 0, wrong = 0;
    {
      auto st = check->Prepare(
          "SELECT SEQUENCIAL_NOTA_SAIDA, MARCA FROM VORNA_MAT.NOTA_SAIDA WHERE MARCA LIKE :p");
      st->Bind("p", core::Variant("L" + s.run + "-%"));
      while (st->Step()) {
        ++tagged;
        const std::int64_t seq = st->Value(0).AsInt64();
        auto it = last.find(seq);
        if (uncertain.count(seq)) continue;
        if (it == last.end() || it->second != st->Value(1).AsString()) ++wrong;
      }
    }
    std::int64_t certain = 0;
    for (const auto& [seq, m] : last)
      if (!uncertain.count(seq)) ++certain;
    if (wrong != 0 || tagged < certain) {
      std::printf("FAIL: %lld saved invoices, %lld rows carry this run's saves, %lld wrong\n",
                  static_cast<long long>(certain), static_cast<long long>(tagged),
                  static_cast<long long>(wrong));
      ok = false;
    }
    if (q.empty() || w.empty()) {
      std::printf("FAIL: no query or no save went through\n");
      ok = false;
    }
    std::printf("%s: %lld invoices before and after, %zu invoices saved\n", ok ? "OK" : "FAIL",
                static_cast<long long>(after.first), last.size());
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pgload: %s\n", e.what());
    return 1;
  }
}
