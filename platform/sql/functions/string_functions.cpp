// Character built-ins, counted in characters (UTF-8), with Oracle's NULL rules.
#include <algorithm>
#include <limits>

#include "platform/sql/functions/function_args.h"
#include "platform/sql/functions/utf8_text.h"

namespace vorna::sql::fn {
namespace {

using std::int64_t;

// Implements the ORA_ character functions as SQLite callbacks, each reading its arguments from
// argv and leaving its result on the context. NULL is ruled out before an argument is
// dereferenced, by AnyNull for a whole list or by IsNull where an argument has its own rule. Text
// is decoded to UTF-32 where positions, widths or sets count characters, then encoded again;
// Substr works from byte offsets instead. The trims share Strip and the pads share Pad.
// RegisterStringFunctions has to run on a connection before its SQL can use these names.
bool AnyNull(int argc, sqlite3_value** argv) {
  for (int i = 0; i < argc; ++i)
    if (IsNull(argv[i])) return true;
  return false;
}

// Cuts without decoding: the offsets table turns 1-based character positions into byte positions.
// SUBSTR('hello', -3, 2) has n = 5, pos = 3 and end = 5, and yields 'll'.
void Substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::string s = *ArgText(argv[0]);
  const std::vector<std::size_t> offsets = utf8::Offsets(s);
  const int64_t n = static_cast<int64_t>(offsets.size()) - 1;
  int64_t pos = *ArgInteger(argv[1]);
  if (pos == 0) pos = 1;
  // A start further back than the first character becomes 0, which the next test turns into NULL.
  if (pos < 0) pos = pos < -n ? 0 : n + pos + 1;
  if (pos < 1 || pos > n) return sqlite3_result_null(ctx);
  int64_t end = n + 1;  // one past the last character, 1-based
  if (argc == 3) {
    const int64_t len = *ArgInteger(argv[2]);
    if (len < 1) return sqlite3_result_null(ctx);
    // Compared this way round, a huge len cannot overflow pos + len; a longer len leaves end at n
    // + 1.
    if (len <= n - pos) end = pos + len;
  }
  const std::size_t from = offsets[static_cast<std::size_t>(pos - 1)];
  const std::size_t to = offsets[static_cast<std::size_t>(end - 1)];
  ResultText(ctx, s.substr(from, to - from));
}

// Slides one character at a time, so overlapping matches count: INSTR('aaa', 'aa', 1, 2) is 2. A
// start of 0 enters neither loop and gives 0.
void Instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::u32string s = utf8::Decode(*ArgText(argv[0]));
  const std::u32string sub = utf8::Decode(*ArgText(argv[1]));
  const int64_t pos = argc > 2 ? *ArgInteger(argv[2]) : 1;
  const int64_t occurrence = argc > 3 ? *ArgInteger(argv[3]) : 1;
  if (occurrence < 1) {
    const std::string text =
        "ORA-01428: argument '" + std::to_string(occurrence) + "' is out of range";
    Raise(text.c_str());
  }
  const int64_t n = static_cast<int64_t>(s.size());
  const int64_t m = static_cast<int64_t>(sub.size());
  int64_t found = 0;
  if (pos > 0) {
    for (int64_t i = pos - 1; i <= n - m; ++i) {
      if (s.compare(static_cast<std::size_t>(i), static_cast<std::size_t>(m), sub) == 0 &&
          ++found == occurrence)
        return sqlite3_result_int64(ctx, i + 1);
    }
  } else if (pos < 0) {
    // A negative start counts from the end and searches leftwards. For INSTR('banana', 'a', -1, 2)
    // i starts at 5, matches there and again at 3, and the answer is 4.
    for (int64_t i = std::min(n + pos, n - m); i >= 0; --i) {
      if (s.compare(static_cast<std::size_t>(i), static_cast<std::size_t>(m), sub) == 0 &&
          ++found == occurrence)
        return sqlite3_result_int64(ctx, i + 1);
    }
  }
  sqlite3_result_int64(ctx, 0);
}

void Length(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  sqlite3_result_int64(ctx, static_cast<int64_t>(utf8::Length(*ArgText(argv[0]))));
}

void Upper(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, utf8::Upper(*ArgText(argv[0])));
}

void Lower(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  ResultText(ctx, utf8::Lower(*ArgText(argv[0])));
}

// Any character that is not alphanumeric opens a new word, and the rest of a word is lowered:
// 'ab-CD' becomes 'Ab-Cd'.
void Initcap(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  std::u32string s = utf8::Decode(*ArgText(argv[0]));
  bool word_start = true;
  for (char32_t& c : s) {
    const bool alnum = utf8::IsAlnum(c);
    c = word_start ? utf8::ToUpper(c) : utf8::ToLower(c);
    word_start = !alnum;
  }
  ResultText(ctx, utf8::Encode(s));
}

// Strips characters of `set` from the left and/or right of s.
std::u32string Strip(const std::u32string& s, const std::u32string& set, bool left, bool right) {
  // The half-open range [from, to) is what remains. Neither loop crosses the other's bound, so
  // text made up wholly of set characters ends empty.
  std::size_t from = 0, to = s.size();
  if (left)
    while (from < to && set.find(s[from]) != std::u32string::npos) ++from;
  if (right)
    while (to > from && set.find(s[to - 1]) != std::u32string::npos) --to;
  return s.substr(from, to - from);
}

// The second argument is a set of characters and not a sequence: LTRIM('xyxa', 'xy') leaves 'a'.
void TrimSides(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left, bool right) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::u32string set = argc > 1 ? utf8::Decode(*ArgText(argv[1])) : U" ";
  ResultText(ctx, utf8::Encode(Strip(utf8::Decode(*ArgText(argv[0])), set, left, right)));
}

void Ltrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  TrimSides(ctx, argc, argv, true, false);
}
void Rtrim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  TrimSides(ctx, argc, argv, false, true);
}

// ORA_TRIM(s [, char [, 'BOTH' | 'LEADING' | 'TRAILING']]).
void Trim(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  std::u32string set = U" ";
  if (argc > 1) {
    set = utf8::Decode(*ArgText(argv[1]));
    if (set.size() != 1) Raise("ORA-30001: trim set should have only one character");
  }
  bool left = true, right = true;
  if (argc > 2) {
    const std::string mode = utf8::Upper(*ArgText(argv[2]));
    if (mode == "LEADING") {
      right = false;
    } else if (mode == "TRAILING") {
      left = false;
    } else if (mode != "BOTH") {
      Raise("ORA-00907: missing right parenthesis");
    }
  }
  ResultText(ctx, utf8::Encode(Strip(utf8::Decode(*ArgText(argv[0])), set, left, right)));
}

// The width counts characters, and the fill repeats the pad text and may stop partway through it:
// LPAD('7', 5, 'abc') takes 'abca' and gives 'abca7'.
void Pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::u32string s = utf8::Decode(*ArgText(argv[0]));
  const int64_t width = *ArgInteger(argv[1]);
  if (width < 1) return sqlite3_result_null(ctx);
  if (width > 32767) Raise("ORA-01489: result of string concatenation is too long");
  const std::u32string pad = argc > 2 ? utf8::Decode(*ArgText(argv[2])) : U" ";
  const auto w = static_cast<std::size_t>(width);
  // Text already wide enough loses its right end, for LPAD too. Returning here also keeps the
  // unsigned w - s.size() below from wrapping.
  if (s.size() >= w) return ResultText(ctx, utf8::Encode(s.substr(0, w)));
  std::u32string fill;
  for (std::size_t i = 0; fill.size() < w - s.size(); ++i) fill += pad[i % pad.size()];
  ResultText(ctx, utf8::Encode(left ? fill + s : s + fill));
}

void Lpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Pad(ctx, argc, argv, true); }
void Rpad(sqlite3_context* ctx, int argc, sqlite3_value** argv) { Pad(ctx, argc, argv, false); }

// AnyNull does not fit here: a NULL search returns the text unchanged, and a NULL replacement
// deletes the matches.
void Replace(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  std::string s = *ArgText(argv[0]);
  if (IsNull(argv[1])) return ResultText(ctx, s);
  const std::string search = *ArgText(argv[1]);
  const std::string with = argc > 2 && !IsNull(argv[2]) ? *ArgText(argv[2]) : std::string();
  std::string out;
  std::size_t from = 0;
  // The search resumes after the match in the source, so inserted text is not searched again:
  // REPLACE('aaa', 'aa', 'b') is 'ba'.
  for (std::size_t at; (at = s.find(search, from)) != std::string::npos; from = at + search.size())
    out.append(s, from, at - from).append(with);
  out.append(s, from, std::string::npos);
  ResultText(ctx, out);
}

// Maps by position in the two lists, and a character of from with no partner in to is dropped:
// TRANSLATE('abcd', 'abc', 'x') gives 'xd'.
void Translate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (AnyNull(argc, argv)) return sqlite3_result_null(ctx);
  const std::u32string s = utf8::Decode(*ArgText(argv[0]));
  const std::u32string from = utf8::Decode(*ArgText(argv[1]));
  const std::u32string to = utf8::Decode(*ArgText(argv[2]));
  std::u32string out;
  for (char32_t c : s) {
    const std::size_t at = from.find(c);
    if (at == std::u32string::npos) {
      out += c;
    } else if (at < to.size()) {
      out += to[at];
    }
  }
  ResultText(ctx, utf8::Encode(out));
}

// CHR(n): n below 128 is that character; a value whose bytes form one UTF-8 character
// gives it (CHR(50089) = 'é'); anything else is taken as a code point (CHR(231) = 'ç').
void Chr(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const int64_t n = *ArgInteger(argv[0]);
  if (n < 0 || n > 0xFFFFFFFFLL) Raise("ORA-01428: argument is out of range");
  std::string bytes;
  // Splits n with the high byte first: 50089 is 0xC3A9 and gives the bytes C3 A9. Zero adds no
  // byte, hence the next line.
  for (int64_t v = n; v > 0; v >>= 8) bytes.insert(bytes.begin(), static_cast<char>(v & 0xFF));
  if (n == 0) bytes.assign(1, '\0');
  std::string out;
  if (n >= 128) {
    std::size_t pos = 0;
    const char32_t c = utf8::Next(bytes, pos);
    std::string again;
    utf8::Append(again, c);
    // Both tests matter: Next takes an invalid byte as itself, so for 231 it consumes all of E7,
    // yet re-encoding gives C3 A7. The mismatch sends 231 to the code point branch.
    if (pos == bytes.size() && again == bytes) {
      out = bytes;
    } else if (n <= 0x10FFFF) {
      utf8::Append(out, static_cast<char32_t>(n));
    } else {
      Raise("ORA-01428: argument is out of range");
    }
  } else {
    out = bytes;
  }
  // The explicit length keeps the NUL of CHR(0), and SQLITE_TRANSIENT makes SQLite copy out before
  // it goes out of scope.
  sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// ASCII(s): the code point of the first character.
void Ascii(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (IsNull(argv[0])) return sqlite3_result_null(ctx);
  const std::string s = *ArgText(argv[0]);
  std::size_t pos = 0;
  // 'é' gives 233 and not its byte value 50089; CHR(233) leads back to 'é'.
  sqlite3_result_int64(ctx, static_cast<int64_t>(utf8::Next(s, pos)));
}

}  // namespace

int RegisterStringFunctions(sqlite3* db, Context* context) {
  // The numbers are the least and greatest argument counts. The bodies rely on them: Substr reads
  // argv[1] without looking at argc.
  const FunctionDef defs[] = {
      {"ORA_SUBSTR", 2, 3, Guarded<Substr>},       {"ORA_INSTR", 2, 4, Guarded<Instr>},
      {"ORA_LENGTH", 1, 1, Guarded<Length>},       {"ORA_UPPER", 1, 1, Guarded<Upper>},
      {"ORA_LOWER", 1, 1, Guarded<Lower>},         {"ORA_INITCAP", 1, 1, Guarded<Initcap>},
      {"ORA_TRIM", 1, 3, Guarded<Trim>},           {"ORA_LTRIM", 1, 2, Guarded<Ltrim>},
      {"ORA_RTRIM", 1, 2, Guarded<Rtrim>},         {"ORA_LPAD", 2, 3, Guarded<Lpad>},
      {"ORA_RPAD", 2, 3, Guarded<Rpad>},           {"ORA_REPLACE", 2, 3, Guarded<Replace>},
      {"ORA_TRANSLATE", 3, 3, Guarded<Translate>}, {"ORA_CHR", 1, 1, Guarded<Chr>},
      {"ORA_ASCII", 1, 1, Guarded<Ascii>},
  };
  for (const FunctionDef& def : defs) {
    if (int rc = Register(db, def, context); rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace vorna::sql::fn
