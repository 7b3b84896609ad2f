// The incident reports of an invoice: type in words, discount and surcharge per type,
// worked out here from the rows of every incident report of the demo.
#include <set>

#include "module/invoices/U_Consulta_Nota_Saida_Boletim_Ocorrencia.h"
#include "tests/invoices/detalhe_fixture.h"

namespace vorna::module::testing_support {
namespace {

TEST_F(NotaTest, IncidentTypesTable) {
  const auto boletins = Rows(
      "SELECT B.ID_BOLETIM_OCORRENCIA, B.SEQUENCIAL_NOTA_SAIDA, B.TIPO, B.DESCONTO, B.ACRESCIMO, "
      "N.VALOR_TOTAL FROM VORNA_VEN.BOLETIM_OCORRENCIA B, VORNA_MAT.NOTA_SAIDA N WHERE "
      "N.SEQUENCIAL_NOTA_SAIDA = B.SEQUENCIAL_NOTA_SAIDA");
  std::set<std::string> tipos;
  auto* form = ui::Form::Create<TF_Consulta_Nota_Saida_Boletim_Ocorrencia>(nullptr);
  for (const Row& b : boletins) {
    const std::string tipo = b[2].AsString();
    tipos.insert(tipo);
    std::string texto = "ALTERAÇÃO FORMA PGTO";
    core::Variant desconto, acrescimo(0.0);
    if (tipo == "ES") texto = "ESTORNO NF", desconto = b[5];
    if (tipo == "PA") texto = "DEVOLUÇÃO PARCIAL";
    if (tipo == "TR") texto = "TROCA MERCADORIA";
    if (tipo == "CA") texto = "CANHOTO", desconto = core::Variant(0.0);
    if (tipo == "PA" || tipo == "TR" || tipo == "FO") desconto = b[3], acrescimo = b[4];

    db::Query& q = *form->Q_Boletim_Ocorrencia;
    q.Close();
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(b[1].AsFloat());
    q.Open();
    bool achou = false;
    for (q.First(); !q.Eof(); q.Next()) {
      if (q.FieldByName("ID_BOLETIM_OCORRENCIA").AsFloat() != b[0].AsFloat()) continue;
      achou = true;
      EXPECT_EQ(q.FieldByName("DESCRICAO_TIPO").AsString(), texto) << tipo;
      EXPECT_EQ(q.FieldByName("VALOR_DESCONTO").IsNull(), desconto.IsNull()) << tipo;
      EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_DESCONTO").AsFloat(), desconto.AsFloat()) << tipo;
      EXPECT_DOUBLE_EQ(q.FieldByName("VALOR_ACRESCIMO").AsFloat(), acrescimo.AsFloat()) << tipo;
    }
    EXPECT_TRUE(achou);
  }
  form->Free();
  for (const char* t : {"ES", "PA", "TR", "CA", "FO"}) EXPECT_EQ(tipos.count(t), 1u) << t;
  EXPECT_GT(tipos.size(), 5u);  // a type outside the table
}

}  // namespace
}  // namespace vorna::module::testing_support
