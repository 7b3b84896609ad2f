// The demo database on a PostgreSQL server against the same seed in a file: the server
// routines give the same answers, session values stay with their connection, the role
// needs its password, the accounting cycle survives the failed posting, the clock offset.
#include <gtest/gtest.h>

#include <cmath>

#include "database_fixture.h"
#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "host/db/pg_server.h"
#include "host/db/result_printer.h"
#include "host/db/role_password.h"
#include "host/db/seed_generator.h"
#include "server_fixture.h"

namespace vorna::hostdb::test {
namespace {

using core::Variant;

// The shared seed, built on a fresh server database.
struct ServerDemo {
  explicit ServerDemo(const std::string& admin_url) : db(admin_url) {
    CreateOptions o;
    o.seed.invoices = kTestInvoices;
    o.seed.seed = kTestSeed;
    o.password_file = SharedPasswordFile();
    SharedDatabasePath();  // writes the password file first
    CreateServerDatabase(db.url(), o);
  }
  std::shared_ptr<sql::Connection> Open() const {
    auto c = sql::Connection::Open(db.url());
    RegisterPackages(*c);
    return c;
  }
  ScratchServerDatabase db;
};

// Every row of a statement as the tool prints it.
std::string Rows(sql::Connection& c, const std::string& oracle_sql) {
  auto st = c.Prepare(oracle_sql);
  std::string out;
  const int cols = static_cast<int>(st->Columns().size());
  while (st->Step()) {
    for (int i = 0; i < cols; ++i) {
      if (i) out += '\t';
      AppendFieldText(out, st->Value(i));
    }
    out += '\n';
  }
  return out;
}

TEST(ServerDatabase, RoutinesAnswerAsOnTheFile) {
  VORNA_REQUIRE_SERVER(admin_url);
  ServerDemo server(admin_url);
  auto pg = server.Open();
  auto lite = OpenShared();
  const char* const statements[] = {
      "SELECT N.SEQUENCIAL_NOTA_SAIDA, VORNA_FIS.BASE_ICMS(N.SEQUENCIAL_NOTA_SAIDA) B, "
      "VORNA_FIS.VALOR_ICMS(N.SEQUENCIAL_NOTA_SAIDA) V, "
      "VORNA_FIS.ALIQUOTA_ICMS(N.SEQUENCIAL_NOTA_SAIDA) A, "
      "VORNA_VEN.CODIGO_NATUREZA(N.SEQUENCIAL_NOTA_SAIDA) C, "
      "VORNA_VEN.DESCRICAO_NATUREZA(N.SEQUENCIAL_NOTA_SAIDA) D, "
      "VORNA_FIN.PKG_TITULO_RECEBER.DATAS_VENCIMENTO(N.SEQUENCIAL_NOTA_SAIDA) DV "
      "FROM VORNA_MAT.NOTA_SAIDA N ORDER BY 1",
      "SELECT T.SEQUENCIAL_TITULO_RECEBER, "
      "VORNA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) A, "
      "VORNA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO(T.SEQUENCIAL_TITULO_RECEBER) R "
      "FROM VORNA_FIN.TITULO_RECEBER T ORDER BY 1",
      "SELECT VORNA_FIS.BASE_ICMS(-1) B, VORNA_FIS.ALIQUOTA_ICMS(NULL) A, "
      "VORNA_VEN.CODIGO_NATUREZA(-1) C, VORNA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(-7) V, "
      "VORNA_FIN.PKG_TITULO_RECEBER.DATAS_VENCIMENTO(-1) D, VORNA.PKG_VORNA.GET_USUARIO U, "
      "VORNA.PKG_VORNA.GET_EMPRESA E FROM DUAL",
  };
  for (const char* s : statements) {
    SCOPED_TRACE(s);
    const std::string expected = Rows(*lite, s);
    EXPECT_GT(expected.size(), 10u);
    EXPECT_EQ(Rows(*pg, s), expected);
  }

  // Error texts: by constraint, by code, the user text of an application error, plain text,
  // blanks and unknown codes.
  const char* const raws[] = {
      "ORA-00001: unique constraint (VORNA_MAT.PK_NOTA_SAIDA) violated",
      "ORA-00001: unique constraint (VORNA.OUTRA) violated",
      "ORA-20005: Limite de crédito excedido\nORA-06512: at line 3",
      "ORA-20005:   \nORA-06512: at line 3",
      "Extensão de arquivo não suportada!",
      "  \t ",
      "ORA-99999: something unknown",
      "ORA-02291: integrity constraint (VORNA_MAT.FK_X) violated - parent key not found",
  };
  for (const char* raw : raws) {
    SCOPED_TRACE(raw);
    auto a = lite->Prepare("select vorna.pkg_erro.mensagem_erro(:r) m from dual");
    auto b = pg->Prepare("select vorna.pkg_erro.mensagem_erro(:r) m from dual");
    a->Bind("r", Variant(std::string(raw)));
    b->Bind("r", Variant(std::string(raw)));
    ASSERT_TRUE(a->Step());
    ASSERT_TRUE(b->Step());
    EXPECT_EQ(b->Value(0).AsString(), a->Value(0).AsString());
  }
}

TEST(ServerDatabase, SessionValuesRoleAndClock) {
  VORNA_REQUIRE_SERVER(admin_url);
  ServerDemo server(admin_url);
  auto a = server.Open();
  auto b = server.Open();

  // Company and user belong to each connection.
  a->Execute("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;", {{"empresa", Variant(12.0)}});
  b->Execute("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;", {{"empresa", Variant(2.0)}});
  EXPECT_EQ(Scalar(*a, "SELECT VORNA.PKG_VORNA.GET_EMPRESA FROM DUAL").AsInt64(), 12);
  EXPECT_EQ(Scalar(*b, "SELECT VORNA.PKG_VORNA.GET_EMPRESA FROM DUAL").AsInt64(), 2);
  const char* rights =
      "SELECT NVL(vorna.pkg_vorna.get_NO_INSERT,0) + NVL(vorna.pkg_vorna.get_NO_UPDATE,0) * 10 "
      "+ NVL(vorna.pkg_vorna.get_NO_DELETE,0) * 100 FROM DUAL";
  EXPECT_EQ(Scalar(*a, rights).AsInt64(), 0);
  a->Execute("BEGIN VORNA.PKG_VORNA.SET_USUARIO('CONSULTA'); END;");
  EXPECT_EQ(Scalar(*a, rights).AsInt64(), 111);
  EXPECT_EQ(Scalar(*b, rights).AsInt64(), 0);
  a->Execute("BEGIN VORNA.PKG_VORNA.SET_USUARIO('faturamento'); END;");
  EXPECT_EQ(Scalar(*a, rights).AsInt64(), 100);

  // The role: a wrong password fails as on the file and never shows the password.
  const std::string password = RolePassword::ReadFile(SharedPasswordFile());
  try {
    a->Execute("SET ROLE VORNA_USER IDENTIFIED BY WRONG" + password.substr(5));
    FAIL() << "a wrong password enabled the role";
  } catch (const sql::OracleError& e) {
    EXPECT_EQ(e.code(), 1979) << e.what();
    EXPECT_EQ(std::string(e.what()).find(password.substr(5)), std::string::npos);
  }
  EXPECT_EQ(Scalar(*a, "SELECT COUNT(*) FROM VORNA.SENHA_ROLE WHERE HASH = '" + password +
                           "' OR SALT = '" + password + "'")
                .AsInt64(),
            0);
  try {
    a->Execute("SET ROLE OUTRO_PAPEL IDENTIFIED BY X");
    FAIL() << "an unknown role was enabled";
  } catch (const sql::OracleError& e) {
    EXPECT_EQ(e.code(), 1919) << e.what();
  }
  // The right one enables the role for the session (kept in the server's session settings).
  EXPECT_NO_THROW(a->Execute("SET ROLE VORNA_USER IDENTIFIED BY " + password));

  // The clock offset is kept on the server and taken up by new connections.
  a->Execute("BEGIN VORNA.SET_RELOGIO_SERVIDOR(10800); END;");
  auto c = server.Open();
  const double sysdate = Scalar(*c, "SELECT SYSDATE FROM DUAL").AsDateTime().Value();
  EXPECT_NEAR(sysdate - core::Clock::Now().Value(), 0.125, 5.0 / 86400);
  try {
    a->Execute("BEGIN VORNA.SET_RELOGIO_SERVIDOR(4000000000); END;");
    FAIL() << "an offset beyond a hundred years was kept";
  } catch (const sql::OracleError& e) {
    EXPECT_EQ(e.code(), 20003) << e.what();
  }
  EXPECT_EQ(Scalar(*a, "SELECT OFFSET_SEGUNDOS FROM VORNA.RELOGIO_SERVIDOR").AsInt64(), 10800);
}

TEST(ServerDatabase, AccountingFailureIsKeptUntilRecorded) {
  VORNA_REQUIRE_SERVER(admin_url);
  ServerDemo server(admin_url);
  auto c = server.Open();
  auto lite = OpenShared();
  const std::int64_t bad = SeedGenerator::CaseInvoice(SeedCase::kFalhaContabil, kTestInvoices);
  const std::string recorded =
      "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO FROM "
      "VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY ESPECIE, DOCUMENTO, DESCRICAO_ERRO";
  for (auto* conn : {c.get(), lite.get()}) {
    conn->Begin();
    conn->Execute("DELETE VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO");
    try {
      conn->Execute("BEGIN VORNA_FIS.PKG_CONTABIL.CONTABILIZA(:n); END;",
                    {{"n", Variant(static_cast<double>(bad))}});
      ADD_FAILURE() << "posting did not fail";
    } catch (const sql::OracleError& e) {
      EXPECT_EQ(e.code(), 20001);
      EXPECT_NE(std::string(e.what()).find("CTB_ONLINE"), std::string::npos) << e.what();
    }
    EXPECT_EQ(
        Scalar(*conn, "SELECT COUNT(*) FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(), 0);
    conn->Execute("BEGIN VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
  }
  const std::string expected = Rows(*lite, recorded);
  EXPECT_GE(std::count(expected.begin(), expected.end(), '\n'), 3);
  EXPECT_EQ(Rows(*c, recorded), expected);
  lite->Rollback();

  // Recorded once: nothing stays pending; a reset forgets a failure.
  c->Execute("DELETE VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO");
  c->Execute("BEGIN VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
  EXPECT_EQ(Scalar(*c, "SELECT COUNT(*) FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(),
            0);
  EXPECT_THROW(c->Execute("BEGIN VORNA_FIS.PKG_CONTABIL.CONTABILIZA(:n); END;",
                          {{"n", Variant(static_cast<double>(bad))}}),
               sql::OracleError);
  c->Execute("BEGIN VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA; END;");
  c->Execute("BEGIN VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
  EXPECT_EQ(Scalar(*c, "SELECT COUNT(*) FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(),
            0);
  c->Rollback();
  // A clean invoice posts; a missing one fails with its own error.
  const std::int64_t good = SeedGenerator::CaseInvoice(SeedCase::kItens0, kTestInvoices);
  EXPECT_NO_THROW(c->Execute("BEGIN VORNA_FIS.PKG_CONTABIL.CONTABILIZA(:n); END;",
                             {{"n", Variant(static_cast<double>(good))}}));
  try {
    c->Execute("BEGIN VORNA_FIS.PKG_CONTABIL.CONTABILIZA(-5); END;");
    ADD_FAILURE() << "a missing invoice was posted";
  } catch (const sql::OracleError& e) {
    EXPECT_EQ(e.code(), 20002) << e.what();
  }
}

TEST(ServerDatabase, AnEmptyServerDatabaseSaysWhatIsMissing) {
  VORNA_REQUIRE_SERVER(admin_url);
  ScratchServerDatabase empty(admin_url);
  auto c = sql::Connection::Open(empty.url());
  try {
    RegisterPackages(*c);
    FAIL() << "an empty database passed for the demo database";
  } catch (const sql::OracleError& e) {
    EXPECT_EQ(e.code(), 6508) << e.what();
    EXPECT_NE(std::string(e.what()).find("vorna-db create"), std::string::npos);
  }
}

TEST(ServerUrl, PasswordsAreLeftOutOfMessagesAndDatabasesAreSwapped) {
  EXPECT_EQ(RedactedUrl("postgresql://ana:s3cr%40t@db.local:5432/erp?sslmode=require"),
            "postgresql://ana:********@db.local:5432/erp?sslmode=require");
  EXPECT_EQ(RedactedUrl("postgres:///erp?host=/tmp/x&password=abc&user=u"),
            "postgres:///erp?host=/tmp/x&password=********&user=u");
  EXPECT_EQ(RedactedUrl("/srv/demo.db"), "/srv/demo.db");
  EXPECT_EQ(UrlWithDatabase("postgresql:///vorna?host=/tmp/x&user=vorna", "t_1"),
            "postgresql:///t_1?host=/tmp/x&user=vorna");
  EXPECT_EQ(UrlWithDatabase("postgresql://u@h:5/erp", "t_1"), "postgresql://u@h:5/t_1");
  EXPECT_EQ(UrlWithDatabase("postgresql://u@h?x=1", "t_1"), "postgresql://u@h/t_1?x=1");
  EXPECT_TRUE(IsServerUrl("postgres://h/d"));
  EXPECT_FALSE(IsServerUrl("postgresql.db"));
}

}  // namespace
}  // namespace vorna::hostdb::test
