// The soap tool's commands over the registries, for an integrator who wants to see what the
// bindings would send:
//   wsdl INTERFACE                  the WSDL 1.1 document of a registered interface
//   envelope INTERFACE OPERATION    the request envelope of an operation with sample values
#pragma once

#include <string>
#include <vector>

namespace vorna::module::services {

// Runs one command (args[0] is its name). Returns 0 with the document in `out`, 1 with the
// reason in `out` when the interface or operation is unknown or the document cannot be made,
// 2 with the usage in `out` for a bad command line.
int RunSoapTool(const std::vector<std::string>& args, std::string& out);

}  // namespace vorna::module::services
