// The logistics bindings entered in registries of their own: every count, the per-namespace
// table, the SOAP actions and result names, parameter information, names of types and
// element classes, and the insurance-endorsement interface.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "module/services/U_AverbacaoSeguroATM.h"
#include "module/services/registration.h"
#include "module/services/service_namespaces.h"
#include "module/services/services.h"

namespace vorna::module::services {
namespace {

using soap::TypeKind;

// Fills two registries once for the suite, unit by unit and then the insurance interface, and the
// tests only read them. They are separate from the process-wide registries, which the last test of
// the file fills and empties.
class Registered : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    interfaces_ = new soap::InvokableRegistry;
    types_ = new soap::RemotableRegistry;
    for (const UnitData* unit : LogisticsUnits()) RegisterUnit(*unit, *interfaces_, *types_);
    RegisterAverbacaoSeguroATM(*interfaces_);
  }
  static void TearDownTestSuite() {
    delete interfaces_;
    delete types_;
  }
  // Adds 1 for each type of the given kind that is, or is not, an element class; the comparisons
  // are made before the &&, and the resulting bool counts as 0 or 1.
  static std::size_t Count(TypeKind kind, bool element) {
    std::size_t n = 0;
    for (const soap::TypeInfo& t : types_->Types()) n += t.kind == kind && t.IsElement() == element;
    return n;
  }
  static soap::InvokableRegistry* interfaces_;
  static soap::RemotableRegistry* types_;
};
soap::InvokableRegistry* Registered::interfaces_ = nullptr;
soap::RemotableRegistry* Registered::types_ = nullptr;

// ElementsAre compares the order too: the interfaces come out as they were entered, the logistics
// units first and the insurance interface last.
TEST_F(Registered, InterfacesAndOperationsInUnitOrder) {
  std::vector<std::pair<std::string, std::size_t>> got;
  for (const soap::InterfaceInfo& i : interfaces_->Interfaces())
    got.emplace_back(i.name, i.methods.size());
  EXPECT_THAT(got,
              ::testing::ElementsAre(std::pair<std::string, std::size_t>{"ICTe", 42},
                                     std::pair<std::string, std::size_t>{"IMDFe", 11},
                                     std::pair<std::string, std::size_t>{"INFe", 34},
                                     std::pair<std::string, std::size_t>{"ICargas", 101},
                                     std::pair<std::string, std::size_t>{"ATMWebSvrPortType", 7}));
  // 42 + 11 + 34 + 101 = 188 for the logistics interfaces, and 7 for the insurance one.
  EXPECT_EQ(interfaces_->MethodCount(), 188u + 7u);
  EXPECT_EQ(interfaces_->FindByGuid("{84AE44A1-D31A-3469-0250-07F89224BC94}")->name, "ICargas");
  // Operation names are unique within each interface.
  for (const soap::InterfaceInfo& i : interfaces_->Interfaces()) {
    // insert reports false for a name already in the set, so the failure names the repeated
    // operation.
    std::set<std::string> names;
    for (const soap::MethodInfo& m : i.methods) EXPECT_TRUE(names.insert(m.name).second) << m.name;
  }
}

TEST_F(Registered, TypeCounts) {
  EXPECT_EQ(Count(TypeKind::Class, false), 487u);
  // As many element classes as plain ones: a class is entered twice, once as a type and once as an
  // element of that type.
  EXPECT_EQ(Count(TypeKind::Class, true), 487u);
  // 177 listed array types and the five arrays that operations take but the lists leave out.
  EXPECT_EQ(Count(TypeKind::Array, false), 182u);
  EXPECT_EQ(Count(TypeKind::Bytes, false), 3u);  // StreamBody in WSCTe, WSMDFe, WSNFe
  EXPECT_EQ(Count(TypeKind::Enumeration, false), 235u);
  // Each unit enters the enumerations it uses, so one name can occur several times: 235 entries
  // share 106 names.
  std::set<std::string> distinct;
  for (const soap::TypeInfo& t : types_->Types())
    if (t.kind == TypeKind::Enumeration) distinct.insert(t.name);
  EXPECT_EQ(distinct.size(), 106u);
  // The counts above add up to the total, 487 + 487 + 182 + 3 + 235 = 1394, so no type falls
  // outside them, such as an element entry of another kind.
  EXPECT_EQ(types_->Types().size(), 1394u);

  std::size_t suffixed = 0, array_members = 0;
  for (const soap::TypeInfo& t : types_->Types()) {
    // Counts the element classes whose name had to differ from their XML name, such as CTe2 for
    // the element CTe.
    if (t.IsElement() && t.name != t.xml_name) ++suffixed;
    // The members are checked on the type itself, so the element classes are left out here.
    if (t.IsElement()) continue;
    for (const soap::MemberInfo& m : t.members) {
      if (m.kind != soap::MemberKind::Array) continue;
      ++array_members;
      // An array member needs the name its items carry in the XML; an empty one would leave the
      // item tags without a name.
      EXPECT_FALSE(m.array_item_name.empty()) << t.name;
    }
  }
  EXPECT_EQ(suffixed, 27u);
  // Makes sure that the check in the loop was reached at all.
  EXPECT_GT(array_members, 0u);
}

TEST_F(Registered, TypesPerNamespace) {
  // Short names with the number of types in each, element classes included. The rows add up to
  // 1383; with the 8 and 3 added below they make the 1394 of the total count, so a type moved to
  // another namespace has to change two rows and leave the sum alone.
  const std::pair<const char*, int> kTable[] = {
      {"Dominio.Enumeradores", 55},
      {"Dominio.ObjetosDeValor", 24},
      {"Dominio.ObjetosDeValor.CTe", 6},
      {"Dominio.ObjetosDeValor.Embarcador.CTe", 164},
      {"Dominio.ObjetosDeValor.Embarcador.Carga", 200},
      {"Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga", 3},
      {"Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil", 10},
      {"Dominio.ObjetosDeValor.Embarcador.Documentos", 6},
      {"Dominio.ObjetosDeValor.Embarcador.Enumeradores", 177},
      {"Dominio.ObjetosDeValor.Embarcador.Escrituracao", 2},
      {"Dominio.ObjetosDeValor.Embarcador.Filial", 4},
      {"Dominio.ObjetosDeValor.Embarcador.Financeiro", 14},
      {"Dominio.ObjetosDeValor.Embarcador.Frete", 23},
      {"Dominio.ObjetosDeValor.Embarcador.Frota", 72},
      {"Dominio.ObjetosDeValor.Embarcador.ICMS", 6},
      {"Dominio.ObjetosDeValor.Embarcador.ISS", 6},
      {"Dominio.ObjetosDeValor.Embarcador.Localidade", 32},
      {"Dominio.ObjetosDeValor.Embarcador.Logistica", 5},
      {"Dominio.ObjetosDeValor.Embarcador.NFe", 38},
      {"Dominio.ObjetosDeValor.Embarcador.Pedido", 43},
      {"Dominio.ObjetosDeValor.Embarcador.Pessoas", 52},
      {"Dominio.ObjetosDeValor.Embarcador.Produtos", 4},
      {"Dominio.ObjetosDeValor.Embarcador.Usuarios", 2},
      {"Dominio.ObjetosDeValor.Enumerador", 4},
      {"Dominio.ObjetosDeValor.MDFe", 8},
      {"Dominio.ObjetosDeValor.WebService", 16},
      {"Dominio.ObjetosDeValor.WebService.CTe", 57},
      {"Dominio.ObjetosDeValor.WebService.Carga", 102},
      {"Dominio.ObjetosDeValor.WebService.Carga.Agrupamento", 8},
      {"Dominio.ObjetosDeValor.WebService.Carga.Resumo", 8},
      {"Dominio.ObjetosDeValor.WebService.CargaCancelamento", 13},
      {"Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", 8},
      {"Dominio.ObjetosDeValor.WebService.GestaoPatio", 3},
      {"Dominio.ObjetosDeValor.WebService.MDFe", 9},
      {"Dominio.ObjetosDeValor.WebService.NFe", 3},
      {"Dominio.ObjetosDeValor.WebService.Ocorrencia", 5},
      {"Dominio.ObjetosDeValor.WebService.Pedido", 17},
      {"Dominio.ObjetosDeValor.WebService.Rest", 8},
      {"Dominio.ObjetosDeValor.WebService.Rest.Unilever", 6},
      {"DIZ.WebService", 160},
  };
  std::map<std::string, int> expected;
  // The registry counts by full namespace, so the short name is expanded first. The array and
  // message namespaces are added separately because they are not built this way.
  for (const auto& [name, n] : kTable) expected[DataContractNamespace(name)] = n;
  expected[kArrayNamespace] = 8;
  expected[kMessageNamespace] = 3;
  // Whole maps are compared, so a namespace that is missing from the table fails the test just as
  // a wrong count does.
  EXPECT_EQ(types_->CountByNamespace(), expected);
}

TEST_F(Registered, InterfaceSettingsActionsAndResults) {
  const soap::InterfaceInfo* cte = interfaces_->Find("ICTe");
  ASSERT_NE(cte, nullptr);
  EXPECT_EQ(cte->guid, "{34419398-8DEB-8BCA-3692-08ABF2F5E622}");
  EXPECT_EQ(cte->ns, kServiceNamespace);
  EXPECT_EQ(cte->wsdl_encoding, "utf-8");
  EXPECT_EQ(cte->invoke_options, soap::ioDocument);
  // For these interfaces the action is the service namespace, the interface name, a slash and the
  // operation.
  EXPECT_EQ(cte->SoapAction("BuscarCTes"), std::string(kServiceNamespace) + "ICTe/BuscarCTes");
  EXPECT_EQ(cte->SoapAction("ConfirmarIntegracaoCTeComplementar"),
            std::string(kServiceNamespace) + "ICTe/ConfirmarIntegracaoCTeComplementar");
  const soap::MethodInfo* m = cte->FindMethod("ConfirmarIntegracaoCTeComplementar");
  ASSERT_NE(m, nullptr);
  // The result is named after the operation with "Result" added, and the method and its result
  // entry must agree on it.
  EXPECT_EQ(m->return_name, "ConfirmarIntegracaoCTeComplementarResult");
  EXPECT_EQ(m->result.name, "ConfirmarIntegracaoCTeComplementarResult");
  // The type is given by its class name, suffix included, and not by its XML name.
  EXPECT_EQ(m->result.type, "RetornoOfboolean2");
  EXPECT_EQ(m->result.ns, DataContractNamespace("DIZ.WebService"));
  // The result is marked nillable only, while the method's own flags, checked next, hold optional
  // and nillable together.
  EXPECT_EQ(m->result.flags, soap::IS_NLBL);
  EXPECT_EQ(m->flags, soap::IS_OPTN | soap::IS_NLBL);
  EXPECT_TRUE(m->external_name.empty());
  EXPECT_EQ(cte->FindMethod("BuscarCTes")->return_name, "BuscarCTesResult");
  // Looking up an unknown name gives a null pointer and does not throw, so callers have to test
  // the result.
  EXPECT_EQ(cte->FindMethod("NaoExiste"), nullptr);
  EXPECT_EQ(interfaces_->Find("IOutro"), nullptr);
}

// Every parameter by its type, as entered; and every type an operation names is registered
// in the operation's unit.
TEST_F(Registered, ParameterInformation) {
  struct Case {
    const char* iface;
    const char* op;
    const char* param;
    bool registered;
    const char* ns;  // "" none, "*" the type's own namespace
    const char* item;
    unsigned flags;
  };
  // One row for each form a parameter takes. Where registered is false, nothing was entered for
  // the parameter, and namespace, item name and flags are all at their empty values. A registered
  // one may still have no flags, as tipoDocumentoRetorno does.
  const Case kCases[] = {
      {"ICTe", "BuscarCTes", "protocolo", true, "*", "", soap::IS_NLBL},
      {"ICTe", "BuscarCTes", "tipoDocumentoRetorno", true, "*", "", soap::IS_NONE},
      {"ICTe", "BuscarCTes", "inicio", false, "", "", soap::IS_NONE},
      {"ICTe", "VerificarSituacaoCTe", "chavesCTe", true, kArrayNamespace, "string", soap::IS_NLBL},
      {"ICTe", "IntegrarDadosCTesAnteriores", "Ctes", true, "*", "CTe", soap::IS_NLBL},
      {"ICTe", "EnviarArquivoXMLCTe", "arquivo", true, kMessageNamespace, "", soap::IS_NONE},
      {"ICTe", "BuscarNotaFiscal", "chaveNFe", true, "", "", soap::IS_NLBL},
      {"ICTe", "QuitarTituloCTe", "valorDesconto", false, "", "", soap::IS_NONE},
      {"ICargas", "AgruparCargas", "ProtocoloCargas", true, kArrayNamespace, "int", soap::IS_NLBL},
      {"ICargas", "InformarSeparacaoMercadoria", "separacaoMercadoriaConfirmada", false, "", "",
       soap::IS_NONE},
      {"ICargas", "BuscarCargasPorTransportadorV2", "naoRetornarCargasComplementares", true, "", "",
       soap::IS_NLBL},
      {"ICargas", "AtualizarFaixaTemperatura", "faixaFinal", true, "", "", soap::IS_NLBL},
      {"IMDFe", "AtualizarSituacaoMDFeAquaviario", "dataEvento", false, "", "", soap::IS_NONE},
      {"INFe", "EnviarImagemCanhoto", "dataEntregaNotaCliente", true, "", "", soap::IS_NLBL},
      {"INFe", "VincularNotaFiscal", "listaNotasFiscaisChaves", true, "*", "NotaFiscalChave",
       soap::IS_NLBL},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.op) + "." + c.param);
    const soap::InterfaceInfo* iface = interfaces_->Find(c.iface);
    const soap::MethodInfo* m = iface->FindMethod(c.op);
    ASSERT_NE(m, nullptr);
    // Parameters are found by name. If none matches, p stays null and the ASSERT ends the test
    // before it is read.
    const soap::ParamInfo* p = nullptr;
    for (const auto& q : m->params)
      if (q.name == c.param) p = &q;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->registered, c.registered);
    EXPECT_EQ(p->flags, c.flags);
    EXPECT_EQ(p->array_item_name, c.item);
    // Types are looked up together with the unit, because several units may enter the same name.
    const soap::TypeInfo* t = types_->FindClass(p->type, iface->unit);
    // For "*" the parameter must carry the namespace of its own type. If that type is not found,
    // "?" takes its place, so the comparison fails instead of reading through a null pointer.
    EXPECT_EQ(p->ns, std::string(c.ns) == "*" ? (t ? t->ns : "?") : c.ns);
  }
  std::size_t nillable_simple = 0;
  for (const soap::InterfaceInfo& i : interfaces_->Interfaces()) {
    // The insurance interface is left out, as its operations refer to no registered types.
    if (i.name == "ATMWebSvrPortType") continue;
    for (const soap::MethodInfo& m : i.methods) {
      // Holds for each logistics operation, also for one that answers a plain boolean: its result
      // is a registered class around the value.
      EXPECT_NE(types_->FindClass(m.result.type, i.unit), nullptr) << m.name;
      for (const soap::ParamInfo& p : m.params) {
        soap::MemberKind kind;
        // SimpleKind says whether the name is a built-in type; only its answer is used here, not
        // the kind it writes. Other names have to be found among the types of the unit.
        if (!soap::SimpleKind(p.type, kind))
          EXPECT_NE(types_->FindClass(p.type, i.unit), nullptr) << i.unit << " " << p.type;
        else if (p.type != "string" && p.registered)
          ++nillable_simple;
      }
    }
  }
  // Parameters of a simple type other than string usually have nothing entered. The count pins the
  // exceptions, so a new or lost one is noticed.
  EXPECT_EQ(nillable_simple, 4u);
}

// Two classes can share one XML name, one for the type and one for the element, so their own names
// are kept apart by a number at the end. Here CamposCCe2 is the type and CamposCCe the element,
// both written as "CamposCCe" in the same namespace.
TEST_F(Registered, NamesOfTypesAndElementClasses) {
  const soap::TypeInfo* campos = types_->FindClass("CamposCCe2", "WSCTe");
  ASSERT_NE(campos, nullptr);
  EXPECT_EQ(campos->xml_name, "CamposCCe");
  EXPECT_EQ(types_->FindXmlType("CamposCCe", campos->ns), campos);
  // Types and elements are looked up separately, so the same name and namespace give two different
  // entries.
  const soap::TypeInfo* element = types_->FindXmlElement("CamposCCe", campos->ns);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->name, "CamposCCe");
  // The element class points to the very entry of its type, not to a copy.
  EXPECT_EQ(element->element_of, campos);
  // ASSERT, because the next line reads the first member.
  ASSERT_EQ(campos->members.size(), 1u);
  EXPECT_EQ(campos->members[0].array_item_name, "CampoCCe");

  const soap::TypeInfo* cte4 = types_->FindClass("CTe4", "WSCTe");
  // The numbers do not tell type from element: here the element class is CTe2 and its type CTe4,
  // while CTe3 belongs to another namespace. The link between the two has to come from element_of,
  // not from the names.
  const soap::TypeInfo* cte2 = types_->FindXmlElement("CTe", cte4->ns);
  ASSERT_NE(cte2, nullptr);
  EXPECT_EQ(cte2->name, "CTe2");
  EXPECT_EQ(cte2->element_of, cte4);
  EXPECT_NE(types_->FindClass("CTe3", "WSCTe")->ns, cte4->ns);

  // Generic names: one suffix 2 even when the XML name ends in a digit.
  EXPECT_EQ(types_->FindClass("RetornoOfArrayOfRateioFreteProdutoknUzgH842", "WSCargas")->xml_name,
            "RetornoOfArrayOfRateioFreteProdutoknUzgH84");
  const soap::TypeInfo* retorno =
      types_->FindClass("RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2", "WSCTe");
  ASSERT_EQ(retorno->members.size(), 5u);
  EXPECT_EQ(retorno->members[3].name, "Objeto");
  EXPECT_EQ(retorno->members[3].type, "PaginacaoOfCTepIzbOyUQ2");
  // Follows the pointer from the member to its type and on to that type's first member, which
  // shows that the reference is resolved and not just stored as a name.
  EXPECT_EQ(retorno->members[3].type_info->members[0].type, "ArrayOfCTe");

  const soap::TypeInfo* strings = types_->FindClass("ArrayOfstring", "WSNFe");
  // Arrays of built-in types go into the common array namespace, and their items are named after
  // the built-in type.
  EXPECT_EQ(strings->ns, kArrayNamespace);
  EXPECT_EQ(strings->item_xml_name, "string");
  const soap::TypeInfo* any = types_->FindClass("ArrayOfanyType", "WSCargas");
  EXPECT_EQ(any->ns, kArrayNamespace);
  EXPECT_EQ(any->item_xml_name, "anyType");
  const soap::TypeInfo* dias = types_->FindClass("ArrayOfDiaSemana", "WSCargas");
  // An array of one of the service's own types stays in the namespace of its items instead.
  EXPECT_EQ(dias->ns, types_->FindClass("DiaSemana", "WSCargas")->ns);

  // A type several units declare is entered by each, with the same values.
  const soap::TypeInfo* a = types_->FindClass("TipoPessoa", "WSCTe");
  const soap::TypeInfo* b = types_->FindClass("TipoPessoa", "WSCargas");
  // Two separate entries must exist for the comparison of their values to mean anything.
  ASSERT_NE(a, b);
  EXPECT_EQ(a->values, b->values);
  EXPECT_THAT(a->values, ::testing::ElementsAre("Fisica", "Juridica"));
  // The accented text must come through unchanged, and at its place in the list.
  EXPECT_EQ(types_->FindClass("TipoContaBanco", "WSNFe")->values[2], "Poupança");
}

// This interface differs from the logistics ones in each setting checked here: a urn as namespace,
// another encoding, default options, and an action that joins namespace and operation with "#".
TEST_F(Registered, InsuranceEndorsementInterface) {
  const soap::InterfaceInfo* atm = interfaces_->Find("ATMWebSvrPortType");
  ASSERT_NE(atm, nullptr);
  EXPECT_EQ(atm->guid, "{7B838219-78E4-EEC2-9CDB-E58C0CBE8435}");
  EXPECT_EQ(atm->ns, "urn:ATMWebSvr");
  EXPECT_EQ(atm->wsdl_encoding, "ISO-8859-1");
  EXPECT_EQ(atm->invoke_options, soap::ioDefault);
  EXPECT_EQ(atm->SoapAction("listaErros"), "urn:ATMWebSvr#listaErros");
  std::vector<std::string> names;
  for (const auto& m : atm->methods) {
    names.push_back(m.name);
    // Its operations give no name to the result, and none of their parameters has anything entered
    // beyond its own description.
    EXPECT_TRUE(m.return_name.empty());
    for (const auto& p : m.params) EXPECT_FALSE(p.registered);
  }
  EXPECT_THAT(names, ::testing::ElementsAre("averbaCTe", "averbaCTe20", "averbaNFe", "averbaNFe20",
                                            "averbaATM", "listaErros", "AddBackMail"));
  // 49 parameters in all for this operation.
  EXPECT_EQ(atm->FindMethod("averbaATM")->params.size(), 3u + 46u);
  EXPECT_EQ(atm->FindMethod("AddBackMail")->params.back().name, "chaveresp");
}

// Works on the process-wide registries, unlike the tests above, so it has to begin with them empty
// and leave them empty at its end.
TEST(Services, ProcessRegistriesFilledAndEmptied) {
  RegisterServices();
  // The four logistics interfaces and the insurance one; the number of types is the same as in the
  // registries of the fixture.
  EXPECT_EQ(soap::InvRegistry().Interfaces().size(), 5u);
  EXPECT_EQ(soap::RemClassRegistry().Types().size(), 1394u);
  // Entering them twice is refused and leaves the registries empty.
  EXPECT_THROW(RegisterServices(), std::invalid_argument);
  EXPECT_TRUE(soap::InvRegistry().Interfaces().empty());
  // Registering works again after the refusal, which would throw if the registries still held
  // anything from before. This also gives UnregisterServices something to remove.
  RegisterServices();
  UnregisterServices();
  EXPECT_TRUE(soap::InvRegistry().Interfaces().empty());
  EXPECT_TRUE(soap::RemClassRegistry().Types().empty());
}

}  // namespace
}  // namespace vorna::module::services
