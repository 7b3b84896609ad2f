// Transactions across scripts, explicit transactions and several connections on one file,
// and global temporary tables seen from two connections (what the .test files cannot show).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "platform/sql/connection.h"
#include "platform/sql/sqlite_handle.h"

namespace vorna::sql {
namespace {

using core::Variant;

// Checks on SQLite when work becomes visible and what a failure takes back. Connection a does the
// work on a file of its own, which SetUp seeds with rows 1 and 2. Count looks through a given
// connection and so includes its uncommitted changes, while CommittedCount opens a fresh
// connection and sees what has reached the file. Comparing the two tells pending work from
// committed work, and InTransaction tells who still has to end it.
class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name goes into the path, so tests of this fixture do not share a file.
    path = ::testing::TempDir() + "vorna_tx_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    // A file left by an interrupted run would make CREATE TABLE fail.
    std::filesystem::remove(path);
    a = Connection::Open(path);
    a->ExecuteScript(
        "CREATE TABLE T (N NUMBER(10) PRIMARY KEY);\n"
        "INSERT INTO T VALUES (1);\n"
        "INSERT INTO T VALUES (2);\n");
  }
  void TearDown() override {
    // The fixture's connection is let go before its file is removed.
    a.reset();
    std::filesystem::remove(path);
  }
  // Counts rows as another connection on the file sees them (committed work only).
  std::int64_t CommittedCount(const std::string& table = "T") {
    auto other = Connection::Open(path);
    auto st = other->Prepare("SELECT COUNT(*) FROM " + table);
    EXPECT_TRUE(st->Step());
    return st->Value(0).AsInt64();
  }
  std::int64_t Count(Connection& c, const std::string& table) {
    auto st = c.Prepare("SELECT COUNT(*) FROM " + table);
    EXPECT_TRUE(st->Step());
    return st->Value(0).AsInt64();
  }
  std::string path;
  std::shared_ptr<Connection> a;
};

TEST_F(TransactionTest, ScriptIsOneTransactionCommittedAtItsEnd) {
  // The script's own ROLLBACK takes back the delete, leaving nothing for the commit at its end.
  a->ExecuteScript("DELETE T;\nROLLBACK;\n");
  EXPECT_EQ(CommittedCount(), 2);
  // Only what follows COMMIT is rolled back: 3 stays and the delete of 1 is undone, giving 1, 2
  // and 3.
  a->ExecuteScript("INSERT INTO T VALUES (3);\nCOMMIT;\nDELETE T WHERE N = 1;\nROLLBACK;\n");
  EXPECT_EQ(CommittedCount(), 3);
  a->ExecuteScript("BEGIN DELETE T WHERE N = 3; END;\n/\nINSERT INTO T VALUES (4);\n");
  EXPECT_FALSE(a->InTransaction());
  EXPECT_EQ(CommittedCount(), 3);  // 1, 2, 4: committed at the end, nothing left open
}

TEST_F(TransactionTest, FailingScriptRollsBackWhatItLeftUncommitted) {
  EXPECT_THROW(a->ExecuteScript("INSERT INTO T VALUES (3);\nCOMMIT;\nINSERT INTO T VALUES (4);\n"
                                "INSERT INTO T VALUES (1);\nINSERT INTO T VALUES (5);\n"),
               OracleError);
  EXPECT_FALSE(a->InTransaction());
  // Row 3 was committed by the script. Row 4 was still pending when the duplicate 1 failed, so it
  // is undone, and the insert of 5 is not reached.
  EXPECT_EQ(Count(*a, "T"), 3);  // 1, 2, 3
  EXPECT_EQ(CommittedCount(), 3);
}

TEST_F(TransactionTest, ScriptJoinsTheCallersTransaction) {
  a->Begin();
  a->ExecuteScript("DELETE T WHERE N = 1;\n");
  EXPECT_TRUE(a->InTransaction());
  EXPECT_EQ(CommittedCount(), 2);
  // A failing statement undoes itself only; the transaction stays open.
  EXPECT_THROW(a->ExecuteScript("INSERT INTO T VALUES (3);\nINSERT INTO T VALUES (2);\n"),
               OracleError);
  EXPECT_TRUE(a->InTransaction());
  // Here the 3 inserted by the failing script survives, unlike the pending 4 in the previous test,
  // because the transaction belongs to the caller and not to the script.
  EXPECT_EQ(Count(*a, "T"), 2);  // 2, 3
  a->Rollback();
  EXPECT_EQ(Count(*a, "T"), 2);  // 1, 2
  EXPECT_EQ(CommittedCount(), 2);
}

TEST_F(TransactionTest, ExplicitTransactionOutlivesRollbackStatements) {
  a->Begin();
  a->Execute("DELETE T WHERE N = 1");
  // The ROLLBACK reaches back past the block to Begin, so the delete of 1 is undone along with the
  // delete of 2.
  a->Execute("BEGIN DELETE T WHERE N = 2; ROLLBACK; END;");
  EXPECT_EQ(Count(*a, "T"), 2);
  EXPECT_TRUE(a->InTransaction());  // the caller's Commit or Rollback still ends it
  a->Execute("INSERT INTO T VALUES (3)");
  EXPECT_EQ(CommittedCount(), 2);
  a->Rollback();
  EXPECT_FALSE(a->InTransaction());
  EXPECT_EQ(Count(*a, "T"), 2);

  a->Begin();
  a->Execute("INSERT INTO T VALUES (3)");
  // Makes 3 visible to others at once, yet the explicit transaction goes on: 4 stays pending until
  // Commit, which is why the committed count goes from 3 to 4.
  a->Execute("COMMIT");
  a->Execute("INSERT INTO T VALUES (4)");
  EXPECT_EQ(CommittedCount(), 3);
  a->Commit();
  EXPECT_EQ(CommittedCount(), 4);
}

TEST_F(TransactionTest, FailingRoutineUndoesItsStatementOnly) {
  // Returns its argument, so the UPDATE's condition holds for 1 and 3, and throws on 2 to fail the
  // statement partway through the table.
  a->RegisterRoutine({"TEST.FALHA", StorageType::Integer, 1, 1,
                      [](Connection&, std::span<const Variant> args) -> Variant {
                        if (args[0].AsInt64() == 2) throw OracleError::Make(20001, "recusado");
                        return args[0];
                      }});
  a->Begin();
  a->Execute("INSERT INTO T VALUES (3)");
  EXPECT_THROW(a->Execute("UPDATE T SET N = N + 10 WHERE TEST.FALHA(N) > 0"), OracleError);
  auto st = a->Prepare("SELECT SUM(N) FROM T");
  ASSERT_TRUE(st->Step());
  // 1 + 2 + 3. Had row 1 been changed to 11 and kept, the sum would be 16.
  EXPECT_EQ(st->Value(0).AsInt64(), 6);  // the update left nothing behind, the insert stays
  a->Commit();
  EXPECT_EQ(CommittedCount(), 3);
}

TEST_F(TransactionTest, TemporaryRowsArePrivateToEachConnection) {
  a->ExecuteScript(
      "CREATE GLOBAL TEMPORARY TABLE W.CHAVES (CHAVE NUMBER(10), NUMERO NUMBER(15)) "
      "ON COMMIT PRESERVE ROWS;\n"
      "CREATE INDEX W.IX_CHAVES ON W.CHAVES (CHAVE, NUMERO);\n"
      "CREATE GLOBAL TEMPORARY TABLE W.LOTE (NUMERO NUMBER(15)) ON COMMIT DELETE ROWS;\n");
  auto b = Connection::Open(path);  // opened after the declaration
  a->Execute("INSERT INTO W.CHAVES VALUES (1, 10)");
  b->Execute("INSERT INTO W.CHAVES VALUES (1, 20)");
  b->Execute("INSERT INTO W.CHAVES VALUES (1, 21)");
  auto st = a->Prepare("SELECT NUMERO FROM W.CHAVES WHERE CHAVE = 1");
  ASSERT_TRUE(st->Step());
  // Connection b stored 20 and 21 under the same key, so seeing 10 and then no further row shows
  // that the rows are separate.
  EXPECT_EQ(st->Value(0).AsInt64(), 10);
  EXPECT_FALSE(st->Step());
  EXPECT_EQ(Count(*b, "W.CHAVES"), 2);
  // A third connection finds the table declared but empty.
  EXPECT_EQ(CommittedCount("W.CHAVES"), 0);

  // The index came along with the table.
  sqlite3_stmt* s = nullptr;
  // Asks SQLite directly, since the index has to exist in b's own temp schema although it was
  // created through a.
  ASSERT_EQ(sqlite3_prepare_v2(SqliteHandle(*b),
                               "SELECT COUNT(*) FROM temp.sqlite_master WHERE name = "
                               "'W.IX_CHAVES'",
                               -1, &s, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 1);
  // SQLite will not fully close a connection while a statement on it is unfinalized.
  sqlite3_finalize(s);

  // ON COMMIT DELETE ROWS: kept through the transaction, gone at its commit.
  b->Begin();
  b->Execute("INSERT INTO W.LOTE VALUES (5)");
  EXPECT_EQ(Count(*b, "W.LOTE"), 1);
  EXPECT_EQ(Count(*a, "W.LOTE"), 0);
  b->Commit();
  EXPECT_EQ(Count(*b, "W.LOTE"), 0);
  // The commit that emptied W.LOTE leaves this table alone, as it was declared with PRESERVE ROWS.
  EXPECT_EQ(Count(*b, "W.CHAVES"), 2);
}

}  // namespace
}  // namespace vorna::sql
