// The seed generator: runs the stages in their fixed order over one random sequence, and
// places the fixed cases on the invoice sequence.
#include "host/db/seed_generator.h"

#include "host/db/seed_common.h"

namespace vorna::hostdb {

class SeedGenerator::Impl {
 public:
  Impl(sqlite3* db, const SeedOptions& o) : ctx_(db, o) {}

  SeedStats Run() {
    seed::SeedReference(ctx_);
    seed::SeedParties(ctx_);
    seed::SeedProducts(ctx_);
    seed::SeedInvoices(ctx_);
    ctx_.stats.invoices = ctx_.options.invoices;
    return ctx_.stats;
  }

 private:
  seed::SeedContext ctx_;
};

SeedGenerator::SeedGenerator(sqlite3* db, SeedOptions options) : impl_(new Impl(db, options)) {}

SeedGenerator::~SeedGenerator() { delete impl_; }

SeedStats SeedGenerator::Run() { return impl_->Run(); }

std::int64_t SeedGenerator::CaseInvoice(SeedCase c, std::int64_t invoices) {
  const std::int64_t k = static_cast<std::int64_t>(SeedCase::kCount);
  const std::int64_t j = static_cast<std::int64_t>(c);
  if (j >= invoices) return 0;
  if (invoices < k) return j + 1;
  return 1 + j * invoices / k;
}

}  // namespace vorna::hostdb
