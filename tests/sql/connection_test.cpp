// Connection and statement behaviour that the .test files cannot express: binding, field
// types, value conversion, routines, the role handler, the translation cache.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdio>

#include "platform/sql/connection.h"
#include "platform/sql/run/sqlite/sqlite_connection.h"
#include "platform/sql/sqlite_handle.h"

namespace vorna::sql {
namespace {

using core::DateTime;
using core::Variant;

// Runs Oracle-style SQL through Connection and checks what comes back: column names and types,
// converted values, bindings, errors and cached translations. Most tests use the in-memory
// database that SetUp opens anew with one table, and go from Prepare through Bind and Step to
// Value. Where a test needs PL/SQL functions it registers C++ callbacks under their Oracle names
// before the statement that calls them. The OpenTest cases use files instead, because they check
// what survives closing and reopening.
class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = Connection::Open(":memory:");
    c->Execute(
        "CREATE TABLE VORNA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA NUMBER(10) PRIMARY KEY, "
        "VALOR NUMBER(12,2), DATA_EMISSAO DATE, SITUACAO VARCHAR2(1), LOGO BLOB)");
  }
  // Registers a routine that does nothing but count its calls, so a test can tell how often a
  // block really ran.
  void TestRoutineCounter() {
    c->RegisterRoutine(
        {"TEST.CONTA", StorageType::Unknown, 0, 0, [this](Connection&, std::span<const Variant>) {
           ++calls;
           return Variant::Null();
         }});
  }
  std::shared_ptr<Connection> c;
  int calls = 0;
};

TEST_F(ConnectionTest, SchemaQualifiedTableRoundTripsTypedValues) {
  c->Execute(
      "INSERT INTO VORNA_MAT.NOTA_SAIDA VALUES (:a, :b, :c, 'I', NULL)",
      {{"a", Variant(1.0)}, {"b", Variant(10.5)}, {"c", Variant(DateTime::FromDate(2024, 3, 5))}});
  // Mixes a star, an expression with an alias, a quoted alias and a plain alias, so each way of
  // naming a column is covered by one statement.
  auto st = c->Prepare(
      "SELECT NOTA_SAIDA.*, VALOR * 2 DOBRO, SYSDATE \"Data\", count(*) over_x "
      "FROM VORNA_MAT.NOTA_SAIDA WHERE VORNA_MAT.NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :a "
      "GROUP BY SEQUENCIAL_NOTA_SAIDA, VALOR, DATA_EMISSAO, SITUACAO, LOGO");
  // A quoted alias keeps its case, as in Data, while over_x becomes OVER_X. NUMBER(10) counts as
  // Integer, but NUMBER(12,2) and calculations on it are Float.
  std::vector<std::pair<std::string, StorageType>> expected = {
      {"SEQUENCIAL_NOTA_SAIDA", StorageType::Integer},
      {"VALOR", StorageType::Float},
      {"DATA_EMISSAO", StorageType::DateTime},
      {"SITUACAO", StorageType::String},
      {"LOGO", StorageType::Blob},
      {"DOBRO", StorageType::Float},
      {"Data", StorageType::DateTime},
      {"OVER_X", StorageType::Integer}};
  // The columns are described before any row is fetched, so their types do not depend on the data.
  ASSERT_EQ(st->Columns().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(st->Columns()[i].name, expected[i].first);
    EXPECT_EQ(st->Columns()[i].type, expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(st->ParamNames(), std::vector<std::string>{"A"});
  // The name may be given with its colon and in any case.
  st->Bind(":A", Variant(1.0), StorageType::Float);
  ASSERT_TRUE(st->Step());
  // The key was inserted as 1.0, but the column's declared type decides what is returned.
  EXPECT_EQ(st->Value(0).Type(), core::VarType::Int64);
  EXPECT_EQ(st->Value(0).AsInt64(), 1);
  EXPECT_EQ(st->Value(1).AsFloat(), 10.5);
  EXPECT_EQ(st->Value(2).AsDateTime(), DateTime::FromDate(2024, 3, 5));
  EXPECT_EQ(st->Value(3).AsString(), "I");
  EXPECT_TRUE(st->Value(4).IsNull());
  EXPECT_EQ(st->Value(5).AsFloat(), 21.0);
  // Only the type is checked, since the value is the current time.
  EXPECT_EQ(st->Value(6).Type(), core::VarType::Date);
  EXPECT_FALSE(st->Step());
}

TEST_F(ConnectionTest, ColumnsWithoutAliasTakeOraclesHeadings) {
  auto st = c->Prepare(
      "select count(*), nvl(situacao, 'x'), valor * 2, nota_saida.valor, \"Minusc\" , 'a b' "
      "from vorna_mat.nota_saida, (select 1 \"Minusc\" from dual) group by situacao, valor, "
      "\"Minusc\"");
  std::vector<std::string> names;
  for (const auto& col : st->Columns()) names.push_back(col.name);
  // A heading is the expression in upper case without its spaces. Quoted names and literals keep
  // their case, and a qualified column loses its table name.
  EXPECT_EQ(names, (std::vector<std::string>{"COUNT(*)", "NVL(SITUACAO,'x')", "VALOR*2", "VALOR",
                                             "Minusc", "'a b'"}));
}

TEST_F(ConnectionTest, NamedBindsAreOneParameterPerNameInTextOrder) {
  auto st = c->Prepare(
      "SELECT :NOTA_SAIDA P_NOTA_SAIDA, :data_inicial, :Nota_Saida FROM DUAL WHERE :1 IS NULL");
  // :NOTA_SAIDA and :Nota_Saida are one parameter, listed once in upper case at its first
  // position. The alias P_NOTA_SAIDA is not taken for a parameter.
  EXPECT_EQ(st->ParamNames(), (std::vector<std::string>{"NOTA_SAIDA", "DATA_INICIAL", "1"}));
  st->Bind("nota_saida", Variant(5.0), StorageType::Float);
  st->Bind("DATA_INICIAL", Variant(DateTime::FromDate(2024, 1, 2)));
  // The condition is :1 IS NULL, so the row below appears only if the empty text really arrives as
  // NULL.
  st->Bind("1", Variant(""));  // '' binds as NULL
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Columns()[0].name, "P_NOTA_SAIDA");
  // Nothing in the statement gives this column a type, so it comes from the value that was bound.
  EXPECT_EQ(st->Columns()[0].type, StorageType::Float);
  EXPECT_EQ(st->Columns()[1].name, ":DATA_INICIAL");
  EXPECT_EQ(st->Columns()[1].type, StorageType::DateTime);
  EXPECT_EQ(st->Value(0).AsFloat(), 5.0);
  EXPECT_EQ(st->Value(1).AsDateTime(), DateTime::FromDate(2024, 1, 2));
  // The third column repeats the first parameter, so the single Bind filled both places.
  EXPECT_EQ(st->Value(2).AsFloat(), 5.0);

  // Reset keeps the bindings; rebinding changes the next run.
  st->Reset();
  // Only one parameter is bound again. The step would fail if Reset had dropped the others.
  st->Bind("NOTA_SAIDA", Variant(6.0), StorageType::Float);
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Value(2).AsFloat(), 6.0);

  EXPECT_THROW(st->Bind("NAO_EXISTE", Variant(1.0)), OracleError);
  // After this no parameter has a value, and that is not the same as being bound to NULL: the step
  // must fail with error 1008.
  st->ClearBindings();
  st->Reset();
  try {
    st->Step();
    FAIL() << "unbound parameters must fail";
  } catch (const OracleError& e) {
    EXPECT_EQ(e.code(), 1008);
  }
}

TEST_F(ConnectionTest, ExecuteReturnsAffectedRowsAndTransactionsRollBack) {
  EXPECT_EQ(c->Execute("INSERT INTO VORNA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA) VALUES (1)"), 1);
  // The table holds one row at this point, so the SELECT supplies one new row with key 2.
  EXPECT_EQ(c->Execute("INSERT INTO VORNA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA) "
                       "SELECT SEQUENCIAL_NOTA_SAIDA + 1 FROM VORNA_MAT.NOTA_SAIDA"),
            1);
  c->Begin();
  EXPECT_TRUE(c->InTransaction());
  EXPECT_EQ(c->Execute("UPDATE VORNA_MAT.NOTA_SAIDA SET SITUACAO = 'C'"), 2);
  // Oracle allows DELETE without FROM, so this form has to be accepted.
  EXPECT_EQ(c->Execute("DELETE VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :k",
                       {{"k", Variant(2.0)}}),
            1);
  c->Rollback();
  EXPECT_FALSE(c->InTransaction());
  auto st = c->Prepare("SELECT COUNT(*), MAX(SITUACAO) FROM VORNA_MAT.NOTA_SAIDA");
  ASSERT_TRUE(st->Step());
  // Both the update and the delete are undone: two rows again, and MAX finds no value because
  // SITUACAO is null in each.
  EXPECT_EQ(st->Value(0).AsInt64(), 2);
  EXPECT_TRUE(st->Value(1).IsNull());
}

TEST_F(ConnectionTest, ScriptRunsStatementsAndBlocks) {
  // The routine has to be known before the script runs, because the block calls it.
  TestRoutineCounter();
  // The script holds the hard cases for splitting: a semicolon inside a literal, a block with
  // semicolons of its own that ends at the slash line, and a statement ended by a slash alone.
  c->ExecuteScript(
      "-- demo schema\n"
      "CREATE TABLE VORNA.S (ID NUMBER(5), TXT VARCHAR2(20));\n"
      "INSERT INTO VORNA.S VALUES (1, 'a;b');\n"
      "BEGIN\n  TEST.CONTA;\n  INSERT INTO VORNA.S VALUES (2, 'c');\nEND;\n"
      "/\n"
      "INSERT INTO VORNA.S VALUES (3, 'd')\n"
      "/\n");
  // Exactly one call shows that the slash after END; did not run the block a second time.
  EXPECT_EQ(calls, 1);
  auto st = c->Prepare("SELECT SUM(ID), COUNT(*) FROM VORNA.S");
  ASSERT_TRUE(st->Step());
  // The ids 1, 2 and 3 add up to 6, so each insert ran once.
  EXPECT_EQ(st->Value(0).AsInt64(), 6);
  EXPECT_EQ(st->Value(1).AsInt64(), 3);
}

TEST_F(ConnectionTest, SetRoleGoesToTheHandlerAndNeverShowsThePassword) {
  std::string role, password;
  // Receives role and password separately and keeps them for the checks below.
  c->SetRoleHandler([&](const std::string& r, const std::string& p) {
    role = r;
    password = p;
  });
  const std::string text = "SET ROLE VORNA_USER IDENTIFIED BY Segredo1234567890ABCDEFGHIJKLM";
  auto st = c->Prepare(text);
  // Both texts can be read from the statement, so neither may contain the password, although the
  // handler still receives it in full.
  EXPECT_EQ(st->OracleText().find("Segredo"), std::string::npos);
  EXPECT_EQ(st->EngineText().find("Segredo"), std::string::npos);
  st->Execute();
  EXPECT_EQ(role, "VORNA_USER");
  EXPECT_EQ(password, "Segredo1234567890ABCDEFGHIJKLM");

  // Not cached: the same text translated again is a miss every time.
  auto* impl = dynamic_cast<SqliteConnection*>(c.get());
  ASSERT_NE(impl, nullptr);
  // Taken before the call because neither counter may move: the statement goes past the cache, so
  // its text with the password is not kept there.
  std::size_t misses = impl->cache_misses(), hits = impl->cache_hits();
  c->Execute(text);
  EXPECT_EQ(impl->cache_hits(), hits);
  EXPECT_EQ(impl->cache_misses(), misses);

  // A refusing handler's error and a syntax error carry no password.
  c->SetRoleHandler([](const std::string&, const std::string&) {
    throw OracleError::Make(1979, "missing or invalid password for role 'VORNA_USER'");
  });
  try {
    c->Execute(text);
    FAIL();
  } catch (const OracleError& e) {
    EXPECT_EQ(std::string(e.what()).find("Segredo"), std::string::npos);
  }
  try {
    // The extra word makes the statement invalid. The message must not quote the statement, since
    // that would reveal the password.
    c->Execute("SET ROLE VORNA_USER IDENTIFIED BY Segredo1 extra");
    FAIL();
  } catch (const OracleError& e) {
    EXPECT_EQ(std::string(e.what()).find("Segredo"), std::string::npos);
  }
}

TEST_F(ConnectionTest, TranslationsAreCachedByTextAndRefreshedOnSchemaChange) {
  auto* impl = dynamic_cast<SqliteConnection*>(c.get());
  ASSERT_NE(impl, nullptr);
  const std::string q = "SELECT * FROM VORNA_MAT.NOTA_SAIDA";
  std::size_t misses = impl->cache_misses();
  EXPECT_EQ(c->Prepare(q)->Columns().size(), 5u);
  EXPECT_EQ(c->Prepare(q)->Columns().size(), 5u);
  // Two prepares of the same text add a single miss, so the second one was answered from the
  // cache.
  EXPECT_EQ(impl->cache_misses(), misses + 1);
  c->Execute("DROP TABLE VORNA_MAT.NOTA_SAIDA");
  c->Execute("CREATE TABLE VORNA_MAT.NOTA_SAIDA (A NUMBER, B DATE)");
  // The text is the same as before the table was rebuilt. A translation kept from then would still
  // report five columns.
  auto st = c->Prepare(q);
  ASSERT_EQ(st->Columns().size(), 2u);
  EXPECT_EQ(st->Columns()[1].type, StorageType::DateTime);
  // A routine registered later changes what a name means.
  EXPECT_THROW(c->Prepare("SELECT VORNA.PKG.F FROM DUAL"), OracleError);
  // The same text failed a moment ago; registering the routine must be enough to make it work.
  c->RegisterRoutine({"VORNA.PKG.F", StorageType::String, 0, 0,
                      [](Connection&, std::span<const Variant>) { return Variant("ok"); }});
  auto f = c->Prepare("SELECT VORNA.PKG.F FROM DUAL");
  ASSERT_TRUE(f->Step());
  EXPECT_EQ(f->Value(0).AsString(), "ok");
  EXPECT_EQ(f->Columns()[0].type, StorageType::String);
}

TEST_F(ConnectionTest, SysdateFollowsTheOffsetAndSessionStateIsShared) {
  // Fixes the clock at midnight, so that the results can be compared exactly.
  core::Clock::Set([] { return DateTime::FromDate(2024, 6, 1); });
  c->SetSysdateOffsetSeconds(3600);
  auto st = c->Prepare("SELECT SYSDATE \"Data\", TRUNC(SYSDATE) + 1 FROM DUAL");
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Columns()[0].name, "Data");
  // Midnight plus the offset of 3600 seconds is one o'clock.
  EXPECT_EQ(st->Value(0).AsDateTime().ToIso(), "2024-06-01 01:00:00");
  // TRUNC removes the hour and + 1 adds a whole day, which gives midnight of 2 June.
  EXPECT_EQ(st->Value(1).AsDateTime().ToIso(), "2024-06-02 00:00:00");
  EXPECT_EQ(c->Sysdate().ToIso(), "2024-06-01 01:00:00");
  // The clock is shared by the whole process. Without the reset, later tests would go on seeing
  // the fixed date.
  core::Clock::Reset();

  EXPECT_EQ(c->Owner(), "");
  c->SetOwner("Default");
  EXPECT_EQ(c->Owner(), "Default");
  // SessionState returns a reference, so what is written through it is there on the next call.
  c->SessionState()["EMPRESA"] = Variant(std::int64_t{3});
  EXPECT_EQ(c->SessionState().at("EMPRESA").AsInt64(), 3);
}

TEST_F(ConnectionTest, RoutineFailureKeepsItsOracleCodeAndText) {
  c->RegisterRoutine({"VORNA.PKG_ERRO.MENSAGEM_ERRO", StorageType::String, 1, 1,
                      [](Connection&, std::span<const Variant> a) -> Variant {
                        // A null argument does reach the routine, which decides for itself to
                        // raise an error.
                        if (a[0].IsNull()) throw OracleError::Make(20100, "Sem mensagem");
                        return Variant("Traduzido: " + a[0].AsString());
                      }});
  auto st = c->Prepare("select vorna.pkg_erro.mensagem_erro(:1) mensagem from dual");
  st->Bind("1", Variant("ORA-00001: x"), StorageType::String);
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Columns()[0].name, "MENSAGEM");
  EXPECT_EQ(st->Value(0).AsString(), "Traduzido: ORA-00001: x");
  st->Reset();
  st->Bind("1", Variant::Null());
  try {
    st->Step();
    FAIL();
  } catch (const OracleError& e) {
    // The exception passes through the database engine on its way out. Its code and text must
    // arrive unchanged, not as a general engine error.
    EXPECT_EQ(e.code(), 20100);
    EXPECT_STREQ(e.what(), "ORA-20100: Sem mensagem");
  }
}

TEST(OpenTest, ViewsCallingRoutinesSurviveADifferentRegistrationOrder) {
  const std::string path = ::testing::TempDir() + "vorna_sql_view_routines.db";
  // Removes a file left by an earlier run, because the CREATE VIEW below would fail if the view
  // existed already.
  std::remove(path.c_str());
  // The two routines return different numbers, so calling the wrong one shows in the result.
  auto one = [](Connection&, std::span<const Variant>) { return Variant(1.0); };
  auto two = [](Connection&, std::span<const Variant>) { return Variant(2.0); };
  {
    auto c = Connection::Open(path);
    c->RegisterRoutine({"VORNA.PKG.UM", StorageType::Float, 0, 0, one});
    c->RegisterRoutine({"VORNA.PKG.DOIS", StorageType::Float, 0, 0, two});
    // The view calls the routine registered second. The connection is closed at the end of the
    // block, so only the file carries the view over.
    c->Execute("CREATE VIEW VORNA.V AS SELECT VORNA.PKG.DOIS X FROM DUAL");
  }
  auto c = Connection::Open(path);
  // Registered in the opposite order from before. If the stored view referred to a routine by its
  // position, it would now reach UM and return 1.0.
  c->RegisterRoutine({"VORNA.PKG.DOIS", StorageType::Float, 0, 0, two});
  c->RegisterRoutine({"VORNA.PKG.UM", StorageType::Float, 0, 0, one});
  auto st = c->Prepare("SELECT X FROM VORNA.V");
  EXPECT_EQ(st->Columns()[0].type, StorageType::Float);
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Value(0).AsFloat(), 2.0);
  std::remove(path.c_str());
}

// "abc" and ABC live side by side in the file and come back under their Oracle names after
// reopening; a table written before (plain upper-case SQLite names) reads as it always did.
TEST(OpenTest, QuotedNamesKeepTheirCaseInTheFile) {
  const std::string path = ::testing::TempDir() + "vorna_sql_quoted_names.db";
  std::remove(path.c_str());
  {
    auto c = Connection::Open(path);
    // SQLite compares column names without regard to case, so abc and ABC can only share a table
    // if the file stores them under names that differ in more than case.
    c->Execute("CREATE TABLE VORNA.Q (ID NUMBER(5), \"abc\" VARCHAR2(5), ABC NUMBER(5))");
    c->Execute("INSERT INTO VORNA.Q VALUES (1, 'low', 7)");
    // Goes straight to SQLite, past the translation, to create a table with plain names. The dot
    // is part of one quoted name, not a separator after a schema.
    ASSERT_EQ(sqlite3_exec(SqliteHandle(*c),
                           "CREATE TABLE \"VORNA.OLD\" (ID NUMBER(5), NOME VARCHAR2(9));"
                           "INSERT INTO \"VORNA.OLD\" VALUES (3, 'antigo')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  auto c = Connection::Open(path);
  auto st = c->Prepare("SELECT * FROM VORNA.Q");
  ASSERT_EQ(st->Columns().size(), 3u);
  EXPECT_EQ(st->Columns()[1].name, "abc");
  EXPECT_EQ(st->Columns()[2].name, "ABC");
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Value(1).AsString(), "low");
  EXPECT_EQ(st->Value(2).AsInteger(), 7);
  // A plain name and a quoted upper-case name must both find the columns of that table.
  auto old = c->Prepare("SELECT O.NOME, \"ID\" FROM VORNA.OLD O");
  ASSERT_TRUE(old->Step());
  EXPECT_EQ(old->Value(0).AsString(), "antigo");
  EXPECT_EQ(old->Value(1).AsInteger(), 3);
  // The column is NOME, and a quoted name has to match in case, so this one is unknown.
  EXPECT_THROW(c->Prepare("SELECT \"nome\" FROM VORNA.OLD"), OracleError);
  std::remove(path.c_str());
}

TEST(OpenTest, UnreadablePathFailsWithAnOracleError) {
  // The directory does not exist, so the file cannot be created. The failure comes out as the same
  // exception type that statements use.
  EXPECT_THROW(Connection::Open("/nonexistent-dir/x/y.db"), OracleError);
}

}  // namespace
}  // namespace vorna::sql
