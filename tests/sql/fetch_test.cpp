// Reading rows through the front end: values kept in the file in another form than their
// column type, compiled statements reused across Prepare calls, and the join order of
// outer-joined tables.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <variant>

#include "platform/sql/connection.h"
#include "platform/sql/run/sqlite/sqlite_connection.h"
#include "platform/sql/sqlite_handle.h"

namespace vorna::sql {
namespace {

using core::DateTime;
using core::Variant;

// Each test starts on a new in-memory SQLite connection holding one table T, so nothing carries
// over between tests. The conversion tests write a row of raw text through the SQLite handle and
// read it back through the front end, getting either a value or an ORA code. The statement tests
// prepare the same text repeatedly and check that bindings, position, columns and routines are
// those of the new use. The last test looks at the generated SQL as well as the rows, because the
// join order can't be seen in the result alone.
class FetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = Connection::Open(":memory:");
    c->Execute("CREATE TABLE T (ID NUMBER(9) PRIMARY KEY, D DATE, N NUMBER(12,2), Q NUMBER(9))");
    // The counter of reused statements is read through the concrete class, so the cast has to
    // succeed; a fatal failure in SetUp keeps the test body from running.
    impl = dynamic_cast<SqliteConnection*>(c.get());
    ASSERT_NE(impl, nullptr);
  }
  // Stores raw text in D, N and Q past the front end's checks, as a foreign writer could.
  void PutRaw(const char* d, const char* n, const char* q) {
    // The ID is fixed at 1 and is the primary key, so the table must be empty before each call.
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(SqliteHandle(*c), "INSERT INTO \"T\" VALUES (1, ?1, ?2, ?3)", -1,
                                 &s, nullptr),
              SQLITE_OK);
    // SQLITE_STATIC tells SQLite not to copy the text, so the strings must live until the
    // statement is finalized. SQLite numbers parameters from 1, whereas Value counts columns from
    // 0.
    sqlite3_bind_text(s, 1, d, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, n, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 3, q, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
  }
  // The value of column `col` of the single row, or the ORA code it fails with.
  std::variant<Variant, int> Read(int col) {
    // Prepare stands outside the try: only errors raised while stepping or converting become a
    // code, and a statement that can't be translated fails the test as an exception.
    auto st = c->Prepare("SELECT D, N, Q FROM T");
    try {
      EXPECT_TRUE(st->Step());
      return st->Value(col);
    } catch (const OracleError& e) {
      return e.code();
    }
  }
  std::shared_ptr<Connection> c;
  // Points into the object that c owns, so it is valid only while c holds that connection.
  SqliteConnection* impl = nullptr;
};

TEST_F(FetchTest, DateTextReadsAsDateOrFailsWithOra01861) {
  struct Case {
    const char* text;
    const char* iso;  // nullptr: ORA-01861
  };
  // The accepted forms include a date alone, which reads as midnight, and a T between date and
  // time. The refused ones include text of the right shape with an impossible value, such as 29
  // February 2023 or hour 24.
  const Case cases[] = {
      {"2024-03-01 10:20:30", "2024-03-01 10:20:30"},
      {"2024-02-29", "2024-02-29 00:00:00"},
      {"2024-03-01T10:20:30", "2024-03-01 10:20:30"},
      {"2024-03-01 10:20:30.500", "2024-03-01 10:20:30"},  // shown to the second
      {"2023-02-29 00:00:00", nullptr},
      {"2024-13-01 00:00:00", nullptr},
      {"2024-03-01 24:00:00", nullptr},
      {"2024-03-01 1a:00:00", nullptr},
      {"2024/03/01 10:20:30", nullptr},
      {"01/03/2024", nullptr},
  };
  for (const Case& k : cases) {
    c->Execute("DELETE FROM T");
    PutRaw(k.text, "1", "1");
    auto r = Read(0);
    if (!k.iso) {
      ASSERT_TRUE(std::holds_alternative<int>(r)) << k.text;
      EXPECT_EQ(std::get<int>(r), 1861) << k.text;
      continue;
    }
    // The streamed std::get<int> is evaluated only when the assertion fails, and r then holds the
    // code.
    ASSERT_TRUE(std::holds_alternative<Variant>(r)) << k.text << " ORA-" << std::get<int>(r);
    const Variant& v = std::get<Variant>(r);
    ASSERT_EQ(v.Type(), core::VarType::Date) << k.text;
    EXPECT_EQ(v.AsDateTime().ToIso(), k.iso) << k.text;
  }
}

TEST_F(FetchTest, NumberTextReadsAsNumberOrFailsWithOra01722) {
  struct Case {
    const char* n;
    const char* q;
    double n_value;
    std::int64_t q_value;
    int error;  // expected ORA code of either column, 0 for none
  };
  const Case cases[] = {
      {"12.5", "7", 12.5, 7, 0},
      {"-0.25", "1e3", -0.25, 1000, 0},
      {"12abc", "1", 0, 0, 1722},
      {"1", "x", 0, 0, 1722},
  };
  for (const Case& k : cases) {
    c->Execute("DELETE FROM T");
    PutRaw("2024-01-01", k.n, k.q);
    // Each column is read by its own statement, so a failure in N doesn't keep Q from being read.
    auto n = Read(1), q = Read(2);
    if (k.error) {
      // Takes the code of the first column that failed, or 0 if both were read. For {"1", "x"} N
      // gives a value and Q gives 1722, so got is 1722.
      const int got = std::holds_alternative<int>(n)   ? std::get<int>(n)
                      : std::holds_alternative<int>(q) ? std::get<int>(q)
                                                       : 0;
      EXPECT_EQ(got, k.error) << k.n << " / " << k.q;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Variant>(n) && std::holds_alternative<Variant>(q)) << k.n;
    EXPECT_EQ(std::get<Variant>(n).Type(), core::VarType::Double);
    // Exact comparison works here because 12.5 and -0.25 have exact binary forms.
    EXPECT_EQ(std::get<Variant>(n).AsFloat(), k.n_value);
    EXPECT_EQ(std::get<Variant>(q).Type(), core::VarType::Int64);
    EXPECT_EQ(std::get<Variant>(q).AsInt64(), k.q_value);
  }
}

TEST_F(FetchTest, CompiledStatementsAreReusedWithoutCarryingStateOver) {
  for (int i = 1; i <= 3; ++i)
    c->Execute("INSERT INTO T (ID, Q) VALUES (:i, :i)", {{"i", Variant(i)}});
  const std::string q = "SELECT ID FROM T WHERE Q >= :M ORDER BY ID";
  // Taken as a baseline, since only the increase caused by the next Prepare matters.
  const std::size_t reused = impl->reused_statements();
  {
    auto st = c->Prepare(q);
    st->Bind("M", Variant(1));
    ASSERT_TRUE(st->Step());  // left open midway
  }
  // The next one starts from the first row and needs its own binding.
  auto again = c->Prepare(q);
  EXPECT_EQ(impl->reused_statements(), reused + 1);
  // The M = 1 bound on the earlier statement must not be visible here, or the step would return
  // rows.
  EXPECT_THROW(again->Step(), OracleError);  // ORA-01008: not all variables bound
  again->Bind("M", Variant(2));
  // Rewinds after the failed step; with M = 2 the rows with Q 2 and 3 remain.
  again->Reset();
  std::vector<std::int64_t> ids;
  while (again->Step()) ids.push_back(again->Value(0).AsInt64());
  EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3}));

  // Two open at once each run on their own compiled statement.
  auto other = c->Prepare(q);
  // again is still alive, so other can't share its compiled statement. Stepping them in turn gives
  // 1, 3 and then 2, which shows that neither moves or rebinds the other.
  other->Bind("M", Variant(3));
  again->Bind("M", Variant(1));
  again->Reset();
  ASSERT_TRUE(again->Step());
  ASSERT_TRUE(other->Step());
  EXPECT_EQ(again->Value(0).AsInt64(), 1);
  EXPECT_EQ(other->Value(0).AsInt64(), 3);
  EXPECT_FALSE(other->Step());
  ASSERT_TRUE(again->Step());
  EXPECT_EQ(again->Value(0).AsInt64(), 2);
}

TEST_F(FetchTest, ReusedStatementsFollowSchemaAndRoutineChanges) {
  const std::string q = "SELECT * FROM T";
  c->Prepare(q)->Execute();  // leaves an idle compiled statement
  c->Execute("DROP TABLE T");
  c->Execute("CREATE TABLE T (A VARCHAR2(5))");
  c->Execute("INSERT INTO T VALUES ('x')");
  // Same text as before the drop, but the star must now expand to the single new column instead of
  // the former four.
  auto st = c->Prepare(q);
  ASSERT_EQ(st->Columns().size(), 1u);
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Value(0).AsString(), "x");
  // This statement stopped on a row without reaching the end, so it is released before the
  // routines are registered.
  st.reset();

  // A routine registered again while an idle statement calls it: no "statements in progress".
  auto answer = [](const char* text) {
    // The routine captures only the pointer, so the text must outlive the registration; the
    // callers pass literals.
    return [text](Connection&, std::span<const Variant>) { return Variant(text); };
  };
  c->RegisterRoutine({"VORNA.F", StorageType::String, 0, 0, answer("one")});
  const std::string f = "SELECT VORNA.F FROM DUAL";
  {
    auto s = c->Prepare(f);
    ASSERT_TRUE(s->Step());
    EXPECT_EQ(s->Value(0).AsString(), "one");
  }
  c->RegisterRoutine({"VORNA.F", StorageType::String, 0, 0, answer("two")});
  auto s = c->Prepare(f);
  ASSERT_TRUE(s->Step());
  EXPECT_EQ(s->Value(0).AsString(), "two");
}

TEST_F(FetchTest, OuterJoinedTableThatWhereTestsJoinsBeforeTheOthers) {
  // Invoice 10 has both partners, 11 has a category with LIVRO 0, 12 names a customer that doesn't
  // exist and 13 has no category. The test on LIVRO drops 11 and 13, while 12 stays with an empty
  // name.
  c->ExecuteScript(
      "CREATE TABLE CAT (ID NUMBER(9) PRIMARY KEY, LIVRO NUMBER(1));\n"
      "CREATE TABLE CLI (ID NUMBER(9) PRIMARY KEY, NOME VARCHAR2(20));\n"
      "CREATE TABLE NS (ID NUMBER(9) PRIMARY KEY, CAT NUMBER(9), CLI NUMBER(9));\n"
      "INSERT INTO CAT VALUES (1, 1);\nINSERT INTO CAT VALUES (2, 0);\n"
      "INSERT INTO CLI VALUES (1, 'Ana');\n"
      "INSERT INTO NS VALUES (10, 1, 1);\nINSERT INTO NS VALUES (11, 2, 1);\n"
      "INSERT INTO NS VALUES (12, 1, 9);\nINSERT INTO NS VALUES (13, NULL, 1);\n");
  auto st = c->Prepare(
      "SELECT NS.ID, CLI.NOME FROM CLI, NS, CAT WHERE CLI.ID(+) = NS.CLI "
      "AND NS.CAT = CAT.ID(+) AND CAT.LIVRO = 1 ORDER BY NS.ID");
  const std::string& sql = st->EngineText();
  // CLI comes first in the FROM list, so finding CAT ahead of it shows that the WHERE test decided
  // the order.
  EXPECT_LT(sql.find("LEFT JOIN \"CAT\""), sql.find("LEFT JOIN \"CLI\"")) << sql;
  std::vector<std::string> rows;
  while (st->Step()) rows.push_back(st->Value(0).AsString() + ":" + st->Value(1).AsString());
  EXPECT_EQ(rows, (std::vector<std::string>{"10:Ana", "12:"}));
}

}  // namespace
}  // namespace vorna::sql
