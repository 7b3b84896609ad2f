// The host's mirror form: every statement returns the columns the five layouts read, and the
// form reaches the module only through the contract.
#include <gtest/gtest.h>

#include "module/mirror/espelho_run.h"
#include "tests/mirror/mirror_fixture.h"

namespace vorna::mirror_test {
namespace {

using hostdb::SeedCase;

// Checks the host form's queries from three sides: the columns they return, the way field values
// convert, and whether reads by name stay right once a query is reopened with other columns.
// Queries are reached through adapters, by the form's own accessor or by FindQuery with a name.
// Each test sets the SQL or the parameters, opens the query and then reads it. The rows a test
// inserts or updates live in the fixture's transaction, on the same connection the form reads
// from.
class FormTest : public MirrorTest {};

// Only column names are checked, not values, so a query that returns no rows still passes.
TEST_F(FormTest, StatementsReturnTheColumnsOfEveryLayout) {
  const std::int64_t key = CaseKey(SeedCase::kDescontos);
  Exec("INSERT INTO VORNA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, :K)", {{"K", key}});
  // The last argument is the invoice key as a double, as in RunLayout. Some queries below are
  // never opened by this test, so their Active check also requires that PrepareRun left them open.
  form_->PrepareRun(1, 1, static_cast<double>(key));

  auto& header = form_->Q_Imprime_Nota();
  header.ClearSql();
  // AddSql appends, so the order of the three calls matters: the base text stops inside its WHERE
  // clause, the selection continues that clause, and the ordering has to come last.
  header.AddSql(form_->HeaderBaseSql());
  header.AddSql(module::mirror::kSelecaoNotas);
  header.AddSql(module::mirror::kOrdemNotas);
  header.Open();
  // One key went into the work table, so exactly one row shows that the selection narrows the
  // header to it.
  ASSERT_EQ(header.RecordCount(), 1);

  // Closes the query before binding, since it may already be open, and then opens it with the new
  // values. Returning the adapter lets the call sit inside the table below, where the queries are
  // opened in the order listed.
  auto open = [&](const char* name, std::initializer_list<std::pair<const char*, double>> params) {
    host::EspelhoQueryAdapter* q = form_->FindQuery(name);
    EXPECT_NE(q, nullptr) << name;
    q->Close();
    for (const auto& [p, v] : params) q->SetParam(p, v);
    q->Open();
    return q;
  };
  const double k = static_cast<double>(key);
  // Holds a borrowed pointer to one of the form's queries. An empty column list stands for the
  // shared itemColumns.
  struct Check {
    host::EspelhoQueryAdapter* query;
    std::vector<const char*> columns;
  };
  // Entries that use open() are bound and opened while this array is being initialised; entries
  // that use FindQuery are taken in the state they already have.
  const Check checks[] = {
      {form_->FindQuery("Q_Imprime_Nota"),
       {"SEQUENCIAL_NOTA_SAIDA",
        "NOTA_SAIDA",
        "EMPRESA",
        "EMDERECO",
        "CIDADE",
        "CNPJ",
        "INSCRICAO_ESTADUAL",
        "DESCRICAO_NATUREZA_OPERACAO",
        "CODIGO_NATUREZA_OPERACAO",
        "NOME_CLIENTE",
        "TIPO_PESSOA",
        "CGC_CLIENTE",
        "DATA_EMISSAO",
        "DATA_SAIDA",
        "ENDERECO_CLIENTE",
        "BAIRRO_CLIENTE",
        "CEP_CLIENTE",
        "CIDADE_CLIENTE",
        "UF_CLIENTE",
        "FONE_CLIENTE",
        "INSCRICAO_ESTADUAL_CLIENTE",
        "ORIGEM",
        "DESCONTO_PROMOCIONAL",
        "DESCONTO_CONCEDIDO",
        "OBSERVACOES_CORPO",
        "FRETE",
        "BASE_ICMS",
        "IMPOSTO_ICMS",
        "BASE_ICMS_SUBSTITUICAO",
        "IMPOSTO_ICMS_SUBSTITUICAO",
        "VALOR_TOTAL_IPI",
        "TOTAL_PRODUTOS",
        "DESPESAS_ACESSORIAS",
        "VALOR_TOTAL",
        "RAZAO_SOCIAL_TRANSPORTADORA",
        "TIPO_FRETE",
        "PLACA_VEICULO",
        "CGC_TRANSPORTADORA",
        "ENDERECO_TRANSPORTADORA",
        "CIDADE_TRANSPORTADORA",
        "UF_TRANSPORTADORA",
        "INSCRICAO_ESTADUAL_TRANSP",
        "QUANTIDADE_VOLUMES",
        "ESPECIE_VOLUMES",
        "MARCA",
        "PESO_BRUTO",
        "PESO_LIQUIDO",
        "DADOS_PEDIDO",
        "SEQUENCIAL_ROMANEIO",
        "DATAS_VENCIMENTO",
        "REPRESENTANTE_FANTASIA",
        "SUFRAMA",
        "DATA_VALIDADE_SUFRAMA",
        "ORDEM_CARREGAMENTO",
        "MENOR_ORDEM_CARREGAMENTO",
        "NOME_FANTAZIA",
        "SELO_FISCAL",
        "OBSERVACOES",
        "DESTACA_ICMS",
        "CATEGORIA_SEROSA",
        "CALCULA_ICMS_SOBRE_FRETE",
        "CODIGO_EMPRESA"}},
      {open("Q_Item_Nota_MetodoC", {{"SEQUENCIAL_NOTA_SAIDA", k}}), {}},
      {open("Q_Item_Nota_Servico", {{"SEQUENCIAL_NOTA_SAIDA", k}}), {}},
      {open("Q_Observacao_MetodoC", {{"SEQUENCIAL_NOTA_SAIDA", k}}), {"OBSERVACAO"}},
      {open("Q_ObservacaoReduzedi", {{"SEQUENCIAL_NOTA_SAIDA", k}}), {"OBSERVACAO"}},
      {form_->FindQuery("Q_VerificaReduzedi"), {"QUANTIDADE"}},
      {form_->FindQuery("Q_VerificaDistribuicao"), {"QUANTIDADE"}},
      {form_->FindQuery("Q_Parametros"),
       {"imprime_frete_nota", "PERCENTUAL_BASE", "IMPRIME_IPI_NOTA", "utiliza_selo_fiscal"}},
      {open("Q_Frete", {{"SEQUENCIAL_NOTA_SAIDA", k}, {"TIPO_FRETE", 1}}),
       {"TIPO_FRETE", "ALIQUOTA_ICMS"}},
      {open("Q_Resumo", {{"Sequencial_nota_saida", k}}),
       {"CODIGO_NATUREZA_OPERACAO", "BASE_CALCULO", "ALIQUOTA", "IMPOSTO_DEBITADO", "OBSERVACAO"}},
      {open("Q_PesoNota", {{"sequencial_nota_saida", k}}), {"PESO_LIQUIDO"}},
      {open("Q_PesquisaEmpresa", {{"codigo_empresa", 1}, {"sequencial_nota_saida", k}}),
       {"UF_EMPRESA", "UF_NOTA"}},
      {form_->FindQuery("FreightModeDataSet"), {"tipo_frete"}},
  };
  // Shared by the product and the service item queries, the two entries with an empty list, so
  // both must offer the same set of columns to whoever reads the rows.
  const std::vector<const char*> itemColumns = {"CODIGO_PRODUTO",
                                                "DESCRICAO",
                                                "QUANTIDADE",
                                                "CODIGO_CLASSIFICACAO",
                                                "CODIGO_SITUACAO_TRIBUTARIA",
                                                "CODIGO_UNIDADE_MEDIDA",
                                                "CODIGO_UNIDADE_MEDIDA_FATURAM",
                                                "PESO_LIQUIDO",
                                                "VALOR_UNITARIO",
                                                "TOTAL_ITEM",
                                                "ALIQUOTA_ICMS",
                                                "TOTAL_PRODUTOS",
                                                "tipo_frete",
                                                "Sequencial_Produto",
                                                "OBSERVACOES_CORPO",
                                                "DESCONTO_SUFRAMA",
                                                "TIPO",
                                                "observacao_corpo",
                                                "NCM",
                                                "ALIQUOTA_IPI",
                                                "VALOR_IPI"};
  for (const Check& c : checks) {
    // Stops the test here, because the next line already dereferences the pointer.
    ASSERT_NE(c.query, nullptr);
    const std::string name = c.query->Query().objectName().toStdString();
    EXPECT_TRUE(c.query->Active()) << name;
    const auto& columns = c.columns.empty() ? itemColumns : c.columns;
    for (const char* column : columns)
      EXPECT_NE(c.query->Query().FindField(column), nullptr) << name << "." << column;
  }
  // The header base text ends inside its WHERE clause and has no ORDER BY of its own.
  EXPECT_EQ(form_->HeaderBaseSql().find("ORDER BY"), std::string::npos);
  // Without a WHERE, conditions appended as "AND ..." would have no clause to continue.
  EXPECT_NE(form_->HeaderBaseSql().rfind("WHERE"), std::string::npos);
}

// Pins the conversions a layout depends on: decimal comma, day-first dates, NULL read as empty
// text, and exceptions for unknown names.
TEST_F(FormTest, FieldValuesCrossAsValues) {
  const std::int64_t key = CaseKey(SeedCase::kItens1);
  // The explicit date mask makes 05/03/2026 the fifth of March whatever the session's default date
  // format is.
  Exec(
      "UPDATE VORNA_MAT.NOTA_SAIDA SET FRETE = 12.5, OBSERVACOES_CORPO = NULL, "
      "DATA_EMISSAO = TO_DATE('05/03/2026', 'DD/MM/YYYY') WHERE SEQUENCIAL_NOTA_SAIDA = :K",
      {{"K", key}});
  auto& header = form_->Q_Imprime_Nota();
  header.ClearSql();
  // Selects the invoice by key through the open WHERE clause, so neither the work table nor
  // PrepareRun is needed here.
  header.AddSql(form_->HeaderBaseSql() + "\n AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :K");
  header.SetParam("K", static_cast<double>(key));
  header.Open();
  // The name is in lower case on purpose: it must find the same column as "FRETE" below. The
  // number 12.5 becomes "12,5", with no padding to two decimals.
  EXPECT_EQ(header.FieldAsString("frete"), "12,5");
  EXPECT_DOUBLE_EQ(header.FieldAsFloat("FRETE"), 12.5);
  EXPECT_TRUE(header.FieldIsNull("OBSERVACOES_CORPO"));
  // NULL reads as empty text, so only FieldIsNull can tell that the value is missing.
  EXPECT_EQ(header.FieldAsString("OBSERVACOES_CORPO"), "");
  EXPECT_EQ(header.FieldAsString("DATA_EMISSAO"), "05/03/2026");
  // An unknown column or parameter must throw; a silent default would let a misspelt name print as
  // an empty cell.
  EXPECT_THROW(header.FieldAsString("NAO_EXISTE"), std::exception);
  EXPECT_THROW(header.SetParam("NAO_EXISTE", 1.0), std::exception);
}

// Guards against a field position or field object being remembered by name across a reopen.
TEST_F(FormTest, FieldReadsFollowReopensOnOtherColumns) {
  host::EspelhoQueryAdapter& q = *form_->FindQuery("Q_Imprime_Nota");
  // ClearSql is needed because AddSql would otherwise add the new statement to the previous one.
  const auto reopen = [&](const char* sql) {
    q.Close();
    q.ClearSql();
    q.AddSql(sql);
    q.Open();
  };
  reopen("SELECT 1 AS A, 'x' AS B FROM DUAL");
  EXPECT_EQ(q.FieldAsFloat("A"), 1);
  EXPECT_EQ(q.FieldAsString("B"), "x");
  // The same names at other positions, read in the same order as before.
  reopen("SELECT 'y' AS B, 2 AS A FROM DUAL");
  // A has moved from first to second position. A read that reused the old position would now reach
  // 'y' instead of 2.
  EXPECT_EQ(q.FieldAsFloat("A"), 2);
  EXPECT_EQ(q.FieldAsString("B"), "y");
  // Reopened behind the form's back, on the underlying query itself.
  q.Query().Close();
  // A stays second here but B is gone, and the first position holds 3. A stale lookup of B would
  // therefore return a value instead of throwing.
  q.Query().SQL().SetText("SELECT 3 AS C, 4 AS A FROM DUAL");
  q.Query().Open();
  EXPECT_EQ(q.FieldAsFloat("A"), 4);
  EXPECT_THROW(q.FieldAsString("B"), std::exception);
  q.Close();
  // A was read successfully just before the close, so this shows that nothing is served from an
  // earlier open.
  EXPECT_THROW(q.FieldAsFloat("A"), std::exception);
}

}  // namespace
}  // namespace vorna::mirror_test
