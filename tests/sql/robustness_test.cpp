// Long operator chains and deep nesting: translated and run, or refused with an Oracle error
// that names the limit, never a crash.
#include <gtest/gtest.h>

#include <string>

#include "platform/sql/connection.h"

namespace vorna::sql {
namespace {

std::string Chain(const std::string& term, const std::string& op, int count) {
  std::string s = term;
  for (int i = 1; i < count; ++i) s += op + term;
  return s;
}

std::string First(Connection& c, const std::string& sql) {
  auto st = c.Prepare(sql);
  EXPECT_TRUE(st->Step());
  return st->Value(0).AsString();
}

TEST(LongChains, RunFlatAtEveryLength) {
  auto c = Connection::Open(":memory:");
  c->Execute("CREATE TABLE VORNA.R (ID NUMBER(9), NOME VARCHAR2(10))");
  c->Execute("INSERT INTO VORNA.R VALUES (7, 'a')");
  struct Case {
    std::string expr;
    std::string expected;
  } cases[] = {
      {Chain("1", " + ", 20000), "20000"},
      {"100000" + Chain("", " - 1", 20001), "80000"},
      {Chain("ID", " + ", 10000) + " - " + Chain("ID", " - ", 5000), "35000"},
      {Chain("'x'", " || ", 10000) + " || NOME", std::string(10000, 'x') + "a"},
      {"LENGTH(" + Chain("NOME", " || ", 10000) + ")", "10000"},
      {Chain("1", " * ", 10000), "1"},
  };
  for (const auto& k : cases) {
    try {
      EXPECT_EQ(First(*c, "SELECT " + k.expr + " FROM VORNA.R"), k.expected)
          << k.expr.substr(0, 60);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << ": " << k.expr.substr(0, 60);
    }
  }
  // 20,000 OR terms on a column and 100,000 of constants (SQLite's own OR analysis is slow
  // on the column form at that length); 10,000 AND terms.
  std::string ors;
  for (int i = 0; i < 20000; ++i) ors += (i ? " OR ID = " : "ID = ") + std::to_string(i);
  EXPECT_EQ(First(*c, "SELECT COUNT(*) FROM VORNA.R WHERE " + ors), "1");
  EXPECT_EQ(First(*c, "SELECT COUNT(*) FROM VORNA.R WHERE " + Chain("1 = 0", " OR ", 100000) +
                          " OR ID = 7"),
            "1");
  std::string ands;
  for (int i = 0; i < 10000; ++i) ands += (i ? " AND ID <> " : "ID <> ") + std::to_string(i + 100);
  EXPECT_EQ(First(*c, "SELECT COUNT(*) FROM VORNA.R WHERE " + ands), "1");
  // Mixed levels keep Oracle's precedence and left-to-right order.
  EXPECT_EQ(First(*c, "SELECT 10 - 2 - 3 + 4 * 2 / 4 - -1 FROM DUAL"), "8");
  EXPECT_EQ(First(*c, "SELECT 2 * 3 - 4 || 'x' || 1 FROM DUAL"), "2x1");
  EXPECT_EQ(First(*c, "SELECT '1' || '2' + 1 FROM DUAL"), "13");
}

TEST(DeepNesting, FailsWithTheLimitNamed) {
  auto c = Connection::Open(":memory:");
  const std::string cases[] = {
      std::string(5000, '(') + "1" + std::string(5000, ')'),
      Chain("-", " ", 5000) + "1",
      Chain("NOT", " ", 5000) + " 1 = 1",
      [] {
        std::string s = "1";
        for (int i = 0; i < 3000; ++i) s = "(SELECT " + s + " FROM DUAL)";
        return s;
      }(),
  };
  for (const auto& e : cases) {
    try {
      c->Prepare("SELECT " + e + " FROM DUAL")->Step();
      ADD_FAILURE() << "accepted " << e.substr(0, 40);
    } catch (const OracleError& err) {
      EXPECT_NE(std::string(err.what()).find("nesting deeper than 200 levels"), std::string::npos)
          << err.what();
    }
  }
  // Nesting inside the limit still runs.
  EXPECT_EQ(
      First(*c, "SELECT " + std::string(40, '(') + "1 + 1" + std::string(40, ')') + " FROM DUAL"),
      "2");
}

}  // namespace
}  // namespace vorna::sql
