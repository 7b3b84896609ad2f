// SQLite error texts to Oracle errors (see sqlite_errors.h).
#include "platform/sql/run/sqlite/sqlite_errors.h"

#include <cstdlib>

#include "platform/sql/translate/catalog.h"

namespace vorna::sql {
namespace {

// Turns the text of an SQLite failure into an Oracle error number and message by matching SQLite's
// fixed wording. MapSqliteError tries its patterns in order and returns at the first that fits, so
// their order matters. The helpers take apart the dotted names that SQLite puts after its
// constraint messages, and the catalog supplies constraint names that those messages lack. The
// statement's translation, which may be null, decides between variants such as insert and update.
bool StartsWith(const std::string& s, const std::string& p) {
  return s.compare(0, p.size(), p) == 0;
}

// "A.B.C" (SQLite's qualified column) to "A"."B"."C" in Oracle's quoting, where the table
// part may itself hold a schema dot: table "S.T", column C -> "S"."T"."C".
std::string OracleQuoted(const std::string& dotted) {
  std::string r;
  for (std::size_t from = 0;;) {
    // When no dot is left, dot is npos and the length runs past the text; substr then stops at the
    // end, which gives the last part.
    const std::size_t dot = dotted.find('.', from);
    r += "\"" + OracleNameOf(dotted.substr(from, dot - from)) + "\"";
    if (dot == std::string::npos) return r;
    r += '.';
    from = dot + 1;
  }
}

std::vector<std::string> SplitColumns(const std::string& list) {
  // "T.A, T.B" -> {"A", "B"} (column after the last dot of each item)
  std::vector<std::string> out;
  std::size_t p = 0;
  while (p < list.size()) {
    std::size_t q = list.find(", ", p);
    if (q == std::string::npos) q = list.size();
    std::string item = list.substr(p, q - p);
    auto dot = item.rfind('.');
    out.push_back(dot == std::string::npos ? item : item.substr(dot + 1));
    // After the last item q equals the list's size, so p lands beyond it and the loop ends.
    p = q + 2;
  }
  return out;
}

// Takes the table from the first item only, as the items of one constraint share it. The cut is at
// the last dot, so a schema dot stays in the name: "S.T.A, S.T.B" gives "S.T". An item without a
// dot gives an empty name.
std::string TableOfList(const std::string& list) {
  std::string first = list.substr(0, list.find(", "));
  auto dot = first.rfind('.');
  return dot == std::string::npos ? std::string() : first.substr(0, dot);
}

}  // namespace

// The patterns are case sensitive and tied to SQLite's wording; a text that none of them fits ends
// as error 604 at the bottom.
OracleError MapSqliteError(const std::string& msg, const Translation* t, Catalog& catalog) {
  // Errors raised by the Oracle built-ins and routines already speak Oracle.
  auto ora = msg.find("ORA-");
  // "ORA-" and five digits fill nine characters, so the colon must stand at offset 9: in
  // "ORA-01400: text" it does, and atoi reads 01400 as 1400. Anything before "ORA-" is dropped
  // from the message.
  if (ora != std::string::npos && ora + 9 <= msg.size() && msg[ora + 9] == ':') {
    int code = std::atoi(msg.c_str() + ora + 4);
    return OracleError(code, msg.substr(ora));
  }
  if (StartsWith(msg, "no such table") || StartsWith(msg, "no such view"))
    return OracleError::Make(942, "table or view does not exist");
  if (StartsWith(msg, "no such index"))
    return OracleError::Make(1418, "specified index does not exist");
  // The number given to substr here and below is the length of the matched prefix, so both must
  // change together.
  if (StartsWith(msg, "no such column: "))
    return OracleError::Make(904, OracleQuoted(msg.substr(16)) + ": invalid identifier");
  if (auto p = msg.find(" has no column named "); p != std::string::npos)
    return OracleError::Make(904, "\"" + msg.substr(p + 21) + "\": invalid identifier");
  if (StartsWith(msg, "no such function: ")) {
    std::string f = msg.substr(18);
    // The error names the function without its ORA_ prefix: "ORA_FOO" is reported as "FOO".
    if (StartsWith(f, "ORA_")) f = f.substr(4);
    return OracleError::Make(904, "\"" + f + "\": invalid identifier");
  }
  if (StartsWith(msg, "ambiguous column name"))
    return OracleError::Make(918, "column ambiguously defined");
  if (StartsWith(msg, "wrong number of arguments"))
    return OracleError::Make(909, "invalid number of arguments");
  if (StartsWith(msg, "misuse of aggregate"))
    return OracleError::Make(934, "group function is not allowed here");
  // This looks for GROUP BY anywhere in the text, so it stands after the test for misused
  // aggregates, which has its own code.
  if (msg.find("GROUP BY") != std::string::npos ||
      StartsWith(msg, "aggregate functions are not allowed"))
    return OracleError::Make(979, "not a GROUP BY expression");
  if (msg.find("do not have the same number of result columns") != std::string::npos)
    return OracleError::Make(1789, "query block has incorrect number of result columns");
  if (StartsWith(msg, "attempt to write a readonly database"))
    return OracleError::Make(16000, "database open for read-only access");
  if (StartsWith(msg, "database is locked") || StartsWith(msg, "database table is locked"))
    return OracleError::Make(54,
                             "resource busy and acquire with NOWAIT specified or timeout expired");
  if (StartsWith(msg, "UNIQUE constraint failed: ")) {
    std::string list = msg.substr(26);
    std::string table = TableOfList(list);
    std::vector<std::string> cols = SplitColumns(list);
    std::string name;
    // SQLite lists the columns, not the constraint, so the name is found by comparing column
    // lists. They must agree in order too: "S.T.A, S.T.B" matches a unique or primary key of S.T
    // on exactly A, B.
    for (const auto& c : catalog.Constraints(table))
      if ((c.kind == 'U' || c.kind == 'P') && c.columns == cols) name = c.name;
    // Without a match the first column stands in for the name, as in "S.T.A".
    if (name.empty()) name = table + "." + (cols.empty() ? std::string() : cols[0]);
    return OracleError::Make(1, "unique constraint (" + name + ") violated");
  }
  if (StartsWith(msg, "NOT NULL constraint failed: ")) {
    std::string col = msg.substr(28);
    // Only a known UPDATE gives 1407; any other statement, or none, is reported as an insert.
    if (t && t->kind == ast::StmtKind::Update)
      return OracleError::Make(1407, "cannot update (" + OracleQuoted(col) + ") to NULL");
    return OracleError::Make(1400, "cannot insert NULL into (" + OracleQuoted(col) + ")");
  }
  if (StartsWith(msg, "CHECK constraint failed: ")) {
    std::string name = msg.substr(25);
    std::string table = t ? t->target_table : std::string();
    auto dot = table.find('.');
    // The schema keeps its dot so that it can be put straight before the name: target "S.T" and
    // check "C1" give "S.C1". A target without a dot adds nothing.
    std::string schema = dot == std::string::npos ? std::string() : table.substr(0, dot + 1);
    return OracleError::Make(2290, "check constraint (" + schema + name + ") violated");
  }
  if (StartsWith(msg, "FOREIGN KEY constraint failed")) {
    // SQLite's foreign key text names no constraint, so the statement kind decides. A DELETE is
    // taken as removing a parent row and looks among the constraints that refer to its table;
    // other statements look among the table's own foreign keys. In both cases the first one listed
    // is named.
    const bool del = t && t->kind == ast::StmtKind::Delete;
    std::string name;
    if (t && !del) {
      for (const auto& c : catalog.Constraints(t->target_table))
        if (c.kind == 'R' && name.empty()) name = c.name;
    } else if (t) {
      for (const auto& c : catalog.ReferencingConstraints(t->target_table))
        if (name.empty()) name = c.name;
    }
    // With no constraint found, the target table is named instead.
    if (name.empty()) name = t ? t->target_table : std::string();
    if (del)
      return OracleError::Make(2292,
                               "integrity constraint (" + name + ") violated - child record found");
    return OracleError::Make(2291,
                             "integrity constraint (" + name + ") violated - parent key not found");
  }
  if (msg.find("syntax error") != std::string::npos || StartsWith(msg, "incomplete input"))
    return OracleError::Make(900, "invalid SQL statement");
  if (StartsWith(msg, "integer overflow")) return OracleError::Make(1426, "numeric overflow");
  if (StartsWith(msg, "too many levels of trigger recursion"))
    return OracleError::Make(36, "maximum number of recursive SQL levels (50) exceeded");
  if (StartsWith(msg, "interrupted"))
    return OracleError::Make(1013, "user requested cancel of current operation");
  // The original text is kept here, so an unmapped failure can still be told apart from others.
  return OracleError::Make(604, "error occurred at recursive SQL level 1: " + msg);
}

}  // namespace vorna::sql
