// The demo host's --impressora against the private spooler, with the real module library: the
// mirror on a raw queue is the .prn file byte for byte, the printout and a report on a PDF
// queue carry their text, and every refusal exits 1 with the spooler's reason and prints
// nothing, then or later.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "tests/print/spooler_fixture.h"

namespace vorna::print_test {
namespace {

using namespace std::chrono_literals;

std::string Device(const ByteListener& l) {
  return "socket://127.0.0.1:" + std::to_string(l.Port());
}

// A driver queue's backend would otherwise ask the printer for its page count over SNMP and
// wait seconds for an answer that never comes.
std::string DriverDevice(const ByteListener& l) { return Device(l) + "/?snmp=false"; }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class HostPrintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir();
    db_ = dir_->filePath("demo.db").toStdString();
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    VORNA_REQUIRE_SPOOLER();
    if (!std::ifstream(db_)) {
      const ProgramRun r = Host({"estado"});
      ASSERT_EQ(r.code, 0) << r.err;
    }
  }

  static ProgramRun Host(const std::vector<std::string>& command,
                         const std::map<std::string, std::string>& env = {}) {
    std::vector<std::string> args{"--db", db_};
    args.insert(args.end(), command.begin(), command.end());
    return RunTool(VORNA_HOST_PATH, args, env);
  }
  static std::string Path(const std::string& name) {
    return dir_->filePath(name.c_str()).toStdString();
  }

  static inline QTemporaryDir* dir_ = nullptr;
  static inline std::string db_;
};

TEST_F(HostPrintTest, TheMirrorOnARawQueueIsThePrnFileByteForByte) {
  ByteListener printer;
  Queue raw(QueueName("espelho"), Device(printer), true);
  const ProgramRun printed =
      Host({"espelho", "--layout", "calvero", "--notas", "1,2", "--impressora", raw.Name()});
  ASSERT_EQ(printed.code, 0) << printed.err;
  EXPECT_NE(printed.out.find("fila " + raw.Name() + " (fila raw: texto ESC/P"), std::string::npos)
      << printed.out;
  EXPECT_NE(printed.out.find("concluído (2 páginas)"), std::string::npos) << printed.out;

  const ProgramRun file =
      Host({"espelho", "--layout", "calvero", "--notas", "1,2", "--saida", Path("e.prn")});
  ASSERT_EQ(file.code, 0) << file.err;
  const std::string prn = ReadFile(Path("e.prn"));
  ASSERT_GT(prn.size(), 1000u);
  ASSERT_EQ(printer.Deliveries().size(), 1u);  // once, and complete when the command ended
  EXPECT_TRUE(printer.Deliveries()[0] == prn)
      << printer.Deliveries()[0].size() << " bytes received, " << prn.size() << " in the file";
}

TEST_F(HostPrintTest, ThePrintoutAReportAndTheMirrorOnAPdfQueueCarryTheirText) {
  ByteListener printer;
  Queue pdf(QueueName("pdf"), DriverDevice(printer), false);
  struct Case {
    std::vector<std::string> toQueue;
    std::vector<std::string> toFile;  // the same output as a file, for its text
    std::string said;
  };
  const std::vector<Case> cases = {
      {{"impressao", "--nota", "1"},
       {"impressao", "--nota", "1", "--saida", Path("n.pdf")},
       "espelho da nota 1 impresso na fila " + pdf.Name()},
      {{"relatorio", "listagem"},
       {"relatorio", "listagem", "--saida", Path("n.pdf")},
       "relatório listagem impresso na fila " + pdf.Name()},
      {{"espelho", "--layout", "calvero", "--notas", "1"},
       {"espelho", "--layout", "calvero", "--notas", "1", "--saida", Path("n.pdf")},
       "(fila com driver: páginas desenhadas em PDF)"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.toQueue[0]);
    std::vector<std::string> args = c.toQueue;
    args.insert(args.end(), {"--impressora", pdf.Name()});
    const ProgramRun printed = Host(args);
    ASSERT_EQ(printed.code, 0) << printed.err;
    EXPECT_NE(printed.out.find(c.said), std::string::npos) << printed.out;
    ASSERT_EQ(printer.Deliveries().size(), i + 1);
    const std::string text = PdfText(printer.Deliveries()[i]);

    const ProgramRun file = Host(c.toFile);
    ASSERT_EQ(file.code, 0) << file.err;
    const std::string expected = PdfText(ReadFile(Path("n.pdf")));
    ASSERT_FALSE(expected.empty());
    // Every line of the file's text is in what the spooler produced.
    std::istringstream lines(expected);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
      line.erase(0, line.find_first_not_of(" \f"));
      line.erase(line.find_last_not_of(' ') + 1);
      if (line.empty()) continue;
      const std::string first = line.substr(0, line.find("  "));  // columns may shift
      EXPECT_NE(text.find(first), std::string::npos) << "missing: " << first;
      ++checked;
    }
    EXPECT_GT(checked, 5);
  }
}

TEST_F(HostPrintTest, RefusalsExitOneWithTheSpoolersReasonAndNothingIsEverPrinted) {
  ByteListener printer;
  Queue stopped(QueueName("parada"), Device(printer), true);
  Queue rejecting(QueueName("recusa"), Device(printer), true);
  // Nothing listens on port 1: the backend gives up after a second and the job is aborted.
  Queue dead(QueueName("morta"), "socket://127.0.0.1:1/?contimeout=1", true,
             {"-o", "printer-error-policy=abort-job"});
  ASSERT_EQ(RunTool("cupsdisable", {"-r", "Manutencao do cabecote", stopped.Name()}).code, 0);
  ASSERT_EQ(RunTool("cupsreject", {"-r", "Sem formulario continuo", rejecting.Name()}).code, 0);

  struct Case {
    std::string name;
    std::string queue;
    std::map<std::string, std::string> env;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"fila desconhecida", QueueName("inexistente"), {}, "não existe no serviço de impressão"},
      {"fila parada", stopped.Name(), {}, "está parada: Manutencao do cabecote"},
      {"fila recusando",
       rejecting.Name(),
       {},
       "não está aceitando trabalhos: Sem formulario continuo"},
      {"serviço fora do ar",
       stopped.Name(),
       {{"CUPS_SERVER", Path("sem-cupsd.sock")}},
       "não está respondendo em " + Path("sem-cupsd.sock")},
      {"backend abortou", dead.Name(), {}, "falhou: The printer is not responding"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"espelho", "--layout", "calvero", "--notas", "1"},
          std::vector<std::string>{"impressao", "--nota", "1"}}) {
      if (c.name == "backend abortou" && command[0] == "impressao") continue;  // slow: once
      std::vector<std::string> args = command;
      args.insert(args.end(), {"--impressora", c.queue});
      const ProgramRun r = Host(args, c.env);
      EXPECT_EQ(r.code, 1) << command[0] << ": " << r.out << r.err;
      EXPECT_NE(r.err.find(c.reason), std::string::npos) << command[0] << ": " << r.err;
    }
  }
  // Resumed queues print nothing that was refused, and nothing is left queued.
  ASSERT_EQ(RunTool("cupsenable", {stopped.Name()}).code, 0);
  ASSERT_EQ(RunTool("cupsaccept", {rejecting.Name()}).code, 0);
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(printer.Accepted(), 0);
  EXPECT_EQ(stopped.PendingJobs() + rejecting.PendingJobs() + dead.PendingJobs(), "");
}

}  // namespace
}  // namespace vorna::print_test
