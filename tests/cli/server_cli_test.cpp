// vorna-db and vorna-host on a PostgreSQL server URL: the same seed gives the same table
// checksums as a file, a server that already holds tables is refused without --replace,
// queries, scripts and the clock offset work on the URL, and bad URLs fail clearly.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "host/db/pg_server.h"
#include "tests/hostdb/server_fixture.h"
#include "tests/support/process_run.h"

namespace vorna::cli_testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Outcome = test_support::ProcessRun;

Outcome Launch(const QString& program, const QStringList& args,
               const QString& password_file = QString()) {
  return test_support::RunProgram(program, args, 300000, password_file);
}

Outcome Db(const QStringList& args) { return Launch(VORNA_DB_PATH, args); }

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The checksum lines without the role's salted hash, which differs on every build.
std::string WithoutRoleHash(const std::string& lines) {
  std::istringstream in(lines);
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("VORNA.SENHA_ROLE\t", 0) != 0) out += line + "\n";
  return out;
}

TEST(ServerCli, SameSeedGivesTheFileRows) {
  VORNA_REQUIRE_SERVER(admin_url);
  hostdb::ScratchServerDatabase server(admin_url);
  QTemporaryDir dir;
  const QString file = dir.filePath("demo.db"), pw = dir.filePath("pw");
  const QStringList seed = {"--invoices", "120",        "--seed",          "5",
                            "--end-date", "2025-03-31", "--password-file", pw};
  Outcome r = Db(QStringList{"create", file} + seed);
  ASSERT_EQ(r.code, 0) << r.err;
  r = Db(QStringList{"create", Q(server.url())} + seed);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("120 invoices"));

  const Outcome on_file = Db({"checksum", file});
  const Outcome on_server = Db({"checksum", Q(server.url())});
  ASSERT_EQ(on_file.code, 0) << on_file.err;
  ASSERT_EQ(on_server.code, 0) << on_server.err;
  EXPECT_THAT(on_file.out, HasSubstr("VORNA_MAT.NOTA_SAIDA\t120\t"));
  EXPECT_THAT(on_file.out, HasSubstr("VORNA.SENHA_ROLE\t1\t"));
  EXPECT_EQ(WithoutRoleHash(on_server.out), WithoutRoleHash(on_file.out));

  // A server database that holds tables is not overwritten by accident.
  r = Db(QStringList{"create", Q(server.url())} + seed);
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("--replace"));
  r = Db(QStringList{"create", Q(server.url()), "--replace"} + seed);
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(WithoutRoleHash(Db({"checksum", Q(server.url())}).out), WithoutRoleHash(on_file.out));
}

TEST(ServerCli, ToolsWorkOnAUrl) {
  VORNA_REQUIRE_SERVER(admin_url);
  hostdb::ScratchServerDatabase server(admin_url);
  QTemporaryDir dir;
  const QString url = Q(server.url()), pw = dir.filePath("pw");
  // Without the password file a server database cannot keep its role password.
  Outcome r = Db({"create", url, "--invoices", "30"});
  EXPECT_EQ(r.code, 2);
  EXPECT_THAT(r.err, HasSubstr("--password-file"));
  r = Db({"create", url, "--invoices", "30", "--password-file", pw});
  ASSERT_EQ(r.code, 0) << r.err;

  const char* const count = "SELECT COUNT(*) N, MAX(NOTA_SAIDA) - MAX(NOTA_SAIDA) Z FROM "
                            "VORNA_MAT.NOTA_SAIDA WHERE CODIGO_EMPRESA = :e";
  r = Db({"query", url, count, "--param", "e=1:integer", "--types"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("N\tZ\ninteger\t"));
  r = Db({"query", url, "SELECT NOME FROM VORNA.NAO_EXISTE"});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("ORA-00942"));
  r = Db({"query", url, "DELETE VORNA_MAT.NOTA_SAIDA"});
  EXPECT_EQ(r.code, 2);

  {
    std::ofstream script(dir.filePath("s.sql").toStdString());
    script << "UPDATE VORNA.CONFIG_VORNA SET NOME_SISTEMA = 'SERVIDOR';\n";
  }
  r = Db({"exec", url, dir.filePath("s.sql")});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Db({"query", url, "SELECT NOME_SISTEMA FROM VORNA.CONFIG_VORNA"});
  EXPECT_EQ(r.out, "NOME_SISTEMA\nSERVIDOR\n");
  r = Db({"set-clock-offset", url, "3600"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = Db({"query", url, "SELECT OFFSET_SEGUNDOS FROM VORNA.RELOGIO_SERVIDOR"});
  EXPECT_EQ(r.out, "OFFSET_SEGUNDOS\n3600\n");

  // A server that is not there, and a password in the URL that no message may show.
  const std::string missing = hostdb::UrlWithDatabase(admin_url, "nao_existe_xyz");
  for (const std::string& bad :
       {missing, std::string("postgresql://ana:segredo9@/x?host=/nao/existe")}) {
    SCOPED_TRACE(bad);
    r = Db({"query", Q(bad), "SELECT 1 FROM DUAL"});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.empty());
    EXPECT_THAT(r.err, Not(HasSubstr("segredo9")));
    r = Db({"create", Q(bad), "--password-file", pw});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, Not(HasSubstr("segredo9")));
  }

  // The host on the server: the role password comes from the setting.
  r = Launch(VORNA_HOST_PATH, {"--db", url, "--automatico", "estado"}, pw);
  EXPECT_EQ(r.code, 0) << r.err;
  r = Launch(VORNA_HOST_PATH, {"--db", url, "--automatico", "estado"});
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("VORNA_ROLE_PASSWORD_FILE"));
  {
    std::ofstream wrong(dir.filePath("wrong").toStdString());
    wrong << "ERRADA123\n";
  }
  r = Launch(VORNA_HOST_PATH, {"--db", url, "--automatico", "estado"}, dir.filePath("wrong"));
  EXPECT_EQ(r.code, 1);
  EXPECT_THAT(r.err, HasSubstr("VORNA_USER"));
  r = Launch(VORNA_HOST_PATH, {"--db", Q(missing), "--automatico", "estado"}, pw);
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(r.err.empty());
}

}  // namespace
}  // namespace vorna::cli_testing
