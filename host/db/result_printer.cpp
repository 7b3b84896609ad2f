// Field formatting and command-line parameters of the vorna-db tool.
#include "host/db/result_printer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace vorna::hostdb {

namespace {

// Escapes backslash, tab, line feed and carriage return so that a value cannot break the
// tab-separated layout. Runs of ordinary characters are appended in one piece: from marks the
// start of the run not yet written.
void AppendEscaped(std::string& out, const std::string& s) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '\\' && c != '\t' && c != '\n' && c != '\r') continue;
    out.append(s, from, i - from);
    out += '\\';
    out += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : '\\';
    from = i + 1;
  }
  // Writes the run after the last escape, or the whole string if nothing needed escaping.
  out.append(s, from, std::string::npos);
}

// Two lower-case digits per byte, high half first: 0xAF gives "af". FromHex reads the same form
// back.
void AppendHex(std::string& out, const core::Bytes& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  out.reserve(out.size() + bytes.size() * 2);
  for (auto b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
}

// Fills width places from right to left with leading zeros and moves p past them, so calls can
// follow one another: 7 in width 2 gives "07". Digits beyond the width are dropped.
void AppendDigits(char*& p, int value, int width) {
  for (int i = width - 1; i >= 0; --i, value /= 10) p[i] = static_cast<char>('0' + value % 10);
  p += width;
}

// "YYYY-MM-DD HH:MM:SS" (Parts() keeps the year within 1..9999).
void AppendDate(std::string& out, core::DateTime d) {
  const core::DateParts p = d.Parts();
  // Exactly 19 characters: 4 for the year, 10 for the five other parts and 5 separators. There is
  // no terminating zero, hence the explicit size in append.
  char buf[19];
  char* c = buf;
  AppendDigits(c, p.year, 4);
  *c++ = '-';
  AppendDigits(c, p.month, 2);
  *c++ = '-';
  AppendDigits(c, p.day, 2);
  *c++ = ' ';
  AppendDigits(c, p.hour, 2);
  *c++ = ':';
  AppendDigits(c, p.minute, 2);
  *c++ = ':';
  AppendDigits(c, p.second, 2);
  out.append(buf, sizeof buf);
}

// Reads pairs of digits in either case: "0aFF" gives the bytes 0x0A and 0xFF. Empty text gives an
// empty value.
core::Bytes FromHex(const std::string& text) {
  if (text.size() % 2 != 0) throw std::invalid_argument("odd number of hex digits");
  core::Bytes out;
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned v = 0;
    auto r = std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
    // The end pointer has to be checked as well: for "1g" the conversion succeeds but stops after
    // the first character.
    if (r.ec != std::errc() || r.ptr != text.data() + i + 2) {
      throw std::invalid_argument("not a hex digit");
    }
    out.push_back(static_cast<std::uint8_t>(v));
  }
  return out;
}

// Writes what the buffer holds; a failed write (full disk, closed pipe) is an error.
void Flush(std::string& buffer, std::ostream& out) {
  out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  buffer.clear();
  if (!out) throw std::runtime_error("cannot write the query output");
}

}  // namespace

// Appends one field as text that does not depend on the locale. NULL adds nothing, so in the
// output it looks the same as an empty string.
void AppendFieldText(std::string& out, const core::Variant& value) {
  char buf[64];
  switch (value.Type()) {
    case core::VarType::Unassigned:
    case core::VarType::Null:
      return;
    case core::VarType::Boolean:
      out += value.AsBoolean() ? '1' : '0';
      return;
    case core::VarType::Int32:
    case core::VarType::Int64: {
      auto r = std::to_chars(buf, buf + sizeof buf, value.AsInt64());
      out.append(buf, r.ptr);
      return;
    }
    case core::VarType::Double: {
      // Without a precision to_chars writes the shortest text that reads back as the same double,
      // so 0.1 prints as "0.1". That fits easily in buf.
      auto r = std::to_chars(buf, buf + sizeof buf, value.AsFloat());
      out.append(buf, r.ptr);
      return;
    }
    case core::VarType::Date:
      AppendDate(out, value.AsDateTime());
      return;
    case core::VarType::Bytes:
      AppendHex(out, value.AsBytes());
      return;
    case core::VarType::String:
      AppendEscaped(out, value.AsString());
      return;
  }
}

std::string FieldText(const core::Variant& value) {
  std::string out;
  AppendFieldText(out, value);
  return out;
}

// Prints a header line, an optional line of type names, then one line per row, and returns the
// number of rows. Without rows the header is still written and the result is 0.
std::int64_t PrintQuery(sql::Statement& stmt, std::ostream& out, bool with_types) {
  constexpr std::size_t kChunk = 64 * 1024;
  std::string buffer;
  buffer.reserve(kChunk + 4096);
  bool stepped = stmt.Step();  // the column list is known once the statement runs
  const auto& cols = stmt.Columns();
  for (size_t i = 0; i < cols.size(); ++i) (buffer += i ? "\t" : "") += cols[i].name;
  buffer += '\n';
  if (with_types) {
    for (size_t i = 0; i < cols.size(); ++i)
      (buffer += i ? "\t" : "") += sql::StorageTypeName(cols[i].type);
    buffer += '\n';
  }
  std::int64_t rows = 0;
  // The first Step was taken above for the column list, so the loop handles that row before
  // stepping again.
  for (; stepped; stepped = stmt.Step()) {
    for (size_t i = 0; i < cols.size(); ++i) {
      if (i) buffer += '\t';
      AppendFieldText(buffer, stmt.Value(static_cast<int>(i)));
    }
    buffer += '\n';
    ++rows;
    // Tested after a complete row, so the buffer may pass 64 KB by the length of one row. Rows
    // already flushed stay in the output if a later Step throws.
    if (buffer.size() >= kChunk) Flush(buffer, out);
  }
  Flush(buffer, out);
  out.flush();
  // Flush checks the write into the stream; this catches an error that shows up when the stream
  // empties its own buffer.
  if (!out) throw std::runtime_error("cannot write the query output");
  return rows;
}

// Returns the offset of the first byte of the first bad sequence, or npos when the text is valid.
// The lead byte gives the number of continuation bytes n, its own payload bits, and the smallest
// code point that needs this length.
std::size_t InvalidUtf8At(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0, min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return i;
    }
    // The sequence would run past the end of the text. The test comes first so that the loop below
    // stays within bounds.
    if (i + n >= text.size()) return i;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, values above the Unicode range and surrogates. C0 80 decodes to 0,
    // below the minimum 0x80 for two bytes; ED A0 80 decodes to 0xD800, a surrogate.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += n + 1;
  }
  return std::string_view::npos;
}

// Splits at the first equals sign, takes a type off the end if there is one, then converts the
// rest: "N=12:integer" gives the name N and the integer 12. Bad input throws
// std::invalid_argument.
CommandParam ParseParam(const std::string& text) {
  if (InvalidUtf8At(text) != std::string_view::npos)
    throw std::invalid_argument("parameter " + text.substr(0, text.find('=')) +
                                ": the value is not valid UTF-8 text");
  const auto eq = text.find('=');
  if (eq == std::string::npos || eq == 0) {
    throw std::invalid_argument("parameter \"" + text + "\" is not NAME=VALUE[:TYPE]");
  }
  CommandParam p;
  p.name = text.substr(0, eq);
  // The name may be written with the colon it has in the statement: ":ID=5" and "ID=5" mean the
  // same parameter.
  if (!p.name.empty() && p.name[0] == ':') p.name.erase(0, 1);
  std::string value = text.substr(eq + 1);
  // The last colon is the one that counts, so a time keeps its own: "D=2024-01-02
  // 10:20:30:datetime" loses just the final word.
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
  // Tested after the type is removed, so "N=null:integer" is a NULL that keeps its type. The word
  // null gives NULL for text as well, even with ":string".
  if (value == "null") {
    p.value = core::Variant::Null();
    return p;
  }
  try {
    switch (p.type) {
      case sql::StorageType::Integer: {
        std::int64_t v = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), v);
        // The whole value has to be used up: "12x" stops early, and a number too large for 64 bits
        // sets ec. Leading spaces and a plus sign are refused too.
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
        // Neither engine stores them alike.
        if (!std::isfinite(v)) throw std::invalid_argument("nan and infinity are not stored");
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
