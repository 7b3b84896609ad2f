// Every case the seed promises exists in a fresh database: one query per case, bound to
// the invoice the generator placed it on, plus the dataset-wide cases.
#include <gtest/gtest.h>

#include "database_fixture.h"
#include "host/db/seed_generator.h"
#include "host/db/seed_random.h"

namespace vorna::hostdb::test {
namespace {

struct CaseQuery {
  SeedCase seed_case;
  const char* name;
  const char* sql;  // returns a positive count when the case holds for invoice :SEQ
};

const CaseQuery kCases[] = {
    {SeedCase::kDevolvida, "returned invoice",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_VEN.DEVOLUCAO_CLIENTE_NOTA D "
     "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ AND N.SITUACAO = 'I' "
     "AND D.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA"},
    {SeedCase::kCancelada, "cancelled",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND SITUACAO = 'C' AND DATA_CANCELAMENTO IS NOT NULL AND USUARIO_CANCELAMENTO IS NOT NULL"},
    {SeedCase::kDenegada, "denied",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND SITUACAO = 'R' AND DATA_CANCELAMENTO IS NOT NULL"},
    {SeedCase::kGerada, "generated",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND SITUACAO = 'G'"},
    {SeedCase::kOutraSituacao, "other state with a cancellation date",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND SITUACAO NOT IN ('I', 'C', 'R', 'G') AND DATA_CANCELAMENTO IS NOT NULL"},
    {SeedCase::kFornecedor, "supplier invoice",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND CODIGO_CLIENTE IS NULL AND CODIGO_FORNECEDOR IS NOT NULL"},
    {SeedCase::kForaLivroFiscal, "outside the fiscal book",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_VEN.CATEGORIA_PEDIDO C "
     "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO AND C.LIVRO_FISCAL = 0"},
    {SeedCase::kSemCategoria, "no order category",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND SEQUENCIAL_CATEGORIA_PEDIDO IS NULL"},
    {SeedCase::kEmpresa2, "company 2 (no logo)",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIS.EMPRESA E "
     "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ AND N.CODIGO_EMPRESA = 2 "
     "AND E.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND E.LOGOTIPO IS NULL"},
    {SeedCase::kEmpresa3, "company 3",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND CODIGO_EMPRESA = 3"},
    {SeedCase::kSuframaValido, "valid SUFRAMA with its discount",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.CLIENTE C, "
     "VORNA_MAT.NOTA_SAIDA_DESCONTO D WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND C.CODIGO_CLIENTE = N.CODIGO_CLIENTE AND C.SUFRAMA IS NOT NULL "
     "AND C.DATA_VALIDADE_SUFRAMA >= N.DATA_EMISSAO "
     "AND D.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA AND D.TIPO = 'SF'"},
    {SeedCase::kSuframaVencido, "expired SUFRAMA with a discount row",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.CLIENTE C, "
     "VORNA_MAT.NOTA_SAIDA_DESCONTO D WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND C.CODIGO_CLIENTE = N.CODIGO_CLIENTE AND C.SUFRAMA IS NOT NULL "
     "AND C.DATA_VALIDADE_SUFRAMA < N.DATA_EMISSAO "
     "AND D.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA AND D.TIPO = 'SF'"},
    {SeedCase::kDescontos, "discounts PR, ES, CO and TR",
     "SELECT DECODE(COUNT(DISTINCT TIPO), 4, 1, 0) FROM VORNA_MAT.NOTA_SAIDA_DESCONTO "
     "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ AND TIPO IN ('PR', 'ES', 'CO', 'TR')"},
    {SeedCase::kServicosEProdutos, "services and products",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND EXISTS (SELECT 1 FROM VORNA_MAT.ITEM_NOTA_SERVICO S "
     "WHERE S.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA AND LENGTH(S.DESCRICAO) > 250) "
     "AND EXISTS (SELECT 1 FROM VORNA_VEN.ITEM_SAIDA_PRODUTO I "
     "WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)"},
    {SeedCase::kSomenteServicos, "services only",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND EXISTS (SELECT 1 FROM VORNA_MAT.ITEM_NOTA_SERVICO S "
     "WHERE S.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) "
     "AND NOT EXISTS (SELECT 1 FROM VORNA_VEN.ITEM_SAIDA_PRODUTO I "
     "WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)"},
    {SeedCase::kBoletimEstorno, "incident ES",
     "SELECT COUNT(*) FROM VORNA_VEN.BOLETIM_OCORRENCIA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND TIPO = 'ES'"},
    {SeedCase::kBoletimParcial, "incident PA with items",
     "SELECT COUNT(*) FROM VORNA_VEN.BOLETIM_OCORRENCIA B, VORNA_VEN.ITEM_BOLETIM_OCORRENCIA I "
     "WHERE B.SEQUENCIAL_NOTA_SAIDA = :SEQ AND B.TIPO = 'PA' "
     "AND I.ID_BOLETIM_OCORRENCIA = B.ID_BOLETIM_OCORRENCIA"},
    {SeedCase::kBoletimTroca, "incident TR with items",
     "SELECT COUNT(*) FROM VORNA_VEN.BOLETIM_OCORRENCIA B, VORNA_VEN.ITEM_BOLETIM_OCORRENCIA I "
     "WHERE B.SEQUENCIAL_NOTA_SAIDA = :SEQ AND B.TIPO = 'TR' "
     "AND I.ID_BOLETIM_OCORRENCIA = B.ID_BOLETIM_OCORRENCIA"},
    {SeedCase::kBoletimCanhoto, "incident CA",
     "SELECT COUNT(*) FROM VORNA_VEN.BOLETIM_OCORRENCIA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND TIPO = 'CA'"},
    {SeedCase::kBoletimFormaPgto, "incident FO",
     "SELECT COUNT(*) FROM VORNA_VEN.BOLETIM_OCORRENCIA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND TIPO = 'FO'"},
    {SeedCase::kBoletimOutro, "incident of another type",
     "SELECT COUNT(*) FROM VORNA_VEN.BOLETIM_OCORRENCIA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND TIPO NOT IN ('ES', 'PA', 'TR', 'CA', 'FO')"},
    {SeedCase::kTitulosNaoNumerados, "receivables not numbered after the invoice",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER R, "
     "VORNA_FIN.TITULO_RECEBER T WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND R.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO "
     "AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER "
     "AND TRIM(SUBSTR(T.NUMERO_TITULO, 1, LENGTH(T.NUMERO_TITULO) - 2)) <> TO_CHAR(N.NOTA_SAIDA)"},
    {SeedCase::kTituloSemNota, "receivable related to the order only",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER R "
     "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ AND R.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO "
     "AND R.SEQUENCIAL_NOTA_SAIDA IS NULL"},
    {SeedCase::kClienteExterior, "foreign customer",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.CLIENTE C "
     "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ AND C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
     "AND C.UF = 'EX' AND C.CGC IS NULL"},
    {SeedCase::kObservacaoLonga, "long observation with line breaks",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND LENGTH(OBSERVACOES_CORPO) > 420 AND INSTR(OBSERVACOES_CORPO, '\n') > 0"},
    {SeedCase::kItens0, "no items",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND NOT EXISTS (SELECT 1 FROM VORNA_VEN.ITEM_SAIDA_PRODUTO I "
     "WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) "
     "AND NOT EXISTS (SELECT 1 FROM VORNA_MAT.ITEM_NOTA_SERVICO S "
     "WHERE S.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)"},
    {SeedCase::kItens1, "1 item",
     "SELECT DECODE(COUNT(*), 1, 1, 0) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO "
     "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ"},
    {SeedCase::kItens20, "20 items",
     "SELECT DECODE(COUNT(*), 20, 1, 0) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO "
     "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ"},
    {SeedCase::kItens21, "21 items",
     "SELECT DECODE(COUNT(*), 21, 1, 0) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO "
     "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ"},
    {SeedCase::kItens40, "40 items",
     "SELECT DECODE(COUNT(*), 40, 1, 0) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO "
     "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ"},
    {SeedCase::kItens60, "60 items",
     "SELECT DECODE(COUNT(*), 60, 1, 0) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO "
     "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ"},
    {SeedCase::kAcimaPauta, "13 or more products above their guideline price, origin A",
     "SELECT DECODE(SIGN(COUNT(*) - 13), -1, 0, 1) FROM VORNA_MAT.NOTA_SAIDA N, "
     "VORNA_VEN.ITEM_SAIDA_PRODUTO I, VORNA_VEN.ITEM_PRECO P, VORNA.CONFIG_VORNA C "
     "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ AND N.ORIGEM = 'A' "
     "AND I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA "
     "AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
     "AND P.SEQUENCIAL_TABELA_PRECO = C.TABELA_PAUTA AND P.PRECO > I.VALOR_UNITARIO"},
    {SeedCase::kClienteSemUf, "customer without a state",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.CLIENTE C "
     "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ AND C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
     "AND C.UF IS NULL"},
    {SeedCase::kPessoaFisica, "person with a CPF",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.CLIENTE C "
     "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ AND C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
     "AND C.TIPO_PESSOA = 'F' AND LENGTH(C.CGC) = 11"},
    {SeedCase::kEmissaoComHora, "emission date with a time of day",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND TO_CHAR(DATA_EMISSAO, 'HH24:MI:SS') <> '00:00:00'"},
    {SeedCase::kFalhaContabil, "products without account and a receivable without collection",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND EXISTS (SELECT 1 FROM VORNA_VEN.ITEM_SAIDA_PRODUTO I, VORNA_VEN.PRODUTO P "
     "WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA "
     "AND P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND P.CONTA_CONTABIL IS NULL) "
     "AND EXISTS (SELECT 1 FROM VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER R, "
     "VORNA_FIN.TITULO_RECEBER T WHERE R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA "
     "AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER "
     "AND T.ID_ESPECIE_COBRANCA IS NULL)"},
    {SeedCase::kTransportadoraSemDocumento, "carrier with CNPJ '.' and registration '0'",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_VEN.TRANSPORTADORA T "
     "WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA "
     "AND T.CGC = '.' AND T.INSCRICAO_ESTADUAL = '0'"},
    {SeedCase::kSemTransportadora, "no carrier",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND SEQUENCIAL_TRANSPORTADORA IS NULL"},
    {SeedCase::kFreteCif, "CIF freight",
     "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND TIPO_FRETE = 'C' AND FRETE > 0"},
    {SeedCase::kBonificacao, "two natures of operation",
     "SELECT DECODE(COUNT(DISTINCT SEQUENCIAL_NATUREZA), 2, 1, 0) "
     "FROM VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ"},
    {SeedCase::kTitulosBaixados, "receivables paid, partly paid and open",
     "SELECT COUNT(DISTINCT DECODE(VORNA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
     "T.SEQUENCIAL_TITULO_RECEBER), 0, 'PAGO', T.VALOR, 'ABERTO', 'PARCIAL')) "
     "- 2 FROM VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER R, VORNA_FIN.TITULO_RECEBER T "
     "WHERE R.SEQUENCIAL_NOTA_SAIDA = :SEQ "
     "AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"},
};

TEST(SeedCases, EveryCaseHasItsInvoice) {
  ASSERT_EQ(std::size(kCases), static_cast<size_t>(SeedCase::kCount));
  auto c = OpenShared();
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.name);
    const std::int64_t seq = SeedGenerator::CaseInvoice(k.seed_case, kTestInvoices);
    ASSERT_GT(seq, 0);
    auto st = c->Prepare(k.sql);
    st->Bind("SEQ", core::Variant(seq));
    ASSERT_TRUE(st->Step());
    EXPECT_GT(st->Value(0).AsInt64(), 0) << "invoice " << seq;
  }
}

TEST(SeedCases, DatasetWideCases) {
  auto c = OpenShared();
  const std::pair<const char*, const char*> checks[] = {
      {"origin A and others",
       "SELECT COUNT(DISTINCT DECODE(ORIGEM, 'A', 'A', 'X')) - 1 FROM VORNA_MAT.NOTA_SAIDA"},
      {"a company with a logo and one without",
       "SELECT COUNT(LOGOTIPO) * (COUNT(*) - COUNT(LOGOTIPO)) FROM VORNA_FIS.EMPRESA"},
      {"products by weight and by unit",
       "SELECT COUNT(DISTINCT TIPO_UNIDADE_MEDIDA) - 1 FROM VORNA_VEN.PRODUTO"},
      {"remittances reached through instructions",
       "SELECT COUNT(*) FROM VORNA_FIN.INSTRUCAO_TITULO I, VORNA_FIN.REMESSA R "
       "WHERE R.SEQUENCIAL_REMESSA = I.SEQUENCIAL_REMESSA"},
      {"receivables numbered after their invoice",
       "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N, VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER R, "
       "VORNA_FIN.TITULO_RECEBER T WHERE R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA "
       "AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER "
       "AND TRIM(SUBSTR(T.NUMERO_TITULO, 1, LENGTH(T.NUMERO_TITULO) - 2)) = TO_CHAR(N.NOTA_SAIDA)"},
      {"accounting inconsistencies on two dates",
       "SELECT COUNT(DISTINCT DATA) - 1 FROM VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO"},
      {"loads with drivers and carriers",
       "SELECT COUNT(*) FROM VORNA_VEN.ROMANEIO R, VORNA_RH.FUNCIONARIO F "
       "WHERE F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA "
       "AND R.SEQUENCIAL_TRANSPORTADORA IS NOT NULL"},
      {"the same invoice number in two companies",
       "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA A, VORNA_MAT.NOTA_SAIDA B "
       "WHERE A.NOTA_SAIDA = B.NOTA_SAIDA AND A.CODIGO_EMPRESA < B.CODIGO_EMPRESA"},
      {"several companies", "SELECT COUNT(DISTINCT CODIGO_EMPRESA) - 2 FROM VORNA_MAT.NOTA_SAIDA"},
  };
  for (const auto& [name, sql] : checks) {
    SCOPED_TRACE(name);
    EXPECT_GT(Scalar(*c, sql).AsInt64(), 0);
  }
}

TEST(SeedCases, TaxNumbersHaveValidCheckDigits) {
  auto c = OpenShared();
  auto st = c->Prepare("SELECT TIPO_PESSOA, CGC FROM VORNA_FIN.CLIENTE WHERE CGC IS NOT NULL");
  int checked = 0;
  while (st->Step()) {
    const std::string tipo = st->Value(0).AsString(), cgc = st->Value(1).AsString();
    EXPECT_TRUE(tipo == "J" ? ValidCnpj(cgc) : ValidCpf(cgc)) << tipo << " " << cgc;
    ++checked;
  }
  EXPECT_GT(checked, 50);
}

TEST(SeedCases, InvoiceTotalsMatchTheirLines) {
  auto c = OpenShared();
  // Products plus services equal the invoice's product total; each line total follows the
  // weight-or-quantity rule with the discount, rounded to cents.
  EXPECT_EQ(Scalar(*c,
                   "SELECT COUNT(*) FROM VORNA_MAT.NOTA_SAIDA N WHERE ABS(N.TOTAL_PRODUTOS - ("
                   "NVL((SELECT SUM(I.VALOR_TOTAL) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO I "
                   "WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA), 0) + "
                   "NVL((SELECT SUM(S.VALOR_TOTAL) FROM VORNA_MAT.ITEM_NOTA_SERVICO S "
                   "WHERE S.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA), 0))) > 0.001")
                .AsInt64(),
            0);
  EXPECT_EQ(Scalar(*c,
                   "SELECT COUNT(*) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO I WHERE I.VALOR_TOTAL <> "
                   "ROUND(DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', I.PESO * I.VALOR_UNITARIO, "
                   "I.QUANTIDADE * I.VALOR_UNITARIO) - DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', "
                   "I.PESO * I.VALOR_UNITARIO, I.QUANTIDADE * I.VALOR_UNITARIO) * "
                   "(I.DESCONTO / 100), 2)")
                .AsInt64(),
            0);
}

}  // namespace
}  // namespace vorna::hostdb::test
