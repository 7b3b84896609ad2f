// The server routines on a created database: session company and rights per connection,
// the role password, error texts, the accounting failure cycle, tax and receivable
// figures against the rows they derive from, and the server clock offset.
#include <gtest/gtest.h>

#include <cmath>

#include "database_fixture.h"
#include "host/db/packages.h"
#include "host/db/role_password.h"
#include "host/db/seed_generator.h"

namespace vorna::hostdb::test {
namespace {

using core::Variant;

// Two connections to the same database set companies 12 and 2, and each must read back its own
// value. The setting therefore belongs to the connection and not to stored data.
TEST(Packages, CompanyBelongsToEachConnection) {
  auto a = OpenShared();
  auto b = OpenShared();
  EXPECT_TRUE(Scalar(*a, "SELECT VORNA.PKG_VORNA.GET_EMPRESA FROM DUAL").IsNull());
  a->Execute("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;", {{"empresa", Variant(12.0)}});
  b->Execute("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(:empresa); END;", {{"empresa", Variant(2.0)}});
  EXPECT_EQ(Scalar(*a, "select VORNA.PKG_VORNA.Get_Empresa EMPRESA from dual").AsInt64(), 12);
  EXPECT_EQ(Scalar(*b, "select VORNA.PKG_VORNA.Get_Empresa EMPRESA from dual").AsInt64(), 2);
  // The grid-facing metadata matters too: the column takes its name from the alias, and its type
  // is Integer although the value was bound as the double 12.0.
  auto st = a->Prepare("select VORNA.PKG_VORNA.Get_Empresa EMPRESA from dual");
  ASSERT_TRUE(st->Step());
  ASSERT_EQ(st->Columns().size(), 1u);
  EXPECT_EQ(st->Columns()[0].name, "EMPRESA");
  EXPECT_EQ(st->Columns()[0].type, sql::StorageType::Integer);
}

// The query packs three flags into one number: insert in the ones, update in the tens, delete in
// the hundreds. So 111 denies all three and 100 denies only delete.
TEST(Packages, RightsFollowTheSessionUser) {
  auto c = OpenShared();
  const char* rights =
      "SELECT NVL(vorna.pkg_vorna.get_NO_INSERT,0) + NVL(vorna.pkg_vorna.get_NO_UPDATE,0) * 10 "
      "+ NVL(vorna.pkg_vorna.get_NO_DELETE,0) * 100 FROM DUAL";
  EXPECT_EQ(Scalar(*c, rights).AsInt64(), 0);  // default user: everything allowed
  c->Execute("BEGIN VORNA.PKG_VORNA.SET_USUARIO('CONSULTA'); END;");
  EXPECT_EQ(Scalar(*c, rights).AsInt64(), 111);
  c->Execute("BEGIN VORNA.PKG_VORNA.SET_USUARIO('faturamento'); END;");
  EXPECT_EQ(Scalar(*c, rights).AsInt64(), 100);
  // This user gets NULL instead of 0. The packed query would hide that, since NVL turns NULL into
  // 0, so one flag is read directly.
  c->Execute("BEGIN VORNA.PKG_VORNA.SET_USUARIO('NINGUEM'); END;");
  EXPECT_TRUE(Scalar(*c, "SELECT vorna.pkg_vorna.get_NO_INSERT FROM DUAL").IsNull());
}

TEST(Packages, RoleNeedsItsPassword) {
  auto c = OpenShared();
  const std::string password = RolePassword::ReadFile(SharedPasswordFile());
  // Asserted first because the wrong password below is built by cutting into this one.
  ASSERT_EQ(password.size(), 29u);
  try {
    // Replacing the first five characters keeps the length and the tail correct, so only a
    // comparison of the whole password can reject it.
    c->Execute("SET ROLE VORNA_USER IDENTIFIED BY WRONG" + password.substr(5));
    FAIL() << "a wrong password enabled the role";
  } catch (const sql::OracleError& e) {
    // Oracle's ORA-01979 is the error for a missing or invalid role password. The next check makes
    // sure the message does not give away the real one.
    EXPECT_EQ(e.code(), 1979);
    EXPECT_EQ(std::string(e.what()).find(password), std::string::npos);
  }
  // A refused attempt must leave no role entry in the session, not even an empty one.
  EXPECT_EQ(c->SessionState().count(kSessionRole), 0u);
  c->Execute("SET ROLE VORNA_USER IDENTIFIED BY " + password);
  EXPECT_EQ(c->SessionState()[kSessionRole].AsString(), "VORNA_USER");
  // A role with another name is refused as well, whatever password comes with it.
  EXPECT_THROW(c->Execute("SET ROLE OUTRO_PAPEL IDENTIFIED BY X"), sql::OracleError);
  // The database keeps a salted hash, never the password.
  EXPECT_EQ(Scalar(*c, "SELECT COUNT(*) FROM VORNA.SENHA_ROLE WHERE HASH = '" + password +
                           "' OR SALT = '" + password + "'")
                .AsInt64(),
            0);
}

TEST(Packages, NlsParametersAreSetForTheSession) {
  auto c = OpenShared();
  c->Execute("BEGIN VORNA.SET_NLS_PARAMETERS; END;");
  EXPECT_EQ(c->SessionState()[kSessionNlsDateFormat].AsString(), "DD/MM/YYYY");
  // Oracle's order is decimal character first, then group separator: comma for decimals, period
  // for thousands.
  EXPECT_EQ(c->SessionState()[kSessionNlsNumericCharacters].AsString(), ",.");
}

TEST(Packages, ErrorTextsComeFromTheMessageTable) {
  auto c = OpenShared();
  // The raw text is bound, so quotes and line breaks in it need no escaping. The lambda uses
  // EXPECT_TRUE because ASSERT macros return void and cannot be used in a function that returns a
  // string.
  auto translate = [&](const std::string& raw) {
    auto st = c->Prepare("select vorna.pkg_erro.mensagem_erro(:1) mensagem from dual");
    st->Bind("1", Variant(raw));
    EXPECT_TRUE(st->Step());
    return st->Value(0).AsString();
  };
  // A constraint name known to the message table selects its own text; the next case has an
  // unlisted name and falls back to a text for the error code.
  EXPECT_EQ(translate("ORA-00001: unique constraint (VORNA_MAT.PK_NOTA_SAIDA) violated"),
            "Já existe uma nota fiscal de saída com este sequencial.");
  EXPECT_NE(translate("ORA-00001: unique constraint (VORNA.OUTRA) violated").find("\n"),
            std::string::npos);  // by code, two lines
  // For this application error only the message remains: the "ORA-20005: " prefix and the
  // ORA-06512 stack line are both removed.
  EXPECT_EQ(translate("ORA-20005: Limite de crédito excedido\nORA-06512: at line 3"),
            "Limite de crédito excedido");
  // Text without an ORA code passes through unchanged, while the unknown code below yields a text
  // that mentions "suporte".
  EXPECT_EQ(translate("Extensão de arquivo não suportada!"), "Extensão de arquivo não suportada!");
  EXPECT_NE(translate("ORA-99999: something unknown").find("suporte"), std::string::npos);
}

TEST(Packages, AccountingFailureRecordsAndClearsInconsistencies) {
  auto c = OpenShared();
  // Everything runs in one transaction that is rolled back at the end, because the database is
  // shared with the other tests. The DELETE gives the counts below a known start of zero.
  c->Begin();
  c->Execute("DELETE VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO");
  // The invoice number is derived from the seed case and the invoice count, so the count must be
  // the one the database was built with.
  const std::int64_t bad = SeedGenerator::CaseInvoice(SeedCase::kFalhaContabil, kTestInvoices);
  try {
    c->Execute("BEGIN VORNA_FIS.PKG_CONTABIL.CONTABILIZA(:n); END;",
               {{"n", Variant(static_cast<double>(bad))}});
    FAIL() << "posting did not fail";
  } catch (const sql::OracleError& e) {
    EXPECT_NE(std::string(e.what()).find("CTB_ONLINE"), std::string::npos) << e.what();
  }
  // The failed posting writes no rows itself; its findings stay pending until grava_inconsistencia
  // stores them.
  EXPECT_EQ(Scalar(*c, "SELECT COUNT(*) FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(),
            0);
  c->Execute("BEGIN  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
  EXPECT_GE(Scalar(*c, "SELECT COUNT(*) FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(),
            3);
  // The three or more recorded rows carry exactly two different DATA values.
  EXPECT_EQ(Scalar(*c, "SELECT COUNT(DISTINCT DATA) FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO")
                .AsInt64(),
            2);
  // Two separate things are cleared: zera_inconsistencia drops the pending findings and the DELETE
  // removes the rows already stored.
  c->Execute(
      "BEGIN  VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
      "VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
  EXPECT_EQ(Scalar(*c, "SELECT COUNT(*) FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(),
            0);
  // Recording again after the reset finds nothing pending.
  c->Execute("BEGIN VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA; END;");
  EXPECT_EQ(Scalar(*c, "SELECT COUNT(*) FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO").AsInt64(),
            0);
  // A clean invoice posts without error.
  const std::int64_t good = SeedGenerator::CaseInvoice(SeedCase::kItens0, kTestInvoices);
  EXPECT_NO_THROW(c->Execute("BEGIN VORNA_FIS.PKG_CONTABIL.CONTABILIZA(:n); END;",
                             {{"n", Variant(static_cast<double>(good))}}));
  c->Rollback();
}

// For every invoice, columns 1 to 3 come from the tax functions and columns 4 to 7 recompute the
// same figures straight from the items, so the two sides can be compared row by row.
TEST(Packages, IcmsFiguresFollowTheItems) {
  auto c = OpenShared();
  auto st = c->Prepare(
      "SELECT N.SEQUENCIAL_NOTA_SAIDA, VORNA_FIS.BASE_ICMS(N.SEQUENCIAL_NOTA_SAIDA), "
      "VORNA_FIS.VALOR_ICMS(N.SEQUENCIAL_NOTA_SAIDA), "
      "VORNA_FIS.ALIQUOTA_ICMS(N.SEQUENCIAL_NOTA_SAIDA), "
      "(SELECT NVL(SUM(I.VALOR_TOTAL), 0) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO I "
      "  WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA AND I.ALIQUOTA_ICMS > 0), "
      "(SELECT NVL(SUM(I.VALOR_TOTAL * I.ALIQUOTA_ICMS / 100), 0) FROM "
      "VORNA_VEN.ITEM_SAIDA_PRODUTO I "
      "  WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA), "
      "(SELECT COUNT(DISTINCT I.ALIQUOTA_ICMS) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO I "
      "  WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA AND I.ALIQUOTA_ICMS > 0), "
      "(SELECT MAX(I.ALIQUOTA_ICMS) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO I "
      "  WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) "
      "FROM VORNA_MAT.NOTA_SAIDA N");
  int rows = 0;
  while (st->Step()) {
    SCOPED_TRACE("invoice " + st->Value(0).AsString());
    const double base = st->Value(1).AsFloat(), valor = st->Value(2).AsFloat();
    // The taxable base is the total of the items with a rate above zero; items at rate 0 add
    // nothing.
    EXPECT_NEAR(base, st->Value(4).AsFloat(), 0.005);
    EXPECT_NEAR(valor, st->Value(5).AsFloat(), 0.05);  // rounded per nature and rate
    // The rate is compared only when the invoice has a single positive rate. With items at 0 and
    // 18, the distinct count is 1 and the maximum is 18, so the function must return 18. With
    // several positive rates no single item rate is expected.
    if (st->Value(6).AsInt64() == 1) {
      EXPECT_DOUBLE_EQ(st->Value(3).AsFloat(), st->Value(7).AsFloat());
    }
    if (base == 0) {
      EXPECT_EQ(st->Value(3).AsFloat(), 0.0);
    }
    ++rows;
  }
  // Proves that the loop visited all 240 invoices, since an empty result would otherwise pass
  // without checking anything.
  EXPECT_EQ(rows, kTestInvoices);
  // A number that matches no invoice gives NULL, which differs from the 0 of an invoice without
  // taxed items.
  EXPECT_TRUE(Scalar(*c, "SELECT VORNA_FIS.BASE_ICMS(-1) FROM DUAL").IsNull());
}

TEST(Packages, NatureOfOperationOfTheInvoice) {
  auto c = OpenShared();
  const std::int64_t foreign =
      SeedGenerator::CaseInvoice(SeedCase::kClienteExterior, kTestInvoices);
  auto st = c->Prepare(
      "SELECT VORNA_VEN.CODIGO_NATUREZA(:s), VORNA_VEN.DESCRICAO_NATUREZA(:s) FROM DUAL");
  // One bind fills both uses of :s, so the code and the description are for the same invoice.
  st->Bind("s", Variant(static_cast<double>(foreign)));
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Value(0).AsString(), "7.101");
  EXPECT_NE(st->Value(1).AsString().find("EXPORTAÇÃO"), std::string::npos);
}

TEST(Packages, OpenAndReceivedAddUpToTheReceivable) {
  auto c = OpenShared();
  // Counts receivables whose open and received parts miss the value by more than 0.001, so a
  // single bad row makes the test fail.
  EXPECT_EQ(Scalar(*c,
                   "SELECT COUNT(*) FROM VORNA_FIN.TITULO_RECEBER T WHERE ABS(T.VALOR - "
                   "vorna_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) - "
                   "vorna_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber)) "
                   "> 0.001")
                .AsInt64(),
            0);
  // Makes sure the seeded data includes fully settled receivables, so the sum above is also tested
  // where the open part is zero.
  EXPECT_GT(Scalar(*c,
                   "SELECT COUNT(*) FROM VORNA_FIN.TITULO_RECEBER T WHERE "
                   "vorna_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) = 0")
                .AsInt64(),
            0);
  EXPECT_TRUE(
      Scalar(*c, "SELECT vorna_fin.pkg_titulo_receber.valor_aberto(-7) FROM DUAL").IsNull());
}

TEST(Packages, ServerClockOffsetIsKeptInTheDatabase) {
  auto c = OpenShared();
  // The offset is in seconds while date values count days: 10800 / 86400 = 0.125, or three hours.
  // The tolerance of 2.0 / 86400 allows two seconds between the two clock readings.
  c->Execute("BEGIN VORNA.SET_RELOGIO_SERVIDOR(10800); END;");
  auto other = OpenShared();  // a new connection picks the offset up
  const double diff = other->Sysdate().Value() - core::Clock::Now().Value();
  EXPECT_NEAR(diff, 0.125, 2.0 / 86400);
  // SYSDATE inside a query must carry the same offset as the connection's Sysdate().
  const double sysdate = Scalar(*other, "SELECT SYSDATE \"Data\" FROM DUAL").AsDateTime().Value();
  EXPECT_NEAR(sysdate - core::Clock::Now().Value(), 0.125, 2.0 / 86400);
  // The offset is stored in the shared database, so it is set back to 0 or later tests would see a
  // shifted clock. A fresh connection then confirms the reset.
  c->Execute("BEGIN VORNA.SET_RELOGIO_SERVIDOR(0); END;");
  EXPECT_NEAR(OpenShared()->Sysdate().Value(), core::Clock::Now().Value(), 2.0 / 86400);
}

}  // namespace
}  // namespace vorna::hostdb::test

namespace vorna::hostdb::test {
namespace {

TEST(Packages, LookupsLeaveNoReadOpen) {
  auto reader = OpenShared();
  auto writer = OpenShared();
  // Routines keep their prepared look-ups between calls; each call must end its read so
  // that another connection can still write.
  EXPECT_EQ(Scalar(*reader,
                   "SELECT VORNA_VEN.CODIGO_NATUREZA(1) || VORNA_FIS.BASE_ICMS(1) || "
                   "vorna_fin.pkg_titulo_receber.valor_aberto(1) X FROM DUAL")
                .IsNull(),
            false);
  // Assigning the column to itself needs write access but leaves the shared data as it was. It
  // would fail if one of the look-ups above still held its read open.
  EXPECT_NO_THROW(writer->Execute("UPDATE VORNA.CONFIG_VORNA SET NOME_SISTEMA = NOME_SISTEMA"));
  // The kept look-up must also work again, with another invoice, after the other connection has
  // written.
  EXPECT_EQ(Scalar(*reader, "SELECT VORNA_VEN.CODIGO_NATUREZA(2) FROM DUAL").IsNull(), false);
}

}  // namespace
}  // namespace vorna::hostdb::test
