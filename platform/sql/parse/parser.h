// Parser of the Oracle dialect: statement text to syntax tree (ast.h).
#pragma once

#include <string_view>

#include "platform/sql/parse/ast.h"

namespace vorna::sql {

// Parses one statement (a trailing ";" is allowed; an anonymous block ends with "END;").
// Throws OracleError with Oracle's code for the first syntax error found: ORA-00900 for an
// unknown statement, ORA-00933 for text after a complete statement, ORA-00936 for a missing
// expression, ORA-00907/00905/00923/00903 for the usual missing pieces. Nesting deeper than
// a few hundred levels fails with ORA-03001 rather than exhausting the stack.
ast::StatementPtr Parse(std::string_view sql);

}  // namespace vorna::sql
