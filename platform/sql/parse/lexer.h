// Lexer of the Oracle dialect: turns statement text into tokens. Comments ("--" to the end of
// the line, "/* ... */") and blanks are skipped; every token keeps its byte offsets so the
// parser can recover the source text of an expression (Oracle's default column names).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorna::sql {

enum class TokenKind {
  End,
  Identifier,        // unquoted: text upper-cased
  QuotedIdentifier,  // "Name": text as written, inner "" undoubled
  String,            // 'text': inner '' undoubled
  Number,            // 12, 3.5, .5, 1e3
  Bind,              // :name or :1 (text without the colon, upper-cased)
  OuterJoin,         // (+)
  Operator,          // punctuation and operators: ( ) , . ; + - * / || = <> != ^= < <= > >= @
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  std::size_t begin = 0;  // byte offsets in the statement text
  std::size_t end = 0;
};

// Splits `sql` into tokens, ending with one End token. Throws OracleError (ORA-01756 for an
// unterminated string, ORA-00911 for an invalid character, ORA-01740 for an unterminated
// quoted identifier) on malformed input. Never reads past the text.
std::vector<Token> Tokenize(std::string_view sql);

// True when the text begins with the keywords SET ROLE (comments and blanks skipped); such
// statements carry a password and are never cached or shown.
bool IsSetRoleText(std::string_view sql);

}  // namespace vorna::sql
