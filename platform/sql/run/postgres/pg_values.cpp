// Values between the PostgreSQL server and the front end (see pg_values.h).
#include "platform/sql/run/postgres/pg_values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sql/functions/oracle_functions.h"
#include "platform/sql/run/values.h"

namespace vorna::sql {
namespace {

// Object ids of PostgreSQL's built-in types, which are the same on every server.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
              kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184,
              kNumeric = 1700;

// Writes the hex input form of bytea: the bytes 1F and 00 become \x1f00, and no bytes at all
// become \x, which is an empty value and not NULL.
std::string HexBytes(const core::Bytes& b) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string r = "\\x";
  r.reserve(2 + b.size() * 2);
  for (std::uint8_t c : b) {
    r += kHex[c >> 4];
    r += kHex[c & 15];
  }
  return r;
}

// A date given as text: ISO as it is, else read with the default mask (DD/MM/RRRR) as the
// SQLite path reads it; text that is no date goes as it is (the server refuses it).
std::string DateTextForServer(const std::string& text) {
  // Only the length and the fifth character are tested: "2024-01-31" passes unchanged, while
  // "31/01/2024" has a '1' there and is parsed.
  if (text.empty() || (text.size() >= 10 && text[4] == '-')) return text;
  try {
    return OracleParseDate(text, "").ToIso();
  } catch (const std::exception&) {
    return text;
  }
}

PgParam NonEmpty(std::string s) {
  if (s.empty()) return std::nullopt;  // '' is NULL
  return s;
}

Oid OidOf(StorageType t) {
  switch (t) {
    // Both number types are sent as numeric, so a statement prepared for an integer bind also
    // serves a fractional one; statements are prepared per text and parameter types.
    case StorageType::Integer:
    case StorageType::Float:
      return kNumeric;
    case StorageType::DateTime:
      return kTimestamp;
    case StorageType::Blob:
      return kBytea;
    default:
      return kText;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

core::Bytes BytesFromHex(const char* t, std::size_t n) {
  core::Bytes b;
  // \x4a4b gives the two bytes 4A and 4B, the first from 4 * 16 + 10. An odd digit at the end is
  // ignored, and text without the \x prefix is taken byte for byte.
  if (n >= 2 && t[0] == '\\' && t[1] == 'x') {
    b.reserve((n - 2) / 2);
    for (std::size_t i = 2; i + 1 < n; i += 2)
      b.push_back(static_cast<std::uint8_t>(HexDigit(t[i]) * 16 + HexDigit(t[i + 1])));
    return b;
  }
  return core::Bytes(t, t + n);
}

StorageType TypeOfOid(Oid oid, const char* t, std::size_t n) {
  switch (oid) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kBool:
      return StorageType::Integer;
    case kNumeric:
      // The text of the cell decides: "3" is an integer and "3.0" a float, so one column of
      // unknown type can give different types from row to row.
      return std::memchr(t, '.', n) ? StorageType::Float : StorageType::Integer;
    case kFloat4:
    case kFloat8:
      return StorageType::Float;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
      return StorageType::DateTime;
    case kBytea:
      return StorageType::Blob;
    default:
      return StorageType::String;
  }
}

}  // namespace

std::string DoubleText(double d) {
  char buf[40];
  // Fifteen digits keep 0.1 as "0.1". Seventeen are used only when those do not read back equal,
  // as for 0.1 + 0.2, which becomes 0.30000000000000004.
  std::snprintf(buf, sizeof buf, "%.15g", d);
  if (std::strtod(buf, nullptr) != d) std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

// A bound value as text for the server, with the type of the value (or of `type`).
ServerValue ToServer(const core::Variant& v, StorageType type) {
  using core::VarType;
  const VarType vt = v.Type();
  // The type is settled before the NULL test below, so that a NULL also goes out with the oid of
  // its declared type.
  if (type == StorageType::Unknown) type = TypeOfValue(v);
  ServerValue out;
  out.oid = OidOf(type);
  if (vt == VarType::Null || vt == VarType::Unassigned) return out;
  switch (type) {
    case StorageType::Integer:
    case StorageType::Float:
      // Text bound as a number is passed on unparsed for the server to convert, and empty text
      // becomes NULL. A date is sent as its numeric value, the reverse of the DateTime case, which
      // builds a date from a number.
      if (vt == VarType::String)
        out.text = NonEmpty(v.AsString());
      else if (vt == VarType::Double)
        out.text = DoubleText(v.AsFloat());
      else if (vt == VarType::Date)
        out.text = DoubleText(v.AsDateTime().Value());
      else if (vt == VarType::Boolean)
        out.text = v.AsBoolean() ? "1" : "0";
      else
        out.text = std::to_string(v.AsInt64());
      break;
    case StorageType::DateTime:
      if (vt == VarType::String)
        out.text = NonEmpty(DateTextForServer(v.AsString()));
      else if (vt == VarType::Double || vt == VarType::Int32 || vt == VarType::Int64)
        out.text = core::DateTime(v.AsFloat()).ToIso();
      else
        out.text = v.AsDateTime().ToIso();
      break;
    case StorageType::Blob:
      if (vt == VarType::String)
        out.text = HexBytes(core::Bytes(v.AsString().begin(), v.AsString().end()));
      else
        out.text = HexBytes(v.AsBytes());
      break;
    case StorageType::String:
    case StorageType::Unknown:
      // Values bound as text follow Oracle's view that an empty string is NULL, for bytes too; the
      // Blob case above keeps empty bytes as an empty value.
      if (vt == VarType::Date) {
        out.text = v.AsDateTime().ToIso();
      } else if (vt == VarType::Double || vt == VarType::Int32 || vt == VarType::Int64) {
        out.text = NumberText(v);
      } else if (vt == VarType::Boolean) {
        out.text = v.AsBoolean() ? "1" : "0";
      } else if (vt == VarType::Bytes) {
        core::Bytes b = v.AsBytes();
        out.text = NonEmpty(std::string(b.begin(), b.end()));
      } else {
        out.text = NonEmpty(v.AsString());
      }
      break;
  }
  return out;
}

// A fetched cell converted to the column's field type (the server's type when unknown).
core::Variant FromServer(const char* t, std::size_t n, StorageType type, Oid oid) {
  if (type == StorageType::Unknown) type = TypeOfOid(oid, t, n);
  switch (type) {
    case StorageType::Integer:
      // The server writes booleans as "t" and "f", which become 1 and 0.
      if (oid == kBool) return core::Variant(static_cast<std::int64_t>(t[0] == 't'));
      return NumberFromText(t, n, true);
    case StorageType::Float:
      return NumberFromText(t, n, false);
    case StorageType::DateTime:
      return core::Variant(DateFromText(t, n));
    case StorageType::Blob:
      return core::Variant(BytesFromHex(t, n));
    case StorageType::String:
    case StorageType::Unknown:
      break;
  }
  // A number shown as text reads as Oracle writes it ("3.5", not "3.50").
  if (oid == kNumeric || oid == kFloat8 || oid == kFloat4) {
    // The parsed value may be an integer or a double, and each has its own way back to text. This
    // applies only when the caller wants text from a numeric or floating column.
    const core::Variant number = NumberFromText(t, n, true);
    return core::Variant(number.Type() == core::VarType::Double ? OracleNumberText(number.AsFloat())
                                                                : std::to_string(number.AsInt64()));
  }
  return core::Variant(std::string(t, n));
}

// Names other than timestamps are compared whole, so "numeric(10,2)" gives Unknown. Timestamps
// match by prefix, which covers "timestamp without time zone" and forms with a precision. A
// numeric column counts as Float because the bare name does not tell its scale.
StorageType TypeOfServerName(const std::string& t) {
  if (t == "numeric" || t == "double precision" || t == "real") return StorageType::Float;
  if (t == "integer" || t == "bigint" || t == "smallint") return StorageType::Integer;
  if (t.rfind("timestamp", 0) == 0 || t == "date") return StorageType::DateTime;
  if (t == "bytea") return StorageType::Blob;
  if (t == "text" || t == "character varying" || t == "character") return StorageType::String;
  return StorageType::Unknown;
}

}  // namespace vorna::sql
