// The shared pieces of the seed generator: money arithmetic, the stage context and the
// stage base.
#include "host/db/seed_common.h"

#include "platform/core/datetime.h"

namespace vorna::hostdb::seed {

// Converts the generator's integer amounts to the doubles and texts that go into rows, and sets up
// the context and inserters the stages share. Inserters from one context add to the same row
// counter.
double Money(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }
double Kilos(std::int64_t grams) { return static_cast<double>(grams) / 1000.0; }

std::int64_t LineTotalCents(std::int64_t price_cents, std::int64_t measure_milli,
                            std::int64_t discount_bp) {
  const std::int64_t gross = price_cents * measure_milli;  // 1e-5 R$
  const std::int64_t net = gross * (10000 - discount_bp);  // 1e-9 R$
  // Adding half the divisor rounds non-negative amounts. For 1250 cents, 2500 thousandths and 500
  // basis points, net is 29687500000, giving 2969 cents.
  return (net + 5000000) / 10000000;
}

std::int64_t PercentOfCents(std::int64_t cents, std::int64_t percent_bp) {
  return (cents * percent_bp + 5000) / 10000;
}

std::string Pad(std::int64_t v, int width) {
  std::string s = std::to_string(v);
  // A number already wider than width is kept whole: Pad(42, 5) gives "00042", Pad(123456, 5)
  // "123456".
  return std::string(width > static_cast<int>(s.size()) ? width - s.size() : 0, '0') + s;
}

SeedContext::SeedContext(sqlite3* database, const SeedOptions& o)
    : db(database), options(o), rng(o.seed) {
  // Day 0 is 364 days before the end date, so day 364 is the end date itself.
  first_day = core::DateTime::FromDate(o.end_year, o.end_month, o.end_day).Value() - 364;
}

TableInserter SeedStage::Table(const std::string& name, const std::vector<std::string>& cols) {
  return TableInserter(ctx_.db, name, cols, ctx_.stats.rows);
}

std::unique_ptr<TableInserter> SeedStage::NewTable(const std::string& name,
                                                   const std::vector<std::string>& cols) {
  return std::make_unique<TableInserter>(ctx_.db, name, cols, ctx_.stats.rows);
}

std::string SeedStage::Date(int day, int h, int m, int s) const {
  return core::DateTime(ctx_.first_day + day + (h * 3600 + m * 60 + s) / 86400.0).ToIso();
}

}  // namespace vorna::hostdb::seed
