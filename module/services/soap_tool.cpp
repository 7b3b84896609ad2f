// The soap tool's commands.
#include "module/services/soap_tool.h"

#include <exception>

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"
#include "platform/soap/soap_envelope.h"
#include "platform/soap/wsdl_writer.h"

namespace vorna::module::services {

namespace {

constexpr const char* kUsage = "uso: soap wsdl INTERFACE | soap envelope INTERFACE OPERACAO";

// The registered names joined with ", " for the error text, or "nenhuma" when the registry holds
// no interface.
std::string KnownInterfaces() {
  std::string names;
  for (const soap::InterfaceInfo& i : soap::InvRegistry().Interfaces())
    names += (names.empty() ? "" : ", ") + i.name;
  return names.empty() ? "nenhuma" : names;
}

// Writes to `out` only when the name is unknown; on success `out` is left alone for the document.
// The pointer refers to the registry's own entry.
const soap::InterfaceInfo* FindInterface(const std::string& name, std::string& out) {
  const soap::InterfaceInfo* iface = soap::InvRegistry().Find(name);
  if (!iface)
    out = "interface SOAP desconhecida: " + name + " (registradas: " + KnownInterfaces() + ")";
  return iface;
}

}  // namespace

int RunSoapTool(const std::vector<std::string>& args, std::string& out) {
  out.clear();
  const std::string cmd = args.empty() ? "" : args[0];
  // The argument count must match exactly, which also makes the later reads of args[1] and args[2]
  // valid. For example, "wsdl" alone or "wsdl A B" fails both tests and gives the usage text with
  // code 2.
  const bool wsdl = cmd == "wsdl" && args.size() == 2;
  const bool envelope = cmd == "envelope" && args.size() == 3;
  if (!wsdl && !envelope) {
    out = kUsage;
    return 2;
  }
  const soap::InterfaceInfo* iface = FindInterface(args[1], out);
  if (!iface) return 1;
  try {
    if (wsdl) {
      out = soap::WriteWsdl(*iface, soap::RemClassRegistry()).toStdString();
      return 0;
    }
    const soap::MethodInfo* method = iface->FindMethod(args[2]);
    if (!method) {
      out = "operação desconhecida em " + iface->name + ": " + args[2] + " (" +
            std::to_string(iface->methods.size()) + " operações registradas)";
      return 1;
    }
    // Declared before `request`, which is built from it, and so destroyed after it.
    const soap::TypeInfo wrapper = soap::RequestType(*iface, *method, soap::RemClassRegistry());
    soap::DataContract request(wrapper);
    soap::FillSample(request);
    // The last argument is the inverse of the interface's document-style bit: true when ioDocument
    // is not set in invoke_options.
    out = soap::WriteEnvelope(request, iface->ns, method->name,
                              !(iface->invoke_options & soap::ioDocument))
              .toStdString();
    return 0;
  } catch (const std::exception& e) {
    // Replaces whatever `out` held, so a failed build gives the reason and not a mixture of both.
    out = std::string("falha ao montar o documento: ") + e.what();
    return 1;
  }
}

}  // namespace vorna::module::services
