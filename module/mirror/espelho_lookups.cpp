// Guideline price and driver lookups of the mirror layouts.
#include "module/mirror/espelho_lookups.h"

#include "module/mirror/espelho_lookups_sql.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace vorna::module::mirror {
namespace {

// Runs every lookup the same way: a local query gets its SQL text, its parameters if it has any,
// and is opened, and then the current row or the whole set is read. The table number from
// TabelaPauta is what the pauta list passes on to PrecoPauta, so the two are used in that order.
// An empty result is a normal outcome and comes back as 0, nullopt or an empty vector.
constexpr const char* kAlias = "Data_Base";

}  // namespace

double TabelaPauta() {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().SetText(kSqlTabelaPauta);
  q.Open();
  if (q.IsEmpty()) return 0;
  return q.FieldByName("tabela_pauta").AsFloat();
}

// Tells "no price" apart from a number: without a row the caller gets nullopt, and
// ImprimePautaFiscal then skips the item.
std::optional<double> PrecoPauta(double sequencialProduto, double tabela) {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().SetText(kSqlPrecoPauta);
  q.ParamByName("sequencial_produto").SetAsFloat(sequencialProduto);
  q.ParamByName("sequencial_tabela_preco").SetAsFloat(tabela);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return q.FieldByName("PRECO").AsFloat();
}

std::optional<std::string> NomeMotorista(double sequencialRomaneio) {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().SetText(kSqlMotoristaRomaneio);
  q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencialRomaneio);
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return q.FieldByName("NOME_MOTORISTA").AsString();
}

std::vector<std::pair<std::string, std::string>> ClassificacoesFiscais(double sequencialNota) {
  db::Query q;
  q.SetDatabaseName(kAlias);
  q.SQL().SetText(kSqlClassificacoesFiscais);
  q.ParamByName("SEQ_NOTA").SetAsFloat(sequencialNota);
  q.Open();
  std::vector<std::pair<std::string, std::string>> rows;
  for (q.First(); !q.Eof(); q.Next())
    rows.emplace_back(q.FieldByName("Codigo_Classificacao").AsString(),
                      q.FieldByName("Classificacao_Fiscal").AsString());
  return rows;
}

}  // namespace vorna::module::mirror
