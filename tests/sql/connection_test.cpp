// Connection and statement behaviour that the .test files cannot express: binding, field
// types, value conversion, routines, the role handler, the translation cache.
#include <gtest/gtest.h>

#include "platform/sql/connection.h"

namespace vorna::sql {
namespace {

using core::DateTime;
using core::Variant;

class ConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = Connection::Open(":memory:");
    c->Execute(
        "CREATE TABLE VORNA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA NUMBER(10) PRIMARY KEY, "
        "VALOR NUMBER(12,2), DATA_EMISSAO DATE, SITUACAO VARCHAR2(1), LOGO BLOB)");
  }
  std::shared_ptr<Connection> c;
};

TEST_F(ConnectionTest, SchemaQualifiedTableRoundTripsTypedValues) {
  c->Execute(
      "INSERT INTO VORNA_MAT.NOTA_SAIDA VALUES (:a, :b, :c, 'I', NULL)",
      {{"a", Variant(1.0)}, {"b", Variant(10.5)}, {"c", Variant(DateTime::FromDate(2024, 3, 5))}});
  auto st = c->Prepare(
      "SELECT NOTA_SAIDA.*, VALOR * 2 DOBRO, SYSDATE \"Data\", count(*) over_x "
      "FROM VORNA_MAT.NOTA_SAIDA WHERE VORNA_MAT.NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :a "
      "GROUP BY SEQUENCIAL_NOTA_SAIDA, VALOR, DATA_EMISSAO, SITUACAO, LOGO");
  std::vector<std::pair<std::string, FieldType>> expected = {
      {"SEQUENCIAL_NOTA_SAIDA", FieldType::Integer},
      {"VALOR", FieldType::Float},
      {"DATA_EMISSAO", FieldType::DateTime},
      {"SITUACAO", FieldType::String},
      {"LOGO", FieldType::Blob},
      {"DOBRO", FieldType::Float},
      {"Data", FieldType::DateTime},
      {"OVER_X", FieldType::Integer}};
  ASSERT_EQ(st->Columns().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(st->Columns()[i].name, expected[i].first);
    EXPECT_EQ(st->Columns()[i].type, expected[i].second) << expected[i].first;
  }
  EXPECT_EQ(st->ParamNames(), std::vector<std::string>{"A"});
  st->Bind(":A", Variant(1.0), FieldType::Float);
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(st->Value(0).Type(), core::VarType::Int64);
  EXPECT_EQ(st->Value(0).AsInt64(), 1);
  EXPECT_EQ(st->Value(1).AsFloat(), 10.5);
  EXPECT_EQ(st->Value(2).AsDateTime(), DateTime::FromDate(2024, 3, 5));
  EXPECT_EQ(st->Value(3).AsString(), "I");
  EXPECT_TRUE(st->Value(4).IsNull());
  EXPECT_EQ(st->Value(5).AsFloat(), 21.0);
  EXPECT_EQ(st->Value(6).Type(), core::VarType::Date);
  EXPECT_FALSE(st->Step());
}

}  // namespace
}  // namespace vorna::sql
