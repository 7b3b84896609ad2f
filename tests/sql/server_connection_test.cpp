// The PostgreSQL connection against a real server: value types, '' as NULL, the mapping of
// server errors to Oracle's, statement-level rollback, temporary tables per session,
// prepared statements kept per connection, and a lost connection.
#include <gtest/gtest.h>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite_handle.h"
#include "tests/sql/server_database.h"

namespace vorna::sql {
namespace {

using testing::ServerDatabase;

// Runs the PostgreSQL side of the SQL layer against a live server, with a throwaway database for
// each test. SetUp creates the database, opens a Connection on it and seeds two parents plus an
// empty child table whose foreign key later tests provoke. The fixture tests then send Oracle SQL
// through conn_, while db_ sends plain server SQL over separate sessions to plant functions or cut
// connections. The ServerOpen tests at the end skip the fixture because opening the connection is
// itself what they check.
class ServerConnection : public ::testing::Test {
 protected:
  void SetUp() override {
    // The macro returns from SetUp when no server is configured, and GoogleTest then leaves out
    // the test body, so the bodies may use conn_ without a null check.
    VORNA_NEED_SERVER();
    db_ = std::make_unique<ServerDatabase>();
    conn_ = Connection::Open(db_->url());
    conn_->ExecuteScript(
        "CREATE TABLE VORNA.PAI (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(10) NOT NULL);\n"
        "CREATE TABLE VORNA.FILHO (ID NUMBER(10), PAI NUMBER(10), VALOR NUMBER(12,2), "
        "DATA DATE, FOTO BLOB, CONSTRAINT FK_FILHO_PAI FOREIGN KEY (PAI) "
        "REFERENCES VORNA.PAI (ID));\n"
        "INSERT INTO VORNA.PAI VALUES (1, 'um');\n"
        "INSERT INTO VORNA.PAI VALUES (2, 'dois');\n");
  }

  // Reads the first column of the first row, so it serves for any query giving one integer. It
  // checks with EXPECT_TRUE because the ASSERT macros need a function returning void.
  std::int64_t Count(const std::string& sql) {
    auto st = conn_->Prepare(sql);
    EXPECT_TRUE(st->Step());
    return st->Value(0).AsInt64();
  }

  // Declared before conn_ so that it is destroyed after it: the fixture lets go of its connection
  // first, and only then is the database dropped.
  std::unique_ptr<ServerDatabase> db_;
  std::shared_ptr<Connection> conn_;
};

TEST_F(ServerConnection, ValuesComeBackInTheirFieldTypes) {
  EXPECT_EQ(conn_->backend(), Backend::Postgres);
  // There is no SQLite handle behind a server connection, and callers of SqliteHandle must expect
  // null here.
  EXPECT_EQ(SqliteHandle(*conn_), nullptr);
  auto ins = conn_->Prepare("INSERT INTO VORNA.FILHO VALUES (:ID, 1, :V, :D, :F)");
  // Nine billion fits NUMBER(10) but not 32 bits, so a narrowing anywhere on the way in or out
  // would change it.
  ins->Bind("ID", core::Variant(std::int64_t{9000000000}));
  ins->Bind("V", core::Variant(12.5));
  ins->Bind("D", core::Variant(core::DateTime::ParseIso("2024-03-05 10:30:00")));
  // The leading zero byte would cut the value short if it were handled as a C string, and 255 is
  // not valid text.
  ins->Bind("F", core::Variant(core::Bytes{0, 1, 255}));
  EXPECT_EQ(ins->Execute(), 1);

  auto st = conn_->Prepare(
      "SELECT F.ID, F.VALOR, F.DATA, F.FOTO, P.NOME, F.VALOR / 4 FROM VORNA.FILHO F, VORNA.PAI P "
      "WHERE P.ID = F.PAI");
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Value(0).Type(), core::VarType::Int64);
  EXPECT_EQ(st->Value(0).AsInt64(), 9000000000);
  EXPECT_EQ(st->Value(1).Type(), core::VarType::Double);
  EXPECT_DOUBLE_EQ(st->Value(1).AsFloat(), 12.5);
  EXPECT_EQ(st->Value(2).AsDateTime().ToIso(), "2024-03-05 10:30:00");
  EXPECT_EQ(st->Value(3).AsBytes(), (core::Bytes{0, 1, 255}));
  EXPECT_EQ(st->Value(4).AsString(), "um");
  EXPECT_DOUBLE_EQ(st->Value(5).AsFloat(), 3.125);
  EXPECT_FALSE(st->Step());
}

TEST_F(ServerConnection, EmptyStringIsNull) {
  // The column is a numeric foreign key. The insert succeeds because the empty string arrives as
  // NULL, and a NULL reference is not checked against the parent table.
  conn_->Execute("INSERT INTO VORNA.FILHO (ID, PAI) VALUES (1, :P)",
                 {{"P", core::Variant(std::string())}});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.FILHO WHERE PAI IS NULL"), 1);
  // '' as a literal too, and a NOT NULL column refuses it as Oracle does.
  try {
    conn_->Execute("INSERT INTO VORNA.PAI VALUES (3, '')");
    FAIL() << "'' was stored in a NOT NULL column";
  } catch (const OracleError& e) {
    EXPECT_EQ(std::string(e.what()),
              "ORA-01400: cannot insert NULL into (\"VORNA\".\"PAI\".\"NOME\")");
  }
}

TEST_F(ServerConnection, ServerErrorsSpeakOracle) {
  struct Case {
    const char* sql;
    const char* message;
  } cases[] = {
      {"INSERT INTO VORNA.PAI VALUES (1, 'de novo')", "ORA-00001: unique constraint (VORNA."},
      {"UPDATE VORNA.PAI SET NOME = NULL WHERE ID = 1",
       "ORA-01407: cannot update (\"VORNA\".\"PAI\".\"NOME\") to NULL"},
      {"INSERT INTO VORNA.FILHO (ID, PAI) VALUES (1, 99)",
       "ORA-02291: integrity constraint (VORNA.FK_FILHO_PAI) violated - parent key not found"},
      {"INSERT INTO VORNA.PAI VALUES (5, 'nome comprido demais')",
       "ORA-12899: value too large for column \"VORNA\".\"PAI\".\"NOME\" (actual: 20, maximum: "
       "10)"},
      {"SELECT 1 / 0 FROM DUAL", "ORA-01476: divisor is equal to zero"},
      {"SELECT TO_NUMBER('x') FROM DUAL", "ORA-01722: invalid number"},
      {"SELECT (SELECT ID FROM VORNA.PAI) FROM DUAL",
       "ORA-01427: single-row subquery returns more than one row"},
      {"SELECT * FROM VORNA.NADA", "ORA-00942: table or view does not exist"},
  };
  // The statements run one after another on the same connection, so each case also needs the
  // previous error to have left it usable.
  for (const auto& c : cases) {
    try {
      conn_->Execute(c.sql);
      ADD_FAILURE() << "no error for " << c.sql;
    } catch (const OracleError& e) {
      // rfind with position 0 matches only at the start, making this a prefix test. The ORA-00001
      // entry relies on it, since its text stops before the constraint's name.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.sql << "\n" << e.what();
    }
  }
  // The FILHO insert in the table above failed, so a child of parent 1 has to be added before the
  // delete can be refused.
  conn_->Execute("INSERT INTO VORNA.FILHO (ID, PAI) VALUES (1, 1)");
  try {
    conn_->Execute("DELETE FROM VORNA.PAI WHERE ID = 1");
    ADD_FAILURE() << "a referenced parent was deleted";
  } catch (const OracleError& e) {
    EXPECT_EQ(std::string(e.what()),
              "ORA-02292: integrity constraint (VORNA.FK_FILHO_PAI) violated - child record found");
  }
}

TEST_F(ServerConnection, AFailingStatementUndoesOnlyItself) {
  // PostgreSQL by itself refuses further commands in a transaction once one has failed. The insert
  // of row 4 after two errors therefore shows that each failure was confined to its own statement.
  conn_->Begin();
  conn_->Execute("INSERT INTO VORNA.PAI VALUES (3, 'tres')");
  EXPECT_THROW(conn_->Execute("INSERT INTO VORNA.PAI VALUES (3, 'outra vez')"), OracleError);
  EXPECT_THROW(conn_->Execute("SELECT 1 / 0 FROM DUAL"), OracleError);
  conn_->Execute("INSERT INTO VORNA.PAI VALUES (4, 'quatro')");
  EXPECT_TRUE(conn_->InTransaction());
  conn_->Commit();
  // Rows 1 and 2 from SetUp plus 3 and 4; both inserts around the failures were committed.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.PAI"), 4);

  conn_->Begin();
  conn_->Execute("DELETE FROM VORNA.PAI WHERE ID > 2");
  conn_->Rollback();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.PAI"), 4);
  // A failing block leaves nothing of its work behind.
  EXPECT_THROW(conn_->Execute("BEGIN DELETE FROM VORNA.PAI WHERE ID = 4; "
                              "INSERT INTO VORNA.PAI VALUES (1, 'x'); END;"),
               OracleError);
  // The block deleted row 4 before hitting the duplicate key 1, so a count of 3 would mean the
  // delete had survived.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.PAI"), 4);
}

TEST_F(ServerConnection, TemporaryTablesArePerSession) {
  conn_->Execute("CREATE GLOBAL TEMPORARY TABLE VORNA.TMP (ID NUMBER) ON COMMIT PRESERVE ROWS");
  conn_->Execute("INSERT INTO VORNA.TMP VALUES (1)");
  // A second session on the same database finds the table's definition but none of the first
  // session's rows.
  auto other = Connection::Open(db_->url());
  auto st = other->Prepare("SELECT COUNT(*) FROM VORNA.TMP");
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Value(0).AsInt64(), 0);
  other->Execute("INSERT INTO VORNA.TMP VALUES (2)");
  other->Execute("INSERT INTO VORNA.TMP VALUES (3)");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.TMP"), 1);
}

TEST_F(ServerConnection, PreparedStatementsAreKeptAndAQueryMayBeInterrupted) {
  // pg_prepared_statements lists only the statements of the session that reads it. The function is
  // created through db_, but it has to be called through conn_ to count that connection's
  // statements.
  db_->Exec(
      "CREATE FUNCTION public.\"PREPARADOS\"() RETURNS bigint LANGUAGE sql AS "
      "$$ SELECT count(*) FROM pg_prepared_statements $$");
  // The later reading uses this same text, so the measuring query does not add to the difference.
  const std::int64_t before = Count("SELECT PREPARADOS FROM DUAL");
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.PAI WHERE ID > " + std::to_string(i % 2)),
              i % 2 ? 1 : 2);
  // Two texts, prepared once each on the server.
  EXPECT_EQ(Count("SELECT PREPARADOS FROM DUAL") - before, 2);

  // Another statement runs while a query still has rows to give.
  for (int i = 3; i < 50; ++i)
    conn_->Execute("INSERT INTO VORNA.PAI VALUES (:I, 'n')", {{"I", core::Variant(i)}});
  // The table now holds ids 1 to 49: two from SetUp and 47 from the loop.
  auto q = conn_->Prepare("SELECT ID FROM VORNA.PAI ORDER BY ID");
  std::int64_t seen = 0;
  while (q->Step()) {
    ++seen;
    // Runs on the connection that q is still reading from. Row 1 has already been returned, and
    // the remaining 44 must still arrive.
    if (seen == 5) conn_->Execute("UPDATE VORNA.PAI SET NOME = 'x' WHERE ID = 1");
  }
  EXPECT_EQ(seen, 49);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.PAI WHERE NOME = 'x'"), 1);
}

TEST_F(ServerConnection, ALostConnectionIsAnOracleError) {
  // Proves that the connection works before it is cut, so the errors below come from the cut.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VORNA.PAI"), 2);
  // Exec opens its own session on this same database, and the pg_backend_pid condition keeps it
  // from ending itself.
  db_->Exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" +
            db_->name() + "' AND pid <> pg_backend_pid()");
  // The second pass checks that a connection already known to be lost reports the same code again.
  for (int i = 0; i < 2; ++i) {
    try {
      Count("SELECT COUNT(*) FROM VORNA.PAI");
      ADD_FAILURE() << "a dead connection answered";
    } catch (const OracleError& e) {
      EXPECT_EQ(e.code(), 3113) << e.what();
    }
  }
}

TEST(ServerOpen, BuiltinsAreReinstalledWhenOutdated) {
  VORNA_NEED_SERVER();
  ServerDatabase db;
  // Opening is enough to install the builtins; the returned connection is not needed, as the
  // version is read over a separate session.
  Connection::Open(db.url());
  const std::string version = db.Scalar("SELECT vorna_ora.builtins_version()");
  ASSERT_FALSE(version.empty());
  // Makes the version differ and also removes a function, so that restoring the version text alone
  // would not satisfy the UPPER query below.
  db.Exec(
      "CREATE OR REPLACE FUNCTION vorna_ora.builtins_version() RETURNS text LANGUAGE sql "
      "AS $$ SELECT 'velha' $$; DROP FUNCTION vorna_ora.ora_upper(text)");
  auto conn = Connection::Open(db.url());
  EXPECT_EQ(db.Scalar("SELECT vorna_ora.builtins_version()"), version);
  auto st = conn->Prepare("SELECT UPPER(DUMMY) FROM DUAL");
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Value(0).AsString(), "X");
  // The password of a URL never shows.
  EXPECT_EQ(Connection::Open(db.url() + "&password=segredo")->Path().find("segredo"),
            std::string::npos);
}

TEST(ServerOpen, AnUnreachableServerIsAnOracleError) {
  try {
    // libpq takes a host starting with a slash as a socket directory, so this fails locally
    // without waiting on a network.
    Connection::Open("postgresql:///nada?host=/nonexistent&user=ninguem&password=segredo");
    FAIL() << "opened a server that does not exist";
  } catch (const OracleError& e) {
    EXPECT_EQ(e.code(), 12154);
    EXPECT_EQ(std::string(e.what()).find("segredo"), std::string::npos);
  }
}

}  // namespace
}  // namespace vorna::sql
