// The demo database built once per test program, and for every test: one connection in a
// transaction that is rolled back, the host's database component on it (in a session of its
// own, as the host's copy of the platform has), the module's data module attached to the same
// connection, and the host's mirror form with its print dialog answered by a text-file
// printer. Helpers run the calvero layout and read the prints of the finished job.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/db/seed_generator.h"
#include "host/mirror/U_Espelho_Nota_Saida.h"
#include "module/session/U_Datamodule_Library.h"
#include "platform/db/database.h"
#include "platform/db/session.h"
#include "platform/sql/connection.h"
#include "platform/textprint/job.h"
#include "platform/textprint/printer_setup.h"

namespace vorna::mirror_test {

inline constexpr std::int64_t kInvoices = 90;

const std::string& DemoDbPath();
std::shared_ptr<sql::Connection> OpenDemo();
std::string ScratchPath(const std::string& name);

// SEQUENCIAL_NOTA_SAIDA of a fixed seed case.
std::int64_t CaseKey(hostdb::SeedCase c);

// One print as placed on a page.
struct Print {
  int line = 0;
  int column = 0;
  unsigned style = 0;
  std::string text;
};
// The prints of a page in arrival order.
std::vector<Print> Prints(const textprint::Page& page);
// The last print placed at exactly (line, column), or nothing.
std::optional<Print> PrintAt(const textprint::Page& page, int line, int column);
// Every print of a page whose text contains `needle`.
std::vector<Print> PrintsWith(const textprint::Page& page, const std::string& needle);
// The page as "line;column;style;text" lines in arrival order.
std::string Dump(const textprint::Page& page);

// Golden files: tests/mirror/golden/NAME, one print per line ("line;column;style;text").
// VORNA_UPDATE_GOLDEN=1 rewrites them from the current output instead of comparing.
bool UpdatingGolden();
void CompareGolden(const std::string& name, const std::string& actual);

class MirrorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Runs an Oracle statement on the test's connection.
  void Exec(const std::string& sql, const std::map<std::string, core::Variant>& params = {});
  core::Variant Scalar(const std::string& sql);

  // Writes `keys` under key 1 of the work table, prepares the form on the first key's load
  // and company and runs the layout (by name). Returns the finished job (null when none).
  std::shared_ptr<const textprint::Job> RunLayout(const std::string& layout,
                                                  const std::vector<std::int64_t>& keys);
  std::shared_ptr<const textprint::Job> RunCalvero(const std::vector<std::int64_t>& keys) {
    return RunLayout("calvero", keys);
  }
  // Runs after the form is prepared, just before the layout.
  std::function<void()> beforeRun;
  // The single page of a one-invoice run.
  const textprint::Page& OnePage(std::int64_t key, const std::string& layout = "calvero");

  // Fixtures inside the test's transaction.
  static std::string K(std::int64_t key) { return std::to_string(key); }
  // Keeps the first `n` items of the invoice (in item order).
  void KeepItems(std::int64_t key, int n);
  void SetNota(std::int64_t key, const std::string& assignments);
  void NoFiscalObservations();
  // The text printed at exactly (line, column), or "<nada>".
  static std::string TextAt(const textprint::Page& page, int line, int column);

  std::shared_ptr<sql::Connection> conn_;
  std::unique_ptr<db::Session> hostSession_;
  std::unique_ptr<db::Database> hostDb_;
  std::unique_ptr<module::TDataModule_Library> dm_;
  std::unique_ptr<host::TF_Espelho_Nota_Saida> form_;
  std::shared_ptr<textprint::FixedPrinterChooser> chooser_;
  std::shared_ptr<const textprint::Job> job_;
};

}  // namespace vorna::mirror_test
