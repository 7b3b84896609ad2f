// The invoice detail: its lines against the items worked out from the rows, the receivables
// of each billing method, and what the screen shows for the invoice's state and configuration.
#include <gmock/gmock.h>

#include <QPointer>
#include <algorithm>
#include <set>

#include "module/invoices/U_Consulta_Nota_Saida_Detalhe.h"
#include "module/invoices/nota_saida_arquivos.h"
#include "platform/core/errors.h"
#include "platform/ui/modal_hook.h"
#include "tests/invoices/detalhe_fixture.h"

namespace vorna::module::testing_support {
namespace {

using hostdb::SeedCase;

// The tests run the detail form's own queries against demo invoices and compare the results with
// figures worked out by hand or from the raw rows. Case picks an invoice, Exec changes its rows or
// the configuration, and Itens and Titulos then bind the form's query, open it and copy the
// records into plain values. The later screen test instead lets the form show itself and reads its
// widgets from inside a modal hook. Data must be changed before a query is opened, because the
// helpers read the records at that moment.
struct Linha {
  std::string produto;  // "" for lines without product
  std::string nome;
  double quantidade, peso, total, estornada;
};

class DetalheTest : public NotaTest {
 protected:
  // The base fixture goes first because the form is built on the environment it prepares; TearDown
  // undoes the two in the opposite order.
  void SetUp() override {
    NotaTest::SetUp();
    detalhe_ = ui::Form::Create<TF_Consulta_Nota_Saida_Detalhe>(nullptr);
  }
  void TearDown() override {
    if (detalhe_) detalhe_->Free();
    NotaTest::TearDown();
  }

  // Runs the item query without showing the form. The lines keep the order of the query, which the
  // check of service lines relies on.
  std::vector<Linha> Itens(std::int64_t nota) {
    db::Query& q = *detalhe_->Q_Item_Nota;
    // A test may call this more than once, so the query is closed before the parameter changes and
    // opened again to read the current rows.
    q.Close();
    q.ParamByName("sequencial_nota").SetAsFloat(static_cast<double>(nota));
    q.Open();
    std::vector<Linha> out;
    for (q.First(); !q.Eof(); q.Next())
      out.push_back({q.FieldByName("CODIGO_PRODUTO").AsString(),
                     q.FieldByName("NOME_PRODUTO").AsString(),
                     q.FieldByName("QUANTIDADE").AsFloat(), q.FieldByName("PESO").AsFloat(),
                     q.FieldByName("VALOR_TOTAL_PRODUTO").AsFloat(),
                     q.FieldByName("QTDE_ESTORNADA").AsFloat()});
    return out;
  }

  // The billing method is not an argument: tests write it to CONFIG_VORNA before the call. The
  // result is sorted, so that comparisons do not depend on the order in which the query returns
  // the titles.
  std::vector<std::string> Titulos(std::int64_t nota) {
    const auto pedido = Scalar(
        "SELECT SEQUENCIAL_PEDIDO FROM VORNA_MAT.NOTA_SAIDA "
        "WHERE SEQUENCIAL_NOTA_SAIDA = " +
        std::to_string(nota));
    db::Query& q = *detalhe_->Q_Titulo;
    q.Close();
    q.ParamByName("sequencial_pedido").SetAsFloat(pedido.AsFloat());
    q.ParamByName("sequencial_nota_saida").SetAsFloat(static_cast<double>(nota));
    q.Open();
    std::vector<std::string> out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("NUMERO_TITULO").AsString());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Replaces the items of `nota` by rows of its first product: (tipo, quantidade, peso,
  // valor unitario, desconto).
  struct Item {
    // "P" prices the item by weight; the tests use "U" for pricing by quantity.
    const char* tipo;
    // The discount is a percentage, so 10 takes a tenth off the price.
    double quantidade, peso, unitario, desconto;
  };
  // The invoice needs at least one item, whose product and tax rate are read before the delete and
  // given to each new row. The new rows therefore differ just in the values of Item. Returns the
  // product's code as whole-number text, ready to compare with Linha::produto.
  std::string TrocaItens(std::int64_t nota, const std::vector<Item>& itens) {
    const auto modelo = Rows(
        "SELECT SEQUENCIAL_PRODUTO, ALIQUOTA_ICMS FROM VORNA_VEN.ITEM_SAIDA_PRODUTO "
        "WHERE SEQUENCIAL_NOTA_SAIDA = " +
        std::to_string(nota) + " ORDER BY SEQUENCIAL_ITEM_SAIDA");
    EXPECT_FALSE(modelo.empty());
    Exec("DELETE VORNA_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = " +
         std::to_string(nota));
    // Read after the delete, so the new keys continue from the highest one still in the table.
    std::int64_t chave = static_cast<std::int64_t>(
        Scalar("SELECT MAX(SEQUENCIAL_ITEM_SAIDA) FROM VORNA_VEN.ITEM_SAIDA_PRODUTO").AsFloat());
    for (const Item& i : itens) {
      char sql[600];
      // VALOR_TOTAL is stored as 0, so an expected total such as 125.92 cannot come from the
      // stored column and has to be calculated from the other values. Quantity and weight keep
      // three decimals, price and discount four; finer test values would be rounded here.
      std::snprintf(sql, sizeof sql,
                    "INSERT INTO VORNA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, "
                    "SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, TIPO_UNIDADE_MEDIDA, QUANTIDADE, "
                    "PESO, VALOR_UNITARIO, DESCONTO, VALOR_TOTAL, ALIQUOTA_ICMS) VALUES "
                    "(%lld, %lld, %s, '%s', %.3f, %.3f, %.4f, %.4f, 0, %s)",
                    static_cast<long long>(++chave), static_cast<long long>(nota),
                    modelo[0][0].AsString().c_str(), i.tipo, i.quantidade, i.peso, i.unitario,
                    i.desconto, modelo[0][1].AsString().c_str());
      Exec(sql);
    }
    return std::to_string(static_cast<long long>(
        Scalar("SELECT CODIGO_PRODUTO FROM VORNA_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = " +
               modelo[0][0].AsString())
            .AsFloat()));
  }

  // Becomes null if the form is destroyed elsewhere, which is why TearDown tests it before calling
  // Free.
  QPointer<TF_Consulta_Nota_Saida_Detalhe> detalhe_;
};

// Figures worked out by hand: 12.345 kg x 10.20 = 125.919 -> 125.92 (the quantity does not
// count for an item sold by weight); 3 x 3.35 = 10.05 less 10 % (1.005) = 9.045 -> 9.05.
TEST_F(DetalheTest, WeightAndUnitPricingWithDiscountRoundToCents) {
  const std::int64_t nota = Case(SeedCase::kItens1);
  // The quantity of 5 is there to expose a wrong choice of base: priced by quantity, the line
  // would be 51.00 instead of 125.92.
  const std::string produto = TrocaItens(nota, {{"P", 5, 12.345, 10.20, 0}});
  auto linhas = Itens(nota);
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].produto, produto);
  EXPECT_DOUBLE_EQ(linhas[0].total, 125.92);
  EXPECT_DOUBLE_EQ(linhas[0].peso, 12.345);

  // The row left by the first call now serves as the model, so the product and the rate stay the
  // same.
  TrocaItens(nota, {{"U", 3, 0, 3.35, 10}});
  linhas = Itens(nota);
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_DOUBLE_EQ(linhas[0].total, 9.05);
  EXPECT_DOUBLE_EQ(linhas[0].quantidade, 3);
}

// Two items of one product, group, unit and rate make one line: 2 x 5.00 = 10.00 and
// 3 x 5.00 less 10 % = 13.50, together 5 units and 23.50.
TEST_F(DetalheTest, ItemsOfTheSameProductAreOneSummedLine) {
  const std::int64_t nota = Case(SeedCase::kItens1);
  // The weights add up as well, 1.5 + 2.25 = 3.75, although these items are priced by quantity.
  TrocaItens(nota, {{"U", 2, 1.5, 5, 0}, {"U", 3, 2.25, 5, 10}});
  const auto linhas = Itens(nota);
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_DOUBLE_EQ(linhas[0].quantidade, 5);
  EXPECT_DOUBLE_EQ(linhas[0].peso, 3.75);
  EXPECT_DOUBLE_EQ(linhas[0].total, 23.50);
}

// Every demo invoice without services: per product, the lines add up to the items' quantity,
// weight and total computed here from the item rows.
TEST_F(DetalheTest, ProductLinesMatchTheItemsOfEveryInvoice) {
  const auto notas = Rows(
      "SELECT N.SEQUENCIAL_NOTA_SAIDA FROM VORNA_MAT.NOTA_SAIDA N WHERE NOT EXISTS (SELECT 1 "
      "FROM VORNA_MAT.ITEM_NOTA_SERVICO S WHERE S.SEQUENCIAL_NOTA_SAIDA = "
      "N.SEQUENCIAL_NOTA_SAIDA)");
  // These counters record which kinds of item the loop met, so that the checks at the end can tell
  // whether the demo data exercised both ways of pricing and the discount.
  std::set<std::string> tipos;
  int com_desconto = 0, conferidas = 0;
  for (const Row& n : notas) {
    const std::int64_t nota = static_cast<std::int64_t>(n[0].AsFloat());
    // Keyed by product code; the three figures are quantity, weight and total, in the same order
    // as in obtido below.
    std::map<std::string, std::array<double, 3>> esperado;
    for (const Row& i : Rows("SELECT P.CODIGO_PRODUTO, I.TIPO_UNIDADE_MEDIDA, I.QUANTIDADE, "
                             "I.PESO, I.VALOR_UNITARIO, I.DESCONTO FROM "
                             "VORNA_VEN.ITEM_SAIDA_PRODUTO I, VORNA_VEN.PRODUTO P WHERE "
                             "P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND "
                             "I.SEQUENCIAL_NOTA_SAIDA = " +
                             std::to_string(nota))) {
      const std::string tipo = i[1].AsString();
      const double base = (tipo == "P" ? i[3].AsFloat() : i[2].AsFloat()) * i[4].AsFloat();
      auto& e = esperado[i[0].AsString()];
      e[0] += i[2].AsFloat();
      e[1] += i[3].AsFloat();
      // Each item is rounded before it is added. Two items of 1.004 give 1.00 + 1.00 = 2.00,
      // whereas rounding their sum, 2.008, would give 2.01.
      e[2] += Centavos(base - base * (i[5].AsFloat() / 100.0));
      tipos.insert(tipo);
      if (i[5].AsFloat() != 0) ++com_desconto;
    }
    std::map<std::string, std::array<double, 3>> obtido;
    for (const Linha& l : Itens(nota)) {
      // Lines without a product, such as discounts, have no counterpart among the item rows read
      // above.
      if (l.produto.empty()) continue;
      // A product may take several lines, for instance with different units, so the lines are
      // added up before they are compared.
      auto& o = obtido[l.produto];
      o[0] += l.quantidade;
      o[1] += l.peso;
      o[2] += l.total;
    }
    // Equal sizes, together with the lookup of each expected product below, mean that no product
    // is missing and none is extra.
    ASSERT_EQ(obtido.size(), esperado.size()) << "nota " << nota;
    for (const auto& [produto, e] : esperado) {
      ASSERT_TRUE(obtido.count(produto)) << "nota " << nota << " produto " << produto;
      EXPECT_NEAR(obtido[produto][0], e[0], 1e-6) << "nota " << nota;
      EXPECT_NEAR(obtido[produto][1], e[1], 1e-6) << "nota " << nota;
      // Half a cent of tolerance absorbs the noise of adding doubles, yet a difference of one cent
      // still fails.
      EXPECT_NEAR(obtido[produto][2], e[2], 0.005) << "nota " << nota;
    }
    ++conferidas;
  }
  // Without these minimums the test would pass on a database with no invoices, or with none of the
  // items that matter.
  EXPECT_GT(conferidas, 20);
  EXPECT_EQ(tipos.count("P"), 1u);
  EXPECT_GT(tipos.size(), 1u);
  EXPECT_GT(com_desconto, 0);
}

// Returned quantities of the incident reports add to their product's line.
TEST_F(DetalheTest, ReturnedQuantitiesAddToTheirProduct) {
  // DISTINCT visits an invoice once even when it has several reports or returned items; the inner
  // query then adds them all up.
  const auto notas = Rows(
      "SELECT DISTINCT B.SEQUENCIAL_NOTA_SAIDA FROM "
      "VORNA_VEN.BOLETIM_OCORRENCIA B, VORNA_VEN.ITEM_BOLETIM_OCORRENCIA I "
      "WHERE I.ID_BOLETIM_OCORRENCIA = B.ID_BOLETIM_OCORRENCIA");
  ASSERT_FALSE(notas.empty());
  for (const Row& n : notas) {
    const std::int64_t nota = static_cast<std::int64_t>(n[0].AsFloat());
    std::map<std::string, double> esperado;
    for (const Row& r : Rows("SELECT P.CODIGO_PRODUTO, I.QUANTIDADE FROM "
                             "VORNA_VEN.BOLETIM_OCORRENCIA B, VORNA_VEN.ITEM_BOLETIM_OCORRENCIA I, "
                             "VORNA_VEN.PRODUTO P WHERE I.ID_BOLETIM_OCORRENCIA = "
                             "B.ID_BOLETIM_OCORRENCIA AND P.SEQUENCIAL_PRODUTO = "
                             "I.SEQUENCIAL_PRODUTO AND B.SEQUENCIAL_NOTA_SAIDA = " +
                             std::to_string(nota)))
      esperado[r[0].AsString()] += r[1].AsFloat();
    std::map<std::string, double> obtido;
    // Lines with nothing returned are skipped, so the number of products can be compared with that
    // of the reports.
    for (const Linha& l : Itens(nota))
      if (l.estornada != 0) obtido[l.produto] += l.estornada;
    EXPECT_EQ(obtido.size(), esperado.size()) << "nota " << nota;
    // A product absent from obtido is read as 0 here and fails against its expected quantity.
    for (const auto& [produto, q] : esperado) EXPECT_NEAR(obtido[produto], q, 1e-6);
  }
}

TEST_F(DetalheTest, DiscountsSuframaAndServicesFollowTheProducts) {
  const auto descontos = Itens(Case(SeedCase::kDescontos));
  // The 'SF' rows are left out because nomes has no text for them, and its at() would throw on a
  // type it does not know.
  const auto esperados = Rows(
      "SELECT TIPO, VALOR FROM VORNA_MAT.NOTA_SAIDA_DESCONTO WHERE TIPO <> 'SF' AND "
      "SEQUENCIAL_NOTA_SAIDA = " +
      std::to_string(Case(SeedCase::kDescontos)));
  ASSERT_FALSE(esperados.empty());
  const std::map<std::string, std::string> nomes = {{"PR", "Desconto Promocional"},
                                                    {"ES", "Desconto Especial"},
                                                    {"CO", "Desconto Concedido"},
                                                    {"TR", "Desconto Promocional **"}};
  for (const Row& d : esperados) {
    // A discount line is recognised by its empty product, its name and its amount together,
    // wherever it stands in the list.
    const auto it = std::find_if(descontos.begin(), descontos.end(), [&](const Linha& l) {
      return l.produto.empty() && l.nome == nomes.at(d[0].AsString()) &&
             std::fabs(l.total - d[1].AsFloat()) < 1e-6;
    });
    EXPECT_NE(it, descontos.end()) << d[0].AsString();
  }

  const auto suframa = Itens(Case(SeedCase::kSuframaValido));
  EXPECT_EQ(std::count_if(suframa.begin(), suframa.end(),
                          [](const Linha& l) {
                            return l.nome.rfind("Desconto de ", 0) == 0 &&
                                   l.nome.find("% (Art. 84 do anexo I do RICMS)") !=
                                       std::string::npos;
                          }),
            1);
  const auto vencido = Itens(Case(SeedCase::kSuframaVencido));
  EXPECT_TRUE(std::none_of(vencido.begin(), vencido.end(),
                           [](const Linha& l) { return l.nome.rfind("Desconto de ", 0) == 0; }));

  const std::int64_t so_servicos = Case(SeedCase::kSomenteServicos);
  const auto servicos = Itens(so_servicos);
  // The descriptions are cut to 250 characters and sorted to match the lines of the query, which
  // are compared position by position. Equal sizes also mean that this invoice has no lines
  // besides its services.
  const auto linhas = Rows(
      "SELECT SUBSTR(DESCRICAO, 1, 250), VALOR_TOTAL FROM "
      "VORNA_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
      std::to_string(so_servicos) + " ORDER BY DESCRICAO");
  ASSERT_EQ(servicos.size(), linhas.size());
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    EXPECT_EQ(servicos[i].nome, linhas[i][0].AsString());
    EXPECT_DOUBLE_EQ(servicos[i].total, linhas[i][1].AsFloat());
  }
}

// The titles of each billing method, against the relation rows read here; and the METODO_B
// rule at its edge: the invoice number followed by exactly two characters.
TEST_F(DetalheTest, TitlesFollowTheBillingMethod) {
  const std::int64_t nota = Case(SeedCase::kItens20);
  const auto n = Rows(
      "SELECT NOTA_SAIDA, SEQUENCIAL_PEDIDO FROM VORNA_MAT.NOTA_SAIDA WHERE "
      "SEQUENCIAL_NOTA_SAIDA = " +
      std::to_string(nota));
  const std::string numero = n[0][0].AsString();
  const std::string pedido = n[0][1].AsString();
  // New keys start after the highest existing ones, for the titles here and for their relations
  // below.
  std::int64_t chave = static_cast<std::int64_t>(
      Scalar("SELECT MAX(SEQUENCIAL_TITULO_RECEBER) FROM VORNA_FIN.TITULO_RECEBER").AsFloat());
  std::int64_t rel = static_cast<std::int64_t>(
      Scalar("SELECT MAX(SEQUENCIAL_RELACIONAMENTO) FROM VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER")
          .AsFloat());
  // Titles of the order: numbered after the invoice, one character short, one too long.
  for (const std::string& titulo : {numero + "/1", numero + "1", numero + "001"}) {
    ++chave;
    Exec(
        "INSERT INTO VORNA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
        "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (" +
        std::to_string(chave) + ", 1, '" + titulo +
        "', TO_DATE('01/02/2026','DD/MM/YYYY'), TO_DATE('01/03/2026','DD/MM/YYYY'), 10)");
    // The relation names the order but no invoice. All three titles are thus expected under
    // METODO_D and OUTRO, and just the first under METODO_B.
    Exec(
        "INSERT INTO VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_RELACIONAMENTO, "
        "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_PEDIDO) VALUES (" +
        std::to_string(++rel) + ", " + std::to_string(chave) + ", " + pedido + ")");
  }
  // Read after the inserts, so the expected lists include the new titles.
  const auto relacoes = Rows(
      "SELECT T.NUMERO_TITULO, R.SEQUENCIAL_PEDIDO, R.SEQUENCIAL_NOTA_SAIDA FROM "
      "VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER R, VORNA_FIN.TITULO_RECEBER T WHERE "
      "T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER");
  // Restates the rule of each method over the rows read above: METODO_D takes the titles of the
  // order, METODO_B narrows them by number, and OUTRO matches on both order and invoice.
  auto esperado = [&](const std::string& metodo) {
    std::vector<std::string> out;
    for (const Row& r : relacoes) {
      const std::string t = r[0].AsString();
      const bool do_pedido = !r[1].IsNull() && r[1].AsString() == pedido;
      if (metodo == "METODO_D" && do_pedido) out.push_back(t);
      if (metodo == "METODO_B" && do_pedido && t.size() > 2) {
        // Drops the last two characters and trims spaces. For invoice 123, "123/1" leaves "123"
        // and matches, while "1231" leaves "12" and "123001" leaves "1230". A prefix made up of
        // spaces becomes empty.
        std::string prefixo = t.substr(0, t.size() - 2);
        prefixo.erase(0, prefixo.find_first_not_of(' '));
        prefixo.erase(prefixo.find_last_not_of(' ') + 1);
        if (prefixo == numero) out.push_back(t);
      }
      // A null order or invoice in the relation matches whatever is asked for; a filled one has to
      // be equal.
      if (metodo == "OUTRO" && (r[1].IsNull() || r[1].AsString() == pedido) &&
          (r[2].IsNull() || r[2].AsString() == std::to_string(nota)))
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const std::string metodo : {"METODO_D", "METODO_B", "OUTRO"}) {
    Exec("UPDATE VORNA.CONFIG_VORNA SET CALCULO_FATURAMENTO = '" + metodo + "'");
    EXPECT_EQ(Titulos(nota), esperado(metodo)) << metodo;
  }
  Exec("UPDATE VORNA.CONFIG_VORNA SET CALCULO_FATURAMENTO = 'METODO_B'");
  // These checks name the titles outright, so they do not depend on the lambda having the METODO_B
  // rule right.
  const auto b = Titulos(nota);
  EXPECT_THAT(b, ::testing::Contains(numero + "/1"));
  EXPECT_THAT(b, ::testing::Not(::testing::Contains(numero + "1")));
  EXPECT_THAT(b, ::testing::Not(::testing::Contains(numero + "001")));
  // With no method configured, the titles are those of a method name that is neither METODO_D nor
  // METODO_B.
  Exec("UPDATE VORNA.CONFIG_VORNA SET CALCULO_FATURAMENTO = NULL");
  EXPECT_EQ(Titulos(nota), esperado("OUTRO"));
}

// What the screen shows for the state, the incident-report setting and customer or supplier.
TEST_F(DetalheTest, ShowingReflectsStateConfigurationAndPartner) {
  struct Caso {
    SeedCase caso;
    const char* entrada_devolucao;  // nullptr: NULL
    QColor cor;
    // With nullptr just the colour of the state is checked, not its text.
    const char* situacao;
    // Whether B_BO is expected to show: it does for the setting "BO", but not for another value or
    // for NULL.
    bool bo;
    const char* parceiro;
  } casos[] = {
      {SeedCase::kCancelada, "BO", QColor(128, 0, 0), "Cancelada", true, "Cliente"},
      {SeedCase::kDenegada, "XX", QColor(29, 158, 165), "Denegada", false, "Cliente"},
      {SeedCase::kFornecedor, nullptr, QColor(0, 0, 128), nullptr, false, "Fornecedor"},
  };
  for (const Caso& c : casos) {
    // Written before the form is shown, since the visibility of B_BO is expected to follow this
    // setting.
    Exec(std::string("UPDATE VORNA.CONFIG_VORNA SET ENTRADA_DEVOLUCAO = ") +
         (c.entrada_devolucao ? std::string("'") + c.entrada_devolucao + "'" : "NULL"));
    auto nota = AbreNotaSaida(static_cast<double>(Case(c.caso)));
    db::DataSource fonte;
    fonte.SetDataSet(nota.get());
    // The form is linked to objects local to this iteration, so the link is cleared at the end,
    // before they are destroyed.
    detalhe_->SetDataSource1(&fonte);
    ui::ModalHook hook;
    bool visto = false;
    // Registered before ConsultaRegistro, which shows the form modally; the checks have to run
    // while it is open. The flag visto proves that they ran, as otherwise a form that never opened
    // would pass.
    hook.Expect([&](ui::Form&) {
      visto = true;
      EXPECT_EQ(detalhe_->Label11->palette().color(QPalette::WindowText), c.cor);
      if (c.situacao) {
        EXPECT_EQ(detalhe_->Label11->text(), QString::fromUtf8(c.situacao));
      }
      // The state stays whole at the toolbar's right edge in a narrow window.
      detalhe_->setWindowState(Qt::WindowNoState);
      detalhe_->resize(800, 600);
      // Lets the pending resize and layout events take effect before any geometry is read.
      QCoreApplication::processEvents();
      const QRect r = detalhe_->Label11->geometry();
      // QRect::right() is the last column inside the rectangle, so in a tool bar 800 pixels wide
      // the label ends at 799.
      EXPECT_EQ(r.right(), detalhe_->ToolBar1->width() - 1);
      EXPECT_GE(r.width(),
                detalhe_->Label11->fontMetrics().horizontalAdvance(detalhe_->Label11->text()));
      // isVisibleTo tells whether the button would show along with the form, whatever the state of
      // the window itself.
      EXPECT_EQ(detalhe_->B_BO->isVisibleTo(detalhe_), c.bo);
      EXPECT_TRUE(detalhe_->Texto("LABEL_CLIENTE_FORNECEDOR")
                      ->text()
                      .startsWith(QString::fromUtf8(c.parceiro)));
      EXPECT_EQ(detalhe_->Texto("NOTA_SAIDA")->text(),
                QString::fromStdString(nota->FieldByName("NOTA_SAIDA").AsString()));
      // This test does not open the item query itself, so an active one shows that the form did.
      EXPECT_EQ(detalhe_->Q_Item_Nota->Active(), true);
      EXPECT_FALSE(detalhe_->B_Novo->isVisibleTo(detalhe_));
      EXPECT_FALSE(detalhe_->B_Grava->isVisibleTo(detalhe_));
    });
    detalhe_->ConsultaRegistro(*nota);
    EXPECT_TRUE(visto);
    detalhe_->SetDataSource1(nullptr);
  }
}

TEST_F(DetalheTest, UnknownInvoiceIsReported) {
  try {
    // A missing invoice raises an error instead of giving an empty dataset. FAIL leaves the test
    // if the call returns, and the message has to match in full, number included.
    AbreNotaSaida(987654321);
    FAIL() << "no error";
  } catch (const core::Exception& e) {
    EXPECT_STREQ(e.what(), "Nota fiscal de saída 987654321 não encontrada.");
  }
}

}  // namespace
}  // namespace vorna::module::testing_support
