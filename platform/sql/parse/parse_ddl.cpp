// Definitions: CREATE [GLOBAL TEMPORARY] TABLE with its column and table constraints,
// CREATE [UNIQUE] INDEX, CREATE [OR REPLACE] VIEW and DROP. Storage and constraint-state
// clauses are read and carry no meaning.
#include <string>

#include "platform/sql/parse/parser_impl.h"

namespace vorna::sql {

using namespace ast;

// Reads definition statements by recursive descent: the methods consume tokens from the parser's
// shared position, fill the node that Begin creates in st, and fail with an Oracle error number
// when a required word is missing. ParseCreate reads the words before the object kind and then
// hands over to the method for a table, index or view, which therefore starts at the object name.
// Column and table constraints end up in one list, and ParseReferences serves both forms of
// foreign key. The two Skip methods consume clauses without storing anything.
void Parser::ParseCreate(Statement& st) {
  Next();  // CREATE
  bool or_replace = false;
  bool unique = false;
  if (AcceptKw("OR")) {
    ExpectKw("REPLACE");
    or_replace = true;
  }
  if (AcceptKw("UNIQUE")) unique = true;
  AcceptKw("FORCE");
  if (!or_replace && !unique && AcceptKw("GLOBAL")) {
    ExpectKw("TEMPORARY");
    ExpectKw("TABLE");
    ParseCreateTable(st);
    // Oracle's default is ON COMMIT DELETE ROWS.
    auto& ct = st.As<CreateTableStmt>();
    // ct refers to the node ParseCreateTable has just created in st, so this must come after that
    // call. Without an ON COMMIT clause DeleteRows stands; only PRESERVE replaces it.
    ct.temporary = Temporary::DeleteRows;
    if (AcceptKw("ON")) {
      ExpectKw("COMMIT");
      if (AcceptKw("PRESERVE"))
        ct.temporary = Temporary::PreserveRows;
      else
        ExpectKw("DELETE");
      ExpectKw("ROWS");
    }
  } else if (AcceptKw("TABLE")) {
    ParseCreateTable(st);
  } else if (AcceptKw("INDEX")) {
    ParseCreateIndex(st, unique);
  } else if (AcceptKw("VIEW")) {
    ParseCreateView(st, or_replace);
  } else {
    Fail(901, "invalid CREATE command");
  }
}

void Parser::ParseCreateIndex(Statement& st, bool unique) {
  CreateIndexStmt& ix = Begin<CreateIndexStmt>(st, StmtKind::CreateIndex);
  ix.unique = unique;
  ix.index = ParseDottedName();
  ExpectKw("ON");
  ix.table = ParseDottedName();
  ExpectOpen();
  do {
    IndexColumn col;
    col.name = ParseColumnName();
    if (AcceptKw("DESC"))
      col.desc = true;
    else
      AcceptKw("ASC");
    ix.columns.push_back(std::move(col));
  } while (AcceptOp(","));
  ExpectClose();
  SkipStorageClauses();
}

void Parser::ParseCreateView(Statement& st, bool or_replace) {
  CreateViewStmt& v = Begin<CreateViewStmt>(st, StmtKind::CreateView);
  v.or_replace = or_replace;
  v.view = ParseDottedName();
  if (AcceptOp("(")) {
    v.columns.push_back(ParseSimpleName());
    while (AcceptOp(",")) v.columns.push_back(ParseSimpleName());
    ExpectClose();
  }
  ExpectKw("AS");
  v.select = ParseQuery();
  // WITH READ ONLY is checked for its wording but leaves no mark in the statement.
  if (AcceptKw("WITH")) {
    ExpectKw("READ");
    ExpectKw("ONLY");
  }
}

void Parser::SkipStorageClauses() {
  // TABLESPACE x, PCTFREE n, LOGGING... carry no meaning here.
  while (IsKw("TABLESPACE") || IsKw("PCTFREE") || IsKw("LOGGING") || IsKw("NOLOGGING") ||
         IsKw("COMPUTE")) {
    // The keyword is kept because its argument is decided after the token is consumed: TABLESPACE
    // and PCTFREE take exactly one more token, LOGGING and NOLOGGING none.
    std::string w = Next().text;
    if (w == "TABLESPACE" || w == "PCTFREE") Next();
    if (w == "COMPUTE") AcceptKw("STATISTICS");
  }
}

void Parser::ParseReferences(Constraint& c) {
  c.ref_table = ParseDottedName();
  // Without a column list ref_columns stays empty; the key of the referenced table is not looked
  // up here.
  if (IsOp("(")) c.ref_columns = ParseColumnList();
  if (AcceptKw("ON")) {
    ExpectKw("DELETE");
    if (AcceptKw("CASCADE")) {
      c.on_delete = OnDelete::Cascade;
    } else {
      ExpectKw("SET");
      ExpectKw("NULL");
      c.on_delete = OnDelete::SetNull;
    }
  }
}

void Parser::SkipConstraintState() {
  while (IsKw("ENABLE") || IsKw("DISABLE") || IsKw("VALIDATE") || IsKw("NOVALIDATE") ||
         IsKw("DEFERRABLE") || IsKw("INITIALLY") || IsKw("IMMEDIATE") || IsKw("DEFERRED") ||
         IsKw("RELY") || (IsKw("USING") && IsKw("INDEX", 1))) {
    // USING was matched together with INDEX, so both tokens are dropped before the index's storage
    // clauses.
    if (IsKw("USING")) {
      Next();
      Next();
      SkipStorageClauses();
    } else {
      Next();
    }
  }
}

void Parser::ParseCreateTable(Statement& st) {
  CreateTableStmt& ct = Begin<CreateTableStmt>(st, StmtKind::CreateTable);
  ct.table = ParseDottedName();
  if (IsKw("AS")) Fail(3001, "unimplemented feature");
  ExpectOpen();
  do {
    // One of these words at the start of an item means a table constraint; anything else is read
    // as a column. They are only tested here, because CONSTRAINT brings a name that must be read
    // before the kind.
    if (IsKw("CONSTRAINT") || IsKw("PRIMARY") || IsKw("UNIQUE") || IsKw("FOREIGN") ||
        IsKw("CHECK")) {
      Constraint c;
      if (AcceptKw("CONSTRAINT")) c.name = ParseSimpleName();
      if (AcceptKw("PRIMARY")) {
        ExpectKw("KEY");
        c.kind = ConstraintKind::PrimaryKey;
        c.columns = ParseColumnList();
      } else if (AcceptKw("UNIQUE")) {
        c.kind = ConstraintKind::Unique;
        c.columns = ParseColumnList();
      } else if (AcceptKw("FOREIGN")) {
        ExpectKw("KEY");
        c.kind = ConstraintKind::ForeignKey;
        c.columns = ParseColumnList();
        ExpectKw("REFERENCES");
        ParseReferences(c);
      } else if (AcceptKw("CHECK")) {
        c.kind = ConstraintKind::Check;
        ExpectOpen();
        c.check = ParseExpr();
        ExpectClose();
      } else {
        Fail(2253, "constraint specification not allowed here");
      }
      SkipConstraintState();
      ct.constraints.push_back(std::move(c));
      // In a do-while loop, continue goes to the comma test, so the column part below is skipped
      // and the next item is still read.
      continue;
    }
    ColumnDef col;
    col.name = ParseSimpleName();
    col.type_text = ParseTypeText();
    // Column clauses may come in any order; the loop ends at the first token that starts none of
    // them, such as the comma or closing parenthesis. cname is new on each pass, so a name applies
    // to one clause only. A plain NULL is accepted and changes nothing.
    for (;;) {
      std::string cname;
      if (AcceptKw("CONSTRAINT")) cname = ParseSimpleName();
      if (AcceptKw("DEFAULT")) {
        col.default_value = ParseExpr();
      } else if (AcceptKw("NOT")) {
        ExpectKw("NULL");
        col.not_null = true;
      } else if (AcceptKw("NULL")) {
      } else if (AcceptKw("PRIMARY")) {
        ExpectKw("KEY");
        // An inline constraint is stored like a table constraint over this one column: id NUMBER
        // PRIMARY KEY gives a PrimaryKey entry with columns {ID}. The name is copied, as col is
        // still being filled.
        Constraint c{cname, ConstraintKind::PrimaryKey, {col.name}, {},
                     {},    OnDelete::NoAction,         nullptr};
        ct.constraints.push_back(std::move(c));
      } else if (AcceptKw("UNIQUE")) {
        Constraint c{cname, ConstraintKind::Unique, {col.name}, {},
                     {},    OnDelete::NoAction,     nullptr};
        ct.constraints.push_back(std::move(c));
      } else if (AcceptKw("REFERENCES")) {
        Constraint c{cname, ConstraintKind::ForeignKey, {col.name}, {},
                     {},    OnDelete::NoAction,         nullptr};
        ParseReferences(c);
        ct.constraints.push_back(std::move(c));
      } else if (AcceptKw("CHECK")) {
        Constraint c{cname, ConstraintKind::Check, {col.name}, {}, {}, OnDelete::NoAction, nullptr};
        ExpectOpen();
        c.check = ParseExpr();
        ExpectClose();
        ct.constraints.push_back(std::move(c));
      } else if (!cname.empty()) {
        // A constraint name was read, but no clause followed it.
        Fail(2253, "constraint specification not allowed here");
      } else {
        break;
      }
      SkipConstraintState();
    }
    ct.columns.push_back(std::move(col));
  } while (AcceptOp(","));
  ExpectClose();
  SkipStorageClauses();
  // A list made only of constraints gets this far, because they share the loop with the columns.
  if (ct.columns.empty()) Fail(904, "invalid identifier");
}

void Parser::ParseDrop(Statement& st) {
  Next();
  DropStmt& d = Begin<DropStmt>(st, StmtKind::Drop);
  if (AcceptKw("TABLE")) {
    d.what = DropKind::Table;
  } else if (AcceptKw("VIEW")) {
    d.what = DropKind::View;
  } else if (AcceptKw("INDEX")) {
    d.what = DropKind::Index;
  } else {
    Fail(950, "invalid DROP option");
  }
  d.name = ParseDottedName();
  // These options are read only for tables, and neither is recorded in the DropStmt.
  if (d.what == DropKind::Table) {
    if (AcceptKw("CASCADE")) ExpectKw("CONSTRAINTS");
    AcceptKw("PURGE");
  }
}

}  // namespace vorna::sql
