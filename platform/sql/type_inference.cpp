// Built-in function mapping and result types (see type_inference.h).
#include "platform/sql/type_inference.h"

#include <map>
#include <set>

namespace vorna::sql {
namespace {

// Built-ins whose result type does not depend on the arguments.
const std::map<std::string, FieldType>& FixedTypes() {
  // Built on first use and shared from then on. The keys are upper case and the lookup is exact,
  // so callers must pass upper-case names.
  static const std::map<std::string, FieldType> m = {
      {"TO_CHAR", FieldType::String},    {"SUBSTR", FieldType::String},
      {"TRIM", FieldType::String},       {"LTRIM", FieldType::String},
      {"RTRIM", FieldType::String},      {"LPAD", FieldType::String},
      {"RPAD", FieldType::String},       {"UPPER", FieldType::String},
      {"LOWER", FieldType::String},      {"INITCAP", FieldType::String},
      {"REPLACE", FieldType::String},    {"TRANSLATE", FieldType::String},
      {"CHR", FieldType::String},        {"CONCAT", FieldType::String},
      {"TO_DATE", FieldType::DateTime},  {"ADD_MONTHS", FieldType::DateTime},
      {"LAST_DAY", FieldType::DateTime}, {"NEXT_DAY", FieldType::DateTime},
      {"TO_NUMBER", FieldType::Float},   {"MONTHS_BETWEEN", FieldType::Float},
      {"POWER", FieldType::Float},       {"SQRT", FieldType::Float},
      {"LENGTH", FieldType::Integer},    {"INSTR", FieldType::Integer},
      {"ASCII", FieldType::Integer},     {"SIGN", FieldType::Integer},
      {"CEIL", FieldType::Integer},      {"FLOOR", FieldType::Integer},
      {"SYSDATE", FieldType::DateTime},
  };
  return m;
}

// Built-ins whose result has the type of one argument (index), falling back to the others.
const std::map<std::string, int>& ArgTypes() {
  // The number is a zero-based argument index. NVL2 uses 1 because its argument 0 is only tested
  // for NULL and never returned.
  static const std::map<std::string, int> m = {
      {"NVL", 0},      {"NVL2", 1},  {"COALESCE", 0}, {"NULLIF", 0},
      {"GREATEST", 0}, {"LEAST", 0}, {"ABS", 0},      {"MOD", 0},
  };
  return m;
}

// Scans from `from` in steps of `step`, passing over NULL arguments and unknown types. is_null is
// read with the same index, so it must be at least as long as types. Returns Unknown when nothing
// qualifies or `from` lies past the end.
FieldType FirstKnown(const std::vector<FieldType>& types, std::size_t from,
                     const std::vector<bool>& is_null, std::size_t step = 1) {
  for (std::size_t i = from; i < types.size(); i += step)
    if (!is_null[i] && types[i] != FieldType::Unknown) return types[i];
  return FieldType::Unknown;
}

}  // namespace

// Integer needs both sides to be Integer; any other pair, including one with Unknown, gives Float.
FieldType ArithmeticType(FieldType a, FieldType b) {
  if (a == FieldType::Integer && b == FieldType::Integer) return FieldType::Integer;
  return FieldType::Float;
}

// Tries the rules in turn, and the first that knows the name fills `out` and returns true. On
// false, `out` has already been changed, so its contents mean nothing unless the result is true.
bool ResolveBuiltin(const std::string& name, const std::vector<FieldType>& t,
                    const std::vector<bool>& is_null, BuiltinCall& out) {
  static const std::set<std::string> aggregates = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
  const std::size_t n = t.size();
  // Aggregates map to SQLite's own functions, whereas the other built-ins get an ORA_ name.
  if (aggregates.count(name)) {
    out.aggregate = true;
    if (name == "COUNT") {
      out.sqlite_name = "count";
      out.type = FieldType::Integer;
    } else if (name == "SUM") {
      out.sqlite_name = "sum";
      // A sum is Integer only for an argument known to be Integer; an unknown one gives Float.
      out.type = n > 0 && t[0] == FieldType::Integer ? FieldType::Integer : FieldType::Float;
    } else if (name == "AVG") {
      out.sqlite_name = "avg";
      out.type = FieldType::Float;
    } else {
      out.sqlite_name = name == "MIN" ? "min" : "max";
      out.type = n > 0 ? t[0] : FieldType::Unknown;
    }
    return true;
  }
  out.aggregate = false;
  out.sqlite_name = "ORA_" + name;
  const bool first_is_date = n > 0 && t[0] == FieldType::DateTime;
  if (name == "TO_CHAR") {
    // Only a first argument known to be a date selects the date form; everything else, Unknown
    // included, takes the numeric one.
    out.sqlite_name = first_is_date ? "ORA_TO_CHAR_DATE" : "ORA_TO_CHAR_NUM";
    out.type = FieldType::String;
    return true;
  }
  // Without a date, a single argument gives a whole number. With a second argument, the result is
  // Integer only if the first is, so TRUNC(1.57, 1) is Float.
  if (name == "TRUNC" || name == "ROUND") {
    if (first_is_date) {
      out.sqlite_name = name == "TRUNC" ? "ORA_TRUNC_DATE" : "ORA_ROUND_DATE";
      out.type = FieldType::DateTime;
    } else if (n == 1 || (n >= 1 && t[0] == FieldType::Integer)) {
      out.type = FieldType::Integer;
    } else {
      out.type = FieldType::Float;
    }
    return true;
  }
  if (name == "DECODE") {
    // Results sit at 2, 4, ... and the default at the end (odd count after the expression).
    FieldType r = FieldType::Unknown;
    // The first result with a known type decides. In DECODE(x, 1, NULL, 2, 'b', 'c') index 2 is
    // NULL, so index 4 gives String.
    for (std::size_t i = 2; i < n && r == FieldType::Unknown; i += 2)
      if (!is_null[i]) r = t[i];
    // A default exists only when the count is even: DECODE(x, 1, NULL, 'c') has n = 4 and takes
    // its type from index 3. With an odd count, the last argument is a result that the loop has
    // already seen.
    if (r == FieldType::Unknown && n >= 4 && n % 2 == 0 && !is_null[n - 1]) r = t[n - 1];
    out.type = r;
    return true;
  }
  if (auto it = FixedTypes().find(name); it != FixedTypes().end()) {
    out.type = it->second;
    return true;
  }
  if (auto it = ArgTypes().find(name); it != ArgTypes().end()) {
    std::size_t idx = static_cast<std::size_t>(it->second);
    // NVL(NULL, 5) finds no type at index 0 and falls back to argument 1, giving Integer.
    out.type = idx < n && !is_null[idx] && t[idx] != FieldType::Unknown ? t[idx]
                                                                        : FirstKnown(t, 0, is_null);
    // Searching from 1 keeps the type of the tested argument out of the result, even when argument
    // 1 is NULL.
    if (name == "NVL2") out.type = FirstKnown(t, 1, is_null);
    if (name == "MOD" && n == 2) out.type = ArithmeticType(t[0], t[1]);
    return true;
  }
  return false;
}

}  // namespace vorna::sql
