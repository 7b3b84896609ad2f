// The all-or-nothing output file: a write that fails is reported, leaves the file that was
// there untouched and no temporary file behind; paths that cannot take a file are refused
// with the reason before anything is written; a replaced file keeps its mode and a link stays
// a link.
#include "platform/core/atomic_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/support/file_size_limit.h"

namespace vorna::core {
namespace {

namespace fs = std::filesystem;
using test_support::FileSizeLimit;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Binary mode keeps the bytes as stored. A file that can't be opened gives "" just like an empty
// one, so absence is checked with fs::exists or Entries.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Turns a FileError into its text so that one matcher can check it. Other exception types pass
// through and fail the test; "(no error)" matches none of the expected phrases, so an unexpected
// success fails too.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const FileError& e) {
    return e.what();
  }
  return "(no error)";
}

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X in place, which is why the pattern is a
    // mutable string and is read back afterwards.
    std::string pattern = (fs::temp_directory_path() / "atomic_file.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Directory order is unspecified, so the names are sorted. Names that start with a dot are
  // listed too, which is how a leftover temporary would show up.
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

TEST_F(AtomicFileTest, AWriteCutShortKeepsTheGoodFile) {
  const std::string path = Path("espelho.txt");
  std::ofstream(path) << "bom\n";
  const std::string bytes(200'000, 'x');
  // Through Write (at once) and through Append (kept, reported by Commit).
  const std::function<void(AtomicFile&)> writes[] = {
      [&](AtomicFile& f) { f.Write(bytes); },
      [&](AtomicFile& f) {
        // Append doesn't throw: it returns false and keeps the errno, and the exception comes from
        // Commit. Write throws by itself, so the outer Commit isn't reached in either case.
        EXPECT_FALSE(f.Append(bytes.data(), bytes.size()));
        EXPECT_EQ(f.Error(), EFBIG);
        f.Commit();
      },
  };
  for (const auto& write : writes) {
    std::string message;
    {
      // The limit covers only this block. The AtomicFile lives inside the lambda and is destroyed
      // while the exception unwinds, before Entries looks for leftovers.
      FileSizeLimit limit(4096);
      message = Message([&] {
        AtomicFile file(path);
        write(file);
        file.Commit();
      });
    }
    EXPECT_THAT(message, HasSubstr("Não foi possível gravar o arquivo \"" + path +
                                   "\": " + "o arquivo excede o tamanho permitido."));
    EXPECT_EQ(ReadFile(path), "bom\n");
    EXPECT_THAT(Entries(), ElementsAre("espelho.txt"));
  }
}

TEST_F(AtomicFileTest, AFileNeverCommittedChangesNothing) {
  const std::string path = Path("notas.xls");
  std::ofstream(path) << "anterior";
  {
    AtomicFile file(path);
    file.Write("metade");
    // The data goes to another name until Commit; that file exists while the object lives and is
    // gone once it is destroyed.
    EXPECT_NE(file.WritePath(), path);
    EXPECT_TRUE(fs::exists(file.WritePath()));
  }
  EXPECT_EQ(ReadFile(path), "anterior");
  EXPECT_THAT(Entries(), ElementsAre("notas.xls"));
  { AtomicFile file(Path("nova.xls")); }
  EXPECT_THAT(Entries(), ElementsAre("notas.xls"));
}

TEST_F(AtomicFileTest, AWriterThatOpensTheFileByNameIsCommittedToo) {
  const std::string path = Path("planilha.xlsx");
  AtomicFile file(path);
  // The unnamed stream is closed at the end of this statement, so its bytes have left the buffer
  // before Commit puts the file into place.
  std::ofstream(file.WritePath()) << "feito por outra biblioteca";
  EXPECT_FALSE(fs::exists(path));
  file.Commit();
  EXPECT_EQ(ReadFile(path), "feito por outra biblioteca");
  EXPECT_THAT(Entries(), ElementsAre("planilha.xlsx"));
}

TEST_F(AtomicFileTest, AFullDeviceIsAnError) {
  // On Linux /dev/full can be opened but fails writes with ENOSPC, which stands in for a full
  // disk.
  EXPECT_THAT(Message([] { WriteFileAtomically("/dev/full", std::string(100'000, 'x')); }),
              HasSubstr("não há espaço livre no disco"));
}

TEST_F(AtomicFileTest, PathsThatCannotTakeAFileAreRefusedWithTheReason) {
  fs::create_directories(Path("pasta"));
  std::ofstream(Path("leitura.txt")) << "guardado\n";
  ::chmod(Path("leitura.txt").c_str(), 0444);
  std::ofstream(Path("arquivo")) << "x";
  // The trailing slash in "nova/" asks for a folder although nothing of that name exists. A plain
  // file used as a folder must read differently from a missing folder.
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {"", "Nenhum arquivo de saída"},
      {Path("pasta"), "é uma pasta"},
      {Path("nova") + "/", "é uma pasta"},
      {Path("falta/espelho.txt"), "não existe"},
      {Path("arquivo/espelho.txt"), "parte do caminho não é uma pasta"},
      {Path("leitura.txt"), "somente leitura"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(Message([&] { CheckOutputPath(c.path); }), HasSubstr(c.reason)) << c.path;
    EXPECT_THAT(Message([&] { WriteFileAtomically(c.path, "x"); }), HasSubstr(c.reason)) << c.path;
  }
  EXPECT_EQ(ReadFile(Path("leitura.txt")), "guardado\n");
  EXPECT_FALSE(fs::exists(Path("nova")));
}

// Unchecked, the system's error tells what failed: opening (no folder) or the rename over a
// folder standing in the target's place.
TEST_F(AtomicFileTest, UncheckedFailuresCarryTheSystemErrorAndTheStep) {
  try {
    // kUnchecked skips the check that explains the path, so the missing folder is found when the
    // temporary is opened: ENOENT with Opening() true.
    AtomicFile file(Path("falta/x.xls"), AtomicFile::PathCheck::kUnchecked);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Error(), ENOENT);
    EXPECT_TRUE(e.Opening());
  }
  fs::create_directories(Path("pasta.xls"));
  try {
    // Opening succeeds here, since the temporary has a name of its own; only the rename in Commit
    // meets the folder, hence EISDIR with Opening() false.
    AtomicFile file(Path("pasta.xls"), AtomicFile::PathCheck::kUnchecked);
    file.Write("dados");
    file.Commit();
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.Error(), EISDIR);
    EXPECT_FALSE(e.Opening());
  }
  EXPECT_THAT(Entries(), ElementsAre("pasta.xls"));
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsModeAndALinkStaysALink) {
  const std::string real = Path("real.txt");
  std::ofstream(real) << "antigo\n";
  ::chmod(real.c_str(), 0640);
  const std::string link = Path("atalho.txt");
  fs::create_symlink(real, link);
  // The write goes through the link to real.txt. Renaming over atalho.txt itself would replace the
  // link by a plain file and leave real.txt with its old text.
  WriteFileAtomically(link, "novo\n");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "novo\n");
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_THAT(Entries(), ElementsAre("atalho.txt", "real.txt"));
}

// The pid of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // waitpid has reaped the child; as a zombie its pid would still count as existing.
  return child;
}

TEST_F(AtomicFileTest, TemporariesOfEndedProcessesAreRemovedOthersStay) {
  const std::string dead = std::to_string(EndedProcess());
  // The parent is a running process other than this one, so its temporary may still be in use.
  const std::string alive = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  // The names read as dot, target name, pid, number, ".tmp". Writing out.pdf may remove only the
  // first: the others belong to a running process, to this process or to another target, or have
  // no numeric pid.
  for (const std::string& name : {".out.pdf." + dead + ".0.tmp", ".out.pdf." + alive + ".3.tmp",
                                 ".out.pdf." + self + ".99.tmp", ".outro.pdf." + dead + ".0.tmp",
                                 std::string(".out.pdf.x.0.tmp")})
    std::ofstream(Path(name)) << "meio\n";
  WriteFileAtomically(Path("out.pdf"), "novo\n");
  EXPECT_EQ(ReadFile(Path("out.pdf")), "novo\n");
  std::vector<std::string> expected = {".out.pdf." + alive + ".3.tmp",
                                       ".out.pdf." + self + ".99.tmp", ".out.pdf.x.0.tmp",
                                       ".outro.pdf." + dead + ".0.tmp", "out.pdf"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(), expected);
}

TEST_F(AtomicFileTest, TheProtectedDatabaseIsRefusedUnderAnyName) {
  const std::string db = Path("demo.db");
  std::ofstream(db) << "banco\n";
  std::ofstream(db + "-wal") << "wal\n";
  // Protection is declared before the links are made, so a link has to be recognised when it is
  // used, by what it leads to.
  ProtectFromOutput(db);
  fs::create_symlink(db, Path("x.txt"));
  fs::create_hard_link(db, Path("h.txt"));
  fs::create_symlink(db + "-wal", Path("w.txt"));
  fs::create_directory(Path("sub"));
  // These reach the database by its own name, a symbolic link, a hard link, a link to the -wal
  // file, the name of a -journal that doesn't exist yet, and a detour through "sub/..".
  for (const std::string& target :
       {db, Path("x.txt"), Path("h.txt"), Path("w.txt"), db + "-journal", Path("sub/../demo.db")}) {
    SCOPED_TRACE(target);
    EXPECT_THAT(Message([&] { WriteFileAtomically(target, "texto\n"); }),
                HasSubstr("é o banco de dados em uso"));
    EXPECT_THAT(Message([&] { CheckOutputPath(target); }), HasSubstr("é o banco de dados em uso"));
    // kUnchecked doesn't lift this refusal: the constructor itself throws.
    EXPECT_THAT(Message([&] { AtomicFile f(target, AtomicFile::PathCheck::kUnchecked); }),
                HasSubstr("é o banco de dados em uso"));
  }
  EXPECT_EQ(ReadFile(db), "banco\n");
  EXPECT_EQ(ReadFile(db + "-wal"), "wal\n");
  EXPECT_FALSE(fs::exists(db + "-journal"));
  // Other files of the folder are written as ever.
  WriteFileAtomically(Path("outro.txt"), "ok\n");
  EXPECT_EQ(ReadFile(Path("outro.txt")), "ok\n");
}

}  // namespace
}  // namespace vorna::core
