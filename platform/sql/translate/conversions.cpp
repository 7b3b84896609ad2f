// Oracle's implicit conversions and comparison semantics. Statically typed operands of
// different classes get a checked conversion; operands of one class are emitted as they are,
// so the common number/number and text/text paths cost nothing extra.
#include "platform/sql/functions/utf8_text.h"
#include "platform/sql/translate/emitter.h"

namespace vorna::sql {

namespace {

// Decides, from static types alone, how operands of different classes meet, and writes the SQL for
// it. Conversions wrap an operand's SQL in an engine function that runs with the statement, while
// pairs without a conversion throw ORA-00932 during translation. ComparisonSql converts no classes
// itself, so the two sides should pass through UnifyComparison first, which changes them in place.
// NULL literals are never converted.
bool Numeric(StorageType t) { return t == StorageType::Integer || t == StorageType::Float; }

// Integer and Float are one class (NUMBER).
bool SameClass(StorageType a, StorageType b) { return a == b || (Numeric(a) && Numeric(b)); }

OracleError Inconsistent(StorageType expected, StorageType got) {
  return OracleError::Make(932, std::string("inconsistent datatypes: expected ") +
                                    OracleTypeClass(expected) + " got " + OracleTypeClass(got));
}

}  // namespace

const char* ServerTypeName(StorageType t) {
  switch (t) {
    case StorageType::Integer:
    case StorageType::Float:
      return "numeric";
    case StorageType::DateTime:
      return "timestamp";
    case StorageType::Blob:
      return "bytea";
    case StorageType::String:
      return "text";
    case StorageType::Unknown:
      break;
  }
  return "";
}

// Acts only for the server, and only when the operand has no type and the wanted one is known.
// That also keeps the empty name ServerTypeName gives for Unknown out of the CAST.
Typed CastUntyped(Target target, const Typed& t, StorageType type) {
  if (target == Target::Sqlite || t.is_null || t.type != StorageType::Unknown ||
      type == StorageType::Unknown)
    return t;
  return {"CAST(" + t.sql + " AS " + ServerTypeName(type) + ")", type, false};
}

// Returns the literal without trailing blanks when it fills the CHAR column exactly, else an empty
// string. Padding then changes nothing, so a plain comparison will do: for CHAR(3), 'ABC ' becomes
// 'ABC', while 'AB' does not fit.
std::string FittedCharLiteral(const Typed& column, const std::string* literal) {
  if (column.char_len <= 0 || !literal) return {};
  std::string trimmed = *literal;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  // The length is that of the decoded text, not its bytes, because char_len counts characters.
  if (trimmed.empty() || utf8::Decode(trimmed).size() != static_cast<std::size_t>(column.char_len))
    return {};
  return SqlString(trimmed);
}

const char* OracleTypeClass(StorageType t) {
  switch (t) {
    case StorageType::Integer:
    case StorageType::Float:
      return "NUMBER";
    case StorageType::DateTime:
      return "DATE";
    case StorageType::Blob:
      return "BLOB";
    default:
      // Unknown also reads as CHAR here, so callers comparing classes must rule it out first.
      return "CHAR";
  }
}

void RequireSameClass(StorageType expected, const Typed& t) {
  // Class names are compared, not types, so Integer and Float agree. The string_view makes it a
  // comparison of the text rather than of two pointers.
  if (expected != StorageType::Unknown && t.type != StorageType::Unknown && !t.is_null &&
      std::string_view(OracleTypeClass(expected)) != OracleTypeClass(t.type))
    throw Inconsistent(expected, t.type);
}

Typed TextAsNumber(Target engine, const Typed& t) {
  if (t.type == StorageType::Unknown) return CastUntyped(engine, t, StorageType::Float);
  if (t.type != StorageType::String || t.is_null) return t;
  // The result is Float because the text's value is not known during translation.
  return {TargetFunction(engine, "ORA_TO_NUMBER") + "(" + t.sql + ")", StorageType::Float, false};
}

Typed ConvertTo(Target engine, const Typed& t, StorageType target) {
  if (t.type == StorageType::Unknown) return CastUntyped(engine, t, target);
  // A Float asked to become Integer passes through here unchanged, since both are NUMBER;
  // ConvertDecodeArguments depends on seeing that.
  if (t.is_null || target == StorageType::Unknown || t.type == StorageType::Blob ||
      target == StorageType::Blob || SameClass(t.type, target))
    return t;
  if (target == StorageType::String) {
    const char* fn = t.type == StorageType::DateTime ? "ORA_TO_CHAR_DATE" : "ORA_TO_CHAR_NUM";
    return {TargetFunction(engine, fn) + "(" + t.sql + ")", StorageType::String, false};
  }
  if (Numeric(target)) {
    if (t.type == StorageType::DateTime) throw Inconsistent(target, t.type);
    return TextAsNumber(engine, t);
  }
  // target is a date
  if (Numeric(t.type)) throw Inconsistent(target, t.type);
  // Only text gets this far: the checks above have dealt with every other type.
  return {TargetFunction(engine, "ORA_TO_DATE") + "(" + t.sql + ")", StorageType::DateTime, false};
}

bool UnifyComparison(Target engine, Typed& a, Typed& b) {
  if (a.is_null || b.is_null) return false;
  // PostgreSQL converts nothing implicitly: an untyped bind takes the other side's type.
  if (engine == Target::Postgres) {
    // When both sides are untyped, both stay so, because a cast to Unknown does nothing. Blobs
    // lend no type to the other side.
    if (a.type == StorageType::Unknown && b.type != StorageType::Blob)
      a = CastUntyped(engine, a, b.type);
    if (b.type == StorageType::Unknown && a.type != StorageType::Blob)
      b = CastUntyped(engine, b, a.type);
  }
  // Read after the casts above, so a bind that just took the other side's type needs no further
  // conversion.
  const StorageType ta = a.type, tb = b.type;
  if (ta != StorageType::Unknown && tb != StorageType::Unknown && !SameClass(ta, tb) &&
      ta != StorageType::Blob && tb != StorageType::Blob) {
    // Number and date outrank text: the text side converts; number against date fails.
    if (ta == StorageType::String) {
      a = ConvertTo(engine, a, tb);
    } else if (tb == StorageType::String) {
      b = ConvertTo(engine, b, ta);
    } else {
      throw Inconsistent(ta, tb);
    }
  }
  return a.is_char && b.is_char;
}

std::string ServerCharAsText(const Typed& t) {
  // Casting a CHAR to text drops its trailing blanks in PostgreSQL, so rpad restores them: 'AB' in
  // a CHAR(4) compares as 'AB' plus two blanks.
  if (t.char_len <= 0) return t.sql;
  return "rpad(CAST(" + t.sql + " AS text), " + std::to_string(t.char_len) + ")";
}

std::string ComparisonSql(Target engine, const Typed& a, const std::string& op, const Typed& b,
                          bool padded, const std::string* a_text, const std::string* b_text) {
  // The server compares a CHAR column blank-padded whatever the other side is.
  if (!padded && engine == Target::Postgres && (a.char_len > 0) != (b.char_len > 0))
    return "(" + ServerCharAsText(a) + " " + op + " " + ServerCharAsText(b) + ")";
  if (!padded) return "(" + a.sql + " " + op + " " + b.sql + ")";
  // Each side is tried as the column with the other side's literal text. A fit leaves the column
  // bare, without cast or collation, so an ordinary index on it stays usable.
  if (std::string lit = FittedCharLiteral(a, b_text); !lit.empty())
    return "(" + a.sql + " " + op + " " + lit + ")";
  if (std::string lit = FittedCharLiteral(b, a_text); !lit.empty())
    return "(" + lit + " " + op + " " + b.sql + ")";
  // In SQLite an explicit COLLATE on one operand governs the whole comparison.
  if (engine == Target::Sqlite) return "(" + a.sql + " " + op + " " + b.sql + " COLLATE ORA_CHAR)";
  // bpchar compares blank-padded; two CHAR columns already are.
  if (a.char_len > 0 && b.char_len > 0) return "(" + a.sql + " " + op + " " + b.sql + ")";
  return "(CAST(" + a.sql + " AS bpchar) " + op + " CAST(" + b.sql + " AS bpchar))";
}

// Layout of a: the expression at 0, searches at 1, 3, ..., results at 2, 4, ..., and a default
// last when the count is even. At least three arguments are required, as a[1] and a[2] are read
// without a check.
void ConvertDecodeArguments(Target engine, std::vector<Typed>& a, StorageType& type) {
  const std::size_t n = a.size();
  const Typed& first_search = a[1];
  if (!first_search.is_null && first_search.type != StorageType::Unknown) {
    a[0] = ConvertTo(engine, a[0], first_search.type);
    // i + 1 < n keeps the default out: with 6 arguments only index 3 is converted, as 5 is the
    // default.
    for (std::size_t i = 3; i + 1 < n; i += 2) a[i] = ConvertTo(engine, a[i], first_search.type);
  }
  // A NULL literal as first result makes the whole DECODE text, as Oracle does.
  if (a[2].is_null) {
    type = StorageType::String;
  } else if (a[2].type != StorageType::Unknown) {
    type = a[2].type;
  } else {
    return;
  }
  auto convert = [&](Typed& r) {
    r = ConvertTo(engine, r, type);
    // Widens the type when a later result is Float: with results 10 and 2.5 it moves from Integer
    // to Float. Text converted to a number widens it as well.
    if (type == StorageType::Integer && r.type == StorageType::Float) type = StorageType::Float;
  };
  for (std::size_t i = 4; i < n; i += 2) convert(a[i]);
  if (n % 2 == 0) convert(a[n - 1]);
}

}  // namespace vorna::sql
