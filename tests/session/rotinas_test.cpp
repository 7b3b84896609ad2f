// The shared query routines and the data module's database half on the demo database.
#include <gtest/gtest.h>

#include "module/session/rotinas.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "tests/session/demo_fixture.h"

namespace vorna::module {
namespace {

using core::Variant;
using testing_support::DemoFixture;

// Runs the shared query functions and the data module against the demo database that DemoFixture
// supplies. The functions take no connection argument: they work through dm_->Database1, so
// clearing its handle is how a test produces a database error. RotinasTest stays on the host's
// connection conn_ and changes rows or the clock there to set up its cases. DataModuleTest also
// covers the other route, where the handle is cleared, the parameter list is filled and the next
// query opens a connection. The session company is shared state, so SetEmpresa has to come before
// the calls that depend on it.
class RotinasTest : public DemoFixture {};

TEST_F(RotinasTest, NomeDaEmpresa) {
  EXPECT_EQ(NomeDaEmpresa(1), "FRIGORíFICO VALE DO TAQUARI LTDA");  // only a-z go up
  EXPECT_EQ(NomeDaEmpresa(2), "DISTRIBUIDORA DE CARNES SERRA AZUL LTDA");
  EXPECT_EQ(NomeDaEmpresa(99), "");
  // No round trip for "all companies": it works with no database at all.
  dm_->Database1->SetHandle(nullptr);
  EXPECT_EQ(NomeDaEmpresa(0), "<Todas>");
  EXPECT_EQ(NomeDaEmpresa(-5), "<Todas>");
  // Company 1 was found above, so this error can only come from the cleared handle, not from the
  // key.
  EXPECT_THROW(NomeDaEmpresa(1), db::EDatabaseError);
}

TEST_F(RotinasTest, LogotipoEmpresaNeverThrows) {
  dm_->SetEmpresa(1);
  // There is no company argument: the function reads the logo of the session company, so each case
  // calls SetEmpresa first.
  auto logo = LogotipoEmpresa();
  ASSERT_TRUE(logo.has_value());
  EXPECT_FALSE(logo->isNull());
  EXPECT_GT(logo->width(), 0);

  dm_->SetEmpresa(2);  // no logo
  EXPECT_FALSE(LogotipoEmpresa().has_value());
  dm_->SetEmpresa(77);  // no such company
  EXPECT_FALSE(LogotipoEmpresa().has_value());

  // The column is no longer null but its bytes are not an image. The result must be an empty
  // optional, not an optional holding a null image.
  conn_->Execute("UPDATE VORNA_FIS.EMPRESA SET LOGOTIPO = :b WHERE CODIGO_EMPRESA = 2",
                 {{"b", Variant(core::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'})}});
  dm_->SetEmpresa(2);
  EXPECT_FALSE(LogotipoEmpresa().has_value());

  dm_->Database1->SetHandle(nullptr);  // database error
  EXPECT_FALSE(LogotipoEmpresa().has_value());
}

TEST_F(RotinasTest, BuscaValorBindsTheKey) {
  // Arguments are table, wanted column, key column, extra condition and key value. An empty
  // condition leaves the key as the only filter, and a floating-point 2.0 matches the numeric key
  // 2.
  EXPECT_EQ(BuscaValor("VORNA_FIS.Empresa", "Razao_Social", "Codigo_Empresa", "", Variant(2.0))
                .AsString(),
            "DISTRIBUIDORA DE CARNES SERRA AZUL LTDA");
  // A text key that reads as a number finds the same kind of row as a numeric one.
  EXPECT_EQ(BuscaValor("VORNA_FIS.Empresa", "Razao_Social", "Codigo_Empresa", "", Variant("3"))
                .AsString(),
            "SELMURO INDÚSTRIA DE ALIMENTOS LTDA");
  // The extra condition is combined with the key, so both must hold. Company 2 is in SC, which
  // gives a value here and Null for 'RS' below.
  EXPECT_EQ(
      BuscaValor("VORNA_FIS.Empresa", "UF", "Codigo_Empresa", "UF = 'SC'", Variant(2)).AsString(),
      "SC");
  EXPECT_TRUE(
      BuscaValor("VORNA_FIS.Empresa", "UF", "Codigo_Empresa", "UF = 'RS'", Variant(2)).IsNull());
  EXPECT_TRUE(BuscaValor("VORNA_FIS.Empresa", "UF", "Codigo_Empresa", "", Variant(99)).IsNull());
  // A key that would change the statement if it were spliced finds nothing (the server, like
  // Oracle, refuses the text as a number).
  if (test_support::ServerBackend())
    EXPECT_THROW(BuscaValor("VORNA_FIS.Empresa", "UF", "Codigo_Empresa", "", Variant("1 OR 1=1")),
                 sql::OracleError);
  else
    EXPECT_TRUE(
        BuscaValor("VORNA_FIS.Empresa", "UF", "Codigo_Empresa", "", Variant("1 OR 1=1")).IsNull());
  // A missing row gives Null, but a missing table is an error.
  EXPECT_THROW(BuscaValor("VORNA_FIS.NADA", "UF", "Codigo_Empresa", "", Variant(1)),
               sql::OracleError);
}

TEST_F(RotinasTest, ValorConfiguracao) {
  // The setting's name is matched without regard to case, as the lower-case spelling here shows.
  EXPECT_EQ(ValorConfiguracao("calculo_faturamento").AsString(), "METODO_B");
  EXPECT_EQ(ValorConfiguracao("ENTRADA_DEVOLUCAO").AsString(), "BO");
  EXPECT_THROW(ValorConfiguracao("NAO_EXISTE"), sql::OracleError);
  // Without any row a known setting reads as Null, while an unknown name throws. This comes last
  // because the checks above need the row.
  conn_->Execute("DELETE VORNA.CONFIG_VORNA");
  EXPECT_TRUE(ValorConfiguracao("ENTRADA_DEVOLUCAO").IsNull());
}

TEST_F(RotinasTest, EmpresaAtualRamoAtividadeAndTheServerClock) {
  dm_->SetEmpresa(3);
  const Variant e = EmpresaAtual();
  // The type is checked apart from the value, because AsInteger could also succeed on a variant of
  // another type.
  EXPECT_EQ(e.Type(), core::VarType::Int32);
  EXPECT_EQ(e.AsInteger(), 3);
  EXPECT_EQ(RamoAtividadeEmpresa(1), "FRIG");
  EXPECT_EQ(RamoAtividadeEmpresa(99), "");

  // Moves only the connection's clock by three hours, which is 3 / 24 = 0.125 days, so that server
  // time and local time can be told apart.
  conn_->SetSysdateOffsetSeconds(3 * 3600);
  const double server = DataHoraServidor().Value();
  const double expected = conn_->Sysdate().Value();
  // Dates count in days, so 5.0 / 86400 allows five seconds between the two clock readings.
  EXPECT_NEAR(server, expected, 5.0 / 86400);
  // The shift of 0.125 days must show. A limit of 0.12 leaves about seven minutes of slack and
  // still fails if the local clock was used.
  EXPECT_GT(server - core::Clock::Now().Value(), 0.12);

  dm_->Database1->SetHandle(nullptr);
  EXPECT_THROW(EmpresaAtual(), db::EDatabaseError);
  EXPECT_THROW(dm_->SetEmpresa(1), db::EDatabaseError);
}

TEST_F(RotinasTest, RegistroAlterado) {
  EXPECT_FALSE(RegistroAlterado(nullptr));
  db::Query q;
  q.SetDatabaseName("data_base");
  q.SetCachedUpdates(true);
  // LOGOTIPO is selected for the blob case below, which follows a different rule from the text
  // field.
  q.SQL().Add("select CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO from VORNA_FIS.EMPRESA order by 1");
  EXPECT_FALSE(RegistroAlterado(&q));  // closed
  q.Open();
  EXPECT_FALSE(RegistroAlterado(&q));  // browse

  q.Edit();
  EXPECT_FALSE(RegistroAlterado(&q));
  // Writing back an equal text is not a change: for this field the values are compared, not the
  // fact of writing.
  q.FieldByName("RAZAO_SOCIAL").SetAsString(q.FieldByName("RAZAO_SOCIAL").AsString());
  EXPECT_FALSE(RegistroAlterado(&q));  // same text
  q.FieldByName("RAZAO_SOCIAL").SetAsString("Outra");
  EXPECT_TRUE(RegistroAlterado(&q));
  // Cancel drops the edit, so the next case starts from an unmodified record.
  q.Cancel();

  q.Edit();
  q.FieldByName("LOGOTIPO").SetAsBytes(q.FieldByName("LOGOTIPO").AsBytes());
  EXPECT_TRUE(RegistroAlterado(&q));  // a written blob counts, even unchanged
  q.Cancel();

  q.Insert();
  // A new record counts as altered only once a field has been given a value.
  EXPECT_FALSE(RegistroAlterado(&q));
  q.FieldByName("CODIGO_EMPRESA").SetAsInteger(9);
  EXPECT_TRUE(RegistroAlterado(&q));
  q.Cancel();

  db::Query empty;
  empty.SetDatabaseName("Data_Base");
  // The condition is never true, so the query is open but has no current record.
  empty.SQL().Add("select CODIGO_EMPRESA from VORNA_FIS.EMPRESA where 1 = 0");
  empty.Open();
  EXPECT_FALSE(RegistroAlterado(&empty));
}

// ----- the data module's own connection

class DataModuleTest : public DemoFixture {
 protected:
  // Detaches from the host's connection and points the parameter list at the demo file.
  void UseOwnConnection(const std::string& extra) {
    // With no handle adopted, the next query has to open a connection from the parameter list.
    dm_->Database1->SetHandle(nullptr);
    // SetText replaces the whole list, so nothing from an earlier call is left over. The extra
    // text becomes the second line.
    dm_->Database1->Params().SetText("SERVER NAME=" + testing_support::DemoDbPath() + "\r\n" +
                                     extra);
    ::setenv("VORNA_ROLE_PASSWORD_FILE", testing_support::DemoPasswordFile().c_str(), 1);
  }

  std::map<std::string, Variant>& OwnSession() { return dm_->Database1->Handle()->SessionState(); }
};

TEST_F(DataModuleTest, DefaultsOfDatabase1) {
  db::Database* d = dm_->Database1;
  EXPECT_EQ(d->DatabaseName(), "Data_Base");
  EXPECT_EQ(d->DriverName(), "ORACLE");
  EXPECT_FALSE(d->LoginPrompt());
  EXPECT_EQ(d->GetSession(), &db::Session::Default());
  EXPECT_THROW(TDataModule_Library second, db::EDatabaseError);  // one "Data_Base" per session
}

TEST_F(DataModuleTest, OwnConnectionSetsRoleLanguageAndCompany) {
  // linha is the extra parameter line and empresa the company expected after connecting. A missing
  // or non-numeric value falls back to 1, and "2,0" is read as 2.
  struct Case {
    const char* linha;
    int empresa;
  } cases[] = {
      {"DEFAULT COMPANY=12", 12}, {"default company=abc", 1}, {"", 1}, {"DEFAULT COMPANY=2,0", 2}};
  for (const auto& c : cases) {
    UseOwnConnection(c.linha);
    // This query is what opens the connection, so the checks of its state have to come after it.
    EXPECT_EQ(EmpresaAtual().AsInteger(), c.empresa) << c.linha;
    ASSERT_TRUE(dm_->Database1->Connected());
    EXPECT_FALSE(dm_->Database1->Adopted());
    if (test_support::ServerBackend()) continue;  // there the values are server settings
    EXPECT_EQ(OwnSession()["ROLE"].AsString(), "VORNA_USER");
    EXPECT_EQ(OwnSession()["NLS_DATE_FORMAT"].AsString(), "DD/MM/YYYY");
  }
}

TEST_F(DataModuleTest, AdoptionRunsNoneOfTheConnectStatements) {
  // The host's connection keeps the host's company; nothing was enabled on it.
  conn_->Execute("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(2); END;");
  // The handle is cleared and then given back, so adoption happens while the parameters ask for
  // company 12. The company staying 2 shows that they were not applied.
  dm_->Database1->SetHandle(nullptr);
  dm_->Database1->Params().SetText("DEFAULT COMPANY=12");
  dm_->Database1->SetHandle(conn_.get());
  EXPECT_EQ(EmpresaAtual().AsInteger(), 2);
  // count is used because operator[] would insert the key it is asked about.
  EXPECT_EQ(conn_->SessionState().count("ROLE"), 0u);
  EXPECT_EQ(conn_->SessionState().count("NLS_DATE_FORMAT"), 0u);
}

TEST_F(DataModuleTest, AWrongPasswordStopsTheConnectionAndIsNeverShown) {
  // The helper sets the password file variable. It is removed again below so that the password
  // comes from VORNA_ROLE_PASSWORD.
  UseOwnConnection("DEFAULT COMPANY=12");
  ::unsetenv("VORNA_ROLE_PASSWORD_FILE");
  ::setenv("VORNA_ROLE_PASSWORD", "WRONGPASSWORD1234567890ABCDE", 1);
  try {
    EmpresaAtual();
    FAIL() << "connected with a wrong role password";
  } catch (const sql::OracleError& e) {
    EXPECT_EQ(e.code(), 1979);
    EXPECT_EQ(std::string(e.what()).find("WRONGPASSWORD"), std::string::npos) << e.what();
  }
  // The failed attempt must not leave a connection open without its role. It also makes the next
  // query try to connect again.
  EXPECT_FALSE(dm_->Database1->Connected());

  ::unsetenv("VORNA_ROLE_PASSWORD");
  try {
    EmpresaAtual();
    FAIL() << "connected without a role password";
  } catch (const core::Exception& e) {
    // The message has to name the variable, so that whoever runs the program knows which setting
    // is absent.
    EXPECT_NE(std::string(e.what()).find("VORNA_ROLE_PASSWORD"), std::string::npos) << e.what();
  }
  ::setenv("VORNA_ROLE_PASSWORD", "X' OR '1", 1);  // refused before it reaches a statement
  EXPECT_THROW(EmpresaAtual(), core::Exception);
  EXPECT_FALSE(dm_->Database1->Connected());
}

TEST_F(DataModuleTest, SetEmpresaChangesTheSessionCompany) {
  dm_->SetEmpresa(12);
  EXPECT_EQ(EmpresaAtual().AsInteger(), 12);
  if (test_support::ServerBackend()) return;  // there the company is a server setting
  // The company is kept in the session state of the host's connection, because this test never
  // detached from it.
  EXPECT_EQ(conn_->SessionState()["EMPRESA"].AsInteger(), 12);
}

}  // namespace
}  // namespace vorna::module
