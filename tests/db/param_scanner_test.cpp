// The query component's parameter scanner: which names it finds and the text the engine gets.
#include "platform/db/param_scanner.h"

#include <gtest/gtest.h>

namespace vorna::db {
namespace {

struct ScanCase {
  const char* sql;
  std::vector<std::string> names;
  const char* engine_text;
};

class ScanTest : public testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, FindsNamesAndWritesEngineText) {
  const ScanCase& c = GetParam();
  const ScannedStatement s = ScanParams(c.sql);
  EXPECT_EQ(s.names, c.names) << c.sql;
  EXPECT_EQ(s.engine_text, c.engine_text) << c.sql;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTest,
    testing::Values(ScanCase{"select * from t where a = :a and b = :b",
                             {"a", "b"},
                             "select * from t where a = :A and b = :B"},
                    // A name used twice is one parameter; the first spelling is kept.
                    ScanCase{"where x = :Empresa or y = :EMPRESA",
                             {"Empresa"},
                             "where x = :EMPRESA or y = :EMPRESA"},
                    // "::" is a literal colon and starts no parameter.
                    ScanCase{"/*NOTA(R) AND N = ::NOTA NOTA(R)*/ and k = :k",
                             {"k"},
                             "/*NOTA(R) AND N = :NOTA NOTA(R)*/ and k = :K"},
                    // Comments are not skipped.
                    ScanCase{"select 1 from dual -- :hidden\n/* :also */",
                             {"hidden", "also"},
                             "select 1 from dual -- :HIDDEN\n/* :ALSO */"},
                    // Quoted text is skipped, single and double quotes alike.
                    ScanCase{"select 'a:b', \"c:d\" x from t where h = :h",
                             {"h"},
                             "select 'a:b', \"c:d\" x from t where h = :H"},
                    // Names end at punctuation; a numbered name is fine.
                    ScanCase{"BEGIN P(:empresa); END; WHERE k = :1",
                             {"empresa", "1"},
                             "BEGIN P(:EMPRESA); END; WHERE k = :1"},
                    // A colon with no name after it stays as written.
                    ScanCase{"x := 1; y = : z", {}, "x := 1; y = : z"},
                    // Names the engine cannot read as written get a plain bind name.
                    ScanCase{"where c = :Código and q = :\"my name\"",
                             {"Código", "my name"},
                             "where c = :VP_1 and q = :VP_2"},
                    ScanCase{"", {}, ""}));

}  // namespace
}  // namespace vorna::db
