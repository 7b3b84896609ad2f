// Reference data of the demo database: states, units, fiscal classifications, ICMS
// groups and rates, order categories, natures of operation, product lines, sales regions,
// delivery sectors, incident histories, collection and title kinds, price tables, the
// system configuration, user rights, freight prices and the error messages. No random
// draws.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/db/seed_common.h"

namespace vorna::hostdb::seed {

namespace {

// Fills the reference tables with fixed rows and answers two lookups, the region of a state and
// the ICMS rate of a group in a region. Reference writes the tables one after another and ends
// with the error messages. The state list feeds the state table, the freight prices and RegionOf,
// while IcmsRate supplies the rate rows, so tables and lookups agree. Keys are written as literals
// or counted from list positions, and other seeders use them as bare numbers, so renumbering a row
// here breaks those references.
struct State {
  const char* uf;
  const char* nome;
  // Takes the values 1 to 5 for the Brazilian regions and 9 for abroad; 5 is the South, which the
  // rates and freight prices below treat as the home region.
  int regiao;
};

// Holds the 26 states, the Federal District and "EX" for abroad. A new region number used here
// also needs adding to the region loop of the ICMS rates, or its states would have no rate rows.
const std::vector<State> kStates = {{"AC", "ACRE", 1},
                                    {"AL", "ALAGOAS", 2},
                                    {"AM", "AMAZONAS", 1},
                                    {"AP", "AMAPÁ", 1},
                                    {"BA", "BAHIA", 2},
                                    {"CE", "CEARÁ", 2},
                                    {"DF", "DISTRITO FEDERAL", 3},
                                    {"ES", "ESPÍRITO SANTO", 4},
                                    {"GO", "GOIÁS", 3},
                                    {"MA", "MARANHÃO", 2},
                                    {"MG", "MINAS GERAIS", 4},
                                    {"MS", "MATO GROSSO DO SUL", 3},
                                    {"MT", "MATO GROSSO", 3},
                                    {"PA", "PARÁ", 1},
                                    {"PB", "PARAÍBA", 2},
                                    {"PE", "PERNAMBUCO", 2},
                                    {"PI", "PIAUÍ", 2},
                                    {"PR", "PARANÁ", 5},
                                    {"RJ", "RIO DE JANEIRO", 4},
                                    {"RN", "RIO GRANDE DO NORTE", 2},
                                    {"RO", "RONDÔNIA", 1},
                                    {"RR", "RORAIMA", 1},
                                    {"RS", "RIO GRANDE DO SUL", 5},
                                    {"SC", "SANTA CATARINA", 5},
                                    {"SE", "SERGIPE", 2},
                                    {"SP", "SÃO PAULO", 4},
                                    {"TO", "TOCANTINS", 1},
                                    {"EX", "EXTERIOR", 9}};

struct ClassFiscal {
  // Not a key: "0207" and "1602" each occur twice with different NCM codes, which is why rows are
  // identified by position.
  const char* codigo;
  const char* ncm;
  const char* descricao;
};

const std::vector<ClassFiscal> kClassifications = {
    {"0201", "02013000", "CARNES DE BOVINO, DESOSSADAS, FRESCAS OU REFRIGERADAS"},
    {"0202", "02022090", "CARNES DE BOVINO, COM OSSO, CONGELADAS"},
    {"0206", "02062910", "MIUDEZAS COMESTÍVEIS DE BOVINO, CONGELADAS"},
    {"0203", "02031900", "CARNES DE SUÍNO, FRESCAS OU REFRIGERADAS"},
    {"0209", "02091011", "TOUCINHO SEM PARTES MAGRAS"},
    {"0207", "02071400", "PEDAÇOS E MIUDEZAS DE GALOS E GALINHAS, CONGELADOS"},
    {"0207", "02071300", "MIUDEZAS DE GALOS E GALINHAS, FRESCAS"},
    {"1601", "16010000", "ENCHIDOS E PRODUTOS SEMELHANTES DE CARNE"},
    {"0210", "02101200", "BARRIGAS E PEITOS DE SUÍNO, SALGADOS OU DEFUMADOS"},
    {"1602", "16025000", "OUTRAS PREPARAÇÕES E CONSERVAS DE BOVINO"},
    {"1602", "16023200", "PREPARAÇÕES DE GALOS E GALINHAS"}};

// Error messages shown for database errors, by error code or constraint name.
const std::pair<const char*, const char*> kMessages[] = {
    {"ORA-00001",
     "Já existe um registro com estas informações.\n"
     "Verifique os dados digitados; o registro não foi gravado."},
    {"ORA-01400",
     "Um campo obrigatório não foi preenchido.\n"
     "Preencha todos os campos obrigatórios e tente novamente."},
    {"ORA-01407",
     "Um campo obrigatório foi deixado em branco.\n"
     "Preencha todos os campos obrigatórios e tente novamente."},
    {"ORA-02291",
     "O registro faz referência a um cadastro que não existe.\n"
     "Verifique os códigos informados."},
    {"ORA-02292",
     "Este registro não pode ser excluído porque possui movimentação "
     "vinculada."},
    {"ORA-00054",
     "O registro está sendo alterado por outro usuário.\n"
     "Aguarde alguns instantes e tente novamente."},
    {"ORA-01031",
     "Você não tem permissão para executar esta operação.\n"
     "Solicite acesso ao administrador do sistema."},
    {"ORA-00942",
     "Tabela ou visão não encontrada no banco de dados.\n"
     "Verifique se o sistema está atualizado."},
    {"ORA-00904",
     "Campo inexistente no banco de dados.\n"
     "Verifique se o sistema está atualizado."},
    {"ORA-01476", "Divisão por zero em um cálculo do banco de dados."},
    {"ORA-01722", "Número inválido.\nVerifique os valores numéricos informados."},
    {"ORA-01843", "Mês inválido.\nInforme a data no formato dd/mm/aaaa."},
    {"ORA-01847", "Dia do mês inválido.\nInforme a data no formato dd/mm/aaaa."},
    {"ORA-01438", "Valor maior que o permitido para o campo."},
    {"ORA-12899", "Texto maior que o permitido para o campo."},
    {"ORA-01979",
     "Senha de acesso ao banco de dados inválida.\n"
     "Contate o administrador do sistema."},
    {"ORA-03113",
     "A conexão com o banco de dados foi perdida.\n"
     "Feche o sistema e entre novamente."},
    {"ORA-12541",
     "O servidor de banco de dados não está respondendo.\n"
     "Verifique a rede ou contate o suporte."},
    {"PK_NOTA_SAIDA", "Já existe uma nota fiscal de saída com este sequencial."},
    {"PK_CLIENTE", "Já existe um cliente cadastrado com este código."},
    {"PK_PRODUTO", "Já existe um produto cadastrado com este sequencial."},
    {"PK_TITULO_RECEBER", "Já existe um título a receber com este sequencial."}};

class ReferenceSeeder : public SeedStage {
 public:
  explicit ReferenceSeeder(SeedContext& ctx) : SeedStage(ctx) {}

  // Keys are fixed and the counters n and f are local, so the method is meant for one run on empty
  // tables; a second run would write the same keys again.
  void Reference() {
    auto estado = Table("VORNA_FIS.ESTADO", {"UF", "NOME", "CODIGO_REGIAO_UF"});
    for (const auto& s : kStates) estado.Insert(s.uf, s.nome, s.regiao);

    auto unidade = Table("VORNA_MAT.UNIDADE_MEDIDA", {"CODIGO_UNIDADE_MEDIDA", "DESCRICAO"});
    unidade.Insert("KG", "QUILOGRAMA");
    unidade.Insert("UN", "UNIDADE");
    // Box products are written with "CX", and weight and unit goods with "KG" and "UN", so these
    // three codes must exist for seed_products.cpp.
    unidade.Insert("CX", "CAIXA");
    unidade.Insert("PC", "PEÇA");
    unidade.Insert("SV", "SERVIÇO");

    auto cf = Table("VORNA_FIS.CLASSIFICACAO_FISCAL",
                    {"ID_CLASSIFICACAO_FISCAL", "CODIGO_CLASSIFICACAO", "CODIGO_NCM", "DESCRICAO"});
    for (size_t i = 0; i < kClassifications.size(); ++i) {
      // Adds one because the list index starts at 0 while the stored numbers start at 1.
      cf.Insert(static_cast<int>(i + 1), kClassifications[i].codigo, kClassifications[i].ncm,
                kClassifications[i].descricao);
    }

    auto grupo = Table("VORNA_FIS.GRUPO_ICMS", {"SEQUENCIAL_GRUPO_ICMS", "CODIGO_GRUPO_ICMS",
                                                "DESCRICAO", "OBSERVACAO_FISCAL"});
    // Group numbers 1 to 4 are the ones materials carry, and they also drive IcmsRate, the tax
    // situation code and the IPI rate of a product. The notes are plain text with \r\n between
    // lines.
    grupo.Insert(1, "01", "CARNES BOVINAS",
                 "Carne bovina: ICMS diferido conforme Livro III, Art. 1, do RICMS/RS.\r\n"
                 "Produto inspecionado pelo S.I.F. - Servico de Inspecao Federal.");
    grupo.Insert(2, "02", "CARNES SUÍNAS",
                 "Carne suina: reducao de base de calculo conforme Art. 23, Livro I, "
                 "do RICMS/RS.");
    grupo.Insert(3, "03", "AVES", "Aves abatidas: credito presumido conforme Livro I, Art. 32.");
    grupo.Insert(4, "04", "EMBUTIDOS E INDUSTRIALIZADOS",
                 "Produto sujeito a substituicao tributaria.\r\nICMS retido por "
                 "substituicao tributaria conforme Protocolo ICMS 96/09; o destinatario "
                 "devera escriturar o documento fiscal nos termos do regulamento.");

    auto categoria = Table("VORNA_VEN.CATEGORIA_PEDIDO",
                           {"SEQUENCIAL_CATEGORIA_PEDIDO", "DESCRICAO", "LIVRO_FISCAL",
                            "VALIDA_SUFRAMA", "DESTACA_ICMS", "CATEGORIA_SEROSA",
                            "CALCULA_ICMS_SOBRE_FRETE", "DISTRIBUICAO", "SEQUENCIAL_NATUREZA"});
    // The last value points to a NATUREZA_OPERACAO row written further down: category 1 leads to 1
    // (5.101), category 4 to 6 (5.102). Both lists must be changed together.
    categoria.Insert(1, "VENDA MERCADO INTERNO", 1, 1, 1, 0, 0, 0, 1);
    categoria.Insert(2, "BONIFICAÇÃO", 1, 0, 1, 0, 0, 0, 3);
    categoria.Insert(3, "TRANSFERÊNCIA ENTRE FILIAIS", 0, 0, 0, 0, 0, 0, 5);
    categoria.Insert(4, "VENDA DISTRIBUIÇÃO", 1, 1, 1, 1, 1, 1, 6);
    categoria.Insert(5, "DEVOLUÇÃO A FORNECEDOR", 1, 0, 1, 0, 0, 0, 8);

    auto igi = Table("VORNA_FIS.ITEM_GRUPO_ICMS",
                     {"SEQUENCIAL_ITEM_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS", "CODIGO_REGIAO_UF",
                      "SEQUENCIAL_CATEGORIA_PEDIDO", "ALIQUOTA", "PERCENTUAL_REDUCAO_BASE"});
    // Counts the rate rows across all three loops: 4 groups, 6 regions and 5 categories give 120
    // rows.
    int n = 0;
    for (int g = 1; g <= 4; ++g) {
      // These are exactly the region numbers that occur in kStates; 6 to 8 are skipped because no
      // state uses them.
      for (int regiao : {1, 2, 3, 4, 5, 9}) {
        for (int cat = 1; cat <= 5; ++cat) {
          // The rate depends on group and region but not on category, so five rows in a row share
          // it. The reduction applies to group 2 alone, in all regions, including abroad where the
          // rate is 0.
          igi.Insert(++n, g, regiao, cat, IcmsRate(g, regiao), g == 2 ? 29.41 : 0.0);
        }
      }
    }

    auto natureza = Table("VORNA_VEN.NATUREZA_OPERACAO",
                          {"SEQUENCIAL_NATUREZA", "CODIGO_NATUREZA", "DESCRICAO"});
    // The first digit tells where the goods go: 5 within the state, 6 to another state, 7 abroad.
    // Rows 1 and 2, 3 and 4, 6 and 7 are pairs for the same operation inside and outside the
    // state; rows 5 and 8 have no such partner.
    natureza.Insert(1, "5.101", "VENDA DE PRODUÇÃO DO ESTABELECIMENTO");
    natureza.Insert(2, "6.101", "VENDA DE PRODUÇÃO DO ESTABELECIMENTO - FORA DO ESTADO");
    natureza.Insert(3, "5.910", "REMESSA EM BONIFICAÇÃO, DOAÇÃO OU BRINDE");
    natureza.Insert(4, "6.910", "REMESSA EM BONIFICAÇÃO - FORA DO ESTADO");
    natureza.Insert(5, "5.152", "TRANSFERÊNCIA DE MERCADORIA ADQUIRIDA");
    natureza.Insert(6, "5.102", "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS");
    natureza.Insert(7, "6.102", "VENDA DE MERCADORIA ADQUIRIDA - FORA DO ESTADO");
    natureza.Insert(8, "5.202", "DEVOLUÇÃO DE COMPRA PARA COMERCIALIZAÇÃO");
    natureza.Insert(9, "7.101", "VENDA DE PRODUÇÃO DO ESTABELECIMENTO - EXPORTAÇÃO");

    auto linha = Table("VORNA_VEN.LINHA_PRODUTO", {"SEQUENCIAL_LINHA", "DESCRICAO"});
    // The lines keep the same order as the ICMS groups above, because a product uses its
    // material's group number for both columns.
    linha.Insert(1, "BOVINOS");
    linha.Insert(2, "SUÍNOS");
    linha.Insert(3, "AVES");
    linha.Insert(4, "EMBUTIDOS");

    auto regiao = Table("VORNA_VEN.REGIAO_VENDA", {"ID_REGIAO_VENDA", "DESCRICAO"});
    const char* regioes[] = {"PORTO ALEGRE E REGIÃO", "SERRA",  "VALES",         "LITORAL",
                             "SANTA CATARINA",        "PARANÁ", "OUTROS ESTADOS"};
    // The bound is written by hand and must equal the number of names, here 7; a larger one would
    // read past the array. The same holds for the sectors (10) and incident histories (6) below.
    for (int i = 0; i < 7; ++i) regiao.Insert(i + 1, regioes[i]);

    auto setor =
        Table("VORNA_VEN.SETOR_ENTREGA", {"ID_SETOR_ENTREGA", "CODIGO_SETOR_ENTREGA", "DESCRICAO"});
    const char* setores[] = {"ZONA NORTE POA",    "ZONA SUL POA",   "SERRA GAÚCHA",
                             "VALE DO TAQUARI",   "LITORAL NORTE",  "GRANDE FLORIANÓPOLIS",
                             "OESTE CATARINENSE", "CURITIBA E RMC", "INTERIOR PR",
                             "CARGA FECHADA"};
    // Codes go up in steps of five, from 100 for sector 1 to 145 for sector 10, so the code
    // differs from the key.
    for (int i = 0; i < 10; ++i) setor.Insert(i + 1, 100 + i * 5, setores[i]);

    auto historico = Table("VORNA_VEN.HISTORICO_OCORRENCIA",
                           {"ID_HISTORICO_OCORRENCIA", "CODIGO_HISTORICO_OCORRENCIA", "DESCRICAO"});
    const char* historicos[] = {"CLIENTE RECUSOU A MERCADORIA", "AVARIA NO TRANSPORTE",
                                "TEMPERATURA FORA DO PADRÃO",   "PRODUTO TROCADO",
                                "CANHOTO NÃO DEVOLVIDO",        "NEGOCIAÇÃO COMERCIAL"};
    // Keys run from 1 to 6 and codes from 10 to 15.
    for (int i = 0; i < 6; ++i) historico.Insert(i + 1, 10 + i, historicos[i]);

    auto ec = Table("VORNA_FIN.ESPECIE_COBRANCA", {"ID_ESPECIE_COBRANCA", "CODIGO", "DESCRICAO"});
    // Kind 1 is the number that seed_receivables.cpp tests to split an invoice into parts, draw a
    // bank number and write instructions, so it must remain the bank slip.
    ec.Insert(1, "BOL", "BOLETO BANCÁRIO");
    ec.Insert(2, "CAR", "CARTEIRA");
    ec.Insert(3, "DEP", "DEPÓSITO EM CONTA");
    ec.Insert(4, "CHQ", "CHEQUE PRÉ-DATADO");

    auto et =
        Table("VORNA_FIN.ESPECIE_TITULO", {"ID_ESPECIE_TITULO", "CODIGO_ESPECIE", "DESCRICAO"});
    // Seeded titles are written with kind 1; kind 2 is there as a further choice.
    et.Insert(1, "DM", "DUPLICATA MERCANTIL");
    et.Insert(2, "NP", "NOTA PROMISSÓRIA");

    auto tp = Table("VORNA_VEN.TABELA_PRECO", {"SEQUENCIAL_TABELA_PRECO", "DESCRICAO", "TIPO"});
    // Product prices are stored under these two numbers, sale prices under 1 and guideline prices
    // under 2.
    tp.Insert(1, "TABELA DE VENDA", "V");
    tp.Insert(2, "PAUTA FISCAL ICMS", "P");

    auto config = Table(
        "VORNA.CONFIG_VORNA",
        {"ID_CONFIG", "CALCULO_FATURAMENTO", "ENTRADA_DEVOLUCAO", "TABELA_PAUTA", "NOME_SISTEMA"});
    // The 2 is the guideline table written just above; the two must stay equal.
    config.Insert(1, "METODO_B", "BO", 2, "VORNA - Sistemas Corporativos");

    auto relogio = Table("VORNA.RELOGIO_SERVIDOR", {"ID_RELOGIO", "OFFSET_SEGUNDOS"});
    relogio.Insert(1, 0.0);

    auto direito =
        Table("VORNA.DIREITO_USUARIO", {"USUARIO", "NO_INSERT", "NO_UPDATE", "NO_DELETE"});
    direito.Insert("VORNA", 0, 0, 0);
    direito.Insert("CONSULTA", 1, 1, 1);
    direito.Insert("FATURAMENTO", 0, 0, 1);

    auto frete = Table("VORNA_VEN.TABELA_FRETE", {"SEQUENCIAL_TABELA_FRETE", "UF", "CLASSE_FRETE",
                                                  "TIPO_FRETE", "VALOR_KG", "ALIQUOTA_ICMS"});
    int f = 0;
    for (const auto& s : kStates) {
      const std::string uf = s.uf;
      // Leaves 24 of the 28 entries, so with three classes the table gets 72 rows, and a lookup
      // for one of the skipped codes finds nothing.
      if (uf == "AC" || uf == "RR" || uf == "AP" || uf == "EX") continue;  // no freight price
      for (int classe = 1; classe <= 3; ++classe) {
        std::optional<std::int64_t> tipo;
        // São Paulo with class 2 is the single combination whose freight type stays empty, which
        // gives the data one state where that column has no value.
        if (!(uf == "SP" && classe == 2)) tipo = classe;
        // Per kg in ten-thousandths, the column's scale.
        const std::int64_t valor_kg = 800 + 200 * classe + (s.regiao == 5 ? 0 : 1000);
        // Class 1 costs 1000 / 10000 = 0.10 per kg in region 5 and 2000 / 10000 = 0.20 elsewhere;
        // class 3 costs 0.14 and 0.24. The tax rates 12 and 7 are the ones IcmsRate gives for
        // groups 1 to 3 in these regions.
        frete.Insert(++f, uf, classe, tipo, static_cast<double>(valor_kg) / 10000.0,
                     s.regiao == 5 ? 12.0 : 7.0);
      }
    }
    Messages();
  }

 private:
  void Messages() {
    auto m = Table("VORNA.MENSAGEM_ERRO", {"CHAVE", "MENSAGEM"});
    // A key is either an ORA code or the name of a primary key constraint, kept in one column, so
    // a key must not occur twice in the list.
    for (const auto& [chave, mensagem] : kMessages) m.Insert(chave, mensagem);
  }
};

}  // namespace

// Searches the state list from the start and compares the text exactly, so "rs" in lower case does
// not match "RS".
int RegionOf(const std::string& uf) {
  for (const auto& s : kStates) {
    if (uf == s.uf) return s.regiao;
  }
  // An unknown or empty code counts as region 5 and therefore gets the home rates, 12 or 18,
  // instead of an error.
  return 5;
}

// Abroad is tested first, so region 9 gives 0 for any group. Group 4 has 18 in region 5 and 12
// elsewhere, other groups 12 and 7. Region numbers outside the list fall through to the last line
// and get the rates for other states.
double IcmsRate(int grupo, int regiao) {
  if (regiao == 9) return 0;
  if (regiao == 5) return grupo == 4 ? 18 : 12;
  return grupo == 4 ? 12 : 7;
}

void SeedReference(SeedContext& ctx) { ReferenceSeeder(ctx).Reference(); }

}  // namespace vorna::hostdb::seed
