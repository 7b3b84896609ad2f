// Report expressions: arithmetic, fields, aggregates and their errors.
#include <gtest/gtest.h>

#include "platform/report/display_format.h"
#include "platform/report/expression.h"
#include "platform/report/memory_dataset.h"
#include "platform/report/report_error.h"

namespace vorna::report {
namespace {

// Runs expressions over three records, one with a Null weight, and compares the displayed results.
// An expression is parsed when built, fed with Accumulate once per record, and read with Evaluate,
// so syntax errors come from the constructor and value errors from Evaluate.
class ExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.AddField("PESO", FieldType::Float);
    ds.AddField("NOME", FieldType::String);
    ds.AppendRow({2.5, "b"});
    ds.AppendRow({core::Variant::Null(), "a"});
    ds.AppendRow({4.0, "c"});
  }
  // Accumulates every record and evaluates on the last one.
  core::Variant RunAll(const std::string& text) {
    Expression e(text);
    for (ds.First(); !ds.Eof(); ds.Next()) e.Accumulate(&ds);
    // The loop ends at Eof with the cursor still on the last record, so a plain PESO reads 4.0
    // here.
    return e.Evaluate(&ds);
  }
  MemoryDataSet ds;
};

TEST_F(ExpressionTest, ValuesAfterARunOverTheRecords) {
  struct Case {
    const char* text;
    const char* shown;  // FormatValue with no mask
  } cases[] = {
      {"COUNT", "3"},
      {"count()", "3"},
      {"COUNT(PESO)", "2"},  // Null skipped
      {"SUM(PESO)", "6,5"},
      {"AVG(PESO)", "3,25"},
      {"MIN(PESO)", "2,5"},
      {"MAX(Q_Item_Nota.PESO)", "4"},  // data-set prefix ignored
      {"MIN(NOME)", "a"},
      {"PESO * 2 + 1", "9"},  // last record
      {"-(1 + 2) * 3", "-9"},
      {"'Total: ' + COUNT", "Total: 3"},
      {"'it''s'", "it's"},
      {"10 / 4", "2,5"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // The Null weight leaves SUM, AVG and COUNT(PESO): 2.5 + 4.0 = 6.5, and 6.5 / 2 = 3.25, not
    // 6.5 / 3.
    EXPECT_EQ(FormatValue(RunAll(c.text), FieldType::Unknown, ""), c.shown) << c.text;
  }
}

TEST_F(ExpressionTest, ResetRestartsTheAggregates) {
  Expression e("COUNT");
  ds.First();
  e.Accumulate(&ds);
  // The count follows the calls to Accumulate, not the records: the same record fed twice gives 2.
  e.Accumulate(&ds);
  EXPECT_EQ(FormatValue(e.Evaluate(&ds), FieldType::Unknown, "00"), "02");
  e.Reset();
  EXPECT_EQ(FormatValue(e.Evaluate(&ds), FieldType::Unknown, "00"), "00");
  Expression m("MAX(PESO)");
  EXPECT_TRUE(m.Evaluate(&ds).IsNull()) << "no value seen yet";
}

TEST_F(ExpressionTest, Errors) {
  for (const char* bad : {"SUM(", "SUM()", "1 +", "(1", "'open", "FOO(1)", "1 $ 2", "1..2"}) {
    // Building alone must throw; no data set is involved.
    EXPECT_THROW(Expression{bad}, EReportError) << bad;
  }
  // These expressions parse well and fail on their values, so they need a current record.
  ds.First();
  EXPECT_THROW(Expression("1 / 0").Evaluate(&ds), EReportError);
  EXPECT_THROW(Expression("NOME * 2").Evaluate(&ds), EReportError);
  EXPECT_THROW(Expression("XYZ").Evaluate(&ds), EReportError);
  EXPECT_THROW(Expression("PESO").Evaluate(nullptr), EReportError);
  try {
    Expression("SUM(");
  } catch (const EReportError& e) {
    // rfind at position 0 tests for a prefix, which leaves the rest of the message free.
    EXPECT_EQ(std::string(e.what()).rfind("Invalid expression 'SUM(':", 0), 0u) << e.what();
  }
}

}  // namespace
}  // namespace vorna::report
