// The outgoing-invoice query screen's statement, translated and run on a fixture that covers
// customers and suppliers, cancelled, returned and uncategorised invoices.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/sql/connection.h"
#include "tests/sql/invoice_list.h"

namespace vorna::sql {
namespace {

using core::DateTime;
using core::Variant;

// The list as the screen opens it for a period: the number and customer filters off.
std::string InvoiceListForPeriod() {
  // Taking the blocks out doesn't remove the two parameters: the statement still names them
  // elsewhere, so callers must bind them. WithoutBlocks throws if a mark is absent, so a block
  // renamed in the .sql file stops the test instead of leaving a filter on.
  return testdata::WithoutBlocks(testdata::InvoiceListStatement(),
                                 {"NOTA_SAIDA", "CODIGO_CLIENTE"});
}

std::string ReadFile(const std::string& name) {
  std::ifstream in(std::string(VORNA_SOURCE_DIR "/tests/sql/data/") + name);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Gives the package functions constant answers that ignore their one argument, so the expected
// values depend on the statement and not on which key it passes.
void RegisterInvoiceRoutines(Connection& c) {
  // The value is captured by copy, because the routine is called long after this function has
  // returned.
  auto fixed = [](Variant v) { return [v](Connection&, std::span<const Variant>) { return v; }; };
  c.RegisterRoutine(
      {"VORNA_VEN.CODIGO_NATUREZA", StorageType::String, 1, 1, fixed(Variant("5101"))});
  // The description is longer than the list shows: of its 36 characters the first 30 appear,
  // ending in "estabelec".
  c.RegisterRoutine({"VORNA_VEN.DESCRICAO_NATUREZA", StorageType::String, 1, 1,
                     fixed(Variant("Venda de producao do estabelecimento"))});
  c.RegisterRoutine({"VORNA_FIS.ALIQUOTA_ICMS", StorageType::Float, 1, 1, fixed(Variant(12.0))});
  c.RegisterRoutine({"VORNA_FIS.BASE_ICMS", StorageType::Float, 1, 1, fixed(Variant(100.0))});
  c.RegisterRoutine({"VORNA_FIS.VALOR_ICMS", StorageType::Float, 1, 1, fixed(Variant(12.0))});
}

class InvoiceQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    c = Connection::Open(":memory:");
    RegisterInvoiceRoutines(*c);
    // The schema has to come before the inserts, which rely on its tables.
    c->ExecuteScript(ReadFile("schema.sql"));
    // The rows are linked by key. Entity 1 gives carrier 5 its code 501 and telephone, and entity
    // 2 gives employee 77 his telephone. Delivery list 600 names driver 77, sector 8 and plate
    // ABC1234; the carrier's own plate is NULL, so the plate in the result can only come from the
    // delivery list.
    c->ExecuteScript(R"(
INSERT INTO VORNA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, ENDERECO, NUMERO, CIDADE, UF) VALUES (10, 'Mercado Sul', 'Sul', 'Rua A', '12', 'Chapeco', 'SC');
INSERT INTO VORNA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, ENDERECO, CIDADE, UF) VALUES (20, 'Granja Norte', 'Norte', 'Estrada B', 'Concordia', 'SC');
INSERT INTO VORNA_VEN.ENTIDADE VALUES (1, 501, '3322-1000');
INSERT INTO VORNA_VEN.ENTIDADE VALUES (2, 77, '9999-0000');
INSERT INTO VORNA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, ENDERECO, NUMERO, PLACA_VEICULO) VALUES (5, 1, 'Transportes Rapidos', 'Av C', '100', NULL);
INSERT INTO VORNA_FIN.REPRESENTANTE VALUES (3, 'Agente Oeste', '3300-0003');
INSERT INTO VORNA_FIN.ESPECIE_COBRANCA VALUES (4, 'Boleto');
INSERT INTO VORNA_VEN.PEDIDO VALUES (900, 9001, 3, 4);
INSERT INTO VORNA_VEN.CATEGORIA_PEDIDO VALUES (1, 1);
INSERT INTO VORNA_VEN.CATEGORIA_PEDIDO VALUES (2, 0);
INSERT INTO VORNA_RH.FUNCIONARIO VALUES (77, 'Motorista Jose', 2);
INSERT INTO VORNA_VEN.SETOR_ENTREGA VALUES (8, 15, 'Oeste');
INSERT INTO VORNA_VEN.ROMANEIO VALUES (600, 77, 8, 'ABC1234');
INSERT INTO VORNA_VEN.DEVOLUCAO_CLIENTE_NOTA VALUES (1, 1);
)");
    // key, number, customer, supplier, state, category, company
    struct Row {
      int key, number;
      // These strings are pasted into the INSERT as SQL text, so "NULL" becomes a real null and
      // "10" a number. Only situacao is put in quotes there.
      const char* cliente;
      const char* fornecedor;
      const char* situacao;
      const char* categoria;
      int empresa;
    };
    // The test expects invoices 101, 102 and 106 back. 103 and 104 belong to the right company and
    // period, and show that a category outside the book and a missing category both keep an
    // invoice out.
    const Row rows[] = {
        {1, 101, "10", "NULL", "I", "1", 1},     // returned (a return row exists)
        {2, 102, "NULL", "20", "C", "1", 1},     // supplier, cancelled
        {3, 103, "10", "NULL", "I", "2", 1},     // category outside the fiscal book
        {4, 104, "10", "NULL", "I", "NULL", 1},  // no category
        {5, 105, "10", "NULL", "R", "1", 2},     // other company
        {6, 106, "10", "NULL", "G", "1", 1},     // generated
    };
    for (const Row& r : rows) {
      // Every invoice gets a cancellation date and user, even those not cancelled, so a null in
      // the result shows that the statement hides them by state. Only key 1 gets a delivery list,
      // which leaves the driver and sector of the others empty.
      c->Execute(
          "INSERT INTO VORNA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SEQUENCIAL_PEDIDO, "
          "DATA_EMISSAO, VALOR_TOTAL, SITUACAO, DATA_CANCELAMENTO, USUARIO_CANCELAMENTO, "
          "SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, CODIGO_FORNECEDOR, SEQUENCIAL_TRANSPORTADORA, "
          "SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_EMPRESA) VALUES (" +
          std::to_string(r.key) + ", " + std::to_string(r.number) +
          ", 900, TO_DATE('10/05/2024', 'DD/MM/YYYY'), 150.75, '" + r.situacao +
          "', TO_DATE('11/05/2024', 'DD/MM/YYYY'), 'ANA', " + (r.key == 1 ? "600" : "NULL") + ", " +
          r.cliente + ", " + r.fornecedor + ", 5, " + r.categoria + ", " +
          std::to_string(r.empresa) + ")");
    }
  }
  std::shared_ptr<Connection> c;
};

TEST_F(InvoiceQueryTest, ListsTheCompanysFiscalBookInvoicesWithTheirState) {
  auto st = c->Prepare(InvoiceListForPeriod());
  // Compares whole vectors, so the order counts and a name used several times must be listed once.
  EXPECT_EQ(st->ParamNames(), (std::vector<std::string>{"NOTA_SAIDA", "DATA_INICIAL", "DATA_FINAL",
                                                        "EMPRESA", "CODIGO_CLIENTE"}));
  // The number filter is off, but its parameter still needs a value, as does CODIGO_CLIENTE below;
  // stepping with an unbound variable is an error.
  st->Bind("NOTA_SAIDA", Variant(0.0), StorageType::Float);
  // Both limits equal the issue date of the fixture's invoices, so the rows appear only if the
  // period includes its first and last day.
  st->Bind("DATA_INICIAL", Variant(DateTime::FromDate(2024, 5, 10)), StorageType::DateTime);
  st->Bind("DATA_FINAL", Variant(DateTime::FromDate(2024, 5, 10)), StorageType::DateTime);
  st->Bind("EMPRESA", Variant(1.0), StorageType::Float);
  st->Bind("CODIGO_CLIENTE", Variant(0.0), StorageType::Float);

  // Values are looked up by column name, so the checks below don't depend on positions.
  std::map<std::string, int> col;
  for (std::size_t i = 0; i < st->Columns().size(); ++i)
    col[st->Columns()[i].name] = static_cast<int>(i);
  ASSERT_EQ(st->Columns().size(), 63u);
  // A parameter selected without an alias takes its own text, colon included, as the column name.
  EXPECT_EQ(st->Columns().back().name, ":CODIGO_CLIENTE");
  const std::pair<const char*, StorageType> types[] = {
      {"SEQUENCIAL_NOTA_SAIDA", StorageType::Integer},
      {"DATA_EMISSAO", StorageType::DateTime},
      {"VALOR_TOTAL", StorageType::Float},
      {"DESCRICAO_SITUACAO", StorageType::String},
      {"DATA_CANCELAMENTO", StorageType::DateTime},
      {"USUARIO_CANCELAMENTO", StorageType::String},
      {"CODIGO_CLIENTE_FORNECEDOR", StorageType::Integer},
      {"RAZAO_CLIENTE_FORNECEDOR", StorageType::String},
      {"ALIQUOTA_ICMS", StorageType::Float},
      {"NATUREZA_OPERACAO", StorageType::String},
      {"DESCRICAO_MOTORISTA", StorageType::String},
      {"P_DATA_INICIAL", StorageType::Unknown},
  };
  for (const auto& [name, type] : types) {
    // Must precede the lookup with col[name], which would insert a missing name with index 0 and
    // so check the first column instead.
    ASSERT_TRUE(col.count(name)) << name;
    EXPECT_EQ(st->Columns()[static_cast<std::size_t>(col[name])].type, type) << name;
  }

  // Reads from the row the statement is on at the time of the call, so the same lambda serves each
  // row after the next Step. An unknown name throws from at().
  auto v = [&](const char* name) { return st->Value(col.at(name)); };
  ASSERT_TRUE(st->Step());
  // A selected parameter has no declared type: before the first step the column was Unknown, and
  // with a row fetched it has the type of the bound value.
  EXPECT_EQ(st->Columns()[static_cast<std::size_t>(col["P_DATA_INICIAL"])].type,
            StorageType::DateTime);
  EXPECT_EQ(v("NOTA_SAIDA").AsInt64(), 101);
  // The invoice's own state is I; the row in DEVOLUCAO_CLIENTE_NOTA is what turns it into a
  // returned one.
  EXPECT_EQ(v("DESCRICAO_SITUACAO").AsString(), "Devolvida");
  EXPECT_TRUE(v("DATA_CANCELAMENTO").IsNull());
  EXPECT_TRUE(v("USUARIO_CANCELAMENTO").IsNull());
  EXPECT_EQ(v("LABEL_CLIENTE_FORNECEDOR").AsString(), "Cliente");
  EXPECT_EQ(v("RAZAO_CLIENTE_FORNECEDOR").AsString(), "10 - Mercado Sul");
  EXPECT_EQ(v("ENDERECO_CLIENTE_FORNECEDOR").AsString(), "Rua A 12");
  EXPECT_EQ(v("CIDADE_UF_CLIENTE_FORNECEDOR").AsString(), "Chapeco - SC");
  EXPECT_EQ(v("RAZAO_SOCIAL_TRANSPORTADORA").AsString(), "501 - Transportes Rapidos   3322-1000");
  EXPECT_EQ(v("PLACA_VEICULO").AsString(), "ABC1234");
  EXPECT_EQ(v("AGENTE").AsString(), "3 - Agente Oeste 3300-0003");
  EXPECT_EQ(v("DESCRICAO_ESPECIE_COBRANCA").AsString(), "Boleto");
  EXPECT_EQ(v("NATUREZA_OPERACAO").AsString(), "5101 - Venda de producao do estabelec");
  EXPECT_EQ(v("DESCRICAO_SETOR_ENTEGA").AsString(), "15 - Oeste");
  EXPECT_EQ(v("DESCRICAO_MOTORISTA").AsString(), "77 - Motorista Jose  9999-0000");
  EXPECT_EQ(v("VALOR_TOTAL").AsFloat(), 150.75);
  EXPECT_EQ(v("P_EMPRESA").AsFloat(), 1.0);

  ASSERT_TRUE(st->Step());
  EXPECT_EQ(v("NOTA_SAIDA").AsInt64(), 102);
  EXPECT_EQ(v("DESCRICAO_SITUACAO").AsString(), "Cancelada");
  EXPECT_EQ(v("DATA_CANCELAMENTO").AsDateTime(), DateTime::FromDate(2024, 5, 11));
  EXPECT_EQ(v("USUARIO_CANCELAMENTO").AsString(), "ANA");
  EXPECT_EQ(v("LABEL_CLIENTE_FORNECEDOR").AsString(), "Fornecedor");
  EXPECT_EQ(v("CODIGO_CLIENTE_FORNECEDOR").AsInt64(), 20);
  // The supplier was inserted without a house number, so the separating space stays at the end.
  EXPECT_EQ(v("ENDERECO_CLIENTE_FORNECEDOR").AsString(), "Estrada B ");
  // With no delivery list the whole text is null, not a lone separator between two empty parts.
  EXPECT_TRUE(v("DESCRICAO_SETOR_ENTEGA").IsNull());
  EXPECT_TRUE(v("DESCRICAO_MOTORISTA").IsNull());

  // 103, 104 and 105 are passed over, and nothing may follow 106.
  ASSERT_TRUE(st->Step());
  EXPECT_EQ(v("NOTA_SAIDA").AsInt64(), 106);
  EXPECT_EQ(v("DESCRICAO_SITUACAO").AsString(), "Gerada");
  EXPECT_FALSE(st->Step());
}

}  // namespace
}  // namespace vorna::sql
