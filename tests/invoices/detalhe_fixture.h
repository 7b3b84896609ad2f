// The demo database with the module's data module on a connection whose changes are rolled
// back after each test, an offscreen application, and helpers that read rows with plain
// statements so that tests can work out expected figures apart from the screens.
#pragma once

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "host/db/seed_generator.h"
#include "tests/session/demo_fixture.h"
#include "tests/ui/ui_test_support.h"

namespace vorna::module::testing_support {

inline constexpr std::int64_t kDemoInvoices = 40;  // what DemoDbPath() seeds

using Row = std::vector<core::Variant>;

class NotaTest : public DemoFixture {
 protected:
  static void SetUpTestSuite() {
    vorna::testing::EnsureApp();
    DemoFixture::SetUpTestSuite();
  }
  void SetUp() override {
    DemoFixture::SetUp();
    dm_->SetEmpresa(1);
  }

  std::vector<Row> Rows(const std::string& sql) {
    auto st = conn_->Prepare(sql);
    std::vector<Row> rows;
    while (st->Step()) {
      Row r;
      for (std::size_t i = 0; i < st->Columns().size(); ++i)
        r.push_back(st->Value(static_cast<int>(i)));
      rows.push_back(std::move(r));
    }
    return rows;
  }
  core::Variant Scalar(const std::string& sql) {
    const auto rows = Rows(sql);
    return rows.empty() ? core::Variant() : rows[0][0];
  }
  void Exec(const std::string& sql) { conn_->Execute(sql); }

  static std::int64_t Case(hostdb::SeedCase c) {
    return hostdb::SeedGenerator::CaseInvoice(c, kDemoInvoices);
  }
};

// Rounds half away from zero to cents, as the database rounds decimals.
inline double Centavos(double v) {
  const double scaled = v * 100.0;
  return std::copysign(std::floor(std::fabs(scaled) + 0.5 + 1e-7), scaled) / 100.0;
}

}  // namespace vorna::module::testing_support
