// The insurance-endorsement binding.
#include "module/services/U_AverbacaoSeguroATM.h"

#include <initializer_list>

namespace vorna::module::services {

namespace {

// Describes an insurance service to the SOAP registry as one interface whose parameters and
// results are text. Text builds a single parameter, TextOperation builds an operation from a list
// of names, and RegisterAverbacaoSeguroATM collects the operations and hands the finished
// interface over. The names pass unchanged and in list order into the descriptions, so spelling,
// letter case and order belong to the binding. This array holds the 49 parameters of averbaATM,
// the one operation whose names are not listed in its call.
constexpr const char* kAverbaATMFields[] = {"usuario",
                                            "senha",
                                            "codatm",
                                            "Serie",
                                            "Numero",
                                            "UFOrigem",
                                            "UFDestino",
                                            "Urbano",
                                            "TipoMercadoria",
                                            "ValorMercadoria",
                                            "Placa",
                                            "CodigoLiberacao",
                                            "CPFMotorista",
                                            "CNPJEmissor",
                                            "OCD",
                                            "IC",
                                            "RI",
                                            "TranspProprio",
                                            "DataEmissao",
                                            "TipoDocto",
                                            "TipoTransporte",
                                            "TipoMovimento",
                                            "TaxaRCFDC",
                                            "PercursoComplementar",
                                            "PercursoComplementarTransporte",
                                            "PercursoComplementarUFOrigem",
                                            "PercursoComplementarUFDestino",
                                            "RGMotorista",
                                            "Ramo",
                                            "Filial",
                                            "Rastreado",
                                            "Escolta",
                                            "Observacoes",
                                            "ValorContainner",
                                            "ValorAcessorios",
                                            "MeiosProprios",
                                            "DataEmbarque",
                                            "ValorFrete",
                                            "ValorDespesas",
                                            "ValorImpostos",
                                            "ValorLucrosEsperados",
                                            "ValorAvarias",
                                            "CodigoDaMercadoria",
                                            "HoraEmbarque",
                                            "CEPOrigem",
                                            "CEPDestino",
                                            "CNPJDDR",
                                            "MercadoriaNova",
                                            "TipoDeViagem"};

// Amounts, dates and flags are declared as "string" too, so a caller supplies them already
// formatted. The remaining ParamInfo members keep their defaults.
soap::ParamInfo Text(const char* name) {
  soap::ParamInfo p;
  p.name = name;
  p.type = "string";
  return p;
}

// The parameters keep the order of the list. An empty list is allowed and gives an operation with
// only its result, to which parameters can be added afterwards.
soap::MethodInfo TextOperation(const char* name, std::initializer_list<const char*> params) {
  soap::MethodInfo m;
  m.name = name;
  for (const char* p : params) m.params.push_back(Text(p));
  m.result = Text("return");
  return m;
}

}  // namespace

// The interface is assembled in a local object and registered in the last step, so the registry
// receives it only when it is complete.
void RegisterAverbacaoSeguroATM(soap::InvokableRegistry& interfaces) {
  soap::InterfaceInfo iface;
  iface.name = "ATMWebSvrPortType";
  iface.unit = "U_AverbacaoSeguroATM";
  iface.guid = "{7B838219-78E4-EEC2-9CDB-E58C0CBE8435}";
  iface.ns = "urn:ATMWebSvr";
  iface.wsdl_encoding = "ISO-8859-1";
  // One pattern serves all the operations, with the placeholder standing where the operation name
  // goes: for averbaNFe that means urn:ATMWebSvr#averbaNFe.
  iface.soap_action = "urn:ATMWebSvr#" + std::string(soap::kOperationPlaceholder);
  iface.methods.push_back(TextOperation("averbaCTe", {"usuario", "senha", "codatm", "xmlCTe"}));
  // Takes the same parameters as averbaCTe; only the operation name differs. The same holds for
  // the averbaNFe pair.
  iface.methods.push_back(TextOperation("averbaCTe20", {"usuario", "senha", "codatm", "xmlCTe"}));
  iface.methods.push_back(TextOperation("averbaNFe", {"usuario", "senha", "codatm", "xmlNFe"}));
  iface.methods.push_back(TextOperation("averbaNFe20", {"usuario", "senha", "codatm", "xmlNFe"}));
  // TextOperation accepts a braced list, which cannot be made from an array, so this operation
  // starts empty and the loop adds the names. The result is already set by then.
  soap::MethodInfo averba_atm = TextOperation("averbaATM", {});
  for (const char* p : kAverbaATMFields) averba_atm.params.push_back(Text(p));
  iface.methods.push_back(std::move(averba_atm));
  iface.methods.push_back(TextOperation("listaErros", {"usuario", "senha", "codatm"}));
  iface.methods.push_back(
      TextOperation("AddBackMail", {"usuario", "senha", "codatm", "aplicacao", "assunto",
                                    "remetentes", "destinatarios", "corpo", "chave", "chaveresp"}));
  // The move gives up the local description, so any further operation has to be added above this
  // line.
  interfaces.RegisterInterface(std::move(iface));
}

}  // namespace vorna::module::services
