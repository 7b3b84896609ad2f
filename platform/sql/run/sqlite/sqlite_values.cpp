// Values between the SQLite engine and the front end (see sqlite_values.h).
#include "platform/sql/run/sqlite/sqlite_values.h"

#include <cmath>

#include "platform/sql/functions/oracle_functions.h"
#include "platform/sql/run/values.h"

namespace vorna::sql {

namespace {

// Carries values between the front end's variants and SQLite in both directions. BindValue and
// SetResult send a value out by the requested storage type, and let the value itself decide when
// that type is Unknown. ColumnValue and ArgumentValue bring values back, the first guided by the
// field type and the second by what SQLite stored. Dates travel as ISO text, and empty text bound
// through BindText becomes NULL, as in Oracle. Data handed to SQLite is copied, since the buffers
// here are short-lived.
void BindText(sqlite3_stmt* s, int i, const std::string& text) {
  if (text.empty())
    sqlite3_bind_null(s, i);  // '' is NULL
  else
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

void BindValue(sqlite3_stmt* s, int i, const core::Variant& v, StorageType type) {
  using core::VarType;
  VarType vt = v.Type();
  if (vt == VarType::Null || vt == VarType::Unassigned) {
    sqlite3_bind_null(s, i);
    return;
  }
  // Resolved only after NULL has been dealt with, so a null needs no type.
  if (type == StorageType::Unknown) type = TypeOfValue(v);
  switch (type) {
    case StorageType::Integer:
    case StorageType::Float:
      // Text for a number is passed on unparsed; an empty one becomes NULL.
      if (vt == VarType::String) {
        BindText(s, i, v.AsString());
      } else if (vt == VarType::Double) {
        double d = v.AsFloat();
        // A whole double becomes an integer: 42.0 is bound as 42, while 2.5 stays a double. The
        // limit 9e18 lies just under the largest 64-bit integer, about 9.22e18, so the cast cannot
        // overflow; 1e19 stays a double.
        if (type == StorageType::Integer && std::nearbyint(d) == d && std::fabs(d) < 9e18)
          sqlite3_bind_int64(s, i, static_cast<sqlite3_int64>(d));
        else
          sqlite3_bind_double(s, i, d);
      } else if (vt == VarType::Date) {
        // A date bound to a number goes as its numeric value; ColumnValue builds a DateTime from a
        // number in the other direction.
        sqlite3_bind_double(s, i, v.AsDateTime().Value());
      } else if (type == StorageType::Float) {
        // An integer is widened because SQLite treats the two kinds differently: 7/2 is 3, but
        // 7.0/2 is 3.5.
        sqlite3_bind_double(s, i, static_cast<double>(v.AsInt64()));
      } else {
        sqlite3_bind_int64(s, i, v.AsInt64());
      }
      return;
    case StorageType::DateTime:
      if (vt == VarType::String)
        BindText(s, i, v.AsString());
      else
        BindText(s, i, v.AsDateTime().ToIso());
      return;
    case StorageType::Blob: {
      core::Bytes b = vt == VarType::String ? core::Bytes(v.AsString().begin(), v.AsString().end())
                                            : v.AsBytes();
      sqlite3_bind_blob(s, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case StorageType::String:
    // Unknown gets here only if TypeOfValue could not settle on a type; the value is then bound as
    // text.
    case StorageType::Unknown:
      if (vt == VarType::Date)
        BindText(s, i, v.AsDateTime().ToIso());
      else if (vt == VarType::Double || vt == VarType::Int32 || vt == VarType::Int64)
        BindText(s, i, NumberText(v));
      else if (vt == VarType::Boolean)
        BindText(s, i, v.AsBoolean() ? "1" : "0");
      else if (vt == VarType::Bytes) {
        core::Bytes b = v.AsBytes();
        // The bytes are taken over unchanged as text, without hex or other encoding.
        BindText(s, i, std::string(b.begin(), b.end()));
      } else
        BindText(s, i, v.AsString());
      return;
  }
}

// The field type is tried first. Where the stored value does not suit it, the case breaks out and
// the second switch converts by storage class, so a blob in a number column comes back as bytes.
core::Variant ColumnValue(sqlite3_stmt* s, int i, StorageType type) {
  sqlite3_value* v = sqlite3_column_value(s, i);
  // The storage class is read before any conversion, because asking SQLite for the text can
  // convert the value and make a later type check unreliable.
  const int st = sqlite3_value_type(v);
  if (st == SQLITE_NULL) return core::Variant::Null();
  auto text = [v] {
    // The text is fetched before its length, as sqlite3_value_bytes measures the form left by the
    // last conversion. Passing the length keeps embedded zero bytes.
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string(t, static_cast<std::size_t>(sqlite3_value_bytes(v)));
  };
  switch (type) {
    case StorageType::Integer:
      if (st == SQLITE_INTEGER)
        return core::Variant(static_cast<std::int64_t>(sqlite3_value_int64(v)));
      if (st == SQLITE_FLOAT) {
        double d = sqlite3_value_double(v);
        // The same range test as in BindValue: 3.0 is returned as the integer 3, and 1e19 as a
        // double.
        if (std::nearbyint(d) == d && std::fabs(d) < 9e18)
          return core::Variant(static_cast<std::int64_t>(d));
        return core::Variant(d);  // a fraction in an integer column is not lost
      }
      if (st == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return NumberFromText(t, static_cast<std::size_t>(sqlite3_value_bytes(v)), true);
      }
      break;
    case StorageType::Float:
      if (st == SQLITE_INTEGER || st == SQLITE_FLOAT) return core::Variant(sqlite3_value_double(v));
      if (st == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return NumberFromText(t, static_cast<std::size_t>(sqlite3_value_bytes(v)), false);
      }
      break;
    case StorageType::DateTime:
      if (st == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return core::Variant(DateFromText(t, static_cast<std::size_t>(sqlite3_value_bytes(v))));
      }
      if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
        return core::Variant(core::DateTime(sqlite3_value_double(v)));
      break;
    case StorageType::String:
      // SQLite would write the double 5 as "5.0", so the number is formatted here instead of by
      // text().
      if (st == SQLITE_FLOAT) return core::Variant(OracleNumberText(sqlite3_value_double(v)));
      return core::Variant(text());
    case StorageType::Blob:
    case StorageType::Unknown:
      break;
  }
  switch (st) {
    case SQLITE_INTEGER:
      return core::Variant(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      return core::Variant(sqlite3_value_double(v));
    case SQLITE_TEXT:
      return core::Variant(text());
    // NULL has already returned above, so only a blob is left.
    default: {
      // For an empty blob SQLite may return a null pointer; the length is then 0 and the range is
      // empty.
      const auto* p = static_cast<const std::uint8_t*>(sqlite3_value_blob(v));
      return core::Variant(core::Bytes(p, p + sqlite3_value_bytes(v)));
    }
  }
}

// There is no field type here, so the stored class alone decides: a date kept as ISO text reaches
// the routine as a string.
core::Variant ArgumentValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
      return core::Variant(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      return core::Variant(sqlite3_value_double(v));
    case SQLITE_TEXT:
      return core::Variant(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                       static_cast<std::size_t>(sqlite3_value_bytes(v))));
    case SQLITE_BLOB: {
      const auto* p = static_cast<const std::uint8_t*>(sqlite3_value_blob(v));
      return core::Variant(core::Bytes(p, p + sqlite3_value_bytes(v)));
    }
    default:
      return core::Variant::Null();
  }
}

void SetResult(sqlite3_context* ctx, const core::Variant& r, StorageType type) {
  using core::VarType;
  VarType vt = r.Type();
  if (vt == VarType::Null || vt == VarType::Unassigned) {
    sqlite3_result_null(ctx);
    return;
  }
  if (type == StorageType::Unknown) type = TypeOfValue(r);
  switch (type) {
    case StorageType::Integer:
      // A result with a fraction stays a double even for an integer routine: 2.5 is returned as
      // 2.5, not cut to 2.
      if (vt == VarType::Double && std::nearbyint(r.AsFloat()) != r.AsFloat())
        sqlite3_result_double(ctx, r.AsFloat());
      else
        sqlite3_result_int64(
            ctx, vt == VarType::Double ? static_cast<std::int64_t>(r.AsFloat()) : r.AsInt64());
      break;
    case StorageType::Float:
      sqlite3_result_double(ctx, r.AsFloat());
      break;
    case StorageType::DateTime: {
      std::string s = vt == VarType::String ? r.AsString() : r.AsDateTime().ToIso();
      // SQLITE_TRANSIENT makes SQLite take a copy at once; s is destroyed at the end of this
      // block.
      sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      break;
    }
    case StorageType::Blob: {
      core::Bytes b = r.AsBytes();
      sqlite3_result_blob(ctx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      break;
    }
    // Covers String and a type that stayed Unknown. Numbers and dates get the same text as in
    // BindValue, so a value reads alike whether bound or returned.
    default: {
      std::string s = vt == VarType::Double || vt == VarType::Int32 || vt == VarType::Int64
                          ? NumberText(r)
                      : vt == VarType::Date ? r.AsDateTime().ToIso()
                                            : r.AsString();
      if (s.empty())
        sqlite3_result_null(ctx);
      else
        sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
}

}  // namespace vorna::sql
