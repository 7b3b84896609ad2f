// Row types of the services' type and operation tables (data/*.inc). Member and parameter
// lists are space-separated "name:type" pairs; a parameter type ending in "?" is nillable.
#pragma once

#include <cstdint>
#include <span>

namespace vorna::module::services {

struct ClassRow {
  const char* name;      // data-contract class
  const char* xml_name;  // XML local name
  const char* element;   // element class
  std::uint8_t ns;       // index into the namespace table
  const char* members;
};

struct ArrayRow {
  const char* name;
  const char* item;  // a class or enumeration of the unit, string, int or Variant
};

struct EnumRow {
  const char* name;
  std::uint8_t ns;
  const char* values;  // space-separated, in declared order
};

struct OperationRow {
  const char* name;
  const char* params;
  const char* result;
};

struct UnitData {
  const char* unit;
  const char* interface_name;
  const char* guid;
  std::span<const ClassRow> classes;
  std::span<const ArrayRow> arrays;
  std::span<const char* const> enums;
  std::span<const OperationRow> operations;
};

// The namespace names appended to the data-contract root and "/2004/07/", by index.
std::span<const char* const> DataContractNamespaces();
// Every enumeration with its namespace and values.
std::span<const EnumRow> Enumerations();

}  // namespace vorna::module::services
