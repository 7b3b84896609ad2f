// Companies and parties of the demo database: the three companies with their sales
// parameters, customers (the first five fixed: two in Manaus with SUFRAMA, one abroad, one
// person, one without a state), suppliers, carriers, drivers and sales representatives,
// each customer, carrier and driver with its entity row.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/db/bmp_image.h"
#include "host/db/seed_common.h"

namespace vorna::hostdb::seed {

namespace {

// Seeds the parties that invoices later refer to, drawing names, addresses and documents from the
// fixed word lists below. Companies writes the company rows and their sales parameters; Parties
// writes the rest and also fills the customer and supplier lists in the shared context. Codes run
// from 1 without gaps, and the invoice seeder draws them from matching fixed ranges, so the counts
// here and there must change together. Customers, carriers and drivers first get an entity row,
// whose key goes into their own row.
struct City {
  const char* nome;
  const char* uf;
  // First two digits of the postal code; Cep draws the other six.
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

// Single words without spaces, since trade names are made by cutting a person's name at its first
// space.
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
// The repeated entry is a weight: half of the picks give "LTDA".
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

// Call Companies before Parties: both draw from the same generator, so swapping them changes the
// generated values.
class PartySeeder : public SeedStage {
 public:
  explicit PartySeeder(SeedContext& ctx) : SeedStage(ctx) {}

  // Company codes and states must agree with kCompanies in the invoice seeder, which compares
  // states to tell interstate sales. Only company 1 gets a logo; the other two have a null there.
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
    // Company 3 alone has the IPI and seal flags set. The invoice seeder tests for company 3
    // directly and does not read this row, so both places must change together.
    p.Insert(3, 1, 30.0, 1, 1);
  }

  // Opens the entity table first, because Entity writes to it while the customers, carriers and
  // drivers are made.
  void Parties() {
    entidade_ =
        NewTable("VORNA_VEN.ENTIDADE", {"ID_ENTIDADE", "CODIGO_ENTIDADE", "NOME", "TIPO", "FONE"});

    auto cli =
        Table("VORNA_FIN.CLIENTE",
              {"CODIGO_CLIENTE", "ID_ENTIDADE", "RAZAO_SOCIAL", "NOME_FANTAZIA", "TIPO_PESSOA",
               "CGC", "INSCRICAO_ESTADUAL", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP",
               "FONE", "FAX", "E_MAIL", "SUFRAMA", "DATA_VALIDADE_SUFRAMA", "ATIVO"});
    // One customer per 40 invoices, within limits: 1000 invoices give 60, 10000 give 250 and two
    // million give 25000. The lower limit also leaves ordinary customers beyond the five fixed
    // ones for the invoices to draw.
    const std::int64_t count = std::clamp<std::int64_t>(ctx_.options.invoices / 40, 60, 25000);
    for (std::int64_t c = 1; c <= count; ++c) {
      // Drawn for the fixed customers too, even where the values are replaced below. The same
      // holds for the person type and the state registration.
      City city = rng_.Pick(kCities);
      std::string tipo = rng_.Chance(15) ? "F" : "J";
      std::string razao, fantasia;
      std::optional<std::string> suframa, validade, uf = std::string(city.uf), cep, ie = Ie();
      std::optional<std::string> cgc;
      std::string cidade = city.nome;
      // The fixed customers are known by position: customer c is at index c - 1 of the context
      // list, which is what a case's customer override refers to.
      if (c == 1 || c == 2) {  // Manaus, with a SUFRAMA registration (valid / expired)
        cidade = "MANAUS";
        uf = "AM";
        cep = "69005-" + rng_.Digits(3);
        tipo = "J";
        suframa = "2001" + rng_.Digits(5);
        // The first registration ends 720 days after the last invoice day, 364; the second ends on
        // day 20, so it has lapsed for most of the year's invoices.
        validade = c == 1 ? Date(364 + 720) : Date(20);
      } else if (c == 3) {  // abroad
        cidade = "MONTEVIDEO";
        uf = "EX";
        tipo = "E";
        ie.reset();
        cep.reset();
        // A name set here makes the naming step below skip this customer.
        razao = "CARNICERÍA LA PAMPA S.A.";
        fantasia = "LA PAMPA";
      } else if (c == 4) {
        tipo = "F";
      } else if (c == 5) {
        // Only the state is removed; the drawn city and its postal code remain.
        uf.reset();
      }
      if (razao.empty()) {
        if (tipo == "F") {
          razao = PersonName();
          // The trade name keeps the first name only: "ANA LIMA COSTA" becomes "ANA CARNES".
          fantasia = razao.substr(0, razao.find(' ')) + " CARNES";
        } else {
          fantasia = rng_.Pick(kBusiness) + " " + rng_.Pick(kSurnames);
          // The legal name is the trade name plus a company form, so the two always match.
          razao = fantasia + " " + rng_.Pick(kSuffixes);
        }
      }
      // Must come after the fixed cases have settled the type. Type "J" gets a CNPJ and type "F" a
      // CPF without a state registration, while type "E" ends up with neither document.
      if (tipo == "J") cgc = MakeCnpj(rng_, static_cast<int>(rng_.Between(1, 3)));
      if (tipo == "F") {
        cgc = MakeCpf(rng_);
        ie.reset();
      }
      // Keeps the code already set for Manaus and leaves the customer abroad without one.
      if (!cep && tipo != "E") cep = Cep(city);
      // A customer without a state gets a phone number with the RS area code.
      const std::string fone = Phone(uf ? uf->c_str() : "RS");
      // Written first because the customer row needs its key. The offsets 100000, 200000 and
      // 300000 keep customer, carrier and driver codes apart; at most 25000 customers stay well
      // below the next offset.
      const std::int64_t ent = Entity(100000 + c, razao, "C", fone);
      std::optional<std::string> fax;
      if (rng_.Chance(30)) fax = Phone(uf ? uf->c_str() : "RS");
      std::optional<std::string> email;
      if (rng_.Chance(70))
        email = "compras" + std::to_string(c) + "@cliente" + std::to_string(c) + ".com.br";
      // The trade name is cut to 40 here, while the legal name is stored whole.
      cli.Insert(c, ent, razao, fantasia.substr(0, 40), tipo, cgc, ie, rng_.Pick(kStreets),
                 std::to_string(rng_.Between(10, 3999)), rng_.Pick(kDistricts), cidade, uf, cep,
                 fone, fax, email, suframa, validade, rng_.Chance(95) ? 1 : 0);
      // Keeps the missing state as missing and uses region 5 for it. The order of these additions
      // fixes the positions the invoice seeder relies on.
      ctx_.customers.push_back({c, uf, uf ? RegionOf(*uf) : 5, razao});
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
    // The invoice seeder draws supplier positions 0 to 19, so there must be at least twenty.
    for (int f = 1; f <= 20; ++f) {
      City city = rng_.Pick(kCities);
      // The remainder cycles through the six trades: supplier 1 takes the second entry and
      // supplier 6 the first.
      std::string razao = std::string(fornecedores[f % 6]) + " " + rng_.Pick(kSurnames) + " LTDA";
      forn.Insert(f, razao, razao.substr(0, 30), MakeCnpj(rng_), Ie(), rng_.Pick(kStreets),
                  std::to_string(rng_.Between(10, 2000)), rng_.Pick(kDistricts), city.nome, city.uf,
                  Cep(city), Phone(city.uf), Null{},
                  "vendas@fornecedor" + std::to_string(f) + ".com.br");
      ctx_.suppliers.push_back({f, std::string(city.uf), RegionOf(city.uf), razao});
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
    // Loads draw carriers 1 to 7, and a case can assign number 8, so the numbering and the order
    // of the names matter.
    for (int t = 1; t <= 8; ++t) {
      // For t from 1 to 8 this picks entries 1 to 8 of the city list, which are all in RS.
      // Reordering that list would move the carriers.
      City city = kCities[static_cast<size_t>(t) % 10];
      const std::string fone = Phone(city.uf);
      const std::int64_t ent = Entity(200000 + t, transportadoras[t - 1], "T", fone);
      const bool autonomo = t == 8;  // owner-driver: no documents
      // The owner-driver gets "." and "0" as placeholder text instead of null; no document digits
      // are drawn for him.
      tr.Insert(t, ent, transportadoras[t - 1], rng_.Pick(kStreets),
                std::to_string(rng_.Between(10, 2000)), rng_.Pick(kDistricts), city.nome, Cep(city),
                city.uf, autonomo ? std::string(".") : MakeCnpj(rng_),
                autonomo ? std::string("0") : Ie(), fone, Null{},
                rng_.Chance(60) ? std::optional<std::string>(MakePlate(rng_)) : std::nullopt);
    }

    auto fu = Table("VORNA_RH.FUNCIONARIO",
                    {"CODIGO_FUNCIONARIO", "ID_ENTIDADE", "NOME", "CPF", "FUNCAO"});
    // Loads draw driver codes from 1 to 15, so each of those needs a row here.
    for (int m = 1; m <= 15; ++m) {
      const std::string nome = PersonName();
      const std::int64_t ent = Entity(300000 + m, nome, "F", Phone("RS"));
      fu.Insert(m, ent, nome, MakeCpf(rng_), "MOTORISTA");
    }

    auto rep =
        Table("VORNA_FIN.REPRESENTANTE", {"CODIGO_REPRESENTANTE", "NOME", "NOME_FANTASIA", "FONE"});
    // Orders draw representative codes from 1 to 12. Representatives have no entity row.
    for (int r = 1; r <= 12; ++r) {
      const std::string nome = PersonName();
      rep.Insert(r, nome, nome.substr(0, nome.find(' ')) + " REPRESENTAÇÕES", Phone("RS"));
    }
  }

 private:
  // Adds the shared row of a party and returns its key. Parties must have opened the table before
  // the first call.
  std::int64_t Entity(std::int64_t codigo, const std::string& nome, const char* tipo,
                      const std::string& fone) {
    entidade_->Insert(++next_entity_, codigo, nome, tipo, fone);
    return next_entity_;
  }

  // The surnames are drawn independently, so the same one can appear twice.
  std::string PersonName() {
    return rng_.Pick(kFirstNames) + " " + rng_.Pick(kSurnames) + " " + rng_.Pick(kSurnames);
  }

  // Accepts null. A state without an entry, such as "EX", falls back to area code 51.
  std::string Phone(const char* uf) {
    static const std::map<std::string, std::string> ddd = {
        {"RS", "51"}, {"SC", "48"}, {"PR", "41"}, {"SP", "11"}, {"RJ", "21"},
        {"MG", "31"}, {"AM", "92"}, {"GO", "62"}, {"MS", "67"}, {"BA", "71"},
        {"PE", "81"}, {"PA", "91"}, {"DF", "61"}};
    auto it = ddd.find(uf ? uf : "");
    return "(" + (it == ddd.end() ? std::string("51") : it->second) + ") " +
           std::to_string(rng_.Between(3000, 3999)) + "-" + rng_.Digits(4);
  }

  // Prefix "90" and draws "123" and "456" give "90123-456".
  std::string Cep(const City& c) {
    return std::string(c.cep) + rng_.Digits(3) + "-" + rng_.Digits(3);
  }

  std::string Ie() { return rng_.Digits(3) + "/" + rng_.Digits(7); }

  std::unique_ptr<TableInserter> entidade_;
  // One counter for all kinds of party, so entity keys are unique across customers, carriers and
  // drivers.
  std::int64_t next_entity_ = 0;
};

}  // namespace

// Must run before SeedInvoices on the same context, which picks addressees from the lists filled
// here.
void SeedParties(SeedContext& ctx) {
  PartySeeder parties(ctx);
  parties.Companies();
  parties.Parties();
}

}  // namespace vorna::hostdb::seed
