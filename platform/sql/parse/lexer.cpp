// Lexer of the Oracle dialect (see lexer.h).
#include "platform/sql/parse/lexer.h"

#include <cctype>

#include "platform/core/text.h"
#include "platform/sql/connection.h"

namespace vorna::sql {
namespace {

// Cuts Oracle text into tokens and recognises SET ROLE statements by the same rules for blanks and
// words. Tokenize alternates between SkipTrivia, which moves past blanks and comments, and one
// branch chosen by the next character, which advances i past what it took. A token carries its
// text and its source offsets [begin, end), and an End token closes the list. Malformed input
// leaves as an OracleError, with no partial list. Bytes from 0x80 up count as identifier
// characters, so accented UTF-8 names stay whole.
bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c >= 0x80; }
// Wider than IsIdentStart: digits, '_', '$' and '#' may continue a name but not open one. Bind
// names and the word boundary in IsSetRoleText use this test too.
bool IsIdentPart(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80;
}

// Skips blanks and comments from i; returns the next significant position.
std::size_t SkipTrivia(std::string_view s, std::size_t i) {
  const std::size_t n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      std::size_t close = s.find("*/", i + 2);
      if (close == std::string_view::npos)
        throw OracleError::Make(1742, "comment not terminated properly");
      i = close + 2;
    } else {
      break;
    }
  }
  return i;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view s) {
  std::vector<Token> out;
  const std::size_t n = s.size();
  std::size_t i = 0;
  for (;;) {
    i = SkipTrivia(s, i);
    Token t;
    t.begin = i;
    if (i >= n) {
      t.kind = TokenKind::End;
      t.end = n;
      out.push_back(std::move(t));
      return out;
    }
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (IsIdentStart(c)) {
      std::size_t j = i + 1;
      while (j < n && IsIdentPart(static_cast<unsigned char>(s[j]))) ++j;
      t.kind = TokenKind::Identifier;
      // Only ASCII letters are folded, so an accented letter in an unquoted name keeps the case it
      // was typed in.
      t.text = core::AsciiUpperCase(s.substr(i, j - i));
      i = j;
    } else if (c == '"') {
      std::size_t j = i + 1;
      std::string text;
      // Oracle names never hold a double quote (nor NUL): the first '"' closes the name.
      for (;;) {
        if (j >= n) throw OracleError::Make(1740, "missing double quote in identifier");
        if (s[j] == '"') {
          ++j;
          break;
        }
        if (s[j] == '\0') throw OracleError::Make(911, "invalid character");
        text += s[j++];
      }
      if (text.empty()) throw OracleError::Make(1741, "illegal zero-length identifier");
      t.kind = TokenKind::QuotedIdentifier;
      t.text = std::move(text);
      i = j;
    } else if (c == '\'') {
      std::size_t j = i + 1;
      std::string text;
      for (;;) {
        if (j >= n) throw OracleError::Make(1756, "quoted string not properly terminated");
        if (s[j] == '\'') {
          // A doubled quote stands for one quote inside the string: 'it''s' gives the text it's.
          if (j + 1 < n && s[j + 1] == '\'') {
            text += '\'';
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        text += s[j++];
      }
      t.kind = TokenKind::String;
      t.text = std::move(text);
      i = j;
    } else if (std::isdigit(c) ||
               (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      std::size_t j = i;
      while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      // The dot joins the number only when no second dot follows: "1..n" gives the number 1, two
      // "." operators and the name N.
      if (j < n && s[j] == '.' && !(j + 1 < n && s[j + 1] == '.')) {
        ++j;
        while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
      }
      // k looks ahead, and j moves only once a digit is found after the optional sign. So "1e3" is
      // one number, while "1else" gives 1 and the name ELSE.
      if (j < n && (s[j] == 'e' || s[j] == 'E')) {
        std::size_t k = j + 1;
        if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
          while (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
          j = k;
        }
      }
      t.kind = TokenKind::Number;
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == ':') {
      std::size_t j = i + 1;
      // Testing with IsIdentPart lets a bind name begin with a digit, as in :1.
      if (j < n && (IsIdentPart(static_cast<unsigned char>(s[j])))) {
        std::size_t k = j;
        while (k < n && IsIdentPart(static_cast<unsigned char>(s[k]))) ++k;
        t.kind = TokenKind::Bind;
        t.text = core::AsciiUpperCase(s.substr(j, k - j));
        i = k;
      } else if (j < n && s[j] == '"') {
        std::size_t close = s.find('"', j + 1);
        if (close == std::string_view::npos || close == j + 1)
          throw OracleError::Make(1745, "invalid host/bind variable name");
        t.kind = TokenKind::Bind;
        // A quoted bind name keeps its case, unlike the plain form above.
        t.text = std::string(s.substr(j + 1, close - j - 1));
        i = close + 1;
      } else {
        throw OracleError::Make(1745, "invalid host/bind variable name");
      }
    } else if (c == '(') {
      // "(+)" with optional blanks inside is the outer-join marker.
      std::size_t j = SkipTrivia(s, i + 1);
      // The look-ahead runs on j and k and leaves i alone, so "(+5)" falls through to a plain "(".
      if (j < n && s[j] == '+') {
        std::size_t k = SkipTrivia(s, j + 1);
        if (k < n && s[k] == ')') {
          t.kind = TokenKind::OuterJoin;
          t.text = "(+)";
          i = k + 1;
          // The continue below skips the shared end of the loop, so the end offset and the push
          // are done here.
          t.end = i;
          out.push_back(std::move(t));
          continue;
        }
      }
      t.kind = TokenKind::Operator;
      t.text = "(";
      ++i;
    } else {
      t.kind = TokenKind::Operator;
      // Two-character operators are tried first, or "<=" would come out as "<" and "=". substr
      // shortens itself at the end of the text.
      auto two = s.substr(i, 2);
      if (two == "||" || two == "<>" || two == "!=" || two == "^=" || two == "<=" || two == ">=" ||
          two == "=>") {
        t.text = std::string(two);
        i += 2;
      } else if (std::string_view("),.;+-*/=<>@%").find(static_cast<char>(c)) !=
                 std::string_view::npos) {
        t.text = std::string(1, static_cast<char>(c));
        ++i;
      } else {
        throw OracleError::Make(911, "invalid character");
      }
    }
    t.end = i;
    out.push_back(std::move(t));
  }
}

bool IsSetRoleText(std::string_view s) {
  std::size_t i = SkipTrivia(s, 0);
  // Matches one word at i in any case and moves i past it and the trivia after it; on failure i
  // stays put. w must be upper case, since only the text is folded.
  auto word = [&](std::string_view w) {
    if (s.size() - i < w.size()) return false;
    for (std::size_t k = 0; k < w.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(s[i + k])) != w[k]) return false;
    std::size_t e = i + w.size();
    // The word has to end here, so "SET ROLES" is refused.
    if (e < s.size() && IsIdentPart(static_cast<unsigned char>(s[e]))) return false;
    // This can throw ORA-01742 when a comment after the word is not closed.
    i = SkipTrivia(s, e);
    return true;
  };
  return word("SET") && word("ROLE");
}

}  // namespace vorna::sql
