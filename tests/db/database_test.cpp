// The database component and the session: alias registry, adoption against a connection of
// its own, the after-connect event, parameter list rules, data sets and transactions.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/db/errors.h"
#include "platform/db/session.h"
#include "tests/db/fixture.h"

namespace vorna::db {
namespace {

using testing_support::DbFixture;

class DatabaseTest : public DbFixture {};

std::string TempDbPath(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / "vorna_db_tests";
  std::filesystem::create_directories(dir);
  const auto path = dir / (name + "_" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(path);
  return path.string();
}

TEST_F(DatabaseTest, AliasIsFoundWithoutRegardToCaseAndNamesAreUnique) {
  EXPECT_EQ(Session::Default().FindDatabase("DATA_BASE"), db_.get());
  EXPECT_EQ(Session::Default().FindDatabase("data_base"), db_.get());
  Database other;
  EXPECT_THROW(other.SetDatabaseName("DATA_base"), EDatabaseError);

  Query q;
  q.SetDatabaseName("Nenhum");
  q.SQL().Add("select 1 from dual");
  try {
    q.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Unknown database: Nenhum");
  }
  db_.reset();
  EXPECT_EQ(Session::Default().FindDatabase("Data_Base"), nullptr);
}

TEST_F(DatabaseTest, ParameterListChangesOnlyWhileNotAttached) {
  EXPECT_TRUE(db_->Connected());
  EXPECT_THROW(db_->Params().Add("LANGUAGE=3"), EDatabaseError);
  EXPECT_EQ(db_->Params().Count(), 0);
  db_->SetHandle(nullptr);
  EXPECT_FALSE(db_->Connected());
  db_->Params().SetText("LANGUAGE=3\r\nDEFAULT COMPANY=12\r\n");
  EXPECT_EQ(db_->Params().Values("default company"), "12");
  EXPECT_EQ(db_->Params().Values("nada"), "");
  db_->SetHandle(conn_.get());
  EXPECT_TRUE(db_->Adopted());
}

TEST_F(DatabaseTest, CloseLetsGoOfAnAdoptedHandleAndClosesItsDataSets) {
  int connects = 0;
  db_->AfterConnect = [&](Database&) { ++connects; };
  db_->SetHandle(nullptr);
  db_->SetHandle(conn_.get());  // adoption never runs the after-connect event
  EXPECT_EQ(connects, 0);

  auto q1 = MakeQuery("select ID from VORNA.ITEM");
  auto q2 = MakeQuery("select NOME from VORNA.ITEM");
  q1->Open();
  q2->Open();
  EXPECT_EQ(db_->DataSetCount(), 2);
  EXPECT_EQ(q1->OpenedDatabase(), db_.get());
  db_->CloseDataSets();
  EXPECT_FALSE(q1->Active());
  EXPECT_FALSE(q2->Active());
  EXPECT_EQ(db_->DataSetCount(), 0);

  q1->Open();
  db_->Close();
  EXPECT_FALSE(q1->Active());
  EXPECT_FALSE(db_->Connected());
  // The lender's connection is still open and usable.
  EXPECT_EQ(conn_->Execute("UPDATE VORNA.ITEM SET NOME = NOME"), 3);
}

TEST_F(DatabaseTest, OwnConnectionFromTheParameterListRunsAfterConnect) {
  const std::string path = TempDbPath("own");
  {
    auto setup = sql::Connection::Open(path);
    setup->ExecuteScript("CREATE TABLE VORNA.MARCA (ID NUMBER(5), ORIGEM VARCHAR2(20));\n");
  }
  db_->SetHandle(nullptr);
  db_->Params().SetText("SERVER NAME=" + path + "\r\nDEFAULT COMPANY=7\r\n");
  std::vector<std::string> seen;
  db_->AfterConnect = [&](Database& sender) {
    EXPECT_EQ(&sender, db_.get());
    seen.push_back(sender.Params().Values("DEFAULT COMPANY"));
    // The new connection is usable under the alias from inside the event.
    Query q;
    q.SetDatabaseName("Data_Base");
    q.SQL().Add("INSERT INTO VORNA.MARCA (ID, ORIGEM) VALUES (:id, 'after-connect')");
    q.ParamByName("id").SetAsFloat(1);
    q.ExecSQL();
  };

  // A data set opening while not connected makes the database connect on its own.
  auto q = MakeQuery("select ORIGEM from VORNA.MARCA");
  q->Open();
  EXPECT_EQ(seen, std::vector<std::string>{"7"});
  EXPECT_TRUE(db_->Connected());
  EXPECT_FALSE(db_->Adopted());
  EXPECT_NE(db_->Handle(), conn_.get());
  EXPECT_EQ(q->FieldByName("ORIGEM").AsString(), "after-connect");
  q->Close();
  q->Open();
  EXPECT_EQ(seen.size(), 1u);  // once per connection, not per opening

  db_->Close();
  EXPECT_FALSE(db_->Connected());
  EXPECT_FALSE(q->Active());
  std::filesystem::remove(path);
}

TEST_F(DatabaseTest, FailingAfterConnectAbortsTheConnection) {
  const std::string path = TempDbPath("fail");
  db_->SetHandle(nullptr);
  db_->Params().SetText("SERVER NAME=" + path);
  db_->AfterConnect = [](Database&) { throw EDatabaseError("role refused"); };
  auto q = MakeQuery("select 1 X from dual");
  EXPECT_THROW(q->Open(), EDatabaseError);
  EXPECT_FALSE(db_->Connected());
  EXPECT_FALSE(q->Active());
  std::filesystem::remove(path);

  db_->Params().Clear();
  db_->AfterConnect = nullptr;
  EXPECT_THROW(db_->Open(), EDatabaseError);  // no SERVER NAME
  db_->SetDriverName("NENHUM");
  EXPECT_THROW(db_->Open(), EDatabaseError);
}

TEST_F(DatabaseTest, AHandleOfAnotherSessionIsRefused) {
  Session other("Other");
  {
    Database theirs(nullptr, &other);
    theirs.SetDatabaseName("Data_Base");  // the alias is per session
    auto fresh = sql::Connection::Open(":memory:");
    theirs.SetHandle(fresh.get());
    Database mine;
    mine.SetDatabaseName("Outra");
    try {
      mine.SetHandle(fresh.get());
      FAIL() << "adopted another session's handle";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(std::string(e.what()), "Database handle owned by a different session");
    }
    EXPECT_FALSE(mine.Connected());
    theirs.SetHandle(nullptr);
  }
  // A session of the same name in another copy of this library (the host's) is the same
  // session: the module may adopt the host's handle.
  Session twin("Default");
  {
    Database hosts(nullptr, &twin);
    hosts.SetDatabaseName("Data_Base");
    auto lent = sql::Connection::Open(":memory:");
    hosts.SetHandle(lent.get());
    Database mine;
    mine.SetDatabaseName("Outra");
    EXPECT_NO_THROW(mine.SetHandle(lent.get()));
    EXPECT_TRUE(mine.Adopted());
  }
  // Our own handle may be adopted again.
  db_->SetHandle(nullptr);
  EXPECT_NO_THROW(db_->SetHandle(conn_.get()));
}

TEST_F(DatabaseTest, TransactionsRunOnTheConnectionInUse) {
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_THROW(db_->Commit(), EDatabaseError);
  db_->StartTransaction();
  EXPECT_TRUE(db_->InTransaction());
  EXPECT_TRUE(conn_->InTransaction());  // shared with the lender
  EXPECT_THROW(db_->StartTransaction(), EDatabaseError);
  auto q = MakeQuery("DELETE VORNA.ITEM WHERE ID = :id");
  q->ParamByName("id").SetAsFloat(1);
  q->ExecSQL();
  EXPECT_EQ(q->RowsAffected(), 1);
  db_->Rollback();
  EXPECT_EQ(Scalar("select count(*) from VORNA.ITEM").AsInteger(), 3);

  db_->SetHandle(nullptr);
  EXPECT_THROW(db_->StartTransaction(), EDatabaseError);
}

TEST_F(DatabaseTest, TransactionHoldsUntilCommitOrRollback) {
  db_->StartTransaction();
  auto del = MakeQuery("DELETE VORNA.ITEM WHERE ID = :id");
  del->ParamByName("id").SetAsFloat(1);
  del->ExecSQL();
  // A failing statement undoes itself only.
  auto dup = MakeQuery("INSERT INTO VORNA.ITEM (ID, NOME) VALUES (2, 'Dup')");
  EXPECT_THROW(dup->ExecSQL(), std::exception);
  EXPECT_TRUE(db_->InTransaction());
  EXPECT_EQ(Scalar("select count(*) from VORNA.ITEM").AsInteger(), 2);
  // A block's ROLLBACK ends the transaction's work so far; the next statement starts anew
  // and the component's Commit still ends it.
  MakeQuery("BEGIN DELETE VORNA.ITEM WHERE ID = 2; ROLLBACK; END;")->ExecSQL();
  EXPECT_EQ(Scalar("select count(*) from VORNA.ITEM").AsInteger(), 3);
  EXPECT_TRUE(db_->InTransaction());
  del->ParamByName("id").SetAsFloat(3);
  del->ExecSQL();
  db_->Rollback();
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_EQ(Scalar("select count(*) from VORNA.ITEM").AsInteger(), 3);

  db_->StartTransaction();
  del->ExecSQL();
  db_->Commit();
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_EQ(Scalar("select count(*) from VORNA.ITEM").AsInteger(), 2);
}

}  // namespace
}  // namespace vorna::db
