// Oracle built-in functions as the translator sees them: the engine function each one maps to
// (ORA_NAME, as the target names it; by argument type where Oracle decides by type) and the
// storage type of its result.
#pragma once

#include <string>
#include <vector>

#include "platform/sql/connection.h"

namespace vorna::sql {

struct BuiltinCall {
  std::string engine_name;
  StorageType type = StorageType::Unknown;
  bool aggregate = false;
};

// Resolves a call of the built-in `name` (upper case) with arguments of the given types.
// arg_is_null marks arguments that are the NULL literal. Returns false when `name` is not a
// built-in the front end knows.
bool ResolveBuiltin(const std::string& name, const std::vector<StorageType>& arg_types,
                    const std::vector<bool>& arg_is_null, BuiltinCall& out);

// Result type of arithmetic: a + b, a - b, a * b (integer only when both are integer).
StorageType ArithmeticType(StorageType a, StorageType b);

}  // namespace vorna::sql
