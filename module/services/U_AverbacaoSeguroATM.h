// U_AverbacaoSeguroATM: the binding of the insurer's endorsement service, interface
// ATMWebSvrPortType, in the run time's default encoded (RPC) style.
#pragma once

#include "platform/soap/invokable_registry.h"

namespace vorna::module::services {

// Enters the interface with namespace "urn:ATMWebSvr", WSDL encoding "ISO-8859-1" and SOAP
// action "urn:ATMWebSvr#%operationName%"; no invoke options and no method or parameter
// information. Its seven operations take and return text.
void RegisterAverbacaoSeguroATM(soap::InvokableRegistry& interfaces);

}  // namespace vorna::module::services
