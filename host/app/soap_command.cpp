// The soap command of the host.
#include "host/app/soap_command.h"

#include <dlfcn.h>

#include <ostream>

#include "module/contract/module_exports.h"
#include "platform/core/atomic_file.h"

namespace vorna::host {

namespace {

// Strips --saida from the arguments, passes the rest to the module's vorna_soap and then fetches
// the result through vorna_soap_saida. That one text is the document on success and the reason on
// failure, so the return code decides where it goes. The fetch must therefore follow the call.
constexpr const char* kUsage =
    "uso: vorna-host --db DBFILE soap wsdl INTERFACE [--saida ARQUIVO]\n"
    "     vorna-host --db DBFILE soap envelope INTERFACE OPERACAO [--saida ARQUIVO]\n";

}  // namespace

int RunSoapCommand(void* module_handle, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
  std::vector<std::string> rest;
  std::string saida;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--saida") {
      if (i + 1 >= args.size()) {
        err << "vorna-host: --saida precisa de um valor\n" << kUsage;
        return 2;
      }
      // Takes the value along with the option, so it never reaches the module; if --saida is
      // repeated, the last one wins.
      saida = args[++i];
    } else {
      rest.push_back(args[i]);
    }
  }
  auto soap = reinterpret_cast<VornaFerramentaProc>(dlsym(module_handle, "vorna_soap"));
  auto saida_proc = reinterpret_cast<VornaTextoProc>(dlsym(module_handle, "vorna_soap_saida"));
  if (!soap || !saida_proc) {
    err << "O módulo carregado não traz as ligações SOAP (exportação vorna_soap ausente).\n";
    return 1;
  }
  // The pointers borrow from the strings in rest, which must stay unchanged until the call
  // returns.
  std::vector<const char*> argv;
  for (const std::string& a : rest) argv.push_back(a.c_str());
  const int rc = soap(static_cast<int>(argv.size()), argv.data());
  const std::string text = saida_proc();
  if (rc == 2) {
    err << "vorna-host: " << text << "\n" << kUsage;
    return 2;
  }
  if (rc != 0) {
    err << text << "\n";
    return 1;
  }
  if (saida.empty()) {
    // Adds a line break only when a non-empty text lacks one; a file gets the text exactly as it
    // came.
    out << text << (text.empty() || text.back() == '\n' ? "" : "\n");
    return 0;
  }
  try {
    core::WriteFileAtomically(saida, text);
  } catch (const core::FileError& e) {
    err << "Não foi possível gravar " << saida << ": " << e.what() << "\n";
    return 1;
  }
  out << "documento gravado em " << saida << "\n";
  return 0;
}

}  // namespace vorna::host
