// Optional blocks switched on a live query: parameters follow the blocks, values bound before
// switching survive, and a before-open handler can build the filter as the invoice screen does.
#include <gtest/gtest.h>

#include "module/session/alterna_blocos_sql.h"
#include "module/session/texto.h"
#include "tests/db/fixture.h"

namespace vorna::module {
namespace {

using db::testing_support::DbFixture;

const char* kStatement =
    "SELECT NOTA_SAIDA.NOTA_SAIDA, :EMPRESA P_EMPRESA\r\n"
    "  FROM VORNA_MAT.NOTA_SAIDA\r\n"
    " WHERE 1 = 1\r\n"
    "/*NOTA_SAIDA(I)*/     AND NOTA_SAIDA.NOTA_SAIDA               = :NOTA_SAIDA "
    "/*NOTA_SAIDA(F)*/\r\n"
    "/*DATA_EMISSAO(I)*/   AND NOTA_SAIDA.DATA_EMISSAO             BETWEEN :DATA_INICIAL AND "
    ":DATA_FINAL /*DATA_EMISSAO(F)*/\r\n"
    "/*EMPRESA(I)*/        AND NOTA_SAIDA.CODIGO_EMPRESA           = :EMPRESA /*EMPRESA(F)*/\r\n"
    "/*CODIGO_CLIENTE(I)*/ AND NOTA_SAIDA.CODIGO_CLIENTE           = :CODIGO_CLIENTE "
    "/*CODIGO_CLIENTE(F)*/\r\n"
    " ORDER BY NOTA_SAIDA.NOTA_SAIDA\r\n";

class BlocosQueryTest : public DbFixture {
 protected:
  void SetUp() override {
    DbFixture::SetUp();
    conn_->ExecuteScript(
        "CREATE TABLE VORNA_MAT.NOTA_SAIDA (NOTA_SAIDA NUMBER(10), DATA_EMISSAO DATE, "
        "CODIGO_EMPRESA NUMBER(4), CODIGO_CLIENTE NUMBER(10));\n"
        "INSERT INTO VORNA_MAT.NOTA_SAIDA VALUES (100, TO_DATE('10/01/2026','DD/MM/YYYY'), 1, 7);\n"
        "INSERT INTO VORNA_MAT.NOTA_SAIDA VALUES (101, TO_DATE('11/01/2026','DD/MM/YYYY'), 2, 7);\n"
        "INSERT INTO VORNA_MAT.NOTA_SAIDA VALUES (102, TO_DATE('12/01/2026 08:00:00','DD/MM/YYYY "
        "HH24:MI:SS'), 1, 8);\n"
        "INSERT INTO VORNA_MAT.NOTA_SAIDA VALUES (103, TO_DATE('20/02/2026','DD/MM/YYYY'), 1, "
        "7);\n");
    q_ = MakeQuery(kStatement);
  }

  std::vector<int> Notas() {
    std::vector<int> out;
    for (q_->First(); !q_->Eof(); q_->Next()) out.push_back(q_->Fields(0).AsInteger());
    return out;
  }

  std::unique_ptr<db::Query> q_;
};

TEST_F(BlocosQueryTest, ParametersFollowTheBlocksAndKeepTheirValues) {
  ASSERT_EQ(q_->ParamCount(), 5);
  q_->ParamByName("nota_saida").SetAsFloat(101);
  q_->ParamByName("data_inicial").SetAsDate(core::DateTime::FromDate(2026, 1, 1));
  q_->ParamByName("data_final").SetAsDate(core::DateTime::FromDate(2026, 1, 31));
  q_->ParamByName("codigo_cliente").SetAsFloat(7);
  q_->ParamByName("empresa").SetAsFloat(1);
  q_->Open();
  EXPECT_TRUE(q_->IsEmpty());  // 101 is not of company 1
  AlternaBlocosSQL(*q_, {"NOTA_SAIDA", "DATA_EMISSAO", "CODIGO_CLIENTE"}, false);
  EXPECT_FALSE(q_->Active());
  // EMPRESA stays: its block is on, and it is in the select list too.
  ASSERT_EQ(q_->ParamCount(), 1);
  EXPECT_EQ(q_->Params()[0].Name(), "EMPRESA");
  AlternaBlocosSQL(*q_, {"EMPRESA"}, false);
  ASSERT_EQ(q_->ParamCount(), 1);  // its occurrence outside the block still counts
  EXPECT_DOUBLE_EQ(q_->ParamByName("EMPRESA").AsFloat(), 1);

  AlternaBlocosSQL(*q_, {"EMPRESA", "CODIGO_CLIENTE", "DATA_EMISSAO", "NOTA_SAIDA"}, true);
  EXPECT_EQ(q_->SQL().Text(), kStatement);
  ASSERT_EQ(q_->ParamCount(), 5);
  EXPECT_FALSE(q_->ParamByName("nota_saida").Bound());  // it left the list, so it starts afresh

  for (const char* name : {"nota_saida", "data_inicial", "data_final", "codigo_cliente"})
    q_->ParamByName(name).Clear();
  q_->Open();
  EXPECT_TRUE(q_->IsEmpty());                    // NULL matches nothing
  AlternaBlocosSQL(*q_, {"NAO_EXISTE"}, false);  // no such block: same text, still closed
  EXPECT_FALSE(q_->Active());
  EXPECT_EQ(q_->SQL().Text(), kStatement);
}

// The screen's statement names every parameter in its select list, so values bound before
// the blocks are switched survive whichever blocks are off.
TEST_F(BlocosQueryTest, BeforeOpenBuildsTheFilterFromTheBlocks) {
  q_->SQL().SetText(SubstituiTexto(kStatement, ":EMPRESA P_EMPRESA",
                                   ":NOTA_SAIDA P1, :DATA_INICIAL P2, :DATA_FINAL P3, :EMPRESA P4, "
                                   ":CODIGO_CLIENTE P5"));
  struct Filtro {
    double nota, empresa, cliente;
    std::vector<int> esperado;
  };
  Filtro atual{};
  q_->BeforeOpen = [&](db::Query& q) {
    q.ParamByName("empresa").SetAsFloat(atual.empresa);
    q.ParamByName("data_inicial").SetAsDate(core::DateTime::FromDate(2026, 1, 1));
    q.ParamByName("data_final").SetAsDate(core::DateTime::FromDate(2026, 1, 12));
    q.ParamByName("nota_saida").SetAsFloat(atual.nota);
    q.ParamByName("codigo_cliente").SetAsFloat(atual.cliente);
    AlternaBlocosSQL(q, {"NOTA_SAIDA", "DATA_EMISSAO", "EMPRESA", "CODIGO_CLIENTE"}, false);
    if (atual.nota != 0) {
      AlternaBlocosSQL(q, {"NOTA_SAIDA"}, true);
      return;
    }
    AlternaBlocosSQL(q, {"DATA_EMISSAO"}, true);
    if (atual.empresa != 0) AlternaBlocosSQL(q, {"EMPRESA"}, true);
    if (atual.cliente != 0) AlternaBlocosSQL(q, {"CODIGO_CLIENTE"}, true);
  };
  const Filtro casos[] = {
      {103, 2, 8, {103}},     // the invoice number alone
      {0, 0, 0, {100, 101}},  // the period (102 has a time of day on the end date)
      {0, 1, 0, {100}},      {0, 0, 7, {100, 101}}, {0, 2, 7, {101}},
  };
  for (const auto& c : casos) {
    atual = c;
    q_->Close();
    q_->Open();
    EXPECT_EQ(Notas(), c.esperado) << c.nota << " " << c.empresa << " " << c.cliente;
  }
}

}  // namespace
}  // namespace vorna::module
