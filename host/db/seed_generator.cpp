// The seed generator's data: master tables first, then the invoices one by one with
// everything that hangs on them.
#include "host/db/seed_generator.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/db/bmp_image.h"
#include "host/db/raw_statement.h"
#include "host/db/seed_random.h"
#include "platform/core/datetime.h"

namespace vorna::hostdb {

namespace {

struct Null {};

// GCC reports optionals bound below as maybe-uninitialized; they are checked first.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// A prepared INSERT into one physical table; values bind by position.
class TableInserter {
 public:
  TableInserter(sqlite3* db, const std::string& table, const std::vector<std::string>& columns,
                std::int64_t& counter)
      : st_(db, Sql(table, columns)), counter_(counter) {}

  template <typename... T>
  void Insert(const T&... values) {
    int i = 1;
    (BindOne(i++, values), ...);
    st_.Run();
    ++counter_;
  }

 private:
  static std::string Sql(const std::string& table, const std::vector<std::string>& columns) {
    std::string s = "INSERT INTO " + PhysicalTable(table) + " (";
    std::string v = ") VALUES (";
    for (size_t i = 0; i < columns.size(); ++i) {
      s += (i ? ", " : "") + columns[i];
      v += (i ? ", ?" : "?") + std::to_string(i + 1);
    }
    return s + v + ")";
  }
  void BindOne(int i, int v) { st_.Bind(i, static_cast<std::int64_t>(v)); }
  void BindOne(int i, std::int64_t v) { st_.Bind(i, v); }
  void BindOne(int i, double v) { st_.Bind(i, v); }
  void BindOne(int i, const std::string& v) { st_.Bind(i, v); }
  void BindOne(int i, const char* v) { st_.Bind(i, std::string(v)); }
  void BindOne(int i, Null) { st_.BindNull(i); }
  void BindOne(int i, const core::Bytes& v) { st_.BindBlob(i, v); }
  template <typename T>
  void BindOne(int i, const std::optional<T>& v) {
    if (v) {
      BindOne(i, *v);
    } else {
      st_.BindNull(i);
    }
  }

  RawStatement st_;
  std::int64_t& counter_;
};

// Money and measures are kept as integers (cents, grams, basis points) so that totals
// are exact and match the database's decimal rounding.
double Money(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }
double Kilos(std::int64_t grams) { return static_cast<double>(grams) / 1000.0; }

// round((base - base * pct / 100), 2) of the item line, exactly, half away from zero.
std::int64_t LineTotalCents(std::int64_t price_cents, std::int64_t measure_milli,
                            std::int64_t discount_bp) {
  const std::int64_t gross = price_cents * measure_milli;  // 1e-5 R$
  const std::int64_t net = gross * (10000 - discount_bp);  // 1e-9 R$
  return (net + 5000000) / 10000000;
}

std::int64_t PercentOfCents(std::int64_t cents, std::int64_t percent_bp) {
  return (cents * percent_bp + 5000) / 10000;
}

std::string Pad(std::int64_t v, int width) {
  std::string s = std::to_string(v);
  return std::string(width > static_cast<int>(s.size()) ? width - s.size() : 0, '0') + s;
}

struct State {
  const char* uf;
  const char* nome;
  int regiao;
};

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

int RegionOf(const std::string& uf) {
  for (const auto& s : kStates) {
    if (uf == s.uf) return s.regiao;
  }
  return 5;
}

struct City {
  const char* nome;
  const char* uf;
  const char* cep;
};

// Most customers are in the south, near the plants; a few far away.
const std::vector<City> kCities = {
    {"PORTO ALEGRE", "RS", "90"},   {"CAXIAS DO SUL", "RS", "95"},     {"LAJEADO", "RS", "95"},
    {"ESTRELA", "RS", "95"},        {"SANTA CRUZ DO SUL", "RS", "96"}, {"PASSO FUNDO", "RS", "99"},
    {"PELOTAS", "RS", "96"},        {"NOVO HAMBURGO", "RS", "93"},     {"CANOAS", "RS", "92"},
    {"SANTA MARIA", "RS", "97"},    {"FLORIANÓPOLIS", "SC", "88"},     {"JOINVILLE", "SC", "89"},
    {"CHAPECÓ", "SC", "89"},        {"BLUMENAU", "SC", "89"},          {"CRICIÚMA", "SC", "88"},
    {"CURITIBA", "PR", "80"},       {"LONDRINA", "PR", "86"},          {"CASCAVEL", "PR", "85"},
    {"MARINGÁ", "PR", "87"},        {"SÃO PAULO", "SP", "01"},         {"CAMPINAS", "SP", "13"},
    {"RIO DE JANEIRO", "RJ", "20"}, {"BELO HORIZONTE", "MG", "30"},    {"GOIÂNIA", "GO", "74"},
    {"CAMPO GRANDE", "MS", "79"},   {"SALVADOR", "BA", "40"},          {"RECIFE", "PE", "50"},
    {"BELÉM", "PA", "66"},          {"BRASÍLIA", "DF", "70"}};

const std::vector<std::string> kFirstNames = {
    "JOÃO",   "MARIA",   "JOSÉ",   "ANA",       "ANTÔNIO", "FRANCISCA", "CARLOS", "PAULO",
    "LUCAS",  "JULIANA", "MÁRCIO", "FERNANDA",  "RAFAEL",  "PATRÍCIA",  "ADEMIR", "VALDIR",
    "CLEUSA", "NEUSA",   "GILMAR", "ROSÂNGELA", "LEANDRO", "SIMONE",    "EDSON",  "TATIANE"};
const std::vector<std::string> kSurnames = {
    "SILVA",     "SANTOS", "OLIVEIRA",  "SOUZA",  "PEREIRA",    "FERREIRA",  "ALVES",
    "RODRIGUES", "LIMA",   "GOMES",     "COSTA",  "RIBEIRO",    "MARTINS",   "CARVALHO",
    "SCHMIDT",   "WEBER",  "MÜLLER",    "BECKER", "ZANELLA",    "BORTOLINI", "DALLA ROSA",
    "FONTANA",   "KLEIN",  "SCHNEIDER", "MARCON", "GIACOMELLI", "BRUSTOLIN", "HOFFMANN"};
const std::vector<std::string> kBusiness = {"SUPERMERCADO",
                                            "MERCADO",
                                            "AÇOUGUE",
                                            "CASA DE CARNES",
                                            "CHURRASCARIA",
                                            "RESTAURANTE",
                                            "ATACADÃO",
                                            "MERCEARIA",
                                            "MINIMERCADO",
                                            "EMPÓRIO",
                                            "HOTEL",
                                            "PADARIA E CONFEITARIA",
                                            "COMERCIAL DE ALIMENTOS",
                                            "DISTRIBUIDORA"};
const std::vector<std::string> kSuffixes = {"LTDA", "LTDA", "LTDA", "ME", "EIRELI", "S.A."};
const std::vector<std::string> kStreets = {"RUA JÚLIO DE CASTILHOS",
                                           "AV. BENTO GONÇALVES",
                                           "RUA SETE DE SETEMBRO",
                                           "AV. INDEPENDÊNCIA",
                                           "RUA DOS ANDRADAS",
                                           "RUA VOLUNTÁRIOS DA PÁTRIA",
                                           "AV. BRASIL",
                                           "RUA XV DE NOVEMBRO",
                                           "RUA TIRADENTES",
                                           "RODOVIA BR-386 KM 350",
                                           "RUA DUQUE DE CAXIAS",
                                           "AV. DAS INDÚSTRIAS"};
const std::vector<std::string> kDistricts = {
    "CENTRO",     "SÃO CRISTÓVÃO", "BOA VISTA",           "MONTE CLARO",
    "PETRÓPOLIS", "NAVEGANTES",    "DISTRITO INDUSTRIAL", "JARDIM AMÉRICA"};

struct Material {
  const char* nome;
  char tipo;  // 'P' by weight, 'U' by unit
  int grupo;  // ICMS group 1 beef, 2 pork, 3 poultry, 4 processed
  int classificacao;
  double peso_medio;   // kg per piece or per unit
  int preco_centavos;  // per kg or per unit
};

const std::vector<Material> kMaterials = {{"PICANHA BOVINA RESFRIADA", 'P', 1, 1, 1.300, 6990},
                                          {"ALCATRA BOVINA RESFRIADA", 'P', 1, 1, 4.200, 3990},
                                          {"CONTRAFILÉ BOVINO RESFRIADO", 'P', 1, 1, 5.100, 4290},
                                          {"FILÉ MIGNON BOVINO", 'P', 1, 1, 2.100, 7990},
                                          {"COSTELA BOVINA JANELA", 'P', 1, 2, 8.500, 2190},
                                          {"FRALDINHA BOVINA", 'P', 1, 1, 1.400, 3890},
                                          {"MAMINHA BOVINA", 'P', 1, 1, 1.600, 4190},
                                          {"PATINHO BOVINO", 'P', 1, 1, 3.800, 3590},
                                          {"ACÉM BOVINO", 'P', 1, 1, 6.000, 2790},
                                          {"CUPIM BOVINO", 'P', 1, 1, 3.100, 3290},
                                          {"MÚSCULO BOVINO", 'P', 1, 1, 4.000, 2590},
                                          {"CARNE MOÍDA BOVINA CONGELADA", 'P', 1, 2, 1.000, 2490},
                                          {"FÍGADO BOVINO CONGELADO", 'P', 1, 3, 1.000, 1290},
                                          {"LOMBO SUÍNO", 'P', 2, 4, 3.500, 2290},
                                          {"PERNIL SUÍNO COM OSSO", 'P', 2, 4, 7.500, 1590},
                                          {"COSTELINHA SUÍNA", 'P', 2, 4, 2.200, 2190},
                                          {"PALETA SUÍNA", 'P', 2, 4, 5.500, 1490},
                                          {"BISTECA SUÍNA", 'P', 2, 4, 1.000, 1690},
                                          {"TOUCINHO SUÍNO", 'P', 2, 5, 2.000, 1190},
                                          {"FRANGO INTEIRO CONGELADO", 'P', 3, 6, 2.400, 990},
                                          {"COXA E SOBRECOXA DE FRANGO", 'P', 3, 6, 1.000, 1090},
                                          {"PEITO DE FRANGO COM OSSO", 'P', 3, 6, 1.000, 1390},
                                          {"ASA DE FRANGO CONGELADA", 'P', 3, 6, 1.000, 1590},
                                          {"CORAÇÃO DE FRANGO", 'P', 3, 7, 1.000, 2490},
                                          {"LINGUIÇA TOSCANA", 'P', 4, 8, 5.000, 1790},
                                          {"LINGUIÇA CALABRESA DEFUMADA", 'P', 4, 8, 2.500, 2290},
                                          {"BACON EM MANTA", 'P', 4, 9, 3.000, 2890},
                                          {"SALSICHA HOT DOG 500 G", 'U', 4, 8, 0.500, 799},
                                          {"MORTADELA DEFUMADA 1 KG", 'U', 4, 8, 1.000, 1299},
                                          {"PRESUNTO COZIDO 3,5 KG", 'U', 4, 10, 3.500, 8490},
                                          {"SALAME ITALIANO 200 G", 'U', 4, 8, 0.200, 1590},
                                          {"HAMBÚRGUER BOVINO 56 G CX 36", 'U', 4, 10, 2.016, 3690},
                                          {"ALMÔNDEGA BOVINA 1 KG", 'U', 4, 10, 1.000, 1890},
                                          {"KIT FEIJOADA 1 KG", 'U', 4, 10, 1.000, 2190},
                                          {"PATÊ DE FRANGO 100 G", 'U', 4, 11, 0.100, 399},
                                          {"LINGUIÇA DE FRANGO 1 KG", 'U', 4, 8, 1.000, 1490}};

struct ClassFiscal {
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

struct Product {
  std::int64_t seq;
  std::int64_t codigo;
  const Material* material;
  std::int64_t material_seq;
  bool per_box_one;  // the material's one-per-box product
  int caixa;         // QUANTIDADE_CAIXA
  std::int64_t pauta_cents;
  bool above_pauta;  // guideline price above the usual sale price
  bool sem_conta;    // no revenue account: online posting fails
};

struct Customer {
  std::int64_t codigo;
  std::optional<std::string> uf;
  int regiao;
  std::string razao;
};

struct Company {
  int codigo;
  const char* uf;
};

const std::array<Company, 3> kCompanies = {{{1, "RS"}, {2, "SC"}, {3, "PR"}}};

struct Line {
  const Product* product;
  std::int64_t quantidade_milli;
  std::int64_t peso_grams;
  std::int64_t preco_cents;
  std::int64_t desconto_bp;
  std::int64_t total_cents;
  double aliquota;
  int natureza;
};

struct Load {
  std::int64_t seq = 0;
  int day = -1;
  int remaining = 0;
  int ordem = 0;
  std::optional<std::int64_t> transportadora;
};

}  // namespace

class SeedGenerator::Impl {
 public:
  Impl(sqlite3* db, SeedOptions o) : db_(db), o_(o), rng_(o.seed) {
    first_day_ = core::DateTime::FromDate(o.end_year, o.end_month, o.end_day).Value() - 364;
    for (int c = 0; c < static_cast<int>(SeedCase::kCount); ++c) {
      const std::int64_t i = CaseInvoice(static_cast<SeedCase>(c), o_.invoices);
      if (i > 0) cases_[i] = static_cast<SeedCase>(c);
    }
  }

  SeedStats Run() {
    Reference();
    Companies();
    Parties();
    Products();
    for (std::int64_t i = 1; i <= o_.invoices; ++i) Invoice(i);
    Inconsistencies();
    stats_.invoices = o_.invoices;
    return stats_;
  }

 private:
  // ---- helpers --------------------------------------------------------------------
  TableInserter Table(const std::string& name, const std::vector<std::string>& cols) {
    return TableInserter(db_, name, cols, stats_.rows);
  }
  std::unique_ptr<TableInserter> NewTable(const std::string& name,
                                          const std::vector<std::string>& cols) {
    return std::make_unique<TableInserter>(db_, name, cols, stats_.rows);
  }

  std::string Date(int day, int h = 0, int m = 0, int s = 0) const {
    return core::DateTime(first_day_ + day + (h * 3600 + m * 60 + s) / 86400.0).ToIso();
  }

  std::string PersonName() {
    return rng_.Pick(kFirstNames) + " " + rng_.Pick(kSurnames) + " " + rng_.Pick(kSurnames);
  }

  std::string Phone(const char* uf) {
    static const std::map<std::string, std::string> ddd = {
        {"RS", "51"}, {"SC", "48"}, {"PR", "41"}, {"SP", "11"}, {"RJ", "21"},
        {"MG", "31"}, {"AM", "92"}, {"GO", "62"}, {"MS", "67"}, {"BA", "71"},
        {"PE", "81"}, {"PA", "91"}, {"DF", "61"}};
    auto it = ddd.find(uf ? uf : "");
    return "(" + (it == ddd.end() ? std::string("51") : it->second) + ") " +
           std::to_string(rng_.Between(3000, 3999)) + "-" + rng_.Digits(4);
  }

  std::string Cep(const City& c) {
    return std::string(c.cep) + rng_.Digits(3) + "-" + rng_.Digits(3);
  }

  std::string Ie() { return rng_.Digits(3) + "/" + rng_.Digits(7); }

  // ---- reference tables ------------------------------------------------------------
  void Reference() {
    auto estado = Table("VORNA_FIS.ESTADO", {"UF", "NOME", "CODIGO_REGIAO_UF"});
    for (const auto& s : kStates) estado.Insert(s.uf, s.nome, s.regiao);

    auto unidade = Table("VORNA_MAT.UNIDADE_MEDIDA", {"CODIGO_UNIDADE_MEDIDA", "DESCRICAO"});
    unidade.Insert("KG", "QUILOGRAMA");
    unidade.Insert("UN", "UNIDADE");
    unidade.Insert("CX", "CAIXA");
    unidade.Insert("PC", "PEÇA");
    unidade.Insert("SV", "SERVIÇO");

    auto cf = Table("VORNA_FIS.CLASSIFICACAO_FISCAL",
                    {"ID_CLASSIFICACAO_FISCAL", "CODIGO_CLASSIFICACAO", "CODIGO_NCM", "DESCRICAO"});
    for (size_t i = 0; i < kClassifications.size(); ++i) {
      cf.Insert(static_cast<int>(i + 1), kClassifications[i].codigo, kClassifications[i].ncm,
                kClassifications[i].descricao);
    }

    auto grupo = Table("VORNA_FIS.GRUPO_ICMS", {"SEQUENCIAL_GRUPO_ICMS", "CODIGO_GRUPO_ICMS",
                                                "DESCRICAO", "OBSERVACAO_FISCAL"});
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
    categoria.Insert(1, "VENDA MERCADO INTERNO", 1, 1, 1, 0, 0, 0, 1);
    categoria.Insert(2, "BONIFICAÇÃO", 1, 0, 1, 0, 0, 0, 3);
    categoria.Insert(3, "TRANSFERÊNCIA ENTRE FILIAIS", 0, 0, 0, 0, 0, 0, 5);
    categoria.Insert(4, "VENDA DISTRIBUIÇÃO", 1, 1, 1, 1, 1, 1, 6);
    categoria.Insert(5, "DEVOLUÇÃO A FORNECEDOR", 1, 0, 1, 0, 0, 0, 8);

    auto igi = Table("VORNA_FIS.ITEM_GRUPO_ICMS",
                     {"SEQUENCIAL_ITEM_GRUPO_ICMS", "SEQUENCIAL_GRUPO_ICMS", "CODIGO_REGIAO_UF",
                      "SEQUENCIAL_CATEGORIA_PEDIDO", "ALIQUOTA", "PERCENTUAL_REDUCAO_BASE"});
    int n = 0;
    for (int g = 1; g <= 4; ++g) {
      for (int regiao : {1, 2, 3, 4, 5, 9}) {
        for (int cat = 1; cat <= 5; ++cat) {
          igi.Insert(++n, g, regiao, cat, Rate(g, regiao), g == 2 ? 29.41 : 0.0);
        }
      }
    }

    auto natureza = Table("VORNA_VEN.NATUREZA_OPERACAO",
                          {"SEQUENCIAL_NATUREZA", "CODIGO_NATUREZA", "DESCRICAO"});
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
    linha.Insert(1, "BOVINOS");
    linha.Insert(2, "SUÍNOS");
    linha.Insert(3, "AVES");
    linha.Insert(4, "EMBUTIDOS");

    auto regiao = Table("VORNA_VEN.REGIAO_VENDA", {"ID_REGIAO_VENDA", "DESCRICAO"});
    const char* regioes[] = {"PORTO ALEGRE E REGIÃO", "SERRA",  "VALES",         "LITORAL",
                             "SANTA CATARINA",        "PARANÁ", "OUTROS ESTADOS"};
    for (int i = 0; i < 7; ++i) regiao.Insert(i + 1, regioes[i]);

    auto setor =
        Table("VORNA_VEN.SETOR_ENTREGA", {"ID_SETOR_ENTREGA", "CODIGO_SETOR_ENTREGA", "DESCRICAO"});
    const char* setores[] = {"ZONA NORTE POA",    "ZONA SUL POA",   "SERRA GAÚCHA",
                             "VALE DO TAQUARI",   "LITORAL NORTE",  "GRANDE FLORIANÓPOLIS",
                             "OESTE CATARINENSE", "CURITIBA E RMC", "INTERIOR PR",
                             "CARGA FECHADA"};
    for (int i = 0; i < 10; ++i) setor.Insert(i + 1, 100 + i * 5, setores[i]);

    auto historico = Table("VORNA_VEN.HISTORICO_OCORRENCIA",
                           {"ID_HISTORICO_OCORRENCIA", "CODIGO_HISTORICO_OCORRENCIA", "DESCRICAO"});
    const char* historicos[] = {"CLIENTE RECUSOU A MERCADORIA", "AVARIA NO TRANSPORTE",
                                "TEMPERATURA FORA DO PADRÃO",   "PRODUTO TROCADO",
                                "CANHOTO NÃO DEVOLVIDO",        "NEGOCIAÇÃO COMERCIAL"};
    for (int i = 0; i < 6; ++i) historico.Insert(i + 1, 10 + i, historicos[i]);

    auto ec = Table("VORNA_FIN.ESPECIE_COBRANCA", {"ID_ESPECIE_COBRANCA", "CODIGO", "DESCRICAO"});
    ec.Insert(1, "BOL", "BOLETO BANCÁRIO");
    ec.Insert(2, "CAR", "CARTEIRA");
    ec.Insert(3, "DEP", "DEPÓSITO EM CONTA");
    ec.Insert(4, "CHQ", "CHEQUE PRÉ-DATADO");

    auto et =
        Table("VORNA_FIN.ESPECIE_TITULO", {"ID_ESPECIE_TITULO", "CODIGO_ESPECIE", "DESCRICAO"});
    et.Insert(1, "DM", "DUPLICATA MERCANTIL");
    et.Insert(2, "NP", "NOTA PROMISSÓRIA");

    auto tp = Table("VORNA_VEN.TABELA_PRECO", {"SEQUENCIAL_TABELA_PRECO", "DESCRICAO", "TIPO"});
    tp.Insert(1, "TABELA DE VENDA", "V");
    tp.Insert(2, "PAUTA FISCAL ICMS", "P");

    auto config = Table(
        "VORNA.CONFIG_VORNA",
        {"ID_CONFIG", "CALCULO_FATURAMENTO", "ENTRADA_DEVOLUCAO", "TABELA_PAUTA", "NOME_SISTEMA"});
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
      if (uf == "AC" || uf == "RR" || uf == "AP" || uf == "EX") continue;  // no freight price
      for (int classe = 1; classe <= 3; ++classe) {
        std::optional<std::int64_t> tipo;
        if (!(uf == "SP" && classe == 2)) tipo = classe;
        frete.Insert(++f, uf, classe, tipo, 0.08 + 0.02 * classe + (s.regiao == 5 ? 0 : 0.1),
                     s.regiao == 5 ? 12.0 : 7.0);
      }
    }
    Messages();
  }

  static double Rate(int grupo, int regiao) {
    if (regiao == 9) return 0;
    if (regiao == 5) return grupo == 4 ? 18 : 12;
    return grupo == 4 ? 12 : 7;
  }

  void Messages() {
    auto m = Table("VORNA.MENSAGEM_ERRO", {"CHAVE", "MENSAGEM"});
    m.Insert("ORA-00001",
             "Já existe um registro com estas informações.\n"
             "Verifique os dados digitados; o registro não foi gravado.");
    m.Insert("ORA-01400",
             "Um campo obrigatório não foi preenchido.\n"
             "Preencha todos os campos obrigatórios e tente novamente.");
    m.Insert("ORA-02291",
             "O registro faz referência a um cadastro que não existe.\n"
             "Verifique os códigos informados.");
    m.Insert("ORA-02292",
             "Este registro não pode ser excluído porque possui movimentação "
             "vinculada.");
    m.Insert("ORA-00054",
             "O registro está sendo alterado por outro usuário.\n"
             "Aguarde alguns instantes e tente novamente.");
    m.Insert("ORA-01031",
             "Você não tem permissão para executar esta operação.\n"
             "Solicite acesso ao administrador do sistema.");
    m.Insert("ORA-00942",
             "Tabela ou visão não encontrada no banco de dados.\n"
             "Verifique se o sistema está atualizado.");
    m.Insert("ORA-00904",
             "Campo inexistente no banco de dados.\n"
             "Verifique se o sistema está atualizado.");
    m.Insert("ORA-01476", "Divisão por zero em um cálculo do banco de dados.");
    m.Insert("ORA-01722", "Número inválido.\nVerifique os valores numéricos informados.");
    m.Insert("ORA-01843", "Mês inválido.\nInforme a data no formato dd/mm/aaaa.");
    m.Insert("ORA-01847", "Dia do mês inválido.\nInforme a data no formato dd/mm/aaaa.");
    m.Insert("ORA-01438", "Valor maior que o permitido para o campo.");
    m.Insert("ORA-12899", "Texto maior que o permitido para o campo.");
    m.Insert("ORA-01979",
             "Senha de acesso ao banco de dados inválida.\n"
             "Contate o administrador do sistema.");
    m.Insert("ORA-03113",
             "A conexão com o banco de dados foi perdida.\n"
             "Feche o sistema e entre novamente.");
    m.Insert("ORA-12541",
             "O servidor de banco de dados não está respondendo.\n"
             "Verifique a rede ou contate o suporte.");
    m.Insert("PK_NOTA_SAIDA", "Já existe uma nota fiscal de saída com este sequencial.");
    m.Insert("PK_CLIENTE", "Já existe um cliente cadastrado com este código.");
    m.Insert("PK_PRODUTO", "Já existe um produto cadastrado com este sequencial.");
    m.Insert("PK_TITULO_RECEBER", "Já existe um título a receber com este sequencial.");
  }

  // ---- companies, parties ----------------------------------------------------------
  void Companies() {
    auto e =
        Table("VORNA_FIS.EMPRESA", {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "ENDERECO",
                                    "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP", "CGC",
                                    "INSCRICAO_ESTADUAL", "FONE", "LOGOTIPO", "RAMO_ATIVIDADE"});
    e.Insert(1, "Frigorífico Vale do Taquari Ltda", "VALE DO TAQUARI", "RODOVIA BR-386 KM 350",
             "S/N", "DISTRITO INDUSTRIAL", "ESTRELA", "RS", "95880-000", MakeCnpj(rng_, 1),
             "057/0012345", "(51) 3712-4000", MakeLogoBmp(), "FRIG");
    e.Insert(2, "DISTRIBUIDORA DE CARNES SERRA AZUL LTDA", "SERRA AZUL", "AV. DAS INDÚSTRIAS",
             "1500", "SÃO CRISTÓVÃO", "CHAPECÓ", "SC", "89803-000", MakeCnpj(rng_, 1),
             "254.123.456", "(49) 3322-1100", Null{}, "DIST");
    e.Insert(3, "SELMURO INDÚSTRIA DE ALIMENTOS LTDA", "SELMURO", "RUA XV DE NOVEMBRO", "2380",
             "CENTRO", "CASCAVEL", "PR", "85801-000", MakeCnpj(rng_, 2), "90123456-78",
             "(45) 3225-8800", Null{}, "SOAP");

    auto p = Table("VORNA_VEN.PARAMETRO_VENDA",
                   {"CODIGO_EMPRESA", "IMPRIME_FRETE_NOTA", "PERCENTUAL_BASE", "IMPRIME_IPI_NOTA",
                    "UTILIZA_SELO_FISCAL"});
    p.Insert(1, 1, 0.0, 0, 0);
    p.Insert(2, 0, 0.0, 0, 0);
    p.Insert(3, 1, 30.0, 1, 1);
  }

  std::int64_t Entity(std::int64_t codigo, const std::string& nome, const char* tipo,
                      const std::string& fone) {
    entidade_->Insert(++next_entity_, codigo, nome, tipo, fone);
    return next_entity_;
  }

  void Parties() {
    entidade_ =
        NewTable("VORNA_VEN.ENTIDADE", {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "TIPO", "FONE"});

    auto cli =
        Table("VORNA_FIN.CLIENTE",
              {"CODIGO_CLIENTE", "ID_ENTIDADE", "RAZAO_SOCIAL", "NOME_FANTAZIA", "TIPO_PESSOA",
               "CGC", "INSCRICAO_ESTADUAL", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP",
               "FONE", "FAX", "E_MAIL", "SUFRAMA", "DATA_VALIDADE_SUFRAMA", "ATIVO"});
    const std::int64_t count = std::clamp<std::int64_t>(o_.invoices / 40, 60, 25000);
    for (std::int64_t c = 1; c <= count; ++c) {
      City city = rng_.Pick(kCities);
      std::string tipo = rng_.Chance(15) ? "F" : "J";
      std::string razao, fantasia;
      std::optional<std::string> suframa, validade, uf = std::string(city.uf), cep, ie = Ie();
      std::optional<std::string> cgc;
      std::string cidade = city.nome;
      if (c == 1 || c == 2) {  // Manaus, with a SUFRAMA registration (valid / expired)
        cidade = "MANAUS";
        uf = "AM";
        cep = "69005-" + rng_.Digits(3);
        tipo = "J";
        suframa = "2001" + rng_.Digits(5);
        validade = c == 1 ? Date(364 + 720) : Date(20);
      } else if (c == 3) {  // abroad
        cidade = "MONTEVIDEO";
        uf = "EX";
        tipo = "E";
        ie.reset();
        cep.reset();
        razao = "CARNICERÍA LA PAMPA S.A.";
        fantasia = "LA PAMPA";
      } else if (c == 4) {
        tipo = "F";
      } else if (c == 5) {
        uf.reset();
      }
      if (razao.empty()) {
        if (tipo == "F") {
          razao = PersonName();
          fantasia = razao.substr(0, razao.find(' ')) + " CARNES";
        } else {
          fantasia = rng_.Pick(kBusiness) + " " + rng_.Pick(kSurnames);
          razao = fantasia + " " + rng_.Pick(kSuffixes);
        }
      }
      if (tipo == "J") cgc = MakeCnpj(rng_, static_cast<int>(rng_.Between(1, 3)));
      if (tipo == "F") {
        cgc = MakeCpf(rng_);
        ie.reset();
      }
      if (!cep && tipo != "E") cep = Cep(city);
      const std::string fone = Phone(uf ? uf->c_str() : "RS");
      const std::int64_t ent = Entity(100000 + c, razao, "C", fone);
      std::optional<std::string> fax;
      if (rng_.Chance(30)) fax = Phone(uf ? uf->c_str() : "RS");
      std::optional<std::string> email;
      if (rng_.Chance(70))
        email = "compras" + std::to_string(c) + "@cliente" + std::to_string(c) + ".com.br";
      cli.Insert(c, ent, razao, fantasia.substr(0, 40), tipo, cgc, ie, rng_.Pick(kStreets),
                 std::to_string(rng_.Between(10, 3999)), rng_.Pick(kDistricts), cidade, uf, cep,
                 fone, fax, email, suframa, validade, rng_.Chance(95) ? 1 : 0);
      customers_.push_back({c, uf, uf ? RegionOf(*uf) : 5, razao});
    }

    auto forn =
        Table("VORNA_MAT.FORNECEDOR",
              {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CGC", "INSCRICAO_ESTADUAL",
               "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP", "FONE", "FAX", "E_MAIL"});
    const char* fornecedores[] = {"EMBALAGENS PLÁSTICAS",
                                  "FRIGORÍFICO PARCEIRO",
                                  "CONDIMENTOS",
                                  "CAIXAS DE PAPELÃO",
                                  "AVÍCOLA",
                                  "SUINOCULTURA"};
    for (int f = 1; f <= 20; ++f) {
      City city = rng_.Pick(kCities);
      std::string razao = std::string(fornecedores[f % 6]) + " " + rng_.Pick(kSurnames) + " LTDA";
      forn.Insert(f, razao, razao.substr(0, 30), MakeCnpj(rng_), Ie(), rng_.Pick(kStreets),
                  std::to_string(rng_.Between(10, 2000)), rng_.Pick(kDistricts), city.nome, city.uf,
                  Cep(city), Phone(city.uf), Null{},
                  "vendas@fornecedor" + std::to_string(f) + ".com.br");
      suppliers_.push_back({f, std::string(city.uf), RegionOf(city.uf), razao});
    }

    auto tr = Table(
        "VORNA_VEN.TRANSPORTADORA",
        {"SEQUENCIAL_TRANSPORTADORA", "ID_ENTIDADE", "RAZAO_SOCIAL", "ENDERECO", "NUMERO", "BAIRRO",
         "CIDADE", "CEP", "UF", "CGC", "INSCRICAO_ESTADUAL", "TELEFONE", "FAX", "PLACA_VEICULO"});
    const char* transportadoras[] = {"TRANSPORTES FRIOS GAÚCHOS LTDA",
                                     "RODOFRIO LOGÍSTICA LTDA",
                                     "TRANSPORTADORA SERRANA LTDA",
                                     "EXPRESSO TAQUARI LTDA",
                                     "FRIGOLOG TRANSPORTES REFRIGERADOS",
                                     "TRANSCOPAL LTDA",
                                     "RÁPIDO SUL CARGAS",
                                     "JOSÉ CARLOS FRETES"};
    for (int t = 1; t <= 8; ++t) {
      City city = kCities[static_cast<size_t>(t) % 10];
      const std::string fone = Phone(city.uf);
      const std::int64_t ent = Entity(200000 + t, transportadoras[t - 1], "T", fone);
      const bool autonomo = t == 8;  // owner-driver: no documents
      tr.Insert(t, ent, transportadoras[t - 1], rng_.Pick(kStreets),
                std::to_string(rng_.Between(10, 2000)), rng_.Pick(kDistricts), city.nome, Cep(city),
                city.uf, autonomo ? std::string(".") : MakeCnpj(rng_),
                autonomo ? std::string("0") : Ie(), fone, Null{},
                rng_.Chance(60) ? std::optional<std::string>(MakePlate(rng_)) : std::nullopt);
    }

    auto fu = Table("VORNA_RH.FUNCIONARIO",
                    {"CODIGO_FUNCIONARIO", "ID_ENTIDADE", "NOME", "CPF", "FUNCAO"});
    for (int m = 1; m <= 15; ++m) {
      const std::string nome = PersonName();
      const std::int64_t ent = Entity(300000 + m, nome, "F", Phone("RS"));
      fu.Insert(m, ent, nome, MakeCpf(rng_), "MOTORISTA");
    }

    auto rep =
        Table("VORNA_FIN.REPRESENTANTE", {"CODIGO_REPRESENTANTE", "NOME", "NOME_FANTASIA", "FONE"});
    for (int r = 1; r <= 12; ++r) {
      const std::string nome = PersonName();
      rep.Insert(r, nome, nome.substr(0, nome.find(' ')) + " REPRESENTAÇÕES", Phone("RS"));
    }
  }

  // ---- products ----------------------------------------------------------------------
  void Products() {
    auto mat =
        Table("VORNA_MAT.MATERIAL", {"SEQUENCIAL_MATERIAL", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA"});
    auto prod = Table("VORNA_VEN.PRODUTO", {"SEQUENCIAL_PRODUTO",
                                            "CODIGO_PRODUTO",
                                            "SEQUENCIAL_MATERIAL",
                                            "DESCRICAO",
                                            "DESCRICAO_FATURAMENTO",
                                            "EMBALAGEM",
                                            "QUANTIDADE_CAIXA",
                                            "CODIGO_UNIDADE_MEDIDA",
                                            "CODIGO_UNIDADE_MEDIDA_FATURAMENTO",
                                            "TIPO_UNIDADE_MEDIDA",
                                            "PESO_MEDIO",
                                            "SEQUENCIAL_GRUPO_ICMS",
                                            "ID_CLASSIFICACAO_FISCAL",
                                            "CODIGO_SITUACAO_TRIBUTARIA",
                                            "SUBSTITUICAO_PIS_COFINS",
                                            "SEQUENCIAL_LINHA",
                                            "CLASSE_FRETE",
                                            "ALIQUOTA_IPI",
                                            "CONTA_CONTABIL",
                                            "ATIVO"});
    auto preco = Table("VORNA_VEN.ITEM_PRECO", {"SEQUENCIAL_ITEM_PRECO", "SEQUENCIAL_TABELA_PRECO",
                                                "SEQUENCIAL_PRODUTO", "PRECO"});
    std::int64_t seq = 0, item_preco = 0;
    for (size_t m = 0; m < kMaterials.size(); ++m) {
      const Material& mt = kMaterials[m];
      const std::int64_t material_seq = static_cast<std::int64_t>(m + 1);
      const char* unidade = mt.tipo == 'P' ? "KG" : "UN";
      mat.Insert(material_seq, mt.nome, unidade);
      for (int variante = 0; variante < 2; ++variante) {
        const bool one = variante == 0;
        const int caixa = one ? 1 : (mt.tipo == 'P' ? 20 : 12);
        // Guideline prices are per sale unit: per kg for weight products, per box or unit
        // otherwise; a third of the materials have them above the usual sale price.
        const bool above = m % 3 == 0;
        const std::int64_t unit_price = mt.preco_centavos * (mt.tipo == 'U' ? caixa : 1);
        Product p{++seq,
                  10000 + static_cast<std::int64_t>(m) * 10 + variante,
                  &mt,
                  material_seq,
                  one,
                  caixa,
                  unit_price * (above ? 115 : 80) / 100,
                  above,
                  (m == 5 || m == 30) && !one};
        std::string embalagem = one ? (mt.tipo == 'P' ? "PEÇA" : "UNIDADE")
                                    : (mt.tipo == 'P' ? "CX 20 KG" : "CX 12 UN");
        const char* cst = mt.grupo == 4 ? "060" : (mt.grupo == 2 ? "020" : "000");
        std::optional<std::string> unid_fat;
        if (mt.tipo == 'U') unid_fat = "UN";
        const char* classe = mt.grupo == 4 ? "S" : (mt.grupo == 3 ? "F" : "C");
        std::optional<std::string> conta;
        if (!p.sem_conta) conta = "3.1.01.0" + std::to_string(mt.grupo);
        std::optional<std::string> classe_frete;
        if (m % 7 != 6) classe_frete = classe;
        prod.Insert(p.seq, p.codigo, material_seq, std::string(mt.nome) + " " + embalagem,
                    std::string(mt.nome), embalagem, static_cast<double>(caixa),
                    one ? unidade : "CX", unid_fat, std::string(1, mt.tipo), mt.peso_medio * caixa,
                    mt.grupo, mt.classificacao, cst, m % 4 == 0 ? 1 : 0, mt.grupo, classe_frete,
                    mt.grupo == 4 ? 5.0 : 0.0, conta, 1);
        preco.Insert(++item_preco, 1, p.seq, Money(mt.preco_centavos));
        preco.Insert(++item_preco, 2, p.seq, Money(p.pauta_cents));
        products_.push_back(p);
      }
    }
  }

  // ---- invoices --------------------------------------------------------------------
  void EnsureInvoiceTables() {
    if (nota_) return;
    nota_ = NewTable("VORNA_MAT.NOTA_SAIDA", {"SEQUENCIAL_NOTA_SAIDA",
                                              "NOTA_SAIDA",
                                              "CODIGO_EMPRESA",
                                              "ESPECIE",
                                              "SERIE",
                                              "SEQUENCIAL_PEDIDO",
                                              "SEQUENCIAL_CATEGORIA_PEDIDO",
                                              "SEQUENCIAL_NATUREZA",
                                              "CODIGO_CLIENTE",
                                              "CODIGO_FORNECEDOR",
                                              "UF",
                                              "DATA_EMISSAO",
                                              "DATA_SAIDA",
                                              "SITUACAO",
                                              "DATA_CANCELAMENTO",
                                              "USUARIO_CANCELAMENTO",
                                              "TOTAL_PRODUTOS",
                                              "DESCONTO_VALOR",
                                              "FRETE",
                                              "DESPESAS_ACESSORIAS",
                                              "BASE_ICMS_SUBSTITUICAO",
                                              "IMPOSTO_ICMS_SUBSTITUICAO",
                                              "VALOR_TOTAL_IPI",
                                              "VALOR_TOTAL",
                                              "QUANTIDADE_VOLUMES",
                                              "ESPECIE_VOLUMES",
                                              "MARCA",
                                              "PESO_BRUTO",
                                              "PESO_LIQUIDO",
                                              "PRORROGACAO_VENCIMENTO",
                                              "SEQUENCIAL_ROMANEIO",
                                              "ORDEM_CARREGAMENTO",
                                              "SEQUENCIAL_TRANSPORTADORA",
                                              "TIPO_FRETE",
                                              "ORIGEM",
                                              "SELO_FISCAL",
                                              "OBSERVACOES",
                                              "OBSERVACOES_CORPO"});
    item_ = NewTable(
        "VORNA_VEN.ITEM_SAIDA_PRODUTO",
        {"SEQUENCIAL_ITEM_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_PRODUTO",
         "TIPO_UNIDADE_MEDIDA", "QUANTIDADE", "PESO", "VALOR_UNITARIO", "DESCONTO", "VALOR_TOTAL",
         "ALIQUOTA_ICMS", "ALIQUOTA_IPI", "VALOR_IPI", "SEQUENCIAL_NATUREZA"});
    pedido_ = NewTable("VORNA_VEN.PEDIDO",
                       {"SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_EMPRESA", "CODIGO_CLIENTE",
                        "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA",
                        "SEQUENCIAL_CATEGORIA_PEDIDO", "ID_REGIAO_VENDA", "SEQUENCIAL_TABELA_PRECO",
                        "DATA_PEDIDO", "REVENDEDOR", "DESCONTO_PROMOCIONAL", "DESCONTO_CONCEDIDO"});
    romaneio_ =
        NewTable("VORNA_VEN.ROMANEIO",
                 {"SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "DATA_ROMANEIO", "CODIGO_MOTORISTA",
                  "ID_SETOR_ENTREGA", "SEQUENCIAL_TRANSPORTADORA", "PLACA_VEICULO"});
    desconto_ = NewTable(
        "VORNA_MAT.NOTA_SAIDA_DESCONTO",
        {"SEQUENCIAL_NOTA_SAIDA_DESCONTO", "SEQUENCIAL_NOTA_SAIDA", "TIPO", "PERCENTUAL", "VALOR"});
    servico_ =
        NewTable("VORNA_MAT.ITEM_NOTA_SERVICO",
                 {"SEQUENCIAL_ITEM_NOTA_SERVICO", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_PRODUTO",
                  "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "CODIGO_SITUACAO_TRIBUTARIA", "QUANTIDADE",
                  "PESO", "VALOR_UNITARIO", "VALOR_TOTAL"});
    devolucao_ =
        NewTable("VORNA_VEN.DEVOLUCAO_CLIENTE_NOTA",
                 {"SEQUENCIAL_DEVOLUCAO", "SEQUENCIAL_NOTA_SAIDA", "DATA_DEVOLUCAO", "MOTIVO"});
    boletim_ = NewTable("VORNA_VEN.BOLETIM_OCORRENCIA",
                        {"ID_BOLETIM_OCORRENCIA", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_ROMANEIO",
                         "DOCUMENTO", "TIPO", "ID_HISTORICO_OCORRENCIA", "DESCONTO", "ACRESCIMO",
                         "ESTOQUE_ATUALIZADO", "DATA_OCORRENCIA", "USUARIO", "OBSERVACAO"});
    item_boletim_ = NewTable("VORNA_VEN.ITEM_BOLETIM_OCORRENCIA",
                             {"ID_ITEM_BOLETIM_OCORRENCIA", "ID_BOLETIM_OCORRENCIA",
                              "SEQUENCIAL_PRODUTO", "QUANTIDADE", "PESO", "VALOR_UNITARIO"});
    titulo_ =
        NewTable("VORNA_FIN.TITULO_RECEBER",
                 {"SEQUENCIAL_TITULO_RECEBER", "CODIGO_EMPRESA", "CODIGO_CLIENTE", "NUMERO_TITULO",
                  "NUMERO_TITULO_BANCO", "ID_ESPECIE_TITULO", "ID_ESPECIE_COBRANCA", "DATA_EMISSAO",
                  "DATA_VENCIMENTO", "VALOR", "CODIGO_TIPO_BAIXA", "DATA_BAIXA"});
    baixa_ =
        NewTable("VORNA_FIN.BAIXA_TITULO_RECEBER", {"SEQUENCIAL_BAIXA", "SEQUENCIAL_TITULO_RECEBER",
                                                    "DATA_BAIXA", "VALOR", "CODIGO_TIPO_BAIXA"});
    relacao_ = NewTable("VORNA_FIN.RELACIONAMENTO_TITULO_RECEBER",
                        {"SEQUENCIAL_RELACIONAMENTO", "SEQUENCIAL_TITULO_RECEBER",
                         "SEQUENCIAL_PEDIDO", "SEQUENCIAL_NOTA_SAIDA"});
    instrucao_ =
        NewTable("VORNA_FIN.INSTRUCAO_TITULO",
                 {"SEQUENCIAL_INSTRUCAO_RECEBER", "SEQUENCIAL_TITULO_RECEBER", "CODIGO_INSTRUCAO",
                  "DESCRICAO", "DATA_INSTRUCAO", "SEQUENCIAL_REMESSA"});
    remessa_ = NewTable("VORNA_FIN.REMESSA",
                        {"SEQUENCIAL_REMESSA", "NUMERO_REMESSA", "CODIGO_BANCO", "DATA_ENVIO"});
  }

  std::optional<SeedCase> CaseOf(std::int64_t i) const {
    auto it = cases_.find(i);
    if (it == cases_.end()) return std::nullopt;
    return it->second;
  }

  std::int64_t Remessa(int empresa, int day) {
    const int key = empresa * 100000 + day;
    auto it = remessas_.find(key);
    if (it != remessas_.end()) return it->second;
    const std::int64_t seq = static_cast<std::int64_t>(remessas_.size()) + 1;
    remessa_->Insert(
        seq, ++numero_remessa_[empresa], empresa == 2 ? "001" : "041",
        day + 1 <= 364 ? std::optional<std::string>(Date(day + 1, 8, 30)) : std::nullopt);
    remessas_[key] = seq;
    return seq;
  }

  Load& CurrentLoad(int empresa, int day) {
    Load& l = loads_[empresa];
    if (l.remaining <= 0 || l.day != day) {
      l.seq = ++next_romaneio_;
      l.day = day;
      l.remaining = static_cast<int>(rng_.Between(3, 10));
      l.ordem = 0;
      l.transportadora.reset();
      if (rng_.Chance(75)) l.transportadora = rng_.Between(1, 7);
      romaneio_->Insert(l.seq, empresa, Date(day), rng_.Between(1, 15), rng_.Between(1, 10),
                        l.transportadora, MakePlate(rng_));
    }
    --l.remaining;
    ++l.ordem;
    return l;
  }

  const Product& RandomProduct() {
    return products_[static_cast<size_t>(
        rng_.Between(0, static_cast<std::int64_t>(products_.size()) - 1))];
  }

  Line MakeLine(const Product& p, int regiao, int natureza, std::int64_t discount_bp) {
    const Material& m = *p.material;
    Line l{&p, 0, 0, 0, discount_bp, 0, Rate(m.grupo, regiao), natureza};
    const double noise = 0.92 + static_cast<double>(rng_.Between(0, 160)) / 1000.0;
    if (m.tipo == 'P') {
      const std::int64_t pieces = rng_.Between(1, p.per_box_one ? 40 : 12);
      l.quantidade_milli = pieces * 1000;
      l.peso_grams =
          static_cast<std::int64_t>(std::llround(pieces * p.caixa * m.peso_medio * noise * 1000));
      l.preco_cents = m.preco_centavos * (95 + rng_.Between(0, 10)) / 100;
      l.total_cents = LineTotalCents(l.preco_cents, l.peso_grams, discount_bp);
    } else {
      const std::int64_t units = p.per_box_one ? rng_.Between(6, 240) : rng_.Between(1, 30);
      l.quantidade_milli = units * 1000;
      l.peso_grams = static_cast<std::int64_t>(std::llround(units * p.caixa * m.peso_medio * 1000));
      l.preco_cents = m.preco_centavos * p.caixa * (95 + rng_.Between(0, 10)) / 100;
      l.total_cents = LineTotalCents(l.preco_cents, l.quantidade_milli, discount_bp);
    }
    return l;
  }

  void Invoice(std::int64_t seq) {
    EnsureInvoiceTables();
    const std::optional<SeedCase> sc = CaseOf(seq);
    auto is = [&](SeedCase c) { return sc && *sc == c; };

    const int day = static_cast<int>((seq - 1) * 365 / o_.invoices);
    int empresa = rng_.Chance(70) ? 1 : (rng_.Chance(66) ? 2 : 3);
    if (is(SeedCase::kEmpresa2)) empresa = 2;
    if (is(SeedCase::kEmpresa3)) empresa = 3;
    const Company& company = kCompanies[static_cast<size_t>(empresa - 1)];
    const std::int64_t numero = ++numero_nota_[empresa] + 99;

    // Addressee.
    std::optional<std::int64_t> cliente, fornecedor;
    std::optional<std::string> uf;
    int regiao = 5;
    if (is(SeedCase::kFornecedor)) {
      const Customer& f = suppliers_[static_cast<size_t>(rng_.Between(0, 19))];
      fornecedor = f.codigo;
      uf = f.uf;
      regiao = f.regiao;
    } else {
      size_t idx =
          static_cast<size_t>(rng_.Between(5, static_cast<std::int64_t>(customers_.size()) - 1));
      if (is(SeedCase::kSuframaValido)) idx = 0;
      if (is(SeedCase::kSuframaVencido)) idx = 1;
      if (is(SeedCase::kClienteExterior)) idx = 2;
      if (is(SeedCase::kPessoaFisica)) idx = 3;
      if (is(SeedCase::kClienteSemUf)) idx = 4;
      const Customer& c = customers_[idx];
      cliente = c.codigo;
      uf = c.uf;
      regiao = c.regiao;
    }
    const bool interestadual = uf && *uf != company.uf && *uf != "EX";

    // Category and nature of operation.
    std::optional<std::int64_t> categoria = 1;
    if (!sc) {
      const auto r = rng_.Between(0, 99);
      categoria = r < 85 ? 1 : (r < 90 ? 2 : 4);
    }
    if (is(SeedCase::kFornecedor)) categoria = 5;
    if (is(SeedCase::kForaLivroFiscal)) categoria = 3;
    if (is(SeedCase::kSemCategoria)) categoria.reset();
    int natureza = 1;
    switch (categoria.value_or(1)) {
      case 1:
        natureza = interestadual ? 2 : 1;
        break;
      case 2:
        natureza = interestadual ? 4 : 3;
        break;
      case 3:
        natureza = 5;
        break;
      case 4:
        natureza = interestadual ? 7 : 6;
        break;
      case 5:
        natureza = 8;
        break;
    }
    if (uf && *uf == "EX") natureza = 9;

    // State.
    std::string situacao = "I";
    if (!sc) {
      const auto r = rng_.Between(0, 999);
      situacao = r < 40 ? "G" : (r < 90 ? "C" : (r < 100 ? "R" : (r < 105 ? "P" : "I")));
    }
    if (is(SeedCase::kCancelada)) situacao = "C";
    if (is(SeedCase::kDenegada)) situacao = "R";
    if (is(SeedCase::kGerada)) situacao = "G";
    if (is(SeedCase::kOutraSituacao)) situacao = "P";

    // Items.
    int n_items = static_cast<int>(std::min<std::int64_t>(rng_.Between(1, 6), rng_.Between(1, 9)));
    if (is(SeedCase::kItens0) || is(SeedCase::kSomenteServicos)) n_items = 0;
    if (is(SeedCase::kItens1)) n_items = 1;
    if (is(SeedCase::kItens20)) n_items = 20;
    if (is(SeedCase::kItens21)) n_items = 21;
    if (is(SeedCase::kItens40)) n_items = 40;
    if (is(SeedCase::kItens60)) n_items = 60;
    if (is(SeedCase::kAcimaPauta)) n_items = 14;
    if (is(SeedCase::kBonificacao) || is(SeedCase::kServicosEProdutos)) n_items = 3;
    if (is(SeedCase::kFalhaContabil)) n_items = 3;
    std::vector<Line> lines;
    for (int k = 0; k < n_items; ++k) {
      const Product* p = &RandomProduct();
      if (n_items >= 20) p = &products_[static_cast<size_t>(k) % products_.size()];
      if (is(SeedCase::kAcimaPauta)) {
        std::vector<const Product*> above;
        for (const auto& q : products_) {
          if (q.above_pauta) above.push_back(&q);
        }
        p = above[static_cast<size_t>(k) % above.size()];
      }
      if (is(SeedCase::kFalhaContabil) && k < 2) {
        std::vector<const Product*> sem;
        for (const auto& q : products_) {
          if (q.sem_conta) sem.push_back(&q);
        }
        p = sem[static_cast<size_t>(k) % sem.size()];
      }
      std::int64_t disc = 0;
      if (rng_.Chance(8)) disc = rng_.Pick(std::vector<std::int64_t>{250, 500, 1000});
      if (is(SeedCase::kSuframaValido) || is(SeedCase::kSuframaVencido)) disc = 0;
      Line l = MakeLine(*p, regiao, natureza, disc);
      if (is(SeedCase::kAcimaPauta)) {
        const std::int64_t price = p->pauta_cents * 90 / 100;
        l.preco_cents = price;
        l.total_cents = LineTotalCents(
            price, p->material->tipo == 'P' ? l.peso_grams : l.quantidade_milli, l.desconto_bp);
      }
      if (is(SeedCase::kBonificacao) && k == 2) l.natureza = interestadual ? 4 : 3;
      lines.push_back(l);
    }

    // Services.
    struct Service {
      std::optional<std::int64_t> produto;
      std::string descricao;
      std::int64_t total_cents;
    };
    std::vector<Service> services;
    if (is(SeedCase::kServicosEProdutos) || is(SeedCase::kSomenteServicos) ||
        (!sc && rng_.Chance(2))) {
      services.push_back({std::nullopt, "FRETE REFRIGERADO - ENTREGA EXPRESSA", 18000});
      if (!is(SeedCase::kSomenteServicos)) {
        services.push_back(
            {products_[0].seq,
             "SERVIÇO DE DESOSSA E PORCIONAMENTO CONFORME FICHA TÉCNICA DO CLIENTE, COM "
             "EMBALAGEM A VÁCUO INDIVIDUAL, ETIQUETAGEM COM PESO E DATA DE VALIDADE, "
             "CONGELAMENTO RÁPIDO EM TÚNEL A -30 GRAUS E PALETIZAÇÃO EM ESTRADOS PADRÃO PBR "
             "PARA ENTREGA NO CENTRO DE DISTRIBUIÇÃO DO CLIENTE, CONFORME CONTRATO VIGENTE",
             45000});
      }
    }

    // Totals.
    std::int64_t total_produtos = 0, peso = 0, volumes = 0, ipi = 0;
    for (const auto& l : lines) {
      total_produtos += l.total_cents;
      peso += l.peso_grams;
      volumes += l.product->material->tipo == 'P' ? l.quantidade_milli / 1000
                                                  : (l.quantidade_milli / 1000 + 11) / 12;
    }
    for (const auto& s : services) total_produtos += s.total_cents;
    const bool imprime_ipi = empresa == 3;
    std::vector<std::int64_t> ipi_lines;
    for (const auto& l : lines) {
      const std::int64_t v =
          imprime_ipi && l.product->material->grupo == 4 ? PercentOfCents(l.total_cents, 500) : 0;
      ipi_lines.push_back(v);
      ipi += v;
    }

    // Discounts.
    struct Discount {
      const char* tipo;
      std::int64_t percent_bp;
      std::int64_t cents;
    };
    std::vector<Discount> discounts;
    if (is(SeedCase::kSuframaValido) || is(SeedCase::kSuframaVencido)) {
      const std::int64_t bp = static_cast<std::int64_t>(Rate(1, regiao) * 100);
      discounts.push_back({"SF", bp, PercentOfCents(total_produtos, bp)});
    }
    if (is(SeedCase::kDescontos)) {
      discounts.push_back({"PR", 300, PercentOfCents(total_produtos, 300)});
      discounts.push_back({"ES", 150, PercentOfCents(total_produtos, 150)});
      discounts.push_back({"CO", 0, 2500});
      discounts.push_back({"TR", 100, PercentOfCents(total_produtos, 100)});
    } else if (!sc && rng_.Chance(3)) {
      discounts.push_back({"PR", 200, PercentOfCents(total_produtos, 200)});
    }
    std::int64_t desconto_total = 0;
    for (const auto& d : discounts) desconto_total += d.cents;

    // Freight, load, carrier.
    std::string tipo_frete = rng_.Chance(35) ? "C" : "F";
    if (is(SeedCase::kFreteCif)) tipo_frete = "C";
    if (is(SeedCase::kSemTransportadora)) tipo_frete = "F";
    const std::int64_t frete = tipo_frete == "C" ? (peso * 12 + 500) / 1000 + 1500 : 0;
    std::optional<std::int64_t> romaneio, transportadora, ordem;
    if (!is(SeedCase::kFornecedor) && (sc || rng_.Chance(88))) {
      Load& l = CurrentLoad(empresa, day);
      romaneio = l.seq;
      ordem = l.ordem;
      transportadora = l.transportadora;
    }
    if (is(SeedCase::kTransportadoraSemDocumento)) transportadora = 8;
    if (is(SeedCase::kSemTransportadora)) transportadora.reset();
    if (is(SeedCase::kFreteCif) && !transportadora) transportadora = 1;

    const std::int64_t valor_total = total_produtos - desconto_total + frete + ipi;

    // Order.
    std::optional<std::int64_t> pedido;
    std::int64_t especie_cobranca = rng_.Chance(70) ? 1 : rng_.Between(2, 4);
    if (is(SeedCase::kTitulosBaixados)) especie_cobranca = 1;  // bank slips: remittances
    std::optional<double> desc_promo, desc_conc;
    if (is(SeedCase::kDescontos) || is(SeedCase::kItens0)) {
      desc_promo = 3.0;
      desc_conc = 1.5;
    } else if (!sc && rng_.Chance(5)) {
      desc_promo = 2.0;
    }
    if (cliente) {
      pedido = seq;
      pedido_->Insert(seq, 50000 + seq, empresa, *cliente, rng_.Between(1, 12), especie_cobranca,
                      categoria, rng_.Between(1, 7), 1,
                      Date(std::max(0, day - static_cast<int>(rng_.Between(0, 3)))),
                      rng_.Chance(10) ? 1 : 0, desc_promo, desc_conc);
    }

    // Observations.
    std::optional<std::string> obs_corpo, obs;
    if (is(SeedCase::kObservacaoLonga)) {
      obs_corpo =
          "MERCADORIA TRANSPORTADA SOB REFRIGERAÇÃO ENTRE 0 E 4 GRAUS CELSIUS.\r\n"
          "ENTREGA AGENDADA COM O SETOR DE RECEBIMENTO DO CLIENTE - HORÁRIO DAS 6H ÀS 11H.\r\n"
          "NÃO ACEITAMOS DEVOLUÇÃO DE PRODUTOS RESFRIADOS APÓS A CONFERÊNCIA NO ATO DA "
          "ENTREGA; EVENTUAIS DIVERGÊNCIAS DEVEM SER ANOTADAS NO CANHOTO DESTA NOTA FISCAL E "
          "COMUNICADAS AO REPRESENTANTE EM ATÉ 24 HORAS.\r\n"
          "PEDIDO DO CLIENTE Nº 4521/2026 - COMPRADOR: SR. ADEMIR.\r\n"
          "DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL? NÃO. "
          "PAGAMENTO EM BOLETO BANCÁRIO; APÓS O VENCIMENTO COBRAR MULTA DE 2% E JUROS DE 1% "
          "AO MÊS.";
      obs = "ENTREGAR NA DOCA 3";
    } else if (!sc && rng_.Chance(15)) {
      obs_corpo = "PEDIDO DO CLIENTE Nº " + std::to_string(rng_.Between(1000, 9999));
    }

    std::optional<std::string> cancel_date, cancel_user;
    if (situacao == "C" || situacao == "R" || is(SeedCase::kOutraSituacao)) {
      cancel_date = Date(day, 16, 42, 10);
      cancel_user = situacao == "R" ? "SEFAZ.RETORNO" : "MARIA.SOUZA";
    }

    std::string origem = "A";
    if (!sc) {
      const auto r = rng_.Between(0, 9);
      origem = r < 7 ? "A" : (r < 9 ? "M" : "B");
    }
    if (is(SeedCase::kEmpresa2) || is(SeedCase::kPessoaFisica)) origem = "M";

    const std::string emissao = is(SeedCase::kEmissaoComHora) ? Date(day, 15, 47, 0) : Date(day);
    const std::string saida = Date(std::min(day + static_cast<int>(rng_.Between(0, 1)), 364));
    std::optional<std::string> especie_volumes = "CAIXAS";
    if (rng_.Chance(10)) especie_volumes.reset();
    std::optional<std::string> selo;
    if (empresa == 3) selo = "SF" + Pad(seq, 9);

    nota_->Insert(
        seq, numero, empresa, "NF", "1", pedido, categoria, natureza, cliente, fornecedor, uf,
        emissao, saida, situacao, cancel_date, cancel_user, Money(total_produtos),
        Money(desconto_total), Money(frete), 0.0, 0.0, 0.0, Money(ipi), Money(valor_total), volumes,
        especie_volumes,
        std::string(empresa == 1 ? "VALE DO TAQUARI" : (empresa == 2 ? "SERRA AZUL" : "SELMURO")),
        Kilos(peso + volumes * 600), Kilos(peso), rng_.Chance(5) ? 7 : 0, romaneio, ordem,
        transportadora, tipo_frete, origem, selo, obs, obs_corpo);

    for (size_t k = 0; k < lines.size(); ++k) {
      const Line& l = lines[k];
      std::optional<double> ipi_rate;
      if (imprime_ipi && l.product->material->grupo == 4) ipi_rate = 5.0;
      item_->Insert(++next_item_, seq, l.product->seq, std::string(1, l.product->material->tipo),
                    Kilos(l.quantidade_milli), Kilos(l.peso_grams), Money(l.preco_cents),
                    static_cast<double>(l.desconto_bp) / 100.0, Money(l.total_cents), l.aliquota,
                    ipi_rate, Money(ipi_lines[k]), l.natureza);
      ++stats_.items;
    }
    for (const auto& s : services) {
      servico_->Insert(++next_servico_, seq, s.produto, s.descricao, "SV", "090", 1.0, 0.0,
                       Money(s.total_cents), Money(s.total_cents));
    }
    for (const auto& d : discounts) {
      desconto_->Insert(++next_desconto_, seq, d.tipo,
                        d.percent_bp
                            ? std::optional<double>(static_cast<double>(d.percent_bp) / 100.0)
                            : std::nullopt,
                        Money(d.cents));
    }

    if (is(SeedCase::kDevolvida) || (situacao == "I" && !sc && rng_.Chance(1))) {
      devolucao_->Insert(++next_devolucao_, seq, Date(std::min(day + 3, 364)),
                         "DEVOLUÇÃO TOTAL - CLIENTE RECUSOU A MERCADORIA");
    }

    Incidents(seq, sc, romaneio, lines, day);
    if (cliente && pedido && (situacao == "I" || situacao == "G") && valor_total > 0) {
      Titles(seq, sc, empresa, *cliente, *pedido, numero, especie_cobranca, valor_total, day);
    }
  }

  void Incidents(std::int64_t seq, std::optional<SeedCase> sc, std::optional<std::int64_t> romaneio,
                 const std::vector<Line>& lines, int day) {
    std::vector<std::string> tipos;
    if (sc) {
      switch (*sc) {
        case SeedCase::kBoletimEstorno:
          tipos = {"ES"};
          break;
        case SeedCase::kBoletimParcial:
          tipos = {"PA"};
          break;
        case SeedCase::kBoletimTroca:
          tipos = {"TR"};
          break;
        case SeedCase::kBoletimCanhoto:
          tipos = {"CA"};
          break;
        case SeedCase::kBoletimFormaPgto:
          tipos = {"FO"};
          break;
        case SeedCase::kBoletimOutro:
          tipos = {"OU"};
          break;
        default:
          break;
      }
    } else if (rng_.Chance(2) && !lines.empty()) {
      tipos = {rng_.Pick(std::vector<std::string>{"PA", "TR", "CA", "FO"})};
    }
    for (const auto& tipo : tipos) {
      const std::int64_t id = ++next_boletim_;
      const bool with_items = (tipo == "PA" || tipo == "TR") && !lines.empty();
      std::optional<double> desconto, acrescimo;
      if (tipo != "CA" && tipo != "ES") desconto = Money(rng_.Between(500, 25000));
      if (tipo == "TR" || tipo == "FO") acrescimo = Money(rng_.Between(0, 5000));
      boletim_->Insert(id, seq, romaneio, "BO-" + Pad(id, 6), tipo, rng_.Between(1, 6), desconto,
                       acrescimo, with_items ? 1 : 0, Date(std::min(day + 2, 364), 10, 15, 0),
                       "LOGISTICA",
                       tipo == "ES" ? "ESTORNO TOTAL DA NOTA: CLIENTE FECHADO NA ENTREGA"
                                    : "OCORRÊNCIA REGISTRADA PELO MOTORISTA NO RETORNO DA ROTA");
      if (with_items) {
        for (size_t k = 0; k < std::min<size_t>(2, lines.size()); ++k) {
          const Line& l = lines[k];
          item_boletim_->Insert(
              ++next_item_boletim_, id, l.product->seq,
              Kilos(std::max<std::int64_t>(1000, l.quantidade_milli / 2000 * 1000)),
              Kilos(l.peso_grams / 2), Money(l.preco_cents));
        }
      }
    }
  }

  void Titles(std::int64_t seq, std::optional<SeedCase> sc, int empresa, std::int64_t cliente,
              std::int64_t pedido, std::int64_t numero, std::int64_t especie_cobranca,
              std::int64_t valor_total, int day) {
    auto is = [&](SeedCase c) { return sc && *sc == c; };
    int parcelas = especie_cobranca == 1 ? static_cast<int>(rng_.Between(1, 3)) : 1;
    if (is(SeedCase::kTitulosBaixados)) parcelas = 3;
    const int end_day = 364;
    for (int k = 1; k <= parcelas; ++k) {
      const std::int64_t t = ++next_titulo_;
      std::int64_t valor = valor_total / parcelas;
      if (k == parcelas) valor = valor_total - valor * (parcelas - 1);
      const int due = day + 28 * k;
      std::string numero_titulo = std::to_string(numero) + Pad(k, 2);
      if (is(SeedCase::kTitulosNaoNumerados))
        numero_titulo = "P" + std::to_string(50000 + pedido) + "-" + std::to_string(k);
      std::optional<std::int64_t> cobranca = especie_cobranca;
      if (is(SeedCase::kFalhaContabil) && k == parcelas) cobranca.reset();
      // Settlements: most titles due long ago are paid, some partly.
      int settle = 0;  // 0 open, 1 paid, 2 partly
      if (is(SeedCase::kTitulosBaixados)) {
        settle = k == 1 ? 1 : (k == 2 ? 2 : 0);
      } else if (due < end_day - 5) {
        const auto r = rng_.Between(0, 9);
        settle = r < 8 ? 1 : (r < 9 ? 2 : 0);
      }
      std::optional<std::string> tipo_baixa, data_baixa;
      if (settle == 1) {
        tipo_baixa = "LIQ";
        data_baixa = Date(std::min(due + static_cast<int>(rng_.Between(-3, 4)), end_day));
      }
      std::optional<std::string> banco;
      if (especie_cobranca == 1) banco = "0001" + rng_.Digits(8);
      titulo_->Insert(t, empresa, cliente, numero_titulo, banco, 1, cobranca, Date(day), Date(due),
                      Money(valor), tipo_baixa, data_baixa);
      ++stats_.titles;
      if (settle == 1) {
        baixa_->Insert(++next_baixa_, t, *data_baixa, Money(valor), "LIQ");
      } else if (settle == 2) {
        baixa_->Insert(++next_baixa_, t, Date(std::min(due, end_day)), Money(valor / 2), "PAR");
      }
      std::optional<std::int64_t> rel_nota = seq;
      if (is(SeedCase::kTituloSemNota)) rel_nota.reset();
      relacao_->Insert(++next_relacao_, t, pedido, rel_nota);
      if (especie_cobranca == 1) {
        instrucao_->Insert(++next_instrucao_, t, "01", "ENTRADA DE TÍTULO", Date(day),
                           Remessa(empresa, day));
        if (rng_.Chance(15) || is(SeedCase::kTitulosBaixados)) {
          const int d2 = std::min(day + 10, end_day);
          instrucao_->Insert(++next_instrucao_, t, "06", "ALTERAÇÃO DE VENCIMENTO", Date(d2),
                             Remessa(empresa, d2));
          if (rng_.Chance(30) || is(SeedCase::kTitulosBaixados)) {
            instrucao_->Insert(++next_instrucao_, t, "09", "PROTESTAR",
                               Date(std::min(d2 + 5, end_day)), Null{});
          }
        }
      }
    }
  }

  void Inconsistencies() {
    auto ic = Table("VORNA_FIS.INCONSISTENCIA_CONTABILIZACAO",
                    {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"});
    std::string longa =
        "Lançamento contábil não gerado: a conta de contrapartida do histórico padrão 120 "
        "(VENDAS A PRAZO) não está cadastrada no plano de contas vigente da empresa. ";
    while (longa.size() < 600) {
      longa +=
          "Verifique o cadastro do plano de contas, o histórico padrão e o vínculo com a "
          "natureza de operação antes de reprocessar a integração contábil. ";
    }
    longa.resize(600);
    ic.Insert(1, Date(300), 1, "NOTA FISCAL SAIDA", "100", longa);
    ic.Insert(1, Date(300), 2, "TITULO A RECEBER", "10001",
              "Título sem espécie de cobrança: conta de contrapartida não definida.");
    ic.Insert(1, Date(301), 3, "BAIXA TITULO", "10001",
              "Conta caixa do tipo de baixa LIQ não "
              "cadastrada.");
  }

  sqlite3* db_;
  SeedOptions o_;
  SeedRandom rng_;
  SeedStats stats_;
  double first_day_ = 0;
  std::vector<Customer> customers_, suppliers_;
  std::vector<Product> products_;
  std::map<int, std::int64_t> numero_nota_, numero_remessa_;
  std::map<int, std::int64_t> remessas_;
  std::map<int, Load> loads_;
  std::map<std::int64_t, SeedCase> cases_;
  std::int64_t next_entity_ = 0, next_item_ = 0, next_romaneio_ = 0, next_desconto_ = 0,
               next_servico_ = 0, next_devolucao_ = 0, next_boletim_ = 0, next_item_boletim_ = 0,
               next_titulo_ = 0, next_baixa_ = 0, next_relacao_ = 0, next_instrucao_ = 0;
  std::unique_ptr<TableInserter> entidade_, nota_, item_, pedido_, romaneio_, desconto_, servico_,
      devolucao_, boletim_, item_boletim_, titulo_, baixa_, relacao_, instrucao_, remessa_;
};

SeedGenerator::SeedGenerator(sqlite3* db, SeedOptions options) : impl_(new Impl(db, options)) {}

SeedGenerator::~SeedGenerator() { delete impl_; }

SeedStats SeedGenerator::Run() { return impl_->Run(); }

std::int64_t SeedGenerator::CaseInvoice(SeedCase c, std::int64_t invoices) {
  const std::int64_t k = static_cast<std::int64_t>(SeedCase::kCount);
  const std::int64_t j = static_cast<std::int64_t>(c);
  if (j >= invoices) return 0;
  if (invoices < k) return j + 1;
  return 1 + j * invoices / k;
}

}  // namespace vorna::hostdb
