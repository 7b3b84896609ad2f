// The vorna-db executable end to end: create (deterministic), query output and errors,
// scripts, and the server clock offset.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/db/packages.h"
#include "platform/sql/connection.h"

namespace vorna::hostdb {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

class ToolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = (fs::temp_directory_path() / ("vorna_db_tool_" + std::to_string(::getpid()))).string();
    fs::create_directories(dir_);
    const Result r =
        Tool("create " + dir_ + "/a.db --invoices 60 --seed 3 --password-file " + dir_ + "/pw");
    ASSERT_EQ(r.status, 0) << r.err;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static Result Tool(const std::string& args) {
    const std::string err_file = dir_ + "/stderr.txt";
    const std::string cmd =
        std::string(VORNA_BINARY_DIR) + "/bin/vorna-db " + args + " 2>" + err_file;
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream e(err_file);
    r.err.assign(std::istreambuf_iterator<char>(e), {});
    return r;
  }

  static std::string Dump(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string out;
    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite_%' AND upper(name) <> 'VORNA.SENHA_ROLE' ORDER BY name",
                       -1, &tables, nullptr);
    while (sqlite3_step(tables) == SQLITE_ROW) {
      const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
      out += "== " + name + "\n";
      sqlite3_stmt* rows = nullptr;
      sqlite3_prepare_v2(db, ("SELECT * FROM \"" + name + "\" ORDER BY 1").c_str(), -1, &rows,
                         nullptr);
      while (sqlite3_step(rows) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(rows); ++i) {
          const unsigned char* t = sqlite3_column_text(rows, i);
          out += (t ? reinterpret_cast<const char*>(t) : "<null>") + std::string("|");
        }
        out += "\n";
      }
      sqlite3_finalize(rows);
    }
    sqlite3_finalize(tables);
    sqlite3_close(db);
    return out;
  }

  static std::string dir_;
};

std::string ToolTest::dir_;

TEST_F(ToolTest, SameSeedGivesTheSameData) {
  ASSERT_EQ(Tool("create " + dir_ + "/b.db --invoices 60 --seed 3 --password-file " + dir_ + "/pw")
                .status,
            0);
  ASSERT_EQ(Tool("create " + dir_ + "/c.db --invoices 60 --seed 4 --password-file " + dir_ + "/pw")
                .status,
            0);
  const std::string a = Dump(dir_ + "/a.db");
  EXPECT_GT(a.size(), 10000u);
  EXPECT_EQ(a, Dump(dir_ + "/b.db"));
  EXPECT_NE(a, Dump(dir_ + "/c.db"));
  // An existing file is not overwritten without --replace.
  const Result again = Tool("create " + dir_ + "/b.db --invoices 60");
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already exists"), std::string::npos);
}

TEST_F(ToolTest, CreateNeverPrintsThePassword) {
  const Result r = Tool("create " + dir_ + "/d.db --invoices 45");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string pw_file = dir_ + "/d.db.rolepw";
  ASSERT_TRUE(fs::exists(pw_file));
  std::ifstream in(pw_file);
  std::string pw;
  std::getline(in, pw);
  EXPECT_EQ(pw.size(), 29u);
  EXPECT_EQ(r.out.find(pw), std::string::npos);
  EXPECT_EQ((fs::status(pw_file).permissions() & (fs::perms::group_all | fs::perms::others_all)),
            fs::perms::none);
}

TEST_F(ToolTest, QueryPrintsHeaderTypesAndRows) {
  const Result r =
      Tool("query " + dir_ +
           "/a.db \"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM "
           "VORNA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E\" --param E=2:integer --types");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "CODIGO_EMPRESA\tRAZAO_SOCIAL\tLOGOTIPO\n"
            "integer\tstring\tblob\n"
            "2\tDISTRIBUIDORA DE CARNES SERRA AZUL LTDA\t\n");

  const Result d = Tool("query " + dir_ +
                        "/a.db \"SELECT DATA_EMISSAO, TOTAL_PRODUTOS FROM VORNA_MAT.NOTA_SAIDA "
                        "WHERE SEQUENCIAL_NOTA_SAIDA = 1\" --types");
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.out.substr(0, d.out.find('\n', d.out.find('\n') + 1) + 1),
            "DATA_EMISSAO\tTOTAL_PRODUTOS\ndatetime\tfloat\n");
  EXPECT_NE(d.out.find("\n2026-01-01 00:00:00\t"), std::string::npos) << d.out;

  const Result none = Tool("query " + dir_ +
                           "/a.db \"SELECT RAZAO_SOCIAL FROM VORNA_FIS.EMPRESA WHERE "
                           "CODIGO_EMPRESA = :E\" --param E=null");
  EXPECT_EQ(none.out, "RAZAO_SOCIAL\n");
}

TEST_F(ToolTest, ErrorsGoToStandardErrorWithTheirOracleText) {
  const Result r = Tool("query " + dir_ + "/a.db \"SELECT X FROM VORNA.NAO_EXISTE\"");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("ORA-", 0), 0u) << r.err;
  EXPECT_EQ(Tool("query " + dir_ + "/nada.db \"SELECT 1 FROM DUAL\"").status, 1);
  EXPECT_EQ(Tool("frobnicate").status, 2);
  EXPECT_EQ(Tool("query " + dir_ + "/a.db \"SELECT 1 FROM DUAL\" --param bad").status, 2);
}

TEST_F(ToolTest, ExecRunsAScript) {
  {
    std::ofstream s(dir_ + "/script.sql");
    s << "INSERT INTO VORNA.VORNA_SESSION (NAME, N_VALUE) VALUES ('EXEC', 1);\n"
         "INSERT INTO VORNA.VORNA_SESSION (NAME, N_VALUE) VALUES ('EXEC', 2);\n"
         "BEGIN\n  VORNA.PKG_VORNA.SET_EMPRESA(2);\nEND;\n/\n";
  }
  ASSERT_EQ(Tool("exec " + dir_ + "/a.db " + dir_ + "/script.sql").status, 0);
  const Result r = Tool("query " + dir_ +
                        "/a.db \"SELECT COUNT(*) N FROM VORNA.VORNA_SESSION WHERE NAME = 'EXEC'\"");
  EXPECT_EQ(r.out, "N\n2\n");
}

TEST_F(ToolTest, ClockOffsetMovesSysdate) {
  ASSERT_EQ(Tool("set-clock-offset " + dir_ + "/a.db 10800").status, 0);
  auto c = sql::Connection::Open(dir_ + "/a.db");
  RegisterPackages(*c);
  EXPECT_NEAR(c->Sysdate().Value() - core::Clock::Now().Value(), 0.125, 2.0 / 86400);
  ASSERT_EQ(Tool("set-clock-offset " + dir_ + "/a.db 0").status, 0);
  EXPECT_EQ(Tool("set-clock-offset " + dir_ + "/a.db tres").status, 2);
}

// Rows go out in chunks: every row arrives whatever the count, a failure after the first
// chunks still exits 1 with the Oracle error, and a failed write is an error too.
TEST_F(ToolTest, QueryStreamsRowsAndFailsLoudlyMidwayOrOnAFullDisk) {
  const std::string cube =
      "/a.db \"SELECT A.SEQUENCIAL_NOTA_SAIDA * 10000 + B.SEQUENCIAL_NOTA_SAIDA * 100 + "
      "C.SEQUENCIAL_NOTA_SAIDA K, {} FROM VORNA_MAT.NOTA_SAIDA A, VORNA_MAT.NOTA_SAIDA B, "
      "VORNA_MAT.NOTA_SAIDA C ORDER BY 1\"";
  auto with = [&](const std::string& column) {
    std::string s = cube;
    return s.replace(s.find("{}"), 2, column);
  };
  const Result all = Tool("query " + dir_ + with("'linha' T"));
  ASSERT_EQ(all.status, 0) << all.err;
  ASSERT_GT(all.out.size(), 1000000u);  // many chunks
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 60 * 60 * 60 + 1);
  EXPECT_EQ(all.out.substr(0, 16), "K\tT\n10101\tlinha\n");
  EXPECT_EQ(all.out.substr(all.out.size() - 13), "606060\tlinha\n");

  const Result bad = Tool("query " + dir_ +
                          with("TO_NUMBER(CASE WHEN A.SEQUENCIAL_NOTA_SAIDA * 10000 + "
                               "B.SEQUENCIAL_NOTA_SAIDA * 100 + C.SEQUENCIAL_NOTA_SAIDA = 605050 "
                               "THEN 'x' ELSE '1' END) N"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err.rfind("ORA-01722", 0), 0u) << bad.err;
  EXPECT_EQ(bad.out.find("605050\t"), std::string::npos);

  const std::string err_file = dir_ + "/full.txt";
  const int st = std::system((std::string(VORNA_BINARY_DIR) + "/bin/vorna-db query " + dir_ +
                              "/a.db \"SELECT 1 X FROM DUAL\" >/dev/full 2>" + err_file)
                                 .c_str());
  EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 1);
  std::ifstream e(err_file);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(e), {}).find("cannot write"),
            std::string::npos);
}

}  // namespace
}  // namespace vorna::hostdb
