// The registry of invokable interfaces: each service interface with its GUID, namespace, WSDL
// encoding, default SOAP action pattern and invoke options, and per operation the method
// information (external name, ReturnName, flags) and the parameter information (namespace,
// array item name, flags) that the bindings enter at load.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorna::soap {

// Invoke options of an interface.
enum InvokeOptions : unsigned {
  ioDefault = 0,   // encoded (RPC) style
  ioDocument = 1,  // the body is the operation's wrapper element
  ioLiteral = 2,
};

// Flags of method and parameter information.
enum InfoFlags : unsigned {
  IS_NONE = 0,
  IS_OPTN = 1,  // optional
  IS_NLBL = 2,  // nillable
};

inline constexpr std::string_view kOperationPlaceholder = "%operationName%";

// A parameter (or the result) of an operation. `type` is the parameter's type name: a
// remotable type of the interface's unit or one of int, long, double, string, boolean,
// decimal, dateTime. `registered` tells whether parameter information was entered for it.
struct ParamInfo {
  std::string name;
  std::string type;
  bool registered = false;
  std::string external_name;
  std::string ns;               // the Namespace attribute
  std::string array_item_name;  // the ArrayItemName attribute
  unsigned flags = IS_NONE;
};

struct MethodInfo {
  std::string name;
  std::string external_name;  // empty: the method's own name
  std::string return_name;    // the ReturnName attribute; empty when none was registered
  unsigned flags = IS_NONE;
  std::vector<ParamInfo> params;
  ParamInfo result;  // name is the result element's name
};

struct InterfaceInfo {
  std::string name;
  std::string unit;
  std::string guid;
  std::string ns;
  std::string wsdl_encoding;
  std::string soap_action;  // may hold kOperationPlaceholder
  unsigned invoke_options = ioDefault;
  std::vector<MethodInfo> methods;

  // The default SOAP action with the operation's name put in place of the placeholder.
  std::string SoapAction(std::string_view operation) const;
  // The operation by name (exact), or nullptr.
  const MethodInfo* FindMethod(std::string_view operation) const;
};

class InvokableRegistry {
 public:
  // Enters an interface; a second interface of the same name or GUID is refused
  // (std::invalid_argument). Returns the stored entry.
  InterfaceInfo& RegisterInterface(InterfaceInfo info);

  const InterfaceInfo* Find(std::string_view name) const;
  const InterfaceInfo* FindByGuid(std::string_view guid) const;
  // Registration order.
  const std::deque<InterfaceInfo>& Interfaces() const { return interfaces_; }
  std::size_t MethodCount() const;
  void Clear();

 private:
  std::deque<InterfaceInfo> interfaces_;
  std::unordered_map<std::string, InterfaceInfo*> by_name_;
  std::unordered_map<std::string, InterfaceInfo*> by_guid_;
};

// The process's (the module's) registry.
InvokableRegistry& InvRegistry();

}  // namespace vorna::soap
