// Products of the demo database: the materials (cuts by weight, processed goods by
// unit), two products per material (one piece or unit, one box) with their sale and
// guideline prices. A third of the materials have the guideline above the sale price and
// two box products have no revenue account. No random draws.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "host/db/seed_common.h"

namespace vorna::hostdb::seed {

namespace {

// Turns a fixed list of materials into rows for materials, products and prices, and records the
// products in the shared context. One pass per entry writes the material, then a single and a box
// product, with two price rows after each product. Values derive from the entry and its position
// m, so inserting or moving an entry shifts sequence numbers, codes, guideline prices and the
// exceptions chosen by index, while appending leaves earlier rows as they are. Group,
// classification and price table numbers refer to rows that seed_reference.cpp writes.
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

class ProductSeeder : public SeedStage {
 public:
  explicit ProductSeeder(SeedContext& ctx) : SeedStage(ctx) {}

  // Meant to run once per database: both counters are local and start from zero, so a second call
  // would write the same sequence numbers again and append the products to the context twice.
  void Products() {
    auto mat =
        Table("VORNA_MAT.MATERIAL", {"SEQUENCIAL_MATERIAL", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA"});
    // The column order here must match the argument order of prod.Insert below, 20 columns against
    // 20 values.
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
    // Both counters run across all materials: 36 entries give product numbers 1 to 72 and price
    // rows 1 to 144.
    std::int64_t seq = 0, item_preco = 0;
    for (size_t m = 0; m < kMaterials.size(); ++m) {
      const Material& mt = kMaterials[m];
      const std::int64_t material_seq = static_cast<std::int64_t>(m + 1);
      const char* unidade = mt.tipo == 'P' ? "KG" : "UN";
      mat.Insert(material_seq, mt.nome, unidade);
      for (int variante = 0; variante < 2; ++variante) {
        const bool one = variante == 0;
        // A box counts 20 for weight goods and 12 for unit goods; the texts "CX 20 KG" and "CX 12
        // UN" below repeat these numbers and must change with them.
        const int caixa = one ? 1 : (mt.tipo == 'P' ? 20 : 12);
        // Guideline prices are per sale unit: per kg for weight products, per box or unit
        // otherwise; a third of the materials have them above the usual sale price.
        const bool above = m % 3 == 0;
        // For unit goods the price grows with the box: at 799 cents a unit, a box of 12 gives
        // 9588. A weight product keeps its price per kg in both variants.
        const std::int64_t unit_price = mt.preco_centavos * (mt.tipo == 'U' ? caixa : 1);
        // The code leaves a gap of ten per material: m = 0 gives 10000 and 10001, m = 35 gives
        // 10350 and 10351. The guideline multiplies before the integer division, which drops
        // fractions of a cent: 6990 * 115 / 100 is 8038, and 3990 * 80 / 100 is 3192. The last
        // value marks the boxes of FRALDINHA BOVINA (m = 5) and SALAME ITALIANO (m = 30) as having
        // no account.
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
        // The code follows the tax group: group 4 is the one whose fiscal note in
        // seed_reference.cpp speaks of tax substitution, group 2 the one with a reduced base.
        const char* cst = mt.grupo == 4 ? "060" : (mt.grupo == 2 ? "020" : "000");
        // Stays empty for weight goods, so these rows carry no billing unit of their own.
        std::optional<std::string> unid_fat;
        if (mt.tipo == 'U') unid_fat = "UN";
        const char* classe = mt.grupo == 4 ? "S" : (mt.grupo == 3 ? "F" : "C");
        std::optional<std::string> conta;
        if (!p.sem_conta) conta = "3.1.01.0" + std::to_string(mt.grupo);
        std::optional<std::string> classe_frete;
        // Leaves both products of m = 6, 13, 20, 27 and 34 without a freight class, so the data
        // also holds products with that column empty.
        if (m % 7 != 6) classe_frete = classe;
        // mt.grupo is written twice, as ICMS group and as product line, which works because
        // seed_reference.cpp numbers both lists 1 to 4 in the same order. The average weight is
        // rounded in thousandths: 0.500 in a box of 12 gives 6000.
        prod.Insert(p.seq, p.codigo, material_seq, std::string(mt.nome) + " " + embalagem,
                    std::string(mt.nome), embalagem, static_cast<double>(caixa),
                    one ? unidade : "CX", unid_fat, std::string(1, mt.tipo),
                    Kilos(std::llround(mt.peso_medio * caixa * 1000)), mt.grupo, mt.classificacao,
                    cst, m % 4 == 0 ? 1 : 0, mt.grupo, classe_frete, mt.grupo == 4 ? 5.0 : 0.0,
                    conta, 1);
        preco.Insert(++item_preco, 1, p.seq, Money(mt.preco_centavos));
        // Price table 2 is the number that the configuration row in seed_reference.cpp names as
        // TABELA_PAUTA, so guideline prices must stay under it.
        preco.Insert(++item_preco, 2, p.seq, Money(p.pauta_cents));
        // The product keeps a pointer to its entry in kMaterials, which stays valid because the
        // vector is constant and lives as long as the program.
        ctx_.products.push_back(p);
      }
    }
  }
};

}  // namespace

void SeedProducts(SeedContext& ctx) { ProductSeeder(ctx).Products(); }

}  // namespace vorna::hostdb::seed
