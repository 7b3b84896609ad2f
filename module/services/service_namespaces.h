// The four namespaces of the services' framework (Windows Communication Foundation).
#pragma once

#include <string>

namespace vorna::module::services {

inline constexpr const char* kServiceNamespace = "http://tempuri.org/";
inline constexpr const char* kDataContractRoot = "http://schemas.datacontract.org";
inline constexpr const char* kArrayNamespace =
    "http://schemas.microsoft.com/2003/10/Serialization/Arrays";
inline constexpr const char* kMessageNamespace = "http://schemas.microsoft.com/Message";

// The data-contract root, "/2004/07/" and `name` (DIZ.WebService, Dominio.Enumeradores, ...).
std::string DataContractNamespace(const std::string& name);

}  // namespace vorna::module::services
