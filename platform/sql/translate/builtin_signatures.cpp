// The built-in signature table: SQLite function and result type per Oracle built-in.
#include "platform/sql/translate/builtin_signatures.h"

#include <map>
#include <set>

namespace vorna::sql {
namespace {

// Built-ins whose result type does not depend on the arguments.
const std::map<std::string, StorageType>& FixedTypes() {
  // Built on the first call and only read afterwards. ResolveBuiltin looks here after its special
  // cases, so the TO_CHAR entry is not reached from there.
  static const std::map<std::string, StorageType> m = {
      {"TO_CHAR", StorageType::String},    {"SUBSTR", StorageType::String},
      {"TRIM", StorageType::String},       {"LTRIM", StorageType::String},
      {"RTRIM", StorageType::String},      {"LPAD", StorageType::String},
      {"RPAD", StorageType::String},       {"UPPER", StorageType::String},
      {"LOWER", StorageType::String},      {"INITCAP", StorageType::String},
      {"REPLACE", StorageType::String},    {"TRANSLATE", StorageType::String},
      {"CHR", StorageType::String},        {"CONCAT", StorageType::String},
      {"TO_DATE", StorageType::DateTime},  {"ADD_MONTHS", StorageType::DateTime},
      {"LAST_DAY", StorageType::DateTime}, {"NEXT_DAY", StorageType::DateTime},
      {"TO_NUMBER", StorageType::Float},   {"MONTHS_BETWEEN", StorageType::Float},
      {"POWER", StorageType::Float},       {"SQRT", StorageType::Float},
      {"LENGTH", StorageType::Integer},    {"INSTR", StorageType::Integer},
      {"ASCII", StorageType::Integer},     {"SIGN", StorageType::Integer},
      {"CEIL", StorageType::Integer},      {"FLOOR", StorageType::Integer},
      {"SYSDATE", StorageType::DateTime},
  };
  return m;
}

// Built-ins whose result has the type of one argument (index), falling back to the others.
const std::map<std::string, int>& ArgTypes() {
  // Indexes count from 0. NVL2 names 1 because its first argument is only tested for NULL and is
  // never the result.
  static const std::map<std::string, int> m = {
      {"NVL", 0},      {"NVL2", 1},  {"COALESCE", 0}, {"NULLIF", 0},
      {"GREATEST", 0}, {"LEAST", 0}, {"ABS", 0},      {"MOD", 0},
  };
  return m;
}

// NULL literals and untyped arguments say nothing about the result, so both are passed over.
// is_null must be as long as types; an empty list gives Unknown.
StorageType FirstKnown(const std::vector<StorageType>& types, std::size_t from,
                       const std::vector<bool>& is_null, std::size_t step = 1) {
  for (std::size_t i = from; i < types.size(); i += step)
    if (!is_null[i] && types[i] != StorageType::Unknown) return types[i];
  return StorageType::Unknown;
}

}  // namespace

// An operand of Unknown type makes the result Float, which can hold either kind of number.
StorageType ArithmeticType(StorageType a, StorageType b) {
  if (a == StorageType::Integer && b == StorageType::Integer) return StorageType::Integer;
  return StorageType::Float;
}

// Tries the aggregates, then the functions whose name or type needs its own rule, then the two
// tables. out is partly filled even when the answer is false, so read it only after true.
bool ResolveBuiltin(const std::string& name, const std::vector<StorageType>& t,
                    const std::vector<bool>& is_null, BuiltinCall& out) {
  static const std::set<std::string> aggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
  const std::size_t n = t.size();
  if (aggregates.count(name)) {
    out.aggregate = true;
    if (name == "COUNT") {
      out.engine_name = "count";
      out.type = StorageType::Integer;
    } else if (name == "SUM") {
      out.engine_name = "sum";
      // A sum of integers stays whole; an untyped argument, or none, gives Float.
      out.type = n > 0 && t[0] == StorageType::Integer ? StorageType::Integer : StorageType::Float;
    } else if (name == "AVG") {
      out.engine_name = "avg";
      out.type = StorageType::Float;
    } else {
      out.engine_name = name == "MIN" ? "min" : "max";
      out.type = n > 0 ? t[0] : StorageType::Unknown;
    }
    return true;
  }
  // The default engine name, ORA_ plus the built-in's name, stands unless a branch below picks a
  // variant by argument type.
  out.aggregate = false;
  out.engine_name = "ORA_" + name;
  // Decided from the static type alone: an untyped first argument takes the number variant.
  const bool first_is_date = n > 0 && t[0] == StorageType::DateTime;
  if (name == "TO_CHAR") {
    out.engine_name = first_is_date ? "ORA_TO_CHAR_DATE" : "ORA_TO_CHAR_NUM";
    out.type = StorageType::String;
    return true;
  }
  if (name == "TRUNC" || name == "ROUND") {
    if (first_is_date) {
      out.engine_name = name == "TRUNC" ? "ORA_TRUNC_DATE" : "ORA_ROUND_DATE";
      // With one argument the result is whole, as in ROUND(2.7). With a second one only an integer
      // input is sure to stay whole: ROUND(2.75, 1) is Float.
      out.type = StorageType::DateTime;
    } else if (n == 1 || (n >= 1 && t[0] == StorageType::Integer)) {
      out.type = StorageType::Integer;
    } else {
      out.type = StorageType::Float;
    }
    return true;
  }
  if (name == "DECODE") {
    // Results sit at 2, 4, ... and the default at the end (odd count after the expression).
    StorageType r = StorageType::Unknown;
    // In DECODE(e, s1, r1, s2, r2, d) n is 6: this loop looks at 2 and 4, and stops at the first
    // result with a known type.
    for (std::size_t i = 2; i < n && r == StorageType::Unknown; i += 2)
      if (!is_null[i]) r = t[i];
    // An even count from 4 up means a default in last place, here index 5. It decides the type
    // only when no result did.
    if (r == StorageType::Unknown && n >= 4 && n % 2 == 0 && !is_null[n - 1]) r = t[n - 1];
    out.type = r;
    return true;
  }
  if (auto it = FixedTypes().find(name); it != FixedTypes().end()) {
    out.type = it->second;
    return true;
  }
  if (auto it = ArgTypes().find(name); it != ArgTypes().end()) {
    std::size_t idx = static_cast<std::size_t>(it->second);
    // The idx < n test covers calls with too few arguments, which then take the type of whatever
    // argument is known.
    out.type = idx < n && !is_null[idx] && t[idx] != StorageType::Unknown
                   ? t[idx]
                   : FirstKnown(t, 0, is_null);
    // Starts at 1 so that the tested argument cannot lend its type, as the general fallback above
    // would allow.
    if (name == "NVL2") out.type = FirstKnown(t, 1, is_null);
    // Both operands count: MOD(7, 2.5) is Float although the first is an integer.
    if (name == "MOD" && n == 2) out.type = ArithmeticType(t[0], t[1]);
    return true;
  }
  return false;
}

}  // namespace vorna::sql
