// The query component on a small database: fields, navigation, parameters, states, cached
// updates through an update object, and data-source notifications.
#include <gtest/gtest.h>

#include "platform/db/data_source.h"
#include "platform/db/errors.h"
#include "tests/db/fixture.h"

namespace vorna::db {
namespace {

using core::Variant;
using testing_support::DbFixture;

// Drives the query component against the three-row ITEM table, from opening and browsing to
// sending local edits back. A statement is scanned for parameters when its text changes, values
// are bound by name, and Open turns the result into fields that read whichever record is current.
// With cached updates on, edits stay in the local result until ApplyUpdates sends them through the
// update object's statements; CommitUpdates then marks them as saved, and CancelUpdates drops
// them. The last test follows the notifications a DataSource passes on.
class QueryTest : public DbFixture {};

// Starts from First wherever the cursor was, and leaves it on the last record with Eof set.
// Callers that need a certain record afterwards must move there again. An empty result gives an
// empty list.
std::vector<std::int64_t> Ids(Query& q) {
  std::vector<std::int64_t> ids;
  for (q.First(); !q.Eof(); q.Next()) ids.push_back(q.FieldByName("ID").AsLargeInt());
  return ids;
}

TEST_F(QueryTest, OpensIntoTypedFieldsAndBrowses) {
  auto q = MakeQuery("select ID, NOME, VALOR, DATA, FOTO from VORNA.ITEM order by ID");
  q->Open();
  ASSERT_TRUE(q->Active());
  EXPECT_EQ(q->State(), DataSetState::Browse);
  // An assertion rather than an expectation, because the lines below index the fields by position.
  ASSERT_EQ(q->FieldCount(), 5);
  EXPECT_EQ(q->Fields(0).DataType(), FieldType::Integer);
  EXPECT_EQ(q->Fields(1).DataType(), FieldType::String);
  EXPECT_EQ(q->Fields(2).DataType(), FieldType::Float);
  EXPECT_EQ(q->Fields(3).DataType(), FieldType::DateTime);
  EXPECT_EQ(q->Fields(4).DataType(), FieldType::Blob);
  EXPECT_EQ(q->RecordCount(), 3);

  EXPECT_TRUE(q->Bof());
  EXPECT_FALSE(q->Eof());
  EXPECT_EQ(q->RecNo(), 1);
  q->Next();
  q->Next();
  EXPECT_EQ(q->RecNo(), 3);
  EXPECT_FALSE(q->Eof());
  q->Next();  // past the last row: Eof, still on the last row
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Cupim");
  // The extra Next did not leave record 3, so one step back lands on record 2.
  q->Prior();
  EXPECT_FALSE(q->Eof());
  EXPECT_EQ(q->FieldByName("ID").AsInteger(), 2);
  q->First();
  q->Prior();
  EXPECT_TRUE(q->Bof());
  q->Last();
  // Last sets Eof at once, whereas reaching record 3 with Next did not: there it took one more
  // Next.
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->RecNo(), 3);
  EXPECT_EQ(Ids(*q), (std::vector<std::int64_t>{1, 2, 3}));

  q->Close();
  EXPECT_FALSE(q->Active());
  EXPECT_EQ(q->FieldCount(), 0);
}

TEST_F(QueryTest, EmptyResultIsBofAndEof) {
  auto q = MakeQuery("select ID from VORNA.ITEM where ID < 0");
  q->Open();
  EXPECT_TRUE(q->IsEmpty());
  EXPECT_TRUE(q->Bof());
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->RecNo(), 0);
  // An empty result still has its fields; they read as null instead of raising an error.
  EXPECT_TRUE(q->FieldByName("ID").IsNull());
}

TEST_F(QueryTest, FieldTextsConversionsAndDisplayFormats) {
  auto q = MakeQuery("select ID, NOME, VALOR, DATA from VORNA.ITEM order by ID");
  q->Open();
  Field& valor = q->FieldByName("valor");  // case-insensitive
  Field& data = q->FieldByName("Data");
  EXPECT_EQ(valor.AsString(), "1234,5");
  EXPECT_DOUBLE_EQ(valor.AsFloat(), 1234.5);
  EXPECT_EQ(data.AsString(), "01/02/2024");
  EXPECT_EQ(data.AsDateTime(), core::DateTime::FromDate(2024, 2, 1));
  // Display formats change only DisplayText and RowDisplayText. AsString keeps its own form, as
  // the date with seconds shows after the next move.
  valor.SetDisplayFormat("#,###,###,##0.00");
  data.SetDisplayFormat("dd/mm/yyyy hh:nn");
  EXPECT_EQ(valor.DisplayText(), "1.234,50");
  // Row and column both count from zero, so (1, 2) is VALOR of the second record. The cursor does
  // not move: the Next below still goes from the first record to the second.
  EXPECT_EQ(q->RowDisplayText(1, 2), "2,50");
  EXPECT_EQ(q->RowDisplayText(1, 3), "15/03/2024 10:30");
  q->Next();
  EXPECT_EQ(data.AsString(), "15/03/2024 10:30:00");
  EXPECT_EQ(valor.AsInteger(), 2);  // 2.5 rounds half to even
  q->Next();
  EXPECT_TRUE(valor.IsNull());
  EXPECT_EQ(valor.DisplayText(), "");
  EXPECT_EQ(valor.AsFloat(), 0.0);

  try {
    q->FieldByName("NADA");
    FAIL() << "no error for a missing field";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("Field 'NADA' not found"), std::string::npos) << e.what();
  }
}

TEST_F(QueryTest, ParametersBindByNameWithTypesAndOneNameIsOneParameter) {
  auto q =
      MakeQuery("select ID from VORNA.ITEM where ID = :k or ID = :K + 1 or DATA = :d order by ID");
  // The statement has three markers but two parameters, since :k and :K are the same name.
  ASSERT_EQ(q->ParamCount(), 2);
  // One value fills both markers, giving ID = 1 or ID = 2. The date matches record 1 again, which
  // adds no second row.
  q->ParamByName("K").SetAsFloat(1);
  q->ParamByName("d").SetAsDate(core::DateTime::FromDate(2024, 2, 1));
  q->Open();
  EXPECT_EQ(Ids(*q), (std::vector<std::int64_t>{1, 2}));

  // Text bound to a number key: the database converts it.
  q->Close();
  q->ParamByName("k").SetAsString("3");
  q->ParamByName("d").Clear();
  q->Open();
  // '3' matches ID 3, and '3' + 1 asks for ID 4, which does not exist. The cleared date binds
  // NULL, and a comparison with NULL matches nothing.
  EXPECT_EQ(Ids(*q), (std::vector<std::int64_t>{3}));
}

TEST_F(QueryTest, StatementChangesCloseAndKeepValuesOfRemainingNames) {
  auto q = MakeQuery("select ID from VORNA.ITEM where ID = :a or NOME = :b");
  q->ParamByName("a").SetAsFloat(1);
  q->ParamByName("b").SetAsString("Cupim");
  q->Open();
  EXPECT_EQ(q->RecordCount(), 2);

  // The new text closes the query and rebuilds the list: :B takes over the value and type of b
  // under its new spelling, a is dropped, and c starts unbound.
  q->SQL().SetText("select ID from VORNA.ITEM where NOME = :B or ID = :c");
  EXPECT_FALSE(q->Active());
  ASSERT_EQ(q->ParamCount(), 2);
  EXPECT_EQ(q->Params()[0].Name(), "B");
  EXPECT_EQ(q->Params()[0].AsString(), "Cupim");
  EXPECT_EQ(q->Params()[0].DataType(), FieldType::String);
  EXPECT_EQ(q->Params().FindParam("a"), nullptr);
  EXPECT_FALSE(q->ParamByName("c").Bound());
  EXPECT_THROW(q->ParamByName("a"), EDatabaseError);

  try {
    q->Open();
    FAIL() << "opened with an unbound parameter";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "No value for parameter 'c'");
  }
  EXPECT_FALSE(q->Active());
  q->ParamByName("c").Clear();  // NULL is a value
  q->Open();
  // ID = NULL matches no row, so only NOME = 'Cupim' selects one.
  EXPECT_EQ(Ids(*q), (std::vector<std::int64_t>{3}));

  // A literal colon and a commented-out parameter.
  q->SQL().SetText("select 'a::b' X, ID from VORNA.ITEM where ID = :c -- :ghost\n");
  // The quoted colons give no parameter, but comment text is scanned, so the two are c and ghost.
  EXPECT_EQ(q->ParamCount(), 2);
}

TEST_F(QueryTest, LinesAddedAtOnceAreOneChangeThatKeepsValues) {
  auto q = MakeQuery("select ID from VORNA.ITEM");
  int changes = 0;
  // The query's own handler is kept and called from the counting one. Replacing it outright would
  // stop the parameter list from following the text.
  auto rescan = q->SQL().changed;
  q->SQL().changed = [&] {
    ++changes;
    rescan();
  };
  q->SQL().AddLines({"where ID = :a"});
  q->ParamByName("a").SetAsFloat(2);
  q->Open();
  EXPECT_EQ(Ids(*q), (std::vector<std::int64_t>{2}));

  // A quote opened on one line and closed on the next hides the colon between them.
  q->SQL().AddLines({"or NOME = ':x", "' or NOME = :b", "or ID = :A"});
  // Two AddLines calls make two changes, although the second one adds three lines.
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(q->Active());
  ASSERT_EQ(q->ParamCount(), 2);
  EXPECT_EQ(q->Params()[0].AsFloat(), 2);  // kept
  EXPECT_FALSE(q->ParamByName("b").Bound());
  q->ParamByName("b").SetAsString("Cupim");
  q->Open();
  // :a and :A share the kept value 2, and b adds Cupim, which is record 3. The quoted text between
  // them matches no name.
  EXPECT_EQ(Ids(*q), (std::vector<std::int64_t>{2, 3}));
}

TEST_F(QueryTest, FieldsReadTheRecordTheyAreOn) {
  auto q = MakeQuery("select ID, NOME, VALOR from VORNA.ITEM order by ID");
  // Needed before the Edit and Insert calls below, which are refused without cached updates.
  q->SetCachedUpdates(true);
  q->Open();
  // The two references are fetched once and used through every move and edit, so they must follow
  // the cursor rather than hold on to a row.
  Field& nome = q->FieldByName("NOME");
  Field& valor = q->FieldByName("VALOR");
  EXPECT_EQ(nome.AsString(), "Alcatra");
  q->Next();
  EXPECT_EQ(valor.AsFloat(), 2.5);  // NOME of this record never read
  q->Next();
  EXPECT_TRUE(valor.IsNull());
  // NOME was last read on record 1 and skipped on record 2; a text remembered from there would
  // show up here as Alcatra.
  EXPECT_EQ(nome.AsString(), "Cupim");
  q->Prior();
  EXPECT_EQ(nome.AsString(), "Picanha");
  q->Edit();
  nome.SetAsString("Maminha");
  EXPECT_EQ(nome.AsString(), "Maminha");
  q->Cancel();
  EXPECT_EQ(nome.AsString(), "Picanha");
  q->Edit();
  nome.SetAsString("Fraldinha");
  q->Post();
  EXPECT_EQ(nome.AsString(), "Fraldinha");
  EXPECT_EQ(valor.AsFloat(), 2.5);
  q->Insert();
  EXPECT_TRUE(nome.IsNull());
  q->Cancel();
  // Cancelling the insert removes the blank record and returns to the one that was current before
  // it.
  EXPECT_EQ(nome.AsString(), "Fraldinha");
}

TEST_F(QueryTest, TextAndNumbersReadInPlaceAgreeWithTheirValues) {
  auto q = MakeQuery("select 7 as I, 2.5 as D, 'abc' as T, '3' as N, NULL as Z from DUAL");
  q->Open();
  // Reads each column directly and through a Variant, and expects the same answer for an integer,
  // a fraction, text, numeric text and NULL.
  for (const char* name : {"I", "D", "T", "N", "Z"}) {
    Field& f = q->FieldByName(name);
    const core::Variant v = f.Value();
    EXPECT_EQ(f.AsString(), v.IsNull() ? "" : f.Value().AsString()) << name;
    // 'abc' has no numeric reading, so converting its Variant to a float would throw.
    if (std::string(name) != "T") {
      EXPECT_EQ(f.AsFloat(), v.AsFloat()) << name;
    }
  }
  EXPECT_EQ(q->FieldByName("I").AsFloat(), 7);
  EXPECT_EQ(q->FieldByName("N").AsFloat(), 3);  // text read as a number
  EXPECT_EQ(q->FieldByName("T").AsString(), "abc");
  EXPECT_EQ(q->FieldByName("Z").AsFloat(), 0);
}

TEST_F(QueryTest, EmptyStatementsAndNonQueriesAreRefused) {
  Query q;
  q.SetDatabaseName("data_base");
  EXPECT_THROW(q.Open(), EDatabaseError);
  q.SQL().Add("delete from VORNA.ITEM where ID = 99");
  // Open refuses a statement that returns no rows, while ExecSQL below accepts the same text. No
  // row has ID 99, hence zero rows affected.
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_FALSE(q.Active());
  q.ExecSQL();
  EXPECT_EQ(q.RowsAffected(), 0);
  q.SQL().SetText("select * from VORNA.NADA");
  // A missing table is reported by the engine, and its own error type comes out of Open.
  EXPECT_THROW(q.Open(), sql::OracleError);
}

TEST_F(QueryTest, EventsRunAroundOpeningAndBeforeOpenMayRewriteTheStatement) {
  auto q = MakeQuery("select ID from VORNA.ITEM where ID = :x");
  std::vector<std::string> calls;
  // :x has no value when Open is called, which alone would make it fail. The event replaces the
  // text and binds 2, and Open must use both: records 2 and 3 give "after:2".
  q->BeforeOpen = [&](Query& self) {
    calls.push_back("before");
    self.SQL().SetText("select ID, NOME from VORNA.ITEM where ID >= :x order by ID");
    self.ParamByName("x").SetAsFloat(2);
  };
  q->AfterOpen = [&](Query& self) {
    calls.push_back("after:" + std::to_string(self.RecordCount()));
    // Formats belong to fields, and a closed query has none, so AfterOpen is the place to set
    // them.
    self.FieldByName("ID").SetDisplayFormat("000");
  };
  q->Open();
  EXPECT_EQ(calls, (std::vector<std::string>{"before", "after:2"}));
  EXPECT_EQ(q->FieldByName("ID").DisplayText(), "002");
}

TEST_F(QueryTest, EditingNeedsCachedUpdatesAndAnEditState) {
  auto q = MakeQuery("select ID, NOME from VORNA.ITEM order by ID");
  q->Open();
  // Without cached updates the result is read-only. The query stays in Browse, so assigning to a
  // field is refused too.
  EXPECT_THROW(q->Edit(), EDatabaseError);
  EXPECT_THROW(q->FieldByName("NOME").SetAsString("x"), EDatabaseError);
  EXPECT_THROW(q->Insert(), EDatabaseError);
}

TEST_F(QueryTest, StatesOldAndNewValuesAndCancelledUpdates) {
  auto q = MakeQuery("select ID, NOME, VALOR, FOTO from VORNA.ITEM order by ID");
  q->SetCachedUpdates(true);
  q->Open();

  q->Edit();
  EXPECT_EQ(q->State(), DataSetState::Edit);
  q->FieldByName("NOME").SetAsString("Alcatra Grill");
  // Text assigned to a number field is read with the decimal comma, so this stores 10.25.
  q->FieldByName("VALOR").SetAsString("10,25");
  EXPECT_EQ(q->FieldByName("NOME").OldValue().AsString(), "Alcatra");
  EXPECT_EQ(q->FieldByName("NOME").NewValue().AsString(), "Alcatra Grill");
  EXPECT_DOUBLE_EQ(q->FieldByName("VALOR").AsFloat(), 10.25);
  EXPECT_EQ(q->RowValue(0, 1).AsString(), "Alcatra Grill");  // grids see the edit
  q->Cancel();
  EXPECT_EQ(q->State(), DataSetState::Browse);
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Alcatra");
  EXPECT_FALSE(q->UpdatesPending());

  q->Edit();
  q->FieldByName("NOME").SetAsString("Alcatra Grill");
  q->FieldByName("FOTO").SetAsBytes(core::Bytes{1, 2, 3});
  EXPECT_TRUE(q->FieldByName("FOTO").Modified());
  EXPECT_FALSE(q->FieldByName("NOME").Modified());  // the flag is for blobs
  q->Next();                                        // scrolling posts
  EXPECT_EQ(q->State(), DataSetState::Browse);
  EXPECT_TRUE(q->UpdatesPending());
  q->First();
  // Posting clears the blob flag, although the change itself is still pending.
  EXPECT_FALSE(q->FieldByName("FOTO").Modified());
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Alcatra Grill");
  // OldValue remains the value fetched from the database, not the one before the latest edit, even
  // after posting.
  EXPECT_EQ(q->FieldByName("NOME").OldValue().AsString(), "Alcatra");

  q->Last();
  q->Insert();  // before the current record
  EXPECT_EQ(q->State(), DataSetState::Insert);
  EXPECT_EQ(q->RecordCount(), 4);
  // The new record takes position 3 and pushes Cupim to 4, which is why 10 comes before 3 in the
  // list below.
  EXPECT_EQ(q->RecNo(), 3);
  EXPECT_TRUE(q->FieldByName("ID").IsNull());
  EXPECT_TRUE(q->FieldByName("NOME").OldValue().IsNull());
  q->FieldByName("ID").SetAsInteger(10);
  q->Post();
  q->First();
  q->Delete();
  EXPECT_EQ(Ids(*q), (std::vector<std::int64_t>{2, 10, 3}));

  // Undoes the edit, the insert and the delete together, whether posted or not, and brings the
  // deleted record back to its place.
  q->CancelUpdates();
  EXPECT_FALSE(q->UpdatesPending());
  EXPECT_EQ(Ids(*q), (std::vector<std::int64_t>{1, 2, 3}));
  q->First();
  EXPECT_EQ(q->FieldByName("NOME").AsString(), "Alcatra");
  EXPECT_TRUE(q->FieldByName("FOTO").IsNull());

  // Editing an empty result inserts.
  auto empty = MakeQuery("select ID from VORNA.ITEM where ID < 0");
  empty->SetCachedUpdates(true);
  empty->Open();
  empty->Edit();
  EXPECT_EQ(empty->State(), DataSetState::Insert);
  empty->Cancel();
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_THROW(empty->Delete(), EDatabaseError);
}

// Adds an open query with cached updates and an update object holding one statement for each kind
// of change. Tests alter the local result with MakeChanges and use Names to see what actually
// reached the table.
class CachedUpdatesTest : public DbFixture {
 protected:
  void SetUp() override {
    // Must come first: it creates the alias that the query below opens on.
    DbFixture::SetUp();
    // Plain names bind a field's new value and the OLD_ prefix its fetched one, so the row is
    // still found when the edit changes ID itself.
    upd_.ModifySQL().SetText(
        "UPDATE VORNA.ITEM SET NOME = :NOME, VALOR = :VALOR, ID = :ID WHERE ID = :OLD_ID");
    upd_.InsertSQL().SetText(
        "INSERT INTO VORNA.ITEM (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    upd_.DeleteSQL().SetText("DELETE VORNA.ITEM WHERE ID = :OLD_ID");
    q_ = MakeQuery("select ID, NOME, VALOR from VORNA.ITEM order by ID");
    q_->SetCachedUpdates(true);
    q_->SetUpdateObject(&upd_);
    q_->Open();
  }

  // Renames 1, inserts 4 and deletes 3 in the local result.
  void MakeChanges() {
    q_->First();
    q_->Edit();
    q_->FieldByName("NOME").SetAsString("Alcatra Grill");
    // Append leaves the edited record, which posts the rename without a Post call.
    q_->Append();
    q_->FieldByName("ID").SetAsFloat(4);
    q_->FieldByName("NOME").SetAsString("Fraldinha");
    q_->FieldByName("VALOR").SetAsFloat(39.9);
    q_->Post();
    // SetRecNo counts from 1. The appended record went to the end, so Cupim is still at 3.
    q_->SetRecNo(3);
    // Stops before the wrong record is deleted. A failed assertion only leaves this helper, and
    // the calling test goes on.
    ASSERT_EQ(q_->FieldByName("ID").AsInteger(), 3);
    q_->Delete();
  }

  std::string Names() {
    std::string out;
    // Reads through the connection and not through q_, so changes that are only local do not
    // appear.
    auto st = conn_->Prepare("select ID || '=' || NOME from VORNA.ITEM order by ID");
    while (st->Step()) out += st->Value(0).AsString() + ";";
    return out;
  }

  // The query keeps a plain pointer to this object. Declared before q_, it is destroyed after it
  // and stays valid for the query's whole life.
  UpdateSQL upd_;
  std::unique_ptr<Query> q_;
};

TEST_F(CachedUpdatesTest, ApplyInsideATransactionThenCommit) {
  MakeChanges();
  EXPECT_EQ(Names(), "1=Alcatra;2=Picanha;3=Cupim;");  // nothing sent yet
  db_->StartTransaction();
  q_->ApplyUpdates();
  // ApplyUpdates joins a transaction that is already open and leaves ending it to the caller.
  EXPECT_TRUE(db_->InTransaction());
  db_->Commit();
  // Called only once the database has committed. Clearing the pending changes earlier would leave
  // nothing to retry if the commit failed.
  q_->CommitUpdates();
  EXPECT_FALSE(q_->UpdatesPending());
  EXPECT_EQ(Names(), "1=Alcatra Grill;2=Picanha;4=Fraldinha;");
  EXPECT_DOUBLE_EQ(Scalar("select VALOR from VORNA.ITEM where ID = 4").AsFloat(), 39.9);
}

TEST_F(CachedUpdatesTest, FailureRollsBackAndKeepsTheChangesForAnotherTry) {
  MakeChanges();
  // The insert collides with an existing key; the modify before it must not survive.
  q_->Last();
  q_->Edit();
  q_->FieldByName("ID").SetAsFloat(2);
  q_->Post();
  db_->StartTransaction();
  EXPECT_THROW(q_->ApplyUpdates(), sql::OracleError);
  db_->Rollback();
  EXPECT_EQ(Names(), "1=Alcatra;2=Picanha;3=Cupim;");
  // The rollback concerns the database only. The local edits stay pending, so the second half
  // needs to correct just the key.
  EXPECT_TRUE(q_->UpdatesPending());

  // Corrected, the same changes go through (here without an outer transaction).
  q_->Last();
  q_->Edit();
  q_->FieldByName("ID").SetAsFloat(5);
  // The edit was not posted; ApplyUpdates includes it all the same. With no transaction open, it
  // runs its own and has ended it on return.
  q_->ApplyUpdates();
  q_->CommitUpdates();
  EXPECT_FALSE(db_->InTransaction());
  EXPECT_EQ(Names(), "1=Alcatra Grill;2=Picanha;5=Fraldinha;");
}

TEST_F(CachedUpdatesTest, OwnTransactionRollsBackAStatementThatTouchesNoRow) {
  MakeChanges();
  conn_->Execute("DELETE VORNA.ITEM WHERE ID = 3");  // someone else deleted it meanwhile
  try {
    q_->ApplyUpdates();
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(std::string(e.what()), "Update failed");
  }
  EXPECT_FALSE(db_->InTransaction());
  // The delete matched no row and counts as a failure, which takes back the rename and the insert
  // sent in the same transaction. Row 3 stays gone because it was deleted before that transaction
  // began.
  EXPECT_EQ(Names(), "1=Alcatra;2=Picanha;");
}

TEST_F(CachedUpdatesTest, MissingStatementsAndUpdateObjectAreErrors) {
  // The deleted record now has no statement to send. The whole apply fails, and neither the rename
  // nor the insert remains in the table.
  upd_.DeleteSQL().Clear();
  MakeChanges();
  EXPECT_THROW(q_->ApplyUpdates(), EDatabaseError);
  EXPECT_EQ(Names(), "1=Alcatra;2=Picanha;3=Cupim;");
  q_->SetUpdateObject(nullptr);
  EXPECT_THROW(q_->ApplyUpdates(), EDatabaseError);
}

TEST_F(CachedUpdatesTest, RefreshThroughAStatementThatChangesNothing) {
  // A row refreshed from the database counts as saved: edit, copy, apply a no-op, commit.
  conn_->Execute("UPDATE VORNA.ITEM SET NOME = 'Maminha' WHERE ID = 2");
  auto fresh = MakeQuery("select ID, NOME, VALOR from VORNA.ITEM where ID = 2");
  fresh->Open();
  // The statement has to touch a row, or the apply would end in "Update failed". DUAL has exactly
  // one, and setting it to itself leaves the data alone.
  upd_.ModifySQL().SetText("UPDATE DUAL SET DUMMY = DUMMY");
  q_->SetRecNo(2);
  q_->Edit();
  // Copies by position, which works because both statements list the same columns in the same
  // order.
  for (int i = 0; i < q_->FieldCount(); ++i) q_->Fields(i).SetValue(fresh->Fields(i).Value());
  q_->ApplyUpdates();
  q_->CommitUpdates();
  EXPECT_EQ(q_->FieldByName("NOME").AsString(), "Maminha");
  EXPECT_FALSE(q_->UpdatesPending());
}

TEST_F(QueryTest, DataSourcePassesOnNotifications) {
  auto q = MakeQuery("select ID, NOME from VORNA.ITEM order by ID");
  q->SetCachedUpdates(true);
  DataSource ds;
  int scrolls = 0, states = 0, data = 0, sets = 0;
  QObject::connect(&ds, &DataSource::Scrolled, [&] { ++scrolls; });
  QObject::connect(&ds, &DataSource::StateChanged, [&] { ++states; });
  QObject::connect(&ds, &DataSource::DataChanged, [&](int) { ++data; });
  QObject::connect(&ds, &DataSource::DataSetChanged, [&] { ++sets; });
  ds.SetDataSet(q.get());
  EXPECT_EQ(ds.State(), DataSetState::Inactive);
  // Attaching the data set may already notify, so counting starts afresh here.
  scrolls = states = data = sets = 0;

  q->Open();
  EXPECT_EQ(ds.State(), DataSetState::Browse);
  EXPECT_EQ(states, 1);
  EXPECT_GE(sets, 1);
  scrolls = 0;
  q->Next();
  EXPECT_EQ(scrolls, 1);
  q->Edit();
  EXPECT_EQ(states, 2);
  q->FieldByName("NOME").SetAsString("X");
  // Assigning one field sends one DataChanged, before the record is posted.
  EXPECT_EQ(data, 1);
  ds.SetEnabled(false);  // controls hear once that the source went inactive
  EXPECT_EQ(states, 3);
  q->Cancel();
  // The query did leave Edit, but a disabled source keeps reporting Inactive and stays silent.
  EXPECT_EQ(states, 3);  // disabled: nothing passed on
  EXPECT_EQ(ds.State(), DataSetState::Inactive);
  ds.SetEnabled(true);
  // The source does not own the query. Destroying the query must clear the source's pointer, or it
  // would be left dangling.
  q.reset();
  EXPECT_EQ(ds.DataSet(), nullptr);
}

}  // namespace
}  // namespace vorna::db
