// Field formatting and command-line parameters of the vorna-db tool.
#include "host/db/result_printer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace vorna::hostdb {

namespace {

std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string Hex(const core::Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

core::Bytes FromHex(const std::string& text) {
  if (text.size() % 2 != 0) throw std::invalid_argument("odd number of hex digits");
  core::Bytes out;
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned v = 0;
    auto r = std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
    if (r.ec != std::errc() || r.ptr != text.data() + i + 2) {
      throw std::invalid_argument("not a hex digit");
    }
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

}  // namespace

std::string FieldText(const core::Variant& value) {
  switch (value.Type()) {
    case core::VarType::Unassigned:
    case core::VarType::Null:
      return "";
    case core::VarType::Boolean:
      return value.AsBoolean() ? "1" : "0";
    case core::VarType::Int32:
    case core::VarType::Int64:
      return std::to_string(value.AsInt64());
    case core::VarType::Double: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, value.AsFloat());
      return std::string(buf, r.ptr);
    }
    case core::VarType::Date:
      return value.AsDateTime().ToIso();
    case core::VarType::Bytes:
      return Hex(value.AsBytes());
    case core::VarType::String:
      return Escape(value.AsString());
  }
  return "";
}

std::int64_t PrintQuery(sql::Statement& stmt, std::ostream& out, bool with_types) {
  bool stepped = stmt.Step();  // the column list is known once the statement runs
  const auto& cols = stmt.Columns();
  for (size_t i = 0; i < cols.size(); ++i) out << (i ? "\t" : "") << cols[i].name;
  out << '\n';
  if (with_types) {
    for (size_t i = 0; i < cols.size(); ++i) {
      out << (i ? "\t" : "") << sql::StorageTypeName(cols[i].type);
    }
    out << '\n';
  }
  std::int64_t rows = 0;
  for (; stepped; stepped = stmt.Step()) {
    for (size_t i = 0; i < cols.size(); ++i) {
      out << (i ? "\t" : "") << FieldText(stmt.Value(static_cast<int>(i)));
    }
    out << '\n';
    ++rows;
  }
  return rows;
}

CommandParam ParseParam(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) {
    throw std::invalid_argument("parameter \"" + text + "\" is not NAME=VALUE[:TYPE]");
  }
  CommandParam p;
  p.name = text.substr(0, eq);
  if (!p.name.empty() && p.name[0] == ':') p.name.erase(0, 1);
  std::string value = text.substr(eq + 1);
  const auto colon = value.rfind(':');
  if (colon != std::string::npos) {
    const std::string suffix = value.substr(colon + 1);
    bool typed = false;
    for (auto t : {sql::StorageType::String, sql::StorageType::Integer, sql::StorageType::Float,
                   sql::StorageType::DateTime, sql::StorageType::Blob}) {
      if (suffix == sql::StorageTypeName(t)) {
        p.type = t;
        value.erase(colon);
        typed = true;
        break;
      }
    }
    // A word after the last colon is taken for a mistyped type, not bound as text.
    const bool word = suffix.size() > 1 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
                        return std::isalpha(static_cast<unsigned char>(c));
                      });
    if (!typed && word)
      throw std::invalid_argument("parameter \"" + p.name + "\": unknown type \"" + suffix +
                                  "\" (string, integer, float, datetime or blob); for text "
                                  "ending in \":" +
                                  suffix + "\" add \":string\"");
  }
  if (value == "null") {
    p.value = core::Variant::Null();
    return p;
  }
  try {
    switch (p.type) {
      case sql::StorageType::Integer: {
        std::int64_t v = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), v);
        if (r.ec != std::errc() || r.ptr != value.data() + value.size()) {
          throw std::invalid_argument("not an integer");
        }
        p.value = core::Variant(v);
        break;
      }
      case sql::StorageType::Float: {
        double v = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), v);
        if (r.ec != std::errc() || r.ptr != value.data() + value.size()) {
          throw std::invalid_argument("not a number");
        }
        p.value = core::Variant(v);
        break;
      }
      case sql::StorageType::DateTime:
        p.value = core::Variant(core::DateTime::ParseIso(value));
        break;
      case sql::StorageType::Blob:
        p.value = core::Variant(FromHex(value));
        break;
      default:
        p.value = core::Variant(value);
    }
  } catch (const std::exception& e) {
    throw std::invalid_argument("parameter " + p.name + ": bad value \"" + value + "\" (" +
                                e.what() + ")");
  }
  return p;
}

}  // namespace vorna::hostdb
