// A report over the query component: records from the first, display formats of the
// query's fields, field types, a closed query and unknown fields; and the pipeline over a data
// source, which follows the query the source links.
#include <gtest/gtest.h>

#include <memory>

#include "platform/db/data_source.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/data_source_pipeline.h"
#include "platform/report/display_format.h"
#include "platform/report/query_dataset.h"
#include "platform/report/report.h"
#include "platform/report/report_error.h"
#include "platform/sql/connection.h"

namespace vorna::report {
namespace {

// Runs reports over a real query on an in-memory database. The query finds its database by the
// name both are given, and the database works through the connection, so the three are set up from
// the connection upwards and taken down the other way round.
class QueryDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = sql::Connection::Open(":memory:");
    // The nulls are there on purpose: row 2 has no date, and row 3 has neither value nor date.
    conn_->ExecuteScript(
        "CREATE TABLE VORNA.ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), "
        "VALOR NUMBER(12,2), DATA DATE);\n"
        "INSERT INTO VORNA.ITEM VALUES (1, 'Alcatra', 1234.5, "
        "TO_DATE('01/02/2024', 'DD/MM/YYYY'));\n"
        "INSERT INTO VORNA.ITEM VALUES (2, 'Picanha', 2.5, NULL);\n"
        "INSERT INTO VORNA.ITEM VALUES (3, 'Cupim', NULL, NULL);\n");
    db_ = std::make_unique<db::Database>();
    db_->SetDatabaseName("Data_Base");
    // The database gets a bare pointer, so conn_ has to outlive db_.
    db_->SetHandle(conn_.get());
    query_.SetDatabaseName("Data_Base");
    query_.SQL().SetText("select id, nome, valor, data from vorna.item order by id");
    // The field objects are looked up once the query is open, so the format is set in the event
    // and applies again after each opening.
    query_.AfterOpen = [](db::Query& q) { q.FieldByName("VALOR").SetDisplayFormat(",0.00"); };
  }
  void TearDown() override {
    query_.Close();
    db_.reset();
    conn_.reset();
  }

  std::shared_ptr<sql::Connection> conn_;
  std::unique_ptr<db::Database> db_;
  db::Query query_;
};

TEST_F(QueryDataSetTest, ReportRunsTheQueryFromItsFirstRecord) {
  query_.Open();
  // The report has to rewind by itself: starting from the current record it would print "Cupim"
  // alone.
  query_.Last();  // where a grid left it
  QueryDataSet ds(query_);
  Report r;
  r.SetDataSet(&ds);
  Band* detail = r.AddBand(BandKind::Detail, "DetailBand1", 4);
  // The field is asked for in lower case here and in upper case further down; names match without
  // regard to case.
  detail->AddDataField("NOME", &ds, "nome");
  detail->AddDataField("VALOR", &ds, "VALOR");
  detail->AddDataField("DATA", &ds, "DATA");
  // The summary prints after the rows have run out, so its field shows the record the query
  // stopped at.
  r.AddBand(BandKind::Summary, "Summary", 4)->AddDataField("ULTIMO", &ds, "NOME");
  const Document doc = r.Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  const Page& p = doc.pages[0];
  EXPECT_EQ(p.ItemText("NOME", 0), "Alcatra");
  EXPECT_EQ(p.ItemText("NOME", 2), "Cupim");
  EXPECT_EQ(p.ItemText("VALOR", 0), "1.234,50") << "the field's display format";
  EXPECT_EQ(p.ItemText("VALOR", 1), "2,50");
  // Row 3 has no value and gets no element at all, not an empty one, so the indexes of VALOR cover
  // rows 1 and 2 only.
  EXPECT_EQ(p.ItemElements("VALOR").size(), 2u) << "Null prints nothing";
  EXPECT_EQ(p.ItemText("DATA", 0), "01/02/2024");
  EXPECT_EQ(p.ItemText("ULTIMO"), "Cupim") << "the summary reads the last record";

  EXPECT_EQ(ds.GetFieldType("NOME"), FieldType::String);
  EXPECT_EQ(ds.GetFieldType("DATA"), FieldType::DateTime);
  // Only "numeric" is asked for, so the test does not depend on which numeric type NUMBER(12,2)
  // maps to.
  EXPECT_TRUE(core::IsNumeric(ds.GetFieldType("VALOR")));
  EXPECT_FALSE(ds.HasField("NAO_EXISTE"));
  EXPECT_THROW(ds.FieldValue("NAO_EXISTE"), EReportError);
}

// A closed query counts as having no rows, so the layout ends without a page and without an error.
// Reading a field directly is still an error, which keeps a forgotten Open from passing as a blank
// text.
TEST_F(QueryDataSetTest, ClosedQueryIsAnEmptyReport) {
  QueryDataSet ds(query_);
  Report r;
  r.SetDataSet(&ds);
  r.AddBand(BandKind::Detail, "D", 4)->AddDataField("NOME", &ds, "NOME");
  EXPECT_TRUE(ds.Eof());
  EXPECT_TRUE(r.Layout().pages.empty());
  EXPECT_THROW(ds.DisplayText("NOME"), EReportError);
}

TEST_F(QueryDataSetTest, PipelineFollowsTheQueryOfItsDataSource) {
  db::DataSource source;
  // The pipeline is bound to the source, not to a query. It is built before anything is linked,
  // and the same report and band serve all three states below.
  DataSourcePipeline pipeline(&source);
  Report r;
  r.SetDataSet(&pipeline);
  r.AddBand(BandKind::Detail, "D", 4)->AddDataField("NOME", &pipeline, "NOME");
  // No query linked: an empty data set whose fields are unknown.
  EXPECT_TRUE(pipeline.Eof());
  EXPECT_FALSE(pipeline.HasField("NOME"));
  EXPECT_THROW(pipeline.FieldValue("NOME"), EReportError);
  EXPECT_TRUE(r.Layout().pages.empty());

  source.SetDataSet(&query_);
  query_.Open();
  // Leaves the query on its last record again, to see that the pipeline rewinds it as well.
  query_.Last();
  Document doc = r.Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].ItemText("NOME", 0), "Alcatra");
  EXPECT_EQ(doc.pages[0].ItemText("NOME", 2), "Cupim");
  // After the layout the query still stands on its last record, and the pipeline reads from there.
  EXPECT_EQ(pipeline.DisplayText("NOME"), "Cupim");
  EXPECT_EQ(pipeline.GetFieldType("NOME"), FieldType::String);

  // Another query linked later is the one printed.
  db::Query other;
  other.SetDatabaseName("Data_Base");
  // One row and one column, different from the first query, so a pipeline that held on to the old
  // one would print "Alcatra" and two more rows.
  other.SQL().SetText("select nome from vorna.item where id = 2");
  other.Open();
  source.SetDataSet(&other);
  doc = r.Layout();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_EQ(doc.pages[0].ItemText("NOME"), "Picanha");
  // Asking for a second row gives an empty text, which shows that only one was printed.
  EXPECT_EQ(doc.pages[0].ItemText("NOME", 1), "");
}

}  // namespace
}  // namespace vorna::report
