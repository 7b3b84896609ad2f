// The host's mirror command against a shared library that carries its own copy of the
// platform: arguments, the work table, the export lookup, and the files it writes.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/mirror/espelho_command.h"
#include "platform/textprint/preview_window.h"
#include "tests/mirror/mirror_fixture.h"

namespace vorna::mirror_test {
namespace {

using hostdb::SeedCase;

// Runs the command in-process through Run and checks its exit status, its two output streams and
// the files it writes. The loaded library works on the same connection as the test, so it sees the
// changes that a test makes to the data.
class CommandTest : public MirrorTest {
 protected:
  void SetUp() override {
    MirrorTest::SetUp();
    // RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded later, and
    // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a test.
    handle_ = ::dlopen(MIRROR_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << ::dlerror();
    auto attach = reinterpret_cast<void (*)(void*)>(::dlsym(handle_, "mirror_test_attach"));
    ASSERT_NE(attach, nullptr);
    // Hands over a plain pointer to the fixture's connection, so the library must let go of it
    // before the base teardown.
    attach(conn_.get());
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, hence the check for a library that was not loaded.
    // Detaching comes before the base class clears up its side.
    if (handle_) reinterpret_cast<void (*)()>(::dlsym(handle_, "mirror_test_detach"))();
    MirrorTest::TearDown();
  }
  int Run(std::vector<std::string> args) {
    // Both streams are emptied first, so that each check sees the messages of the latest run only.
    out_.str("");
    err_.str("");
    return host::RunEspelhoCommand(args, *hostDb_, handle_, out_, err_);
  }
  // Opened in binary mode, so form feeds and printer codes arrive unchanged. A file that cannot be
  // opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Keys(std::initializer_list<SeedCase> cases) {
    std::string s;
    for (SeedCase c : cases) s += (s.empty() ? "" : ",") + std::to_string(CaseKey(c));
    return s;
  }

  void* handle_ = nullptr;  // left loaded: the library keeps Qt objects' metadata
  std::ostringstream out_, err_;
};

TEST_F(CommandTest, WritesTextAndPdfThroughTheModuleExport) {
  const std::string keys = Keys({SeedCase::kDescontos, SeedCase::kItens1});
  const std::string txt = ScratchPath("cmd.txt");
  ASSERT_EQ(Run({"espelho", "--layout", "calvero", "--notas", keys, "--saida", txt}), 0)
      << err_.str();
  const std::string text = Read(txt);
  // The form feed stands between pages and not after the last one, so two pages give one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1) << "two pages";
  EXPECT_NE(text.find("DESCONTO (3,00%) :"), std::string::npos);
  EXPECT_NE(out_.str().find("2 páginas"), std::string::npos) << out_.str();
  // The work table is left as it was.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM VORNA.CLAUSULA_IN WHERE CHAVE = 1").AsInt64(), 0);

  const std::string pdf = ScratchPath("cmd.pdf");
  // This call leaves out the leading command name that the first one passes. Both forms are
  // accepted, and the file extension alone selects the output format.
  ASSERT_EQ(Run({"--layout", "calvero", "--notas", keys, "--saida", pdf}), 0) << err_.str();
  EXPECT_EQ(Read(pdf).rfind("%PDF", 0), 0u);
  const std::string prn = ScratchPath("cmd.prn");
  ASSERT_EQ(Run({"--layout", "calvero", "--notas", keys, "--saida", prn}), 0) << err_.str();
  // Searching backwards from position 0 can match only at the start. The two bytes are the ESC/P
  // command that resets the printer.
  EXPECT_EQ(Read(prn).rfind("\x1b@", 0), 0u);
}

TEST_F(CommandTest, PreviewThenFile) {
  // Accepts the preview at once, as there is no user to close a modal window.
  textprint::PreviewWindow::SetModalHook([](textprint::PreviewWindow& w) { w.accept(); });
  const std::string txt = ScratchPath("preview.txt");
  const int rc = Run(
      {"--layout", "calvero", "--notas", Keys({SeedCase::kItens1}), "--saida", txt, "--preview"});
  // Cleared before the assertion, because a failing ASSERT returns and would leave the hook set
  // for later tests.
  textprint::PreviewWindow::SetModalHook(nullptr);
  ASSERT_EQ(rc, 0) << err_.str();
  EXPECT_NE(Read(txt).find("Pedido "), std::string::npos);
}

TEST_F(CommandTest, ProgressForManyInvoices) {
  std::string keys;
  for (int k = 1; k <= 12; ++k) keys += (keys.empty() ? "" : ",") + std::to_string(k);
  ASSERT_EQ(Run({"--layout", "calvero", "--notas", keys, "--saida", ScratchPath("many.txt")}), 0)
      << err_.str();
  // Progress goes to the error stream and so stays apart from the regular output.
  EXPECT_NE(err_.str().find("nota 1 de 12"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("12 de 12 notas"), std::string::npos) << err_.str();
}

TEST_F(CommandTest, BadArgumentsAndMissingInvoices) {
  const std::string txt = ScratchPath("bad.txt");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 2 stands for arguments that are refused up front, 1 for a run that fails later. The
  // layout orvinata is accepted as a name but its export is not found, so it gives 1, while outro
  // gives 2.
  const Case cases[] = {
      {{"--layout", "calvero", "--saida", txt}, 2, "informe --layout"},
      {{"--layout", "calvero", "--notas", "1,x", "--saida", txt}, 2, "\"x\""},
      {{"--layout", "calvero", "--notas", "1;DROP", "--saida", txt}, 2, "inválido"},
      {{"--layout", "calvero", "--notas", "-3", "--saida", txt}, 2, "inválido"},
      {{"--layout", "outro", "--notas", "1", "--saida", txt}, 2, "layout desconhecido"},
      {{"--layout", "calvero", "--notas", "1", "--saida", ScratchPath("a.doc")}, 2, ".txt, .pdf"},
      {{"--layout", "calvero", "--notas", "1", "--saida"}, 2, "falta o valor"},
      {{"--layout", "orvinata", "--notas", "1", "--saida", txt},
       1,
       "ex_impressao_nota_espelho_orvinata"},
      {{"--layout", "calvero", "--notas", "99999998,99999999", "--saida", txt},
       1,
       "nenhuma das notas"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), c.status) << c.message;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
  // Has to come before the last run, which writes to the same path and succeeds.
  EXPECT_FALSE(std::filesystem::exists(txt));

  // Some keys missing: the others print and the missing ones are named.
  ASSERT_EQ(Run({"--layout", "calvero", "--notas", "1,99999999", "--saida", txt}), 0);
  EXPECT_NE(err_.str().find("notas não encontradas: 99999999"), std::string::npos) << err_.str();
  EXPECT_TRUE(std::filesystem::exists(txt));
}

TEST_F(CommandTest, ModuleErrorIsReportedAndTheWorkTableCleared) {
  // The invoice gets the origin that the service item test also uses, and the service table is
  // then dropped, so the error comes up while the module is printing.
  Exec("UPDATE VORNA_MAT.NOTA_SAIDA SET ORIGEM = 'M' WHERE SEQUENCIAL_NOTA_SAIDA = 1");
  Exec("DROP TABLE VORNA_MAT.ITEM_NOTA_SERVICO");
  EXPECT_EQ(Run({"--layout", "calvero", "--notas", "1", "--saida", ScratchPath("err.txt")}), 1);
  EXPECT_NE(err_.str().find("falha na impressão"), std::string::npos) << err_.str();
  // The keys passed through the work table must be gone after a failure too, just as after a
  // successful run.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM VORNA.CLAUSULA_IN WHERE CHAVE = 1").AsInt64(), 0);
}

}  // namespace
}  // namespace vorna::mirror_test
