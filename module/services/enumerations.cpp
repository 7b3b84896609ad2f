// The namespace table and the enumerations shared by the units.
#include "module/services/service_data.h"

namespace vorna::module::services {

namespace {

constexpr const char* kNamespaces[] = {
#include "module/services/data/namespaces.inc"
};

constexpr EnumRow kEnumerations[] = {
#include "module/services/data/enumerations.inc"
};

}  // namespace

std::span<const char* const> DataContractNamespaces() { return kNamespaces; }
std::span<const EnumRow> Enumerations() { return kEnumerations; }

}  // namespace vorna::module::services
