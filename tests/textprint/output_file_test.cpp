// Output files of the three renderings: a write that fails is reported, leaves the file that
// was there untouched and no temporary file behind; paths that cannot take a file are refused
// with the reason before anything is written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/textprint/escp_render.h"
#include "platform/textprint/output_file.h"
#include "platform/textprint/sheet_painter.h"
#include "platform/textprint/text_render.h"
#include "tests/textprint/test_support.h"

namespace vorna::textprint {
namespace {

namespace fs = std::filesystem;
using testing::EnsureApp;
using ::testing::HasSubstr;
using testing::ReadFile;
using testing::ScratchDir;

// One entry per rendering, so that each test can loop over all three. The name serves both as the
// extension of the file written and as the label of a failure.
struct Writer {
  const char* name;
  std::function<void(const Job&, const std::string&)> write;
};

const Writer kWriters[] = {
    {"texto", WritePlainText},
    {"escp", WriteEscP},
    {"pdf", [](const Job& job, const std::string& path) { WritePdf(job, path); }},
};

// A job of a few pages full of text, so every rendering is tens of kilobytes.
Job FullJob() {
  Job job{JobSettings{}};
  for (int page = 0; page < 3; ++page) {
    if (page > 0) job.NewPage();
    for (int line = 1; line <= 72; ++line)
      job.Print(line, 1, 0, std::string(160, static_cast<char>('A' + (line + page) % 26)));
  }
  return job;
}

// Only TextPrintError is turned into text; any other exception escapes and fails the test. The
// text returned when nothing was thrown contains none of the expected reasons.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const TextPrintError& e) {
    return e.what();
  }
  return "(no error)";
}

std::vector<std::string> Entries(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(fs::path(dir.Path("x")).parent_path()))
    names.push_back(e.path().filename().string());
  // A directory iterator gives names in no fixed order, so they are sorted before a test compares
  // the list.
  std::sort(names.begin(), names.end());
  return names;
}

// While alive, files cannot grow past `bytes`: the system refuses the write as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // Passing the limit raises SIGXFSZ, which ends the process by default. It must be ignored
    // before the limit is lowered, so that the write returns an error instead.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. A process without privileges could not raise the hard limit
    // again, and the destructor would then fail to restore it.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    // The limit is lifted before the old signal handling returns, so no write can meet the low
    // limit with the default action in force.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
  ScratchDir dir_;
};

TEST_F(OutputFileTest, AWriteCutShortKeepsTheGoodFile) {
  const Job job = FullJob();
  for (const Writer& w : kWriters) {
    const std::string path = dir_.Path(std::string("espelho.") + w.name);
    // The temporary stream is closed at the end of the statement, so the old content is in the
    // file before the writer runs.
    std::ofstream(path) << "bom\n";
    std::string message;
    {
      // The limit holds for the whole process, so it lives in a block of its own around the write
      // and is gone before the checks run.
      FileSizeLimit limit(4096);
      message = Message([&] { w.write(job, path); });
    }
    EXPECT_THAT(message, HasSubstr("Não foi possível gravar o arquivo \"" + path + "\"")) << w.name;
    EXPECT_EQ(ReadFile(path), "bom\n") << w.name;
  }
  // A temporary file left in the folder would appear here as an extra name.
  EXPECT_THAT(Entries(dir_),
              ::testing::ElementsAre("espelho.escp", "espelho.pdf", "espelho.texto"));
}

TEST_F(OutputFileTest, AFullDeviceIsAnError) {
  const Job job = FullJob();
  // Every write to /dev/full fails with "no space left", which tests the message for a full disk
  // without filling one.
  for (const Writer& w : kWriters)
    EXPECT_THAT(Message([&] { w.write(job, "/dev/full"); }),
                HasSubstr("não há espaço livre no disco"))
        << w.name;
}

TEST_F(OutputFileTest, PathsThatCannotTakeAFileAreRefusedWithTheReason) {
  fs::create_directories(dir_.Path("pasta"));
  std::ofstream(dir_.Path("leitura.txt")) << "guardado\n";
  ::chmod(dir_.Path("leitura.txt").c_str(), 0444);
  std::ofstream(dir_.Path("arquivo")) << "x";
  // A trailing slash names a folder even when none exists, "falta" is a parent folder that was
  // never made, and "arquivo" is a plain file used as a folder.
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {"", "Nenhum arquivo de saída"},
      {dir_.Path("pasta"), "é uma pasta"},
      {dir_.Path("nova") + "/", "é uma pasta"},
      {dir_.Path("falta/espelho.txt"), "não existe"},
      {dir_.Path("arquivo/espelho.txt"), "parte do caminho não é uma pasta"},
      {dir_.Path("leitura.txt"), "somente leitura"},
  };
  const Job job = FullJob();
  for (const auto& c : cases) {
    // The check alone and a real write must refuse the path for the same reason.
    EXPECT_THAT(Message([&] { CheckOutputPath(c.path); }), HasSubstr(c.reason)) << c.path;
    EXPECT_THAT(Message([&] { WritePlainText(job, c.path); }), HasSubstr(c.reason)) << c.path;
  }
  EXPECT_EQ(ReadFile(dir_.Path("leitura.txt")), "guardado\n");
  EXPECT_FALSE(fs::exists(dir_.Path("nova")));
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsModeAndALinkStaysALink) {
  const std::string real = dir_.Path("real.txt");
  std::ofstream(real) << "antigo\n";
  ::chmod(real.c_str(), 0640);
  const std::string link = dir_.Path("atalho.txt");
  fs::create_symlink(real, link);
  // Writing through the link must change its target. Renaming a new file over the link itself
  // would turn it into a regular file and leave real.txt old.
  WriteOutputFile(link, "novo\n");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "novo\n");
  // These are the bits of 0640 set above; a replacement file created with the default mode would
  // lose them.
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_THAT(Entries(dir_), ::testing::ElementsAre("atalho.txt", "real.txt"));
}

}  // namespace
}  // namespace vorna::textprint
