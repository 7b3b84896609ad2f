// vorna-host soap: the module's SOAP bindings as the module registered them at load.
//   soap wsdl INTERFACE [--saida ARQUIVO]                the interface's WSDL 1.1 document
//   soap envelope INTERFACE OPERACAO [--saida ARQUIVO]   the request envelope, sample values
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vorna::host {

// Runs the command through the module's vorna_soap export. The document goes to `out`, or to
// the file of --saida. Exit codes: 0 success, 1 a failure (unknown interface or operation, a
// file that cannot be written; the reason on `err`), 2 a usage error.
int RunSoapCommand(void* module_handle, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

}  // namespace vorna::host
