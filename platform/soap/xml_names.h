// Namespaces of SOAP 1.1, WSDL 1.1 and XML Schema used by the writers.
#pragma once

namespace vorna::soap {

inline constexpr const char* kSoapEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kXsiNs = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kXsdNs = "http://www.w3.org/2001/XMLSchema";
inline constexpr const char* kWsdlNs = "http://schemas.xmlsoap.org/wsdl/";
inline constexpr const char* kWsdlSoapNs = "http://schemas.xmlsoap.org/wsdl/soap/";
inline constexpr const char* kSoapHttpTransport = "http://schemas.xmlsoap.org/soap/http";

}  // namespace vorna::soap
