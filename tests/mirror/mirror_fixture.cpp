// The mirror tests' demo database, host form and job readers.
#include "tests/mirror/mirror_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <sstream>

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "module/mirror/layouts.h"
#include "tests/support/test_database.h"

namespace vorna::mirror_test {

namespace {
// Builds one demo database per process, drives a layout from the work table to the finished job,
// and turns its pages into plain records that tests can compare. SetUpTestSuite provides the Qt
// application and the database, SetUp ties the host's and the module's objects to one connection
// with an open transaction, and TearDown releases them in reverse. Because that connection is
// shared, a layout sees changes a test has not committed. A test usually adjusts rows, calls
// RunLayout and reads the pages held by job_.
std::string ScratchDir() {
  static const std::string dir = [] {
    // The process id keeps test programs that run at the same time out of each other's files.
    const auto d = std::filesystem::temp_directory_path() /
                   ("vorna_mirror_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d.string();
  }();
  return dir;
}
}  // namespace

std::string ScratchPath(const std::string& name) { return ScratchDir() + "/" + name; }

// The static initialiser builds the database on the first call; later calls only return its path.
const std::string& DemoDbPath() {
  static const std::string path = [] {
    const std::string p = ScratchPath("demo.db");
    hostdb::CreateOptions options;
    // Must be the same count that CaseKey passes on, or the keys it returns would not match the
    // seeded invoices.
    options.seed.invoices = kInvoices;
    options.password_file = p + ".rolepw";
    options.replace = true;
    return test_support::BuildDemoDatabase(p, options);
  }();
  return path;
}

std::shared_ptr<sql::Connection> OpenDemo() {
  auto conn = sql::Connection::Open(DemoDbPath());
  // Registered on each connection opened, so a test that opens a second one through here has the
  // packages too.
  hostdb::RegisterPackages(*conn);
  return conn;
}

std::int64_t CaseKey(hostdb::SeedCase c) {
  return hostdb::SeedGenerator::CaseInvoice(c, kInvoices);
}

std::vector<Print> Prints(const textprint::Page& page) {
  std::vector<Print> out;
  for (const textprint::PrintItem& item : page.Items())
    out.push_back({item.line, item.column, item.style, std::string(item.text)});
  return out;
}

// Matches the starting position only: text that starts at column 1 and runs past column 5 is not
// found at 5. The loop does not stop at the first hit, so a cell printed twice yields the later
// text.
std::optional<Print> PrintAt(const textprint::Page& page, int line, int column) {
  std::optional<Print> found;
  for (const Print& p : Prints(page))
    if (p.line == line && p.column == column) found = p;
  return found;
}

std::vector<Print> PrintsWith(const textprint::Page& page, const std::string& needle) {
  std::vector<Print> out;
  for (const Print& p : Prints(page))
    if (p.text.find(needle) != std::string::npos) out.push_back(p);
  return out;
}

std::string Dump(const textprint::Page& page) {
  std::ostringstream s;
  for (const Print& p : Prints(page))
    s << p.line << ';' << p.column << ';' << p.style << ';' << p.text << '\n';
  return s.str();
}

void MirrorTest::SetUpTestSuite() {
  if (!QCoreApplication::instance()) {
    // QApplication keeps a reference to argc and the argv pointer for its whole life, so these
    // have to be static.
    static int argc = 1;
    static char name[] = "mirror_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // the preview window needs one; lives for the program
  }
  DemoDbPath();
}

void MirrorTest::SetUp() {
  conn_ = OpenDemo();
  conn_->Begin();  // every change a test makes is rolled back
  hostSession_ = std::make_unique<db::Session>("Default");
  // The database component holds a raw pointer to the session, which is why the session is created
  // first and released after it.
  hostDb_ = std::make_unique<db::Database>(nullptr, hostSession_.get());
  hostDb_->SetDatabaseName("Data_Base");
  hostDb_->SetHandle(conn_.get());
  dm_ = std::make_unique<module::TDataModule_Library>();
  // Both sides get the same raw connection pointer; conn_ keeps it alive and must outlast them.
  dm_->Database1->SetHandle(conn_.get());
  dm_->SetEmpresa(1);  // the host's session works for company 1
  form_ = std::make_unique<host::TF_Espelho_Nota_Saida>(*hostDb_);
  form_->Printer().OpcoesPreview.Preview = false;
  chooser_ = std::make_shared<textprint::FixedPrinterChooser>(textprint::PrintDestination::File(
      ScratchPath("espelho.txt"), textprint::FileFormat::PlainText));
  textprint::PrinterSetup::Instance().SetChooser(chooser_);
  // PrinterSetup is shared by the whole process, so a printer chosen in an earlier test has to be
  // cleared.
  textprint::PrinterSetup::Instance().SetCurrent(std::nullopt);
}

// Releases the form before the database objects it was built on, and the connection last of all.
void MirrorTest::TearDown() {
  form_.reset();
  dm_.reset();
  hostDb_.reset();
  hostSession_.reset();
  textprint::PrinterSetup::Instance().SetChooser(nullptr);
  textprint::PrinterSetup::Instance().SetCurrent(std::nullopt);
  if (conn_->InTransaction()) conn_->Rollback();
  conn_.reset();
}

void MirrorTest::Exec(const std::string& sql, const std::map<std::string, core::Variant>& params) {
  conn_->Execute(sql, params);
}

// Returns the first column of the first row, or an empty Variant when there is no row.
core::Variant MirrorTest::Scalar(const std::string& sql) {
  auto st = conn_->Prepare(sql);
  if (!st->Step()) return core::Variant();
  return st->Value(0);
}

std::shared_ptr<const textprint::Job> MirrorTest::RunLayout(const std::string& layout,
                                                            const std::vector<std::int64_t>& keys) {
  // An unknown name gives a null procedure, so a misspelt layout throws here before the work table
  // is touched.
  const module::mirror::LayoutProcedure procedure = module::mirror::LayoutByName(layout);
  if (!procedure) throw std::invalid_argument("no layout " + layout);
  // A test may run a layout twice; without this the second run would also print the first run's
  // invoices.
  Exec("DELETE VORNA.CLAUSULA_IN WHERE CHAVE = 1");
  for (std::int64_t k : keys)
    Exec("INSERT INTO VORNA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :K)", {{"K", k}});
  const std::int64_t first = keys.empty() ? 0 : keys.front();
  const core::Variant romaneio = Scalar(
      "SELECT NVL(SEQUENCIAL_ROMANEIO, 0) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA "
      "= " +
      std::to_string(first));
  form_->PrepareRun(romaneio.AsFloat(), 1, static_cast<double>(first));
  if (beforeRun) beforeRun();
  // The procedure takes the address of a pointer to the contract type, so the form's pointer is
  // first converted and stored in a variable of that type.
  contract::EspelhoNotaSaidaForm* variable = form_.get();
  procedure(&variable);
  job_ = form_->Printer().LastJob();
  return job_;
}

// The reference points into job_, which the next run replaces, so use the page before calling any
// run helper again.
const textprint::Page& MirrorTest::OnePage(std::int64_t key, const std::string& layout) {
  RunLayout(layout, {key});
  if (!job_ || job_->PageCount() != 1) throw std::runtime_error("expected one page");
  return job_->PageAt(0);
}

void MirrorTest::KeepItems(std::int64_t key, int n) {
  auto st = conn_->Prepare(
      "SELECT SEQUENCIAL_ITEM_SAIDA FROM VORNA_VEN.ITEM_SAIDA_PRODUTO "
      "WHERE SEQUENCIAL_NOTA_SAIDA = " +
      K(key) + " ORDER BY SEQUENCIAL_ITEM_SAIDA");
  // Keys are collected before the first DELETE, so the query is not still being stepped while its
  // rows disappear. With 7 items and n = 3, indexes 3 to 6 are deleted.
  std::vector<std::int64_t> items;
  while (st->Step()) items.push_back(st->Value(0).AsInt64());
  ASSERT_GE(static_cast<int>(items.size()), n);
  for (std::size_t i = static_cast<std::size_t>(n); i < items.size(); ++i)
    Exec("DELETE VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_ITEM_SAIDA = :I", {{"I", items[i]}});
}

// The assignments go into the SQL as they are, so text values need their own quotes and several
// columns are separated by commas.
void MirrorTest::SetNota(std::int64_t key, const std::string& assignments) {
  Exec("UPDATE VORNA_MAT.NOTA_SAIDA SET " + assignments +
       " WHERE SEQUENCIAL_NOTA_SAIDA = " + K(key));
}

void MirrorTest::NoFiscalObservations() {
  Exec("UPDATE VORNA_FIS.GRUPO_ICMS SET OBSERVACAO_FISCAL = NULL");
}

std::string MirrorTest::TextAt(const textprint::Page& page, int line, int column) {
  auto p = PrintAt(page, line, column);
  // The marker keeps a cell that was never printed distinct from one printed with empty text.
  return p ? p->text : std::string("<nada>");
}

bool UpdatingGolden() {
  const char* update = std::getenv("VORNA_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

void CompareGolden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(VORNA_SOURCE_DIR) + "/tests/mirror/golden/" + name;
  if (UpdatingGolden()) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "missing golden file " << path << " (VORNA_UPDATE_GOLDEN=1 writes it)";
  std::stringstream expected;
  expected << in.rdbuf();
  // Line by line, so that a failure names the first print that differs.
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string line; std::getline(s, line);) out.push_back(line);
    return out;
  };
  const std::vector<std::string> want = lines(expected.str()), got = lines(actual);
  // Runs to the longer of the two, so extra and lost lines are both found: with 3 wanted and 2
  // printed, the third is compared with "<fim>".
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "<fim>";
    const std::string g = i < got.size() ? got[i] : "<fim>";
    if (w != g) {
      ADD_FAILURE() << path << ", print " << i + 1 << ": expected \"" << w << "\", got \"" << g
                    << "\"";
      return;
    }
  }
}

}  // namespace vorna::mirror_test
