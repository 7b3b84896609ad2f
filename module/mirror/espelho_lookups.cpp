// Guideline price and driver lookups of the mirror layouts.
#include "module/mirror/espelho_lookups.h"

#include "platform/db/field.h"
#include "platform/db/query.h"

namespace vorna::module::mirror {
namespace {

constexpr const char* kAlias = "Data_Base";

}  // namespace

double TabelaPauta() {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().Add("SELECT /*PRG#7780*/ C.tabela_pauta  ");
  q.SQL().Add("  FROM vorna.config_vorna C");
  q.Open();
  if (q.IsEmpty()) return 0;
  return q.FieldByName("tabela_pauta").AsFloat();
}

std::optional<double> PrecoPauta(double sequencialProduto, double tabela) {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().Add(" SELECT /*PRG#4492*/ I.preco ");
  q.SQL().Add("   FROM vorna_ven.item_preco I ");
  q.SQL().Add("  WHERE I.sequencial_produto      = :sequencial_produto ");
  q.SQL().Add("    AND I.sequencial_tabela_preco = :sequencial_tabela_preco ");
  q.SQL().Add("    AND I.preco                   > 0 ");
  q.ParamByName("sequencial_produto").SetAsFloat(sequencialProduto);
  q.ParamByName("sequencial_tabela_preco").SetAsFloat(tabela);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return q.FieldByName("PRECO").AsFloat();
}

std::optional<std::string> NomeMotorista(double sequencialRomaneio) {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().Add(" SELECT /*PRG#7780*/ R.SEQUENCIAL_ROMANEIO, ");
  q.SQL().Add("        R.CODIGO_MOTORISTA, F.NOME NOME_MOTORISTA ");
  q.SQL().Add("   FROM VORNA_VEN.ROMANEIO R, ");
  q.SQL().Add("        VORNA_RH.FUNCIONARIO F");
  q.SQL().Add("  WHERE R.CODIGO_MOTORISTA     = F.CODIGO_FUNCIONARIO ");
  q.SQL().Add("    AND R.SEQUENCIAL_ROMANEIO  = :SEQUENCIAL_ROMANEIO ");
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencialRomaneio);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return q.FieldByName("NOME_MOTORISTA").AsString();
}

std::vector<std::pair<std::string, std::string>> ClassificacoesFiscais(double sequencialNota) {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().Add(" SELECT /*PRG#6197*/ DISTINCT CF.Codigo_Classificacao Codigo_Classificacao, ");
  q.SQL().Add("        CF.CODIGO_NCM Classificacao_Fiscal ");
  q.SQL().Add("   FROM Vorna_Fis.Classificacao_Fiscal CF, ");
  q.SQL().Add("        VORNA_VEN.PRODUTO P, ");
  q.SQL().Add("        VORNA_VEN.ITEM_SAIDA_PRODUTO NS ");
  q.SQL().Add("  WHERE CF.Id_Classificacao_Fiscal          = P.Id_Classificacao_Fiscal ");
  q.SQL().Add("    AND P.Sequencial_Produto                = NS.Sequencial_Produto ");
  q.SQL().Add("    AND NS.SEQUENCIAL_NOTA_SAIDA            = :SEQ_NOTA ");
  q.ParamByName("SEQ_NOTA").SetAsFloat(sequencialNota);
  q.Open();
  std::vector<std::pair<std::string, std::string>> rows;
  for (q.First(); !q.Eof(); q.Next())
    rows.emplace_back(q.FieldByName("Codigo_Classificacao").AsString(),
                      q.FieldByName("Classificacao_Fiscal").AsString());
  return rows;
}

}  // namespace vorna::module::mirror
