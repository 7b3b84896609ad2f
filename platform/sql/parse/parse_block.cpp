// Anonymous PL/SQL blocks: BEGIN, the statements of the body (each ended by ";"), END with an
// optional label. The statements inside are read by the dispatch in parser.cpp.
#include "platform/sql/parse/parser_impl.h"

namespace vorna::sql {

using namespace ast;

void Parser::ParseBlock(Statement& st) {
  BlockStmt& b = Begin<BlockStmt>(st, StmtKind::Block);
  Next();  // BEGIN
  while (!IsKw("END")) {
    if (Peek().kind == TokenKind::End)
      Fail(6550, "line 1, column 1: PLS-00103: Encountered the symbol \"end-of-file\"");
    if (AcceptOp(";")) continue;
    b.body.push_back(ParseOne(/*in_block=*/true));
    if (!AcceptOp(";")) Fail(6550, "line 1, column 1: PLS-00103: Encountered an unexpected symbol");
  }
  Next();                           // END
  if (IsNameToken(Peek())) Next();  // END label
}

}  // namespace vorna::sql
