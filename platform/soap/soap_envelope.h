// Request messages of document-style operations: the operation's wrapper type (a class in the
// interface's namespace whose members are the parameters), sample values for every member,
// and the SOAP 1.1 envelope around a body object.
#pragma once

#include <QByteArray>
#include <string_view>

#include "platform/soap/data_contract.h"
#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"

namespace vorna::soap {

// The wrapper of `method`: element {interface ns}method-name with one member per parameter,
// in order, qualified by the interface's namespace for document-style interfaces and
// unqualified for encoded ones. Parameter types are looked up in the interface's unit; a type the
// registry does not know throws std::invalid_argument.
TypeInfo RequestType(const InterfaceInfo& iface, const MethodInfo& method,
                     const RemotableRegistry& registry);

// Assigns a sample value to every member of `object`: "texto" for strings, 1 for numbers,
// true, 10.50, 2024-01-31T12:00:00, the first value of an enumeration, base64 of "exemplo"
// for streamed bodies, one item in arrays, and filled objects down to `depth` levels (an
// object below that is left empty).
void FillSample(DataContract& object, int depth = 3);

// <soap:Envelope><soap:Body> with `body` written as {ns}name, with the SOAP encoding style on
// the envelope when `encoded`. Indented.
QByteArray WriteEnvelope(const DataContract& body, std::string_view ns, std::string_view name,
                         bool encoded = false);

}  // namespace vorna::soap
