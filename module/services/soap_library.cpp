// The module library's SOAP side: the bindings are entered in the registries when the library
// loads, before the start-up routine; the registries are the library's own static objects and
// go with it when it unloads. The export runs the soap tool. Compiled into the module library
// itself.
#include <string>
#include <vector>

#include "module/contract/module_exports.h"
#include "module/services/services.h"
#include "module/services/soap_tool.h"

namespace {

std::string& RegistrationError() {
  static std::string text;
  return text;
}

std::string& SoapOutput() {
  static std::string text;
  return text;
}

__attribute__((constructor(200))) void RegisterBindings() {
  try {
    vorna::module::services::RegisterServices();
  } catch (const std::exception& e) {
    RegistrationError() = e.what();
  } catch (...) {
    RegistrationError() = "erro desconhecido";
  }
}

}  // namespace

extern "C" {

int vorna_soap(int argc, const char* const* argv) {
  try {
    SoapOutput().clear();
    if (!RegistrationError().empty()) {
      SoapOutput() = "As ligações SOAP não foram registradas: " + RegistrationError();
      return 1;
    }
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.emplace_back(argv && argv[i] ? argv[i] : "");
    return vorna::module::services::RunSoapTool(args, SoapOutput());
  } catch (const std::exception& e) {
    SoapOutput() = e.what();
  } catch (...) {
    SoapOutput() = "Erro desconhecido no módulo.";
  }
  return 1;
}

const char* vorna_soap_saida(void) { return SoapOutput().c_str(); }

}  // extern "C"
