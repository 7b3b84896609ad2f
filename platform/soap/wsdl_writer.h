// WSDL 1.1 documents from the registries.
#pragma once

#include <QByteArray>
#include <string>

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"

namespace vorna::soap {

// The base address of the endpoints a WSDL names when the setting VORNA_SOAP_ADDRESS (an
// environment variable) is not set. An interface's endpoint is the base followed by the
// interface's name: "http://localhost:8080/soap/ICTe".
inline constexpr const char* kDefaultSoapAddress = "http://localhost:8080/soap/";

// The endpoint of `iface`: VORNA_SOAP_ADDRESS (or kDefaultSoapAddress) + its name.
std::string SoapAddress(const InterfaceInfo& iface);

// The WSDL of `iface`: one XML Schema per namespace with every type of the interface's unit
// (data-contract classes with their members, element declarations, arrays, enumerations),
// the operations' wrapper elements, an input and an output message per operation, the port
// type, a SOAP 1.1 binding (document/literal for document-style interfaces, rpc/encoded
// otherwise) with each operation's SOAP action, and a service with one port on that binding
// at SoapAddress(iface). The document is written in the interface's WSDL encoding (UTF-8
// when none is registered; ISO-8859-1 and the UTF-16/32 forms too), characters the encoding
// lacks as character references. Throws std::invalid_argument when a parameter's type is
// not registered or the encoding is not one of those.
QByteArray WriteWsdl(const InterfaceInfo& iface, const RemotableRegistry& registry);

}  // namespace vorna::soap
