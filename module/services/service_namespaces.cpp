/*
 * Builds data-contract namespace names by plain concatenation; the suffix is neither checked nor
 * escaped.
 */
#include "module/services/service_namespaces.h"

namespace vorna::module::services {

std::string DataContractNamespace(const std::string& name) {
  return std::string(kDataContractRoot) + "/2004/07/" + name;
}

}  // namespace vorna::module::services
