// What the seed generator's files share: the prepared row inserter, exact money and
// measure arithmetic, the catalog rows one stage hands to the next, and the context every
// stage draws from. The stages run in a fixed order over one random sequence (reference
// data, companies and parties, products, invoices), so that a seed always gives the same
// rows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/db/raw_statement.h"
#include "host/db/seed_generator.h"
#include "host/db/seed_random.h"

struct sqlite3;

namespace vorna::hostdb::seed {

struct Null {};

// GCC reports optionals bound below as maybe-uninitialized; they are checked first.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// A prepared INSERT into one physical table; values bind by position.
class TableInserter {
 public:
  TableInserter(sqlite3* db, const std::string& table, const std::vector<std::string>& columns,
                std::int64_t& counter)
      : st_(db, Sql(table, columns)), counter_(counter) {}

  template <typename... T>
  void Insert(const T&... values) {
    int i = 1;
    (BindOne(i++, values), ...);
    st_.Run();
    ++counter_;
  }

 private:
  static std::string Sql(const std::string& table, const std::vector<std::string>& columns) {
    std::string s = "INSERT INTO " + PhysicalTable(table) + " (";
    std::string v = ") VALUES (";
    for (size_t i = 0; i < columns.size(); ++i) {
      s += (i ? ", " : "") + columns[i];
      v += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    return s + v + ")";
  }
  void BindOne(int i, int v) { st_.Bind(i, static_cast<std::int64_t>(v)); }
  void BindOne(int i, std::int64_t v) { st_.Bind(i, v); }
  void BindOne(int i, double v) { st_.Bind(i, v); }
  void BindOne(int i, const std::string& v) { st_.Bind(i, v); }
  void BindOne(int i, const char* v) { st_.Bind(i, std::string(v)); }
  void BindOne(int i, Null) { st_.BindNull(i); }
  void BindOne(int i, const core::Bytes& v) { st_.BindBlob(i, v); }
  template <typename T>
  void BindOne(int i, const std::optional<T>& v) {
    if (v) {
      BindOne(i, *v);
    } else {
      st_.BindNull(i);
    }
  }

  RawStatement st_;
  std::int64_t& counter_;
};

// Money and measures are kept as integers (cents, grams, basis points) so that totals
// are exact and match the database's decimal rounding.
double Money(std::int64_t cents);
double Kilos(std::int64_t grams);
// round((base - base * pct / 100), 2) of the item line, exactly, half away from zero.
std::int64_t LineTotalCents(std::int64_t price_cents, std::int64_t measure_milli,
                            std::int64_t discount_bp);
std::int64_t PercentOfCents(std::int64_t cents, std::int64_t percent_bp);
// v with leading zeros up to width digits.
std::string Pad(std::int64_t v, int width);

// Region of a state (1 north ... 5 south, 9 abroad); 5 for an unknown one.
int RegionOf(const std::string& uf);
// ICMS rate of an ICMS group towards a region.
double IcmsRate(int grupo, int regiao);

struct Material {
  const char* nome;
  char tipo;  // 'P' by weight, 'U' by unit
  int grupo;  // ICMS group 1 beef, 2 pork, 3 poultry, 4 processed
  int classificacao;
  double peso_medio;   // kg per piece or per unit
  int preco_centavos;  // per kg or per unit
};

struct Product {
  std::int64_t seq;
  std::int64_t codigo;
  const Material* material;
  std::int64_t material_seq;
  bool per_box_one;  // the material's one-per-box product
  int caixa;         // QUANTIDADE_CAIXA
  std::int64_t pauta_cents;
  bool above_pauta;  // guideline price above the usual sale price
  bool sem_conta;    // no revenue account: online posting fails
};

struct Customer {
  std::int64_t codigo;
  std::optional<std::string> uf;
  int regiao;
  std::string razao;
};

// What the stages share: the options, the one random sequence, the counters and the
// catalogs the later stages pick from.
struct SeedContext {
  SeedContext(sqlite3* database, const SeedOptions& o);

  sqlite3* db;
  SeedOptions options;
  SeedRandom rng;
  SeedStats stats;
  double first_day;  // the first emission day, as a date value
  std::vector<Customer> customers, suppliers;
  std::vector<Product> products;
};

// Base of a stage: inserters that count their rows, and dates relative to the first day.
class SeedStage {
 protected:
  explicit SeedStage(SeedContext& ctx) : ctx_(ctx), rng_(ctx.rng) {}

  TableInserter Table(const std::string& name, const std::vector<std::string>& cols);
  std::unique_ptr<TableInserter> NewTable(const std::string& name,
                                          const std::vector<std::string>& cols);
  std::string Date(int day, int h = 0, int m = 0, int s = 0) const;

  SeedContext& ctx_;
  SeedRandom& rng_;
};

// The stages, in the order Run calls them.
void SeedReference(SeedContext& ctx);  // seed_reference.cpp
void SeedParties(SeedContext& ctx);    // seed_parties.cpp: companies and parties
void SeedProducts(SeedContext& ctx);   // seed_products.cpp
void SeedInvoices(SeedContext& ctx);   // seed_invoices.cpp: invoices and what hangs on them

}  // namespace vorna::hostdb::seed
