// WSDL 1.1 documents from the registries.
#pragma once

#include <QByteArray>

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"

namespace vorna::soap {

// The WSDL of `iface`: one XML Schema per namespace with every type of the interface's unit
// (data-contract classes with their members, element declarations, arrays, enumerations),
// the operations' wrapper elements, an input and an output message per operation, the port
// type and a SOAP 1.1 binding (document/literal for document-style interfaces, rpc/encoded
// otherwise) with each operation's SOAP action. There is no service element: the bindings
// hold no endpoint. Throws std::invalid_argument when a parameter's type is not registered.
QByteArray WriteWsdl(const InterfaceInfo& iface, const RemotableRegistry& registry);

}  // namespace vorna::soap
