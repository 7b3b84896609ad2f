// The command-line tools tried with bad input, one input a case: each case runs the real
// vorna-db or vorna-host, and checks the exit code, the message and that the database did not
// change (the bytes of the file for vorna-db; the rows of every table for vorna-host, which
// writes and removes its session rows on every run).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace vorna::cli_testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

Outcome Execute(const QString& program, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.remove("VORNA_ROLE_PASSWORD");
  env.remove("VORNA_ROLE_PASSWORD_FILE");
  p.setProcessEnvironment(env);
  p.start(program, args);
  // A run that does not end is a failure of its own (a modal loop nobody answers).
  if (!p.waitForFinished(180000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString()
                  << " did not finish";
  }
  Outcome r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput().toStdString();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

Outcome Db(const QStringList& args) { return Execute(VORNA_DB_PATH, args); }

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every table of the file with its rows in rowid order, as text.
std::map<std::string, std::string> Tables(const std::string& path) {
  std::map<std::string, std::string> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    ADD_FAILURE() << "cannot open " << path;
    return out;
  }
  std::vector<std::string> names;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  for (const std::string& name : names) {
    std::string rows;
    const std::string sql = "SELECT * FROM \"" + name + "\" ORDER BY rowid";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) continue;
    while (sqlite3_step(st) == SQLITE_ROW) {
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const auto* text = sqlite3_column_blob(st, i);
        rows.append(text ? static_cast<const char*>(text) : "<null>",
                    text ? static_cast<std::size_t>(sqlite3_column_bytes(st, i)) : 6);
        rows += '\t';
      }
      rows += '\n';
    }
    sqlite3_finalize(st);
    out[name] = rows;
  }
  sqlite3_close(db);
  return out;
}

// The names of the tables whose rows differ, "" when none does.
std::string Changed(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
  std::string names;
  for (const auto& [name, rows] : after) {
    auto it = before.find(name);
    if (it == before.end() || it->second != rows) names += name + " ";
  }
  for (const auto& [name, rows] : before)
    if (!after.count(name)) names += name + "(gone) ";
  return names;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class CliTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new QTemporaryDir();
    ASSERT_TRUE(dir_->isValid());
    base_ = Path("base.db");
    const Outcome r = Db({"create", QString::fromStdString(base_), "--invoices", "12"});
    ASSERT_EQ(r.code, 0) << r.err;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    // A fresh copy of the database (and its role password) for each test.
    db_ = Path("demo.db");
    fs::remove(db_);
    fs::remove(db_ + ".rolepw");
    fs::copy_file(base_, db_);
    fs::copy_file(base_ + ".rolepw", db_ + ".rolepw");
  }

  static std::string Path(const std::string& name) {
    return dir_->filePath(name.c_str()).toStdString();
  }

  Outcome Host(QStringList args) const {
    args.prepend(QString::fromStdString(db_));
    args.prepend("--db");
    return Execute(VORNA_HOST_PATH, args);
  }

  static QTemporaryDir* dir_;
  static std::string base_;
  std::string db_;
};

QTemporaryDir* CliTest::dir_ = nullptr;
std::string CliTest::base_;

// vorna-db: each bad input is a usage error (exit 2) that names the fault, and the file keeps
// every byte.
TEST_F(CliTest, DbToolRefusesBadInputAndChangesNothing) {
  fs::create_directories(Path("pasta"));
  struct Case {
    QStringList args;
    const char* message;
  };
  const QString db = QString::fromStdString(db_);
  const Case cases[] = {
      {{"exec", db, QString::fromStdString(Path("pasta")) + "/"}, "is a folder"},
      {{"exec", db, QString::fromStdString(Path("nao_existe.sql"))}, "no such script"},
      {{"set-clock-offset", db, "1e12"}, "a hundred years"},
      {{"set-clock-offset", db, "inf"}, "a hundred years"},
      {{"set-clock-offset", db, "-nan"}, "a hundred years"},
      {{"set-clock-offset", db, "tres"}, "bad number of seconds"},
      {{"query", db, "SELECT :X N FROM DUAL", "--param", "X=5:interger"},
       "unknown type \"interger\""},
      {{"query", db, "SELECT :X N FROM DUAL", "--param=X=5:flaot"}, "unknown type \"flaot\""},
      {{"query", db, "DELETE VORNA.CLAUSULA_IN"}, "use exec"},
  };
  const std::string before = Bytes(db_);
  for (const Case& c : cases) {
    const Outcome r = Db(c.args);
    const std::string what = c.args.join(' ').toStdString();
    EXPECT_EQ(r.code, 2) << what << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << what;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_TRUE(Bytes(db_) == before) << what << " changed the database";
  }
  // The refused offset left SYSDATE alone.
  const Outcome now = Db({"query", db, "SELECT TO_CHAR(SYSDATE, 'YYYY') Y FROM DUAL"});
  ASSERT_EQ(now.code, 0) << now.err;
  const int year = std::stoi(now.out.substr(now.out.find('\n') + 1));
  EXPECT_GE(year, 2024);
  EXPECT_LE(year, 2100);
  // A text that ends in a colon and a word binds as text when it says so.
  const Outcome typed = Db({"query", db, "SELECT :X N FROM DUAL", "--param", "X=a:b c:string"});
  EXPECT_EQ(typed.code, 0) << typed.err;
  EXPECT_EQ(typed.out, "N\na:b c\n");
}

TEST_F(CliTest, CreateRefusesAPasswordTheRoleCouldNeverTake) {
  for (const std::string password : {"1ABC", "SENHA COM ESPACO", "abc-def", "X'Y"}) {
    const std::string pw = Path("senha.txt");
    WriteFile(pw, password + "\n");
    const std::string target = Path("novo.db");
    const Outcome r = Db({"create", QString::fromStdString(target), "--invoices", "1",
                          "--password-file", QString::fromStdString(pw)});
    EXPECT_EQ(r.code, 2) << password << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr("cannot be a role password")) << password;
    EXPECT_THAT(r.err + r.out, Not(HasSubstr(password))) << "the password was printed";
    EXPECT_FALSE(fs::exists(target)) << password;
    EXPECT_EQ(Bytes(pw), password + "\n");
  }
}

// Reading never writes: an empty file and a database of another program stay as they were,
// and DUAL still answers.
TEST_F(CliTest, QueryNeverWritesTheFile) {
  const std::string empty = Path("vazio.db");
  WriteFile(empty, "");
  const std::string foreign = Path("outro.db");
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE T (A INTEGER); INSERT INTO T VALUES (7);", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  const std::string text = Path("texto.db");
  WriteFile(text, "isto não é um banco de dados\n");
  for (const std::string& file : {empty, foreign, text, db_}) {
    const std::string before = Bytes(file);
    const Outcome r = Db({"query", QString::fromStdString(file), "SELECT DUMMY FROM DUAL"});
    if (file == text) {
      EXPECT_EQ(r.code, 1) << r.err;
    } else {
      EXPECT_EQ(r.code, 0) << file << "\n" << r.err;
      EXPECT_EQ(r.out, "DUMMY\nX\n") << file;
    }
    EXPECT_TRUE(Bytes(file) == before) << file << " was written";
  }
  const Outcome t = Db({"query", QString::fromStdString(foreign), "SELECT A FROM T"});
  EXPECT_EQ(t.out, "A\n7\n") << t.err;
}

// The mirror's output: a file that cannot be written is a failure (exit 1) that says why,
// nothing is reported written, a good file is never replaced by a bad one, and the database
// keeps its rows (the work table is emptied again).
TEST_F(CliTest, MirrorOutputThatCannotBeWrittenFails) {
  fs::create_directories(Path("saida"));
  const std::string readOnly = Path("somente_leitura.txt");
  WriteFile(readOnly, "espelho bom\n");
  ::chmod(readOnly.c_str(), 0444);
  const std::string fullText = Path("cheio.txt");
  const std::string fullPdf = Path("cheio.pdf");
  fs::create_symlink("/dev/full", fullText);
  fs::create_symlink("/dev/full", fullPdf);
  struct Case {
    std::string output;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {Path("saida") + "/", 1, "é uma pasta"},
      {Path("saida"), 1, "é uma pasta"},
      {Path("saida.pdf"), 1, "é uma pasta"},  // a folder with a file's name
      {Path("espelho.doc"), 2, "a saída deve terminar em .txt, .pdf ou .prn"},
      {Path("nao_existe") + "/espelho.pdf", 1, "não existe"},
      {readOnly, 1, "somente leitura"},
      {fullText, 1, "não há espaço livre no disco"},
      {fullPdf, 1, "não há espaço livre no disco"},
  };
  fs::create_directories(Path("saida.pdf"));
  const auto before = Tables(db_);
  for (const Case& c : cases) {
    const Outcome r = Host({"espelho", "--layout", "calvero", "--notas", "1,2", "--saida",
                            QString::fromStdString(c.output)});
    EXPECT_EQ(r.code, c.code) << c.output << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr(c.message)) << c.output;
    EXPECT_THAT(r.out, Not(HasSubstr("gravado"))) << c.output;
    EXPECT_EQ(Changed(before, Tables(db_)), "") << c.output;
  }
  EXPECT_EQ(Bytes(readOnly), "espelho bom\n");
  for (const auto& entry : fs::directory_iterator(dir_->path().toStdString()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
        << "a temporary file was left: " << entry.path();
}

// A good file is replaced only by a complete one; a run that works says so.
TEST_F(CliTest, MirrorReplacesAGoodFileOnlyWhenWritten) {
  const std::string out = Path("espelho.txt");
  WriteFile(out, "anterior\n");
  const auto before = Tables(db_);
  const Outcome r = Host(
      {"espelho", "--layout", "calvero", "--notas", "1", "--saida", QString::fromStdString(out)});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("Espelho gravado em " + out + " (1 página)"));
  EXPECT_NE(Bytes(out), "anterior\n");
  EXPECT_NE(Bytes(out).find('\n'), std::string::npos);
  EXPECT_EQ(Changed(before, Tables(db_)), "");
}

// The report engine's PDF and the window pictures go through the same checked output: a full
// disk or a read-only file fails with the reason (exit 1), nothing is reported written, the
// old file stays and no temporary file is left behind.
TEST_F(CliTest, ReportAndPicturesThatCannotBeWrittenFail) {
  const std::string full = Path("cheio");
  fs::create_directories(full);
  fs::create_symlink("/dev/full", full + "/relatorio.pdf");
  fs::create_symlink("/dev/full", full + "/imagem.png");
  fs::create_symlink("/dev/full", full + "/consulta_inicial.png");
  const std::string readOnly = Path("somente_leitura");
  fs::create_directories(readOnly);
  for (const char* name : {"relatorio.pdf", "imagem.png", "consulta_inicial.png"}) {
    WriteFile(readOnly + "/" + name, "arquivo bom\n");
    ::chmod((readOnly + "/" + name).c_str(), 0444);
  }
  struct Case {
    QStringList args;  // followed by --saida FOLDER/file (or FOLDER for the query screen)
    const char* file;
  };
  const Case cases[] = {
      {{"relatorio", "listagem"}, "relatorio.pdf"},
      {{"screenshot", "erro"}, "imagem.png"},
      {{"screenshot", "consulta"}, nullptr},
  };
  const auto before = Tables(db_);
  for (const Case& c : cases) {
    for (const auto& [folder, message] : {std::pair{full, "não há espaço livre no disco"},
                                          std::pair{readOnly, "somente leitura"}}) {
      const std::string output = c.file ? folder + "/" + c.file : folder;
      const Outcome r = Host(QStringList(c.args) << "--saida" << QString::fromStdString(output));
      const std::string what = c.args.join(' ').toStdString() + " " + output;
      EXPECT_EQ(r.code, 1) << what << "\n" << r.out << r.err;
      EXPECT_THAT(r.err, HasSubstr(message)) << what;
      EXPECT_THAT(r.out, Not(HasSubstr("gravad"))) << what;
      EXPECT_EQ(Changed(before, Tables(db_)), "") << what;
    }
  }
  for (const char* name : {"relatorio.pdf", "imagem.png", "consulta_inicial.png"})
    EXPECT_EQ(Bytes(readOnly + "/" + name), "arquivo bom\n") << name;
  for (const std::string& folder : {full, readOnly})
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
          << "a temporary file was left: " << entry.path();

  // Where the files can be written they replace the old ones whole.
  const std::string good = Path("bons");
  fs::create_directories(good);
  WriteFile(good + "/relatorio.pdf", "anterior\n");
  WriteFile(good + "/imagem.png", "anterior\n");
  const Outcome pdf =
      Host({"relatorio", "listagem", "--saida", QString::fromStdString(good + "/relatorio.pdf")});
  ASSERT_EQ(pdf.code, 0) << pdf.err;
  EXPECT_THAT(pdf.out, HasSubstr("relatório gravado em"));
  EXPECT_EQ(Bytes(good + "/relatorio.pdf").rfind("%PDF", 0), 0u);
  const Outcome png =
      Host({"screenshot", "erro", "--saida", QString::fromStdString(good + "/imagem.png")});
  ASSERT_EQ(png.code, 0) << png.err;
  EXPECT_EQ(Bytes(good + "/imagem.png").substr(1, 3), "PNG");
}

// Without a person the preview is answered like the module's other modal windows: the run
// ends, lists the window, writes the file and leaves no rows in the work table.
TEST_F(CliTest, MirrorPreviewWithoutAPersonDoesNotHang) {
  const std::string out = Path("previa.pdf");
  const auto before = Tables(db_);
  for (const QStringList& extra : {QStringList{}, QStringList{"--automatico"}}) {
    QStringList args = extra;
    args << "espelho"
         << "--layout"
         << "calvero"
         << "--notas"
         << "1,2"
         << "--saida" << QString::fromStdString(out) << "--preview";
    const Outcome r = Host(args);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("janela visualizacao|Visualização da impressão"));
    EXPECT_THAT(r.out, HasSubstr("Página 1 de 2"));
    EXPECT_THAT(r.out, HasSubstr("Espelho gravado em " + out + " (2 páginas)"));
    EXPECT_EQ(Bytes(out).rfind("%PDF", 0), 0u);
    EXPECT_EQ(Changed(before, Tables(db_)), "");
  }
}

// The accounting viewer cannot be built when the company lookup fails: the report is not
// written and the run fails; through the error handler the error is shown once, no viewer
// appears and the recorded inconsistencies are cleared.
TEST_F(CliTest, InconsistencyViewerThatCannotBeBuiltAborts) {
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE \"VORNA_FIS.EMPRESA\" RENAME TO \"EMPRESA_FORA\"",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  const auto before = Tables(db_);
  const std::string pdf = Path("inconsistencias.pdf");
  const Outcome r = Host({"relatorio", "inconsistencias", "--saida", QString::fromStdString(pdf)});
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_THAT(r.err, HasSubstr("ORA-00942"));
  EXPECT_THAT(r.out, Not(HasSubstr("gravado")));
  EXPECT_THAT(r.out, Not(HasSubstr("janela")));
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_EQ(Changed(before, Tables(db_)), "");

  const Outcome e = Host({"erro", "--mensagem", "ORA-20999: CTB_ONLINE falha na contabilização"});
  EXPECT_EQ(e.code, 0) << e.err;
  EXPECT_THAT(e.out, Not(HasSubstr("janela")));
  std::size_t shown = 0;
  for (std::size_t at = e.out.find("ORA-00942"); at != std::string::npos;
       at = e.out.find("ORA-00942", at + 1))
    ++shown;
  EXPECT_EQ(shown, 1u) << e.out;
  // The recorded inconsistencies were cleared; nothing else changed.
  auto after = Tables(db_);
  const std::string table = "VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO";
  EXPECT_NE(before.at(table), "");
  EXPECT_EQ(after.at(table), "");
  after[table] = before.at(table);
  EXPECT_EQ(Changed(before, after), "");
}

// What a window says reaches the output on one line, its control characters escaped.
TEST_F(CliTest, WindowTextsAreEscaped) {
  const Outcome r = Host({"erro", "--mensagem", "linha 1\nlinha 2\tcom tab\x1b[31mvermelho\x07"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("linha 1\\nlinha 2\\tcom tab\\x1B[31mvermelho\\x07"));
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x07'), std::string::npos);
}

}  // namespace
}  // namespace vorna::cli_testing
