// Every statement the module ships (the module/**/*.sql files of the source tree), and every
// statement of the host's mirror form, runs on a freshly created database: each is prepared,
// bound and run to its last row, the per-invoice ones on every invoice that carries a seeded
// case.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "database_fixture.h"
#include "host/db/named_statements.h"
#include "host/db/seed_generator.h"
#include "tests/sql/shipped_statements.h"

namespace vorna::hostdb::test {
namespace {

using core::Variant;
using testdata::ShippedText;

std::vector<NamedStatement> ModuleStatements() {
  std::vector<NamedStatement> all;
  for (const auto& s : testdata::ShippedStatements()) all.push_back({s.file + ": " + s.name, s.text});
  // The lookup dialogs run a caller's statement inside their frame, with a search line and an
  // order once the user asks for them.
  for (const char* lookup : {"pesquisa empresa", "pesquisa cliente"}) {
    std::string one_line = ShippedText(lookup);
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    all.push_back({std::string(lookup) + " in the lookup frame",
                   "SELECT * FROM (\n" + one_line + "\n)\n/* Clausula WHERE */\n/* Clausula ORDER BY */"});
    all.push_back({std::string(lookup) + " searched and sorted",
                   "SELECT T.*  FROM (\n" + one_line +
                       "\n) T \n/* Clausula WHERE */\nWHERE Upper(\"Razão Social\") LIKE '%MERCADO%'"
                       "\n/* Clausula ORDER BY */\nORDER BY \"Código\""});
  }
  // Built by the shared routines from their callers' arguments.
  const NamedStatement built[] = {
      {"key lookup company", "SELECT Razao_Social FROM VORNA_FIS.Empresa WHERE Codigo_Empresa = :1"},
      {"key lookup customer", "SELECT Razao_Social FROM VORNA_FIN.CLIENTE WHERE Codigo_Cliente = :1"},
      {"key lookup with condition",
       "SELECT Razao_Social FROM VORNA_FIN.CLIENTE WHERE Codigo_Cliente = :1\nAND (ATIVO = 1)"},
      {"configuration billing method", "SELECT calculo_faturamento FROM VORNA.CONFIG_VORNA"},
      {"configuration return entry", "SELECT ENTRADA_DEVOLUCAO FROM VORNA.CONFIG_VORNA"},
  };
  all.insert(all.end(), std::begin(built), std::end(built));
  return all;
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

bool IsInvoiceKey(const std::string& name) {
  const std::string n = Upper(name);
  return n == "SEQUENCIAL_NOTA" || n == "SEQUENCIAL_NOTA_SAIDA" || n == "SEQ_NOTA";
}

// Runs st with every parameter bound from the invoice seq; returns the rows of a query.
std::int64_t Run(sql::Connection& c, sql::Statement& st, std::int64_t seq) {
  const Variant order = Scalar(c,
                               "SELECT NVL(SEQUENCIAL_PEDIDO, -1) FROM VORNA_MAT.NOTA_SAIDA "
                               "WHERE SEQUENCIAL_NOTA_SAIDA = " +
                                   std::to_string(seq));
  const std::map<std::string, Variant> values = {
      {"EMPRESA", Variant(1.0)},
      {"CODIGO_EMPRESA", Variant(1.0)},
      {"1", Variant("1")},
      {"NOTA_SAIDA", Variant(123.0)},
      {"DATA_INICIAL", Variant(core::DateTime::FromDate(2026, 1, 1))},
      {"DATA_FINAL", Variant(core::DateTime::FromDate(2026, 12, 31))},
      {"CODIGO_CLIENTE", Variant(10.0)},
      {"SEQUENCIAL_PEDIDO", Variant(order.AsFloat())},
      {"WORDSEARCH", Variant("%")},
      {"SEQUENCIAL_PRODUTO", Variant(1.0)},
      {"SEQUENCIAL_TABELA_PRECO", Variant(2.0)},
      {"SEQUENCIAL_ROMANEIO", Variant(1.0)},
      {"TIPO_FRETE", Variant("1")},
  };
  for (const auto& name : st.ParamNames()) {
    if (IsInvoiceKey(name)) {
      st.Bind(name, Variant(static_cast<double>(seq)), sql::StorageType::Float);
      continue;
    }
    auto it = values.find(Upper(name));
    if (it == values.end()) {
      ADD_FAILURE() << "no test value for parameter " << name;
      continue;
    }
    st.Bind(name, it->second);
  }
  std::int64_t rows = 0;
  if (st.IsQuery()) {
    while (st.Step()) {
      for (size_t i = 0; i < st.Columns().size(); ++i) st.Value(static_cast<int>(i));
      ++rows;
    }
  } else {
    st.Execute();
  }
  st.Reset();
  return rows;
}

void RunAll(const std::vector<NamedStatement>& statements, const std::string& what) {
  auto c = OpenShared();
  c->Execute("BEGIN VORNA.PKG_VORNA.SET_EMPRESA(1); END;");
  c->Execute("INSERT INTO VORNA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 5)");
  ASSERT_FALSE(statements.empty());
  for (const auto& s : statements) {
    SCOPED_TRACE(what + ": " + s.name);
    c->Begin();
    try {
      auto st = c->Prepare(s.text);
      const auto& names = st->ParamNames();
      const bool per_invoice = std::any_of(names.begin(), names.end(), IsInvoiceKey);
      if (per_invoice) {
        for (int k = 0; k < static_cast<int>(SeedCase::kCount); ++k) {
          Run(*c, *st, SeedGenerator::CaseInvoice(static_cast<SeedCase>(k), kTestInvoices));
        }
      } else {
        Run(*c, *st, 1);
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << s.text;
    }
    c->Rollback();
  }
}

TEST(Statements, EveryModuleStatementRuns) { RunAll(ModuleStatements(), "module"); }

// The statements share one namespace of constants in the module, and the test finds them all.
TEST(Statements, ShippedStatementsHaveUniqueNames) {
  const auto shipped = testdata::ShippedStatements();
  std::set<std::string> names;
  std::set<std::string> files;
  for (const auto& s : shipped) {
    EXPECT_TRUE(names.insert(s.name).second) << s.name << " in " << s.file;
    EXPECT_FALSE(s.text.empty()) << s.name;
    EXPECT_EQ(s.text.find("-- use:"), std::string::npos) << s.name;
    files.insert(s.file);
  }
  for (const char* f : {"module/invoices/consulta_nota_saida.sql",
                        "module/invoices/consulta_nota_saida_detalhe.sql",
                        "module/invoices/consulta_nota_saida_impressao.sql",
                        "module/mirror/espelho_lookups.sql"})
    EXPECT_EQ(files.count(f), 1u) << f;
}

TEST(Statements, EveryMirrorFormStatementRuns) {
  auto statements = MirrorFormStatements();
  // The print run appends its selection and order to the header base text.
  for (auto& s : statements) {
    if (s.name == "HeaderBaseSql") {
      s.text +=
          "\n AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM VORNA.CLAUSULA_IN "
          "WHERE CHAVE = 1)\n ORDER BY NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA";
    }
  }
  RunAll(statements, "mirror");
}

TEST(Statements, InvoiceListShowsStatesInWords) {
  auto c = OpenShared();
  auto st = c->Prepare(ShippedText("consulta nota saida"));
  for (const auto& n : st->ParamNames()) st->Bind(n, Variant::Null());
  EXPECT_FALSE(st->Step());  // first opening: every parameter NULL, nothing listed
  st->Reset();

  struct Expect {
    SeedCase k;
    const char* state;  // nullptr: NULL
    bool cancel_shown;
  };
  const Expect cases[] = {
      {SeedCase::kItens1, "Impressa", false},    {SeedCase::kDevolvida, "Devolvida", false},
      {SeedCase::kCancelada, "Cancelada", true}, {SeedCase::kDenegada, "Denegada", true},
      {SeedCase::kGerada, "Gerada", false},      {SeedCase::kOutraSituacao, nullptr, false}};
  for (const auto& e : cases) {
    const std::int64_t seq = SeedGenerator::CaseInvoice(e.k, kTestInvoices);
    SCOPED_TRACE("invoice " + std::to_string(seq));
    auto key = c->Prepare(
        "SELECT NOTA_SAIDA, DATA_EMISSAO, CODIGO_EMPRESA, CODIGO_CLIENTE FROM "
        "VORNA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
        std::to_string(seq));
    ASSERT_TRUE(key->Step());
    st->Bind("NOTA_SAIDA", Variant(key->Value(0).AsFloat()), sql::StorageType::Float);
    st->Bind("DATA_INICIAL", key->Value(1));
    st->Bind("DATA_FINAL", key->Value(1));
    st->Bind("EMPRESA", Variant(key->Value(2).AsFloat()), sql::StorageType::Float);
    st->Bind("CODIGO_CLIENTE", Variant(key->Value(3).AsFloat()), sql::StorageType::Float);
    bool found = false;
    while (st->Step()) {
      if (st->Value(0).AsInt64() != seq) continue;
      found = true;
      const auto& cols = st->Columns();
      auto col = [&](const std::string& name) {
        for (size_t i = 0; i < cols.size(); ++i) {
          if (cols[i].name == name) return st->Value(static_cast<int>(i));
        }
        ADD_FAILURE() << "no column " << name;
        return Variant();
      };
      if (e.state) {
        EXPECT_EQ(col("DESCRICAO_SITUACAO").AsString(), e.state);
      } else {
        EXPECT_TRUE(col("DESCRICAO_SITUACAO").IsNull());
      }
      EXPECT_EQ(col("DATA_CANCELAMENTO").IsNull(), !e.cancel_shown);
      EXPECT_EQ(col("USUARIO_CANCELAMENTO").IsNull(), !e.cancel_shown);
      EXPECT_EQ(col("LABEL_CLIENTE_FORNECEDOR").AsString(), "Cliente");
    }
    EXPECT_TRUE(found);
    st->Reset();
  }
}

TEST(Statements, SuframaDiscountLineOnlyWhileRegistrationIsValid) {
  auto c = OpenShared();
  auto lines = [&](SeedCase k) {
    auto st = c->Prepare(ShippedText("detalhe item nota"));
    st->Bind("sequencial_nota",
             Variant(static_cast<double>(SeedGenerator::CaseInvoice(k, kTestInvoices))));
    std::vector<std::string> names;
    while (st->Step()) names.push_back(st->Value(1).AsString());
    return names;
  };
  auto has = [](const std::vector<std::string>& v, const std::string& prefix) {
    return std::any_of(v.begin(), v.end(),
                       [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
  };
  EXPECT_TRUE(has(lines(SeedCase::kSuframaValido), "Desconto de "));
  EXPECT_FALSE(has(lines(SeedCase::kSuframaVencido), "Desconto de "));
  auto discounts = lines(SeedCase::kDescontos);
  EXPECT_TRUE(has(discounts, "Desconto Promocional **"));
  EXPECT_TRUE(has(discounts, "Desconto Especial"));
}

}  // namespace
}  // namespace vorna::hostdb::test

namespace vorna::hostdb::test {
namespace {

TEST(Statements, ReceivablesFollowTheBillingMethod) {
  auto c = OpenShared();
  const std::string sql = ShippedText("detalhe titulo");
  auto count = [&](SeedCase k, const char* method) {
    c->Execute("UPDATE VORNA.CONFIG_VORNA SET CALCULO_FATURAMENTO = :m",
               {{"m", core::Variant(method)}});
    const std::int64_t seq = SeedGenerator::CaseInvoice(k, kTestInvoices);
    auto st = c->Prepare(sql);
    st->Bind("sequencial_pedido", Scalar(*c,
                                         "SELECT SEQUENCIAL_PEDIDO FROM VORNA_MAT.NOTA_SAIDA WHERE "
                                         "SEQUENCIAL_NOTA_SAIDA = " +
                                             std::to_string(seq)));
    st->Bind("sequencial_nota_saida", core::Variant(static_cast<double>(seq)));
    int rows = 0;
    while (st->Step()) ++rows;
    return rows;
  };
  c->Begin();
  // Numbered after the invoice: listed under every method.
  EXPECT_EQ(count(SeedCase::kTitulosBaixados, "METODO_B"), 3);
  EXPECT_EQ(count(SeedCase::kTitulosBaixados, "METODO_D"), 3);
  EXPECT_EQ(count(SeedCase::kTitulosBaixados, "METODO_C"), 3);
  // Numbered after the order: not under METODO_B.
  const int unnumbered = count(SeedCase::kTitulosNaoNumerados, "METODO_D");
  EXPECT_GT(unnumbered, 0);
  EXPECT_EQ(count(SeedCase::kTitulosNaoNumerados, "METODO_B"), 0);
  // Related to the order only: a missing invoice in the relation matches.
  EXPECT_GT(count(SeedCase::kTituloSemNota, "METODO_C"), 0);
  c->Rollback();
  // Remittance columns come from the latest instruction that has one.
  auto st = c->Prepare(sql);
  const std::int64_t seq = SeedGenerator::CaseInvoice(SeedCase::kTitulosBaixados, kTestInvoices);
  st->Bind("sequencial_pedido", Scalar(*c,
                                       "SELECT SEQUENCIAL_PEDIDO FROM VORNA_MAT.NOTA_SAIDA "
                                       "WHERE SEQUENCIAL_NOTA_SAIDA = " +
                                           std::to_string(seq)));
  st->Bind("sequencial_nota_saida", core::Variant(static_cast<double>(seq)));
  int with_remittance = 0;
  while (st->Step()) {
    for (size_t i = 0; i < st->Columns().size(); ++i) {
      if (st->Columns()[i].name == "NUMERO_REMESSA" && !st->Value(static_cast<int>(i)).IsNull()) {
        ++with_remittance;
      }
    }
  }
  EXPECT_GT(with_remittance, 0);
}

}  // namespace
}  // namespace vorna::hostdb::test
