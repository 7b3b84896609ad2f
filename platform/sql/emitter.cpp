// Emitter: resolves names against the catalog, infers field types, and writes SQLite SQL for
// a parsed Oracle statement (see translation.h).
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "platform/sql/catalog.h"
#include "platform/sql/rewrite_outer_join.h"
#include "platform/sql/translation.h"
#include "platform/sql/type_inference.h"

namespace vorna::sql {

// Embedded quotes are doubled, so A"B becomes "A""B". A dotted name passed in whole becomes one
// identifier: "VORNA.EMPRESA" is a single SQLite name with a dot in it, not a schema and a table.
std::string QuoteIdent(std::string_view name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

// Joins the parts as they stand, without changing case. The dotted result is both the key for
// catalog lookups and, once quoted, the table's name in the engine, so the two uses must keep the
// same spelling.
std::string TableNameOf(const std::vector<ast::NamePart>& parts) {
  std::string r;
  for (const auto& p : parts) {
    if (!r.empty()) r += '.';
    r += p.text;
  }
  return r;
}

namespace {

using namespace ast;
using Statement = ast::Statement;

// The casts to unsigned char are required: std::toupper has undefined behaviour for negative char
// values, which accented letters produce where char is signed.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Doubles embedded apostrophes, so D'AVILA is written 'D''AVILA'. Literals from the statement and
// names stored in the metadata tables both go through here.
std::string SqlString(std::string_view s) {
  std::string r = "'";
  for (char c : s) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

// Quotes each part on its own, as Oracle does in ORA-00904: parts E and NOME give "E"."NOME":
// invalid identifier.
std::string InvalidIdentifier(const std::vector<NamePart>& parts) {
  std::string r;
  for (const auto& p : parts) {
    if (!r.empty()) r += '.';
    r += "\"" + p.text + "\"";
  }
  return r + ": invalid identifier";
}

// Oracle's default heading for an expression: the text upper-cased without blanks (quoted
// literals kept as written).
std::string DefaultHeading(std::string_view text) {
  // For example, nvl( a, 'x y' ) gives NVL(A,'x y'). A doubled quote inside a literal closes and
  // at once reopens the quoted state, so such literals also come through unchanged.
  std::string r;
  char quote = 0;
  for (char c : text) {
    if (quote) {
      r += c;
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
      r += c;
    } else if (!std::isspace(static_cast<unsigned char>(c))) {
      r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return r;
}

struct SourceColumn {
  std::string name;
  StorageType type = StorageType::Unknown;
};

// One table, view or subquery that column names can resolve against. ResolveColumn hands out
// pointers into this structure, so it must stay in place while a Resolved is in use.
struct Source {
  std::string alias;  // how columns are qualified in the emitted SQL
  std::string table;  // SQLite table name for tables and views, empty for subqueries
  std::vector<SourceColumn> columns;
  // Tables inside one ANSI join share the index of the whole join. The outer join planner works
  // with these indexes.
  int from_index = -1;  // top-level FROM item
};

// The names visible in one query block. The parent chain leads to the enclosing blocks, which is
// how a correlated subquery finds outer columns; the parents live on the callers' stacks and are
// not owned.
struct Scope {
  std::vector<Source> sources;
  const Scope* parent = nullptr;
};

// An emitted fragment with its inferred type. Unknown means that the type can't be told from the
// text, as for a bind.
struct Typed {
  std::string sql;
  StorageType type = StorageType::Unknown;
  // True for a literal NULL, or a concatenation made up solely of them. An expression that may
  // turn out NULL at run time leaves it false.
  bool is_null = false;
};

struct OutputColumn {
  std::string name;
  StorageType type = StorageType::Unknown;
  // Index of the parameter when the select item is a bare bind, otherwise -1. The type is then
  // Unknown, and this link tells which bound value the column shows.
  int param = -1;
};

// Writes the SQL in one walk over the syntax tree, returning each fragment with its type. The
// members hold state for the statement in progress, so one Emitter serves one Run; a nested block
// gets its own.
class Emitter {
 public:
  Emitter(Catalog& catalog, const RoutineLookup& routines, Translation& out)
      : catalog_(catalog), routines_(routines), out_(out) {}

  // Fills the Translation according to the statement kind. A select gives one SQL string plus its
  // columns, a block one string per inner statement, and DDL a list whose order matters because
  // metadata changes surround the main statement.
  void Run(const Statement& st) {
    out_.kind = st.kind;
    switch (st.kind) {
      case StmtKind::Select: {
        std::vector<OutputColumn> cols;
        out_.sql.push_back(EmitSelect(*st.select, nullptr, cols));
        // columns and column_param are filled in step, so entry i of both describes the same
        // result column.
        for (const auto& c : cols) {
          out_.columns.push_back(Column{c.name, c.type});
          out_.column_param.push_back(c.param);
        }
        break;
      }
      case StmtKind::Insert:
      case StmtKind::Update:
      case StmtKind::Delete:
      case StmtKind::Call:
        out_.sql.push_back(EmitDml(st));
        break;
      case StmtKind::Block:
        for (const auto& s : st.body) {
          if (s->kind == StmtKind::Null) continue;
          if (s->kind == StmtKind::Commit) {
            out_.sql.push_back("COMMIT");
            continue;
          }
          if (s->kind == StmtKind::Rollback) {
            out_.sql.push_back("ROLLBACK");
            continue;
          }
          if (s->kind == StmtKind::Block) {
            Translation inner;
            // The parameter list is copied in and back out so that numbering runs on through the
            // nested block. If the outer block already holds two names, a new name inside becomes
            // ?3, while a known name keeps its number.
            Emitter e(catalog_, routines_, inner);
            e.params_ = params_;
            e.Run(*s);
            params_ = e.params_;
            for (auto& q : inner.sql) out_.sql.push_back(q);
            continue;
          }
          // A bare SELECT inside a block has nowhere to put its rows, so it is refused with the
          // PL/SQL error.
          if (s->kind == StmtKind::Select)
            throw OracleError::Make(
                6550,
                "line 1, column 7: PLS-00428: an INTO clause is expected in this SELECT statement");
          out_.sql.push_back(EmitDml(*s));
        }
        // EmitDml sets the target for each statement, and a block may write to several tables.
        // Clearing it keeps the last one from passing for the target of the whole block.
        out_.target_table.clear();
        break;
      case StmtKind::CreateTable:
        EmitCreateTable(st);
        break;
      case StmtKind::CreateIndex:
        EmitCreateIndex(st);
        break;
      case StmtKind::CreateView:
        EmitCreateView(st);
        break;
      case StmtKind::Drop:
        EmitDrop(st);
        break;
      case StmtKind::SetRole:
        out_.role = st.role;
        break;
      // These produce no SQL when they stand alone; out_.kind is all the caller gets. Inside a
      // block, COMMIT and ROLLBACK do become entries of the list, to keep their place among the
      // other statements.
      case StmtKind::Commit:
      case StmtKind::Rollback:
      case StmtKind::Null:
        break;
    }
    // Copied at the end because names are added to params_ while expressions are being emitted.
    out_.params = params_;
  }

 private:
  // ---- parameters ----
  int ParamIndex(const std::string& name) {
    // Returns the zero-based slot of a name, adding it at first use. Since a known name gets its
    // old slot back, the same expression can be emitted twice, as the GROUP BY checks do, without
    // disturbing the numbering.
    for (std::size_t i = 0; i < params_.size(); ++i)
      if (params_[i] == name) return static_cast<int>(i);
    params_.push_back(name);
    return static_cast<int>(params_.size() - 1);
  }

  // ---- tables ----
  const CatalogTable& RequireTable(const std::vector<NamePart>& name) {
    const CatalogTable* t = catalog_.Find(TableNameOf(name));
    if (!t) throw OracleError::Make(942, "table or view does not exist");
    return *t;
  }

  // Without an alias, a table is known by the last part of its name: VORNA.EMPRESA is referred to
  // as EMPRESA.
  static std::string DefaultAlias(const std::vector<NamePart>& name) { return name.back().text; }

  // ---- name resolution ----
  struct Resolved {
    const Source* source = nullptr;
    const SourceColumn* column = nullptr;
    // How many query blocks outwards the column was found; 0 is the block that contains the
    // reference.
    int depth = 0;
  };

  static const SourceColumn* FindColumn(const Source& s, const std::string& name) {
    for (const auto& c : s.columns)
      if (IEquals(c.name, name)) return &c;
    return nullptr;
  }

  static const Source* FindSource(const Scope& scope, const std::string& qualifier) {
    for (const auto& s : scope.sources)
      if (IEquals(s.alias, qualifier)) return &s;
    return nullptr;
  }
  // Subqueries have an empty table name and are skipped, so that they can't match by table.
  static const Source* FindSourceByTable(const Scope& scope, const std::string& table) {
    for (const auto& s : scope.sources)
      if (!s.table.empty() && IEquals(s.table, table)) return &s;
    return nullptr;
  }

  // Resolves a column reference; returns false when it names no column.
  bool ResolveColumn(const std::vector<NamePart>& parts, const Scope* scope, Resolved& r) {
    // The walk goes from the innermost block outwards and stops at the first one that knows the
    // name, so an inner column hides an outer one of the same name.
    int depth = 0;
    for (const Scope* sc = scope; sc; sc = sc->parent, ++depth) {
      if (parts.size() == 1) {
        const Source* hit = nullptr;
        const SourceColumn* col = nullptr;
        for (const auto& s : sc->sources) {
          if (const SourceColumn* c = FindColumn(s, parts[0].text)) {
            // Ambiguity is judged within one block. Two sources there that both have the column
            // are an error even when an outer block has it as well.
            if (hit) throw OracleError::Make(918, "column ambiguously defined");
            hit = &s;
            col = c;
          }
        }
        if (hit) {
          r = {hit, col, depth};
          return true;
        }
      } else if (parts.size() == 2) {
        if (const Source* s = FindSource(*sc, parts[0].text)) {
          if (const SourceColumn* c = FindColumn(*s, parts[1].text)) {
            r = {s, c, depth};
            return true;
          }
          // Once the alias matches, the search ends here, even if an outer block has the same
          // alias with that column. Looking further would bind the name to the wrong table.
          throw OracleError::Make(904, InvalidIdentifier(parts));
        }
      } else if (parts.size() == 3) {
        // SCHEMA.TABLE.COLUMN is matched against the real table name, so it resolves even when the
        // table was given an alias. The emitted SQL then uses that alias.
        std::string table = parts[0].text + "." + parts[1].text;
        const Source* s = FindSourceByTable(*sc, table);
        if (s) {
          if (const SourceColumn* c = FindColumn(*s, parts[2].text)) {
            r = {s, c, depth};
            return true;
          }
          throw OracleError::Make(904, InvalidIdentifier(parts));
        }
      }
    }
    // Not an error yet: EmitName still tries SYSDATE, routines and select-list aliases, and
    // CheckGrouping treats such a name as no column.
    return false;
  }

  // Builds the form used as a key for routines and built-ins. Quoted parts are raised to upper
  // case too.
  std::string UpperName(const std::vector<NamePart>& parts) {
    std::string r;
    for (const auto& p : parts) {
      if (!r.empty()) r += '.';
      for (char c : p.text) r += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return r;
  }

  // Turns a routine call into a call of the SQL function registered under info.sqlite_name. The
  // argument count is checked here, so a wrong call fails at translation and not while rows are
  // being read.
  Typed EmitRoutineCall(const RoutineInfo& info, const std::string& name,
                        const std::vector<ExprPtr>& args, const Scope* scope) {
    int n = static_cast<int>(args.size());
    // The message shows the last part of the name. For a name without a dot, rfind returns npos,
    // and npos + 1 wraps to 0, so the whole name is used.
    if (n < info.min_args || n > info.max_args)
      throw OracleError::Make(6553, "PLS-306: wrong number or types of arguments in call to '" +
                                        name.substr(name.rfind('.') + 1) + "'");
    std::string sql = info.sqlite_name + "(";
    for (int i = 0; i < n; ++i) {
      if (i) sql += ", ";
      sql += EmitExpr(*args[static_cast<std::size_t>(i)], scope).sql;
    }
    return {sql + ")", info.result, false};
  }

  // Tries the meanings of a name in a fixed order: column, pseudo-column, routine without
  // arguments, then select-list alias. A table column called SYSDATE therefore wins over the
  // function.
  Typed EmitName(const Expr& e, const Scope* scope) {
    // The flag is raised just while EmitCore writes conditions that the outer join planner has
    // sorted. Anywhere else, ignoring the marker would silently turn an outer join into an inner
    // one.
    if (e.outer_join && !allow_outer_join_)
      throw OracleError::Make(30563, "outer join operator (+) is not allowed here");
    Resolved r;
    if (ResolveColumn(e.parts, scope, r)) {
      // A table's own CHECK constraint names its columns unqualified.
      if (r.source->alias.empty()) return {QuoteIdent(r.column->name), r.column->type, false};
      return {QuoteIdent(r.source->alias) + "." + QuoteIdent(r.column->name), r.column->type,
              false};
    }
    std::string upper = UpperName(e.parts);
    // Quoting a name makes it an ordinary identifier, so "SYSDATE" in quotes does not reach the
    // clock function.
    if (e.parts.size() == 1 && !e.parts[0].quoted) {
      // ROWNUM gets here when TakeRownum has not consumed it, for instance in a select list.
      // Failing is better than passing the name to the engine, where ROWID would have a meaning of
      // its own.
      if (upper == "ROWNUM" || upper == "ROWID" || upper == "LEVEL")
        throw OracleError::Make(3001, "unimplemented feature");
      if (upper == "SYSDATE") return {"ORA_SYSDATE()", StorageType::DateTime, false};
    }
    // Oracle lets a function without arguments be called without parentheses. The empty list makes
    // EmitRoutineCall refuse a routine that needs at least one argument.
    if (const RoutineInfo* info = routines_(upper)) {
      static const std::vector<ExprPtr> none;
      return EmitRoutineCall(*info, upper, none, scope);
    }
    // An ORDER BY may name a select-list alias.
    if (e.parts.size() == 1 && order_aliases_) {
      // A term that is just an alias is handled in EmitSelect. This covers an alias within a
      // larger expression, as in ORDER BY NVL(TOTAL, 0).
      for (const auto& c : *order_aliases_)
        if (c.name == e.parts[0].text) return {QuoteIdent(c.name), c.type, false};
    }
    throw OracleError::Make(904, InvalidIdentifier(e.parts));
  }

  // Accepts 1 and 10 but not 0, 1.5 or 1e2. The argument rules of SUBSTR differ between the
  // engines for zero, negative and fractional positions, so the native form is kept for plain
  // positive integers.
  static bool PositiveIntegerLiteral(const Expr& e) {
    return e.kind == ExprKind::Number && e.text.find_first_of(".eE") == std::string::npos &&
           e.text.find_first_not_of('0') != std::string::npos;
  }
  // Types whose text needs no Oracle formatting. Floats and dates do need it, and an Unknown value
  // might be either.
  static bool Textual(const Typed& t) {
    return t.type == StorageType::String || t.type == StorageType::Integer;
  }

  // Built-ins that SQLite's own functions compute exactly as Oracle for these argument types
  // (no conversion involved); the rest go to the ORA_ functions.
  std::optional<Typed> NativeBuiltin(const std::string& name, const Expr& e,
                                     const std::vector<Typed>& a, StorageType type) {
    const std::size_t n = a.size();
    // COALESCE does no conversion, whereas NVL converts its second argument to the type of the
    // first. The two agree when both types are known and equal, or when the replacement is NULL
    // itself.
    if (name == "NVL" && n == 2 && !a[0].is_null &&
        (a[1].is_null || (a[0].type != StorageType::Unknown && a[0].type == a[1].type)))
      return Typed{"COALESCE(" + a[0].sql + ", " + a[1].sql + ")", type, false};
    if (name == "DECODE" && n >= 3) {
      // DECODE treats two NULLs as equal, but CASE x WHEN NULL never matches, so this form needs
      // IS NULL. DECODE(x, NULL, 'a', 'b') becomes CASE WHEN x IS NULL THEN 'a' ELSE 'b' END.
      if (n <= 4 && e.args[1]->kind == ExprKind::Null)
        return Typed{"CASE WHEN " + a[0].sql + " IS NULL THEN " + a[2].sql +
                         (n == 4 ? " ELSE " + a[3].sql : std::string()) + " END",
                     type, false};
      // The simple CASE agrees with DECODE if each search value is a literal of the same kind as
      // the tested value: no conversion takes place and no search value is NULL. A column or bind
      // among them sends the call to the ORA_ function.
      const bool text = a[0].type == StorageType::String;
      const bool number = a[0].type == StorageType::Integer || a[0].type == StorageType::Float;
      bool literals = text || number;
      // Search values sit at odd positions, each followed by its result. With five arguments the
      // pairs start at 1 and 3; with six, the last argument is left over as the default.
      for (std::size_t i = 1; i + 1 < n && literals; i += 2)
        literals = (text && e.args[i]->kind == ExprKind::String) ||
                   (number && e.args[i]->kind == ExprKind::Number);
      if (literals) {
        std::string sql = "CASE " + a[0].sql;
        for (std::size_t i = 1; i + 1 < n; i += 2)
          sql += " WHEN " + a[i].sql + " THEN " + a[i + 1].sql;
        // An even argument count means the last one is the default. Without it, CASE yields NULL
        // when nothing matches, just as DECODE does.
        if (n % 2 == 0) sql += " ELSE " + a[n - 1].sql;
        return Typed{sql + " END", type, false};
      }
    }
    if (name == "SUBSTR" && (n == 2 || n == 3) && Textual(a[0]) &&
        PositiveIntegerLiteral(*e.args[1]) && (n == 2 || PositiveIntegerLiteral(*e.args[2]))) {
      // From the first character of a non-empty text the result is never empty.
      std::string call =
          "substr(" + a[0].sql + ", " + a[1].sql + (n == 3 ? ", " + a[2].sql : "") + ")";
      if (e.args[1]->text == "1") return Typed{call, type, false};
      // A start beyond the end gives '' in SQLite but NULL in Oracle: SUBSTR('AB', 3) must be
      // NULL, and NULLIF makes it so.
      return Typed{"NULLIF(" + call + ", '')", type, false};
    }
    // Text made up of blanks trims to '', which Oracle treats as NULL, hence the NULLIF.
    if (name == "TRIM" && n == 1 && Textual(a[0]))
      return Typed{"NULLIF(trim(" + a[0].sql + ", ' '), '')", type, false};
    if (name == "TO_CHAR" && n == 1 && a[0].type == StorageType::Integer)
      return Typed{"CAST(" + a[0].sql + " AS TEXT)", type, false};
    return std::nullopt;
  }

  // A routine takes precedence over a built-in of the same name, and a dotted name can only be a
  // routine. The remaining names go to ResolveBuiltin, then to a native form if one fits, and last
  // to the registered function.
  Typed EmitCall(const Expr& e, const Scope* scope) {
    std::string upper = UpperName(e.parts);
    if (e.parts.size() > 1 || routines_(upper)) {
      if (const RoutineInfo* info = routines_(upper))
        return EmitRoutineCall(*info, upper, e.args, scope);
      throw OracleError::Make(904, InvalidIdentifier(e.parts));
    }
    // Arguments are emitted before the function is resolved because its result type may depend on
    // theirs, and on which of them are literal NULLs.
    std::vector<Typed> args;
    std::vector<StorageType> types;
    std::vector<bool> nulls;
    for (const auto& a : e.args) {
      args.push_back(EmitExpr(*a, scope));
      types.push_back(args.back().type);
      nulls.push_back(args.back().is_null);
    }
    BuiltinCall call;
    if (!ResolveBuiltin(upper, types, nulls, call))
      throw OracleError::Make(904, InvalidIdentifier(e.parts));
    if (call.aggregate) {
      if (e.star) {
        if (upper != "COUNT") throw OracleError::Make(936, "missing expression");
        return {"count(*)", StorageType::Integer, false};
      }
      if (args.size() != 1) throw OracleError::Make(909, "invalid number of arguments");
      return {call.sqlite_name + "(" + (e.distinct ? "DISTINCT " : "") + args[0].sql + ")",
              call.type, false};
    }
    // A star or DISTINCT has meaning only inside an aggregate, and those have returned by now.
    if (e.star || e.distinct) throw OracleError::Make(936, "missing expression");
    if (auto native = NativeBuiltin(upper, e, args, call.type)) return *native;
    std::string sql = call.sqlite_name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) sql += ", ";
      sql += args[i].sql;
    }
    return {sql + ")", call.type, false};
  }

  // Turns the nested tree of (A || B) || C into the flat list A, B, C in text order, so that
  // EmitConcat can choose one strategy for the whole chain.
  static void FlattenConcat(const Expr& e, std::vector<const Expr*>& out) {
    if (e.kind == ExprKind::Binary && e.text == "||") {
      FlattenConcat(*e.args[0], out);
      FlattenConcat(*e.args[1], out);
    } else {
      out.push_back(&e);
    }
  }

  // a || b || c. Text and integer operands concatenate natively with Oracle's meaning
  // (NULL as empty, an empty result as NULL); other types go through ORA_CONCAT, which
  // writes numbers and dates as Oracle does.
  Typed EmitConcat(const Expr& e, const Scope* scope) {
    std::vector<const Expr*> ops;
    FlattenConcat(e, ops);
    std::vector<Typed> parts;
    bool native = true;
    for (const Expr* op : ops) {
      parts.push_back(EmitExpr(*op, scope));
      const Typed& t = parts.back();
      // A single operand of another type moves the whole chain to ORA_CONCAT. Binds count as such
      // because their type is Unknown: NOME || :P takes that path.
      if (!t.is_null && t.type != StorageType::String && t.type != StorageType::Integer)
        native = false;
    }
    if (!native) {
      // Nests from the left: A, B, C become ORA_CONCAT(ORA_CONCAT(A, B), C).
      std::string sql = parts[0].sql;
      for (std::size_t i = 1; i < parts.size(); ++i)
        sql = "ORA_CONCAT(" + sql + ", " + parts[i].sql + ")";
      return {sql, StorageType::String, false};
    }
    std::string sql;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].is_null) continue;
      if (!sql.empty()) sql += " || ";
      // In SQLite, || returns NULL if either side is NULL, so operands that may be NULL are
      // wrapped. COD || '-' || NOME becomes IFNULL(COD, '') || '-' || IFNULL(NOME, '').
      sql += ops[i]->kind == ExprKind::String ? parts[i].sql : "IFNULL(" + parts[i].sql + ", '')";
    }
    // Nothing was left after dropping the literal NULLs, so the whole chain is NULL and is marked
    // as such for the callers' type decisions.
    if (sql.empty()) return {"NULL", StorageType::String, true};
    // A literal operand (never empty: '' is NULL) makes the result non-empty.
    bool has_literal = false;
    for (const Expr* op : ops) has_literal = has_literal || op->kind == ExprKind::String;
    if (has_literal) return {sql, StorageType::String, false};
    return {"NULLIF(" + sql + ", '')", StorageType::String, false};
  }

  // Compound results are put in parentheses so that the grouping of the tree survives whatever
  // precedence the engine gives the operators.
  Typed EmitBinary(const Expr& e, const Scope* scope) {
    const std::string& op = e.text;
    if (op == "AND" || op == "OR") {
      Typed a = EmitExpr(*e.args[0], scope), b = EmitExpr(*e.args[1], scope);
      return {"(" + a.sql + " " + op + " " + b.sql + ")", StorageType::Integer, false};
    }
    if (op == "||") return EmitConcat(e, scope);
    // The two declarators are evaluated left to right, which gives binds in the left operand their
    // numbers first.
    Typed a = EmitExpr(*e.args[0], scope), b = EmitExpr(*e.args[1], scope);
    // SQLite divides integers without a remainder, so 7 / 2 would give 3 where Oracle gives 3.5.
    if (op == "/") return {"ORA_DIV(" + a.sql + ", " + b.sql + ")", StorageType::Float, false};
    const bool ad = a.type == StorageType::DateTime, bd = b.type == StorageType::DateTime;
    if (op == "+" && (ad || bd)) {
      if (ad && bd) throw OracleError::Make(975, "date + date not allowed");
      // The date may stand on either side of the plus; the helper gets it as its first argument in
      // both cases.
      return {"ORA_DATE_ADD(" + (ad ? a.sql : b.sql) + ", " + (ad ? b.sql : a.sql) + ")",
              StorageType::DateTime, false};
    }
    if (op == "-" && ad) {
      if (bd) return {"ORA_DATE_DIFF(" + a.sql + ", " + b.sql + ")", StorageType::Float, false};
      // Subtracting a number adds its negative. The parentheses make the minus sign cover the
      // whole right operand.
      return {"ORA_DATE_ADD(" + a.sql + ", -(" + b.sql + "))", StorageType::DateTime, false};
    }
    if (op == "+" || op == "-" || op == "*")
      return {"(" + a.sql + " " + op + " " + b.sql + ")", ArithmeticType(a.type, b.type), false};
    // comparisons
    return {"(" + a.sql + " " + op + " " + b.sql + ")", StorageType::Integer, false};
  }

  // The central dispatcher, called recursively for each operand. Names resolve through scope; a
  // null scope, as for INSERT values and column defaults, means no column is visible and a column
  // name fails with ORA-00904.
  Typed EmitExpr(const Expr& e, const Scope* scope) {
    switch (e.kind) {
      case ExprKind::Null:
        return {"NULL", StorageType::Unknown, true};
      case ExprKind::Number: {
        bool integer = e.text.find_first_of(".eE") == std::string::npos;
        return {e.text, integer ? StorageType::Integer : StorageType::Float, false};
      }
      case ExprKind::String:
        return {SqlString(e.text), StorageType::String, false};
      case ExprKind::Bind: {
        int idx = ParamIndex(e.text);
        last_bind_ = idx;
        // SQLite numbers its parameters from 1, while the slots start at 0. A numbered marker lets
        // a name used twice share one bound value.
        return {"?" + std::to_string(idx + 1), StorageType::Unknown, false};
      }
      case ExprKind::Name:
        return EmitName(e, scope);
      case ExprKind::Star:
        throw OracleError::Make(936, "missing expression");
      case ExprKind::Unary: {
        Typed a = EmitExpr(*e.args[0], scope);
        if (e.text == "NOT") return {"(NOT " + a.sql + ")", StorageType::Integer, false};
        // A sign in front of a bind says the value is numeric but not which kind, so Float is
        // taken.
        StorageType t = a.type == StorageType::Unknown ? StorageType::Float : a.type;
        return {"(" + e.text + a.sql + ")", t, false};
      }
      case ExprKind::Binary:
        return EmitBinary(e, scope);
      case ExprKind::Call:
        return EmitCall(e, scope);
      case ExprKind::Case: {
        std::string sql = "CASE";
        std::size_t i = 0;
        if (e.has_operand) sql += " " + EmitExpr(*e.args[i++], scope).sql;
        // The arguments are laid out as an optional operand, WHEN and THEN pairs, then an optional
        // ELSE. With an operand, two pairs and an ELSE there are six: end is 5 and the pairs start
        // at 1 and 3.
        std::size_t end = e.args.size() - (e.has_else ? 1 : 0);
        StorageType type = StorageType::Unknown;
        for (; i + 1 < end + 1 && i < end; i += 2) {
          sql += " WHEN " + EmitExpr(*e.args[i], scope).sql;
          Typed r = EmitExpr(*e.args[i + 1], scope);
          // The first branch with a known type decides the type of the whole CASE. NULL and
          // Unknown branches leave the choice to a later one.
          if (type == StorageType::Unknown && !r.is_null) type = r.type;
          sql += " THEN " + r.sql;
        }
        if (e.has_else) {
          Typed r = EmitExpr(*e.args.back(), scope);
          if (type == StorageType::Unknown && !r.is_null) type = r.type;
          sql += " ELSE " + r.sql;
        }
        return {sql + " END", type, false};
      }
      case ExprKind::In: {
        std::string sql =
            "(" + EmitExpr(*e.args[0], scope).sql + (e.negated ? " NOT IN (" : " IN (");
        if (e.subquery) {
          std::vector<OutputColumn> cols;
          // The current scope becomes the subquery's outer scope, so it may refer to columns of
          // this block.
          sql += EmitSelect(*e.subquery, scope, cols);
        } else {
          for (std::size_t i = 1; i < e.args.size(); ++i) {
            if (i > 1) sql += ", ";
            sql += EmitExpr(*e.args[i], scope).sql;
          }
        }
        return {sql + "))", StorageType::Integer, false};
      }
      case ExprKind::Exists: {
        std::vector<OutputColumn> cols;
        std::string sub = EmitSelect(*e.subquery, scope, cols);
        return {std::string(e.negated ? "(NOT EXISTS (" : "(EXISTS (") + sub + "))",
                StorageType::Integer, false};
      }
      case ExprKind::Between: {
        Typed a = EmitExpr(*e.args[0], scope), lo = EmitExpr(*e.args[1], scope),
              hi = EmitExpr(*e.args[2], scope);
        return {"(" + a.sql + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + lo.sql + " AND " +
                    hi.sql + ")",
                StorageType::Integer, false};
      }
      case ExprKind::Like: {
        std::string sql = "(" + EmitExpr(*e.args[0], scope).sql +
                          (e.negated ? " NOT LIKE " : " LIKE ") + EmitExpr(*e.args[1], scope).sql;
        if (e.args.size() > 2) sql += " ESCAPE " + EmitExpr(*e.args[2], scope).sql;
        return {sql + ")", StorageType::Integer, false};
      }
      case ExprKind::IsNull:
        return {"(" + EmitExpr(*e.args[0], scope).sql + (e.negated ? " IS NOT NULL)" : " IS NULL)"),
                StorageType::Integer, false};
      case ExprKind::Subquery: {
        std::vector<OutputColumn> cols;
        std::string sub = EmitSelect(*e.subquery, scope, cols);
        // A subquery used as a value must have exactly one column, whose type becomes the type of
        // the expression.
        if (cols.size() != 1) throw OracleError::Make(913, "too many values");
        return {"(" + sub + ")", cols[0].type, false};
      }
    }
    throw OracleError::Make(936, "missing expression");
  }

  // ---- FROM ----
  // Adds the sources of a FROM item to `scope` and returns its SQL.
  std::string EmitFromItem(const TableRef& ref, Scope& scope, const Scope* outer, int from_index,
                           std::set<std::string>& aliases) {
    if (ref.kind == TableRef::Kind::Join) {
      // Left goes before right so that scope.sources keeps the order of the text, which is also
      // the order in which a star expands.
      std::string left = EmitFromItem(*ref.left, scope, outer, from_index, aliases);
      std::string right = EmitFromItem(*ref.right, scope, outer, from_index, aliases);
      // Indexed by the numeric value of ref.join, so the entries must stay in the order of that
      // enum.
      static const char* names[] = {", ",           " JOIN ",      " LEFT JOIN ",
                                    " RIGHT JOIN ", " FULL JOIN ", " CROSS JOIN "};
      std::string sql = "(" + left + names[static_cast<int>(ref.join)] + right;
      // Emitted after both sides have been added to the scope, since the condition refers to both.
      if (ref.on) sql += " ON " + EmitExpr(*ref.on, &scope).sql;
      if (!ref.using_columns.empty()) {
        sql += " USING (";
        for (std::size_t i = 0; i < ref.using_columns.size(); ++i)
          sql += (i ? ", " : "") + QuoteIdent(ref.using_columns[i]);
        sql += ")";
      }
      return sql + ")";
    }
    Source src;
    src.from_index = from_index;
    std::string sql;
    if (ref.kind == TableRef::Kind::Subquery) {
      std::vector<OutputColumn> cols;
      // The subquery is resolved against the outer block and not against scope, so it can't see
      // its neighbours in the same FROM.
      sql = "(" + EmitSelect(*ref.subquery, outer, cols) + ")";
      for (const auto& c : cols) src.columns.push_back({c.name, c.type});
      // The counter runs on through the whole statement, so generated aliases of nested blocks
      // don't collide with each other.
      src.alias = ref.alias.empty() ? "vorna$sub" + std::to_string(++subquery_count_) : ref.alias;
    } else {
      const CatalogTable& t = RequireTable(ref.name);
      src.table = t.name;
      for (const auto& c : t.columns) src.columns.push_back({c.name, c.type});
      src.alias = ref.alias.empty() ? DefaultAlias(ref.name) : ref.alias;
      // Two unaliased tables of the same name in different schemas: qualify by the full name.
      if (ref.alias.empty() && aliases.count(src.alias)) src.alias = t.name;
      sql = QuoteIdent(t.name);
    }
    // Recorded after the alias has been chosen, so the first table keeps the short name and a
    // later one of the same name takes its full name.
    aliases.insert(src.alias);
    sql += " AS " + QuoteIdent(src.alias);
    // Adding a source may move the vector's storage, so pointers obtained from ResolveColumn must
    // not be held across this call.
    scope.sources.push_back(std::move(src));
    return sql;
  }

  // This list has to agree with the functions ResolveBuiltin marks as aggregates. One missing here
  // would still be emitted, but its query would not count as grouped and CheckGrouping would not
  // run.
  static bool IsAggregateCall(const Expr& e) {
    if (e.kind != ExprKind::Call || e.parts.size() != 1) return false;
    const std::string& n = e.parts[0].text;
    return n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX";
  }
  // Looks through the arguments but not into subqueries, whose aggregates belong to their own
  // block.
  static bool HasAggregate(const Expr* e) {
    if (!e) return false;
    if (IsAggregateCall(*e)) return true;
    for (const auto& a : e->args)
      if (HasAggregate(a.get())) return true;
    return false;
  }

  // Oracle refuses a column outside the GROUP BY and outside aggregates (SQLite would pick
  // an arbitrary row).
  void CheckGrouping(const Expr& e, const Scope* scope, const std::set<std::string>& group_sql,
                     bool has_group) {
    // Whatever is inside an aggregate may use any column, so the descent stops here.
    if (IsAggregateCall(e)) return;
    if (e.kind == ExprKind::Null || e.kind == ExprKind::Number || e.kind == ExprKind::String ||
        e.kind == ExprKind::Bind || e.kind == ExprKind::Subquery || e.kind == ExprKind::Exists)
      return;
    // Expressions are compared by their emitted SQL. A select item UPPER(NOME) matches GROUP BY
    // upper(nome), since names are resolved and written in one form before the comparison.
    if (!group_sql.empty() && group_sql.count(EmitExpr(e, scope).sql)) return;
    if (e.kind == ExprKind::Name) {
      Resolved r;
      // A column of an enclosing block is constant while this block runs, so it needs no grouping;
      // hence the test for depth 0.
      if (ResolveColumn(e.parts, scope, r) && r.depth == 0) {
        if (has_group) throw OracleError::Make(979, "not a GROUP BY expression");
        throw OracleError::Make(937, "not a single-group group function");
      }
      return;
    }
    for (const auto& a : e.args) CheckGrouping(*a, scope, group_sql, has_group);
  }

  // The comparison is case-sensitive and relies on unquoted names arriving in upper case.
  static bool IsRownum(const Expr& e) {
    return e.kind == ExprKind::Name && e.parts.size() == 1 && !e.parts[0].quoted &&
           e.parts[0].text == "ROWNUM";
  }

  // A top-level "ROWNUM <= n", "ROWNUM < n" or "ROWNUM = 1" (n a number or a bind) becomes
  // the block's LIMIT. Returns false for any other condition.
  bool TakeRownum(const Expr& c, const Scope* scope) {
    // A condition taken here must not be added to WHERE as well; the limit travels through
    // rownum_limit_ to EmitSelect.
    if (c.kind != ExprKind::Binary || c.args.size() != 2) return false;
    const Expr* l = c.args[0].get();
    const Expr* r = c.args[1].get();
    std::string op = c.text;
    if (IsRownum(*r) && !IsRownum(*l)) {
      std::swap(l, r);
      // Swapping the sides mirrors the operator: 10 >= ROWNUM is read as ROWNUM <= 10.
      op = op == ">=" ? "<=" : op == ">" ? "<" : op == "<=" ? ">=" : op == "<" ? ">" : op;
    }
    if (!IsRownum(*l) || (r->kind != ExprKind::Number && r->kind != ExprKind::Bind)) return false;
    std::string n = EmitExpr(*r, scope).sql;
    if (op == "<=") {
      rownum_limit_ = "CAST(" + n + " AS INTEGER)";
    } else if (op == "<") {
      // LIMIT counts inclusively, so ROWNUM < 11 becomes CAST(11 AS INTEGER) - 1, that is 10 rows.
      rownum_limit_ = "CAST(" + n + " AS INTEGER) - 1";
    } else if (op == "=" && r->kind == ExprKind::Number && r->text == "1") {
      rownum_limit_ = "1";
    } else {
      // Other comparisons, such as ROWNUM > 5 or ROWNUM = 3, have no LIMIT that expresses them, so
      // they fail instead of returning different rows.
      throw OracleError::Make(3001, "unimplemented feature");
    }
    return true;
  }

  static bool HasAnsiJoin(const SelectCore& core) {
    for (const auto& f : core.from)
      if (f->kind == TableRef::Kind::Join) return true;
    return false;
  }

  // ---- SELECT ----
  std::string EmitCore(const SelectCore& core, const Scope* outer,
                       std::vector<OutputColumn>& cols) {
    // FROM is handled first although the select list comes first in the output: items, stars and
    // conditions need the sources in scope before their names can resolve.
    Scope scope;
    scope.parent = outer;
    std::vector<std::string> from_sql;
    std::set<std::string> aliases;
    for (std::size_t i = 0; i < core.from.size(); ++i)
      from_sql.push_back(EmitFromItem(*core.from[i], scope, outer, static_cast<int>(i), aliases));

    // Select list.
    std::string items;
    // Adds to the SQL text and to cols together, so the engine's columns and the reported ones
    // keep the same order and number.
    auto add_item = [&](const std::string& sql, const std::string& name, StorageType type,
                        int param) {
      if (!items.empty()) items += ", ";
      items += sql + " AS " + QuoteIdent(name);
      cols.push_back({name, type, param});
    };
    std::vector<std::string> star_sql;
    for (const auto& item : core.items) {
      if (item.expr->kind == ExprKind::Star) {
        const auto& q = item.expr->parts;
        bool any = false;
        // Stars are written out column by column, which gives each result column its catalog name
        // and type. T.* is matched by alias, SCHEMA.T.* by table name.
        for (const auto& s : scope.sources) {
          if (!q.empty()) {
            bool match =
                q.size() == 1 ? IEquals(s.alias, q[0].text) : IEquals(s.table, TableNameOf(q));
            if (!match) continue;
          }
          any = true;
          for (const auto& c : s.columns) {
            star_sql.push_back(QuoteIdent(s.alias) + "." + QuoteIdent(c.name));
            add_item(star_sql.back(), c.name, c.type, -1);
          }
        }
        if (!any) throw OracleError::Make(904, InvalidIdentifier(q));
        continue;
      }
      // Reset for each item, so that a bind from an earlier one can't be taken for this one's.
      last_bind_ = -1;
      Typed t = EmitExpr(*item.expr, &scope);
      // Only a bare bind is linked to its parameter; :P + 1 also sets last_bind_ but is an
      // expression in its own right.
      int param = item.expr->kind == ExprKind::Bind ? last_bind_ : -1;
      std::string name;
      if (item.has_alias) {
        name = item.alias;
      } else if (item.expr->kind == ExprKind::Name) {
        name = item.expr->parts.back().text;
      } else {
        name = DefaultHeading(item.source_text);
      }
      add_item(t.sql, name, t.type, param);
    }

    std::string sql = std::string("SELECT ") + (core.distinct ? "DISTINCT " : "") + items;

    // FROM and WHERE, with old-style outer joins planned.
    std::vector<std::string> where_parts;
    if (HasOuterJoinMarker(core.where.get())) {
      if (HasAnsiJoin(core))
        throw OracleError::Make(25156, "old style outer join (+) cannot be used with ANSI joins");
      // Tells the planner which FROM item a name belongs to. Names from an outer block, or that
      // are no column, give -1 because they tie the condition to no table here.
      auto source_of = [&](const Expr& n) -> int {
        Resolved r;
        if (!ResolveColumn(n.parts, &scope, r) || r.depth != 0) return -1;
        return r.source->from_index;
      };
      OuterJoinPlan plan = PlanOuterJoins(core.from.size(), core.where.get(), source_of);
      std::string from;
      bool first = true;
      // From here to the reset below, EmitName accepts the (+) marker and leaves it out of the
      // text; the LEFT JOIN carries its meaning.
      allow_outer_join_ = true;
      for (const auto& it : plan.order) {
        if (first || !it.outer) {
          from += (first ? "" : ", ") + from_sql[it.from_index];
          // A marked table with nothing before it: its conditions simply filter.
          for (const Expr* c : it.on) where_parts.push_back(EmitExpr(*c, &scope).sql);
        } else {
          std::string on;
          for (const Expr* c : it.on) on += (on.empty() ? "" : " AND ") + EmitExpr(*c, &scope).sql;
          // For FROM A, B WHERE A.ID = B.ID(+), B becomes a LEFT JOIN with that condition in ON.
          // Left in WHERE, it would discard the rows of A without a match.
          from += " LEFT JOIN " + from_sql[it.from_index] + " ON " + on;
        }
        first = false;
      }
      for (const Expr* c : plan.where)
        if (!TakeRownum(*c, &scope)) where_parts.push_back(EmitExpr(*c, &scope).sql);
      allow_outer_join_ = false;
      sql += " FROM " + from;
    } else {
      std::string from;
      for (std::size_t i = 0; i < from_sql.size(); ++i) from += (i ? ", " : "") + from_sql[i];
      sql += " FROM " + from;
      std::vector<const Expr*> conjuncts;
      // Taking the top-level AND terms one at a time lets a ROWNUM condition leave WHERE while the
      // others stay.
      SplitAnd(core.where.get(), conjuncts);
      for (const Expr* c : conjuncts)
        if (!TakeRownum(*c, &scope)) where_parts.push_back(EmitExpr(*c, &scope).sql);
    }
    if (!where_parts.empty()) {
      sql += " WHERE ";
      for (std::size_t i = 0; i < where_parts.size(); ++i)
        sql += (i ? " AND " : "") + where_parts[i];
    }
    if (!core.group_by.empty()) {
      sql += " GROUP BY ";
      for (std::size_t i = 0; i < core.group_by.size(); ++i)
        sql += (i ? ", " : "") + EmitExpr(*core.group_by[i], &scope).sql;
    }
    if (core.having) sql += " HAVING " + EmitExpr(*core.having, &scope).sql;
    bool grouped = !core.group_by.empty() || HasAggregate(core.having.get());
    // Oracle numbers the rows before DISTINCT and grouping, while LIMIT cuts afterwards. The
    // results would differ, so the combination is refused here and, for aggregates without GROUP
    // BY, below.
    if (!rownum_limit_.empty() && (core.distinct || !core.group_by.empty()))
      throw OracleError::Make(3001, "unimplemented feature");
    for (const auto& item : core.items)
      grouped = grouped || (item.expr->kind != ExprKind::Star && HasAggregate(item.expr.get()));
    if (grouped && !rownum_limit_.empty()) throw OracleError::Make(3001, "unimplemented feature");
    if (grouped) {
      std::set<std::string> group_sql;
      for (const auto& g : core.group_by) group_sql.insert(EmitExpr(*g, &scope).sql);
      // Expanded stars have no expression to check, so their SQL is looked up directly. It has the
      // same quoted alias and column form that EmitName writes for a GROUP BY column.
      for (const auto& col : star_sql) {
        if (group_sql.count(col)) continue;
        if (!core.group_by.empty()) throw OracleError::Make(979, "not a GROUP BY expression");
        throw OracleError::Make(937, "not a single-group group function");
      }
      for (const auto& item : core.items)
        if (item.expr->kind != ExprKind::Star)
          CheckGrouping(*item.expr, &scope, group_sql, !core.group_by.empty());
      if (core.having) CheckGrouping(*core.having, &scope, group_sql, !core.group_by.empty());
    }
    // Saved at the very end because any subquery emitted above has stored its own scope here.
    // EmitSelect uses it for ORDER BY.
    last_scope_ = std::move(scope);
    return sql;
  }

  std::string EmitSelect(const Select& sel, const Scope* outer, std::vector<OutputColumn>& cols) {
    std::string sql;
    std::string limit;
    for (std::size_t i = 0; i < sel.cores.size(); ++i) {
      std::vector<OutputColumn> core_cols;
      // The member is shared by nested blocks. In WHERE ROWNUM <= 5 AND EXISTS (...), the limit is
      // already set when the subquery is emitted; it must neither leak into the subquery nor be
      // lost.
      std::string saved_limit = std::move(rownum_limit_);
      rownum_limit_.clear();
      std::string core_sql = EmitCore(sel.cores[i], outer, core_cols);
      if (!rownum_limit_.empty()) {
        // ROWNUM counts rows before ORDER BY and set operations: only the plain form is kept.
        if (sel.cores.size() > 1 || !sel.order_by.empty())
          throw OracleError::Make(3001, "unimplemented feature");
        limit = rownum_limit_;
      }
      rownum_limit_ = std::move(saved_limit);
      if (i == 0) {
        // The first block decides the column names of the whole set operation.
        cols = core_cols;
        sql = core_sql;
      } else {
        if (core_cols.size() != cols.size())
          throw OracleError::Make(1789, "query block has incorrect number of result columns");
        // A later block may supply a type the first one lacks: in SELECT NULL ... UNION SELECT 'A'
        // ..., the column becomes String.
        for (std::size_t k = 0; k < cols.size(); ++k)
          if (cols[k].type == StorageType::Unknown) cols[k].type = core_cols[k].type;
        // Indexed by the numeric value of the set operator, so the order must follow that enum.
        // EXCEPT is SQLite's word for Oracle's MINUS.
        static const char* ops[] = {"", " UNION ", " UNION ALL ", " EXCEPT ", " INTERSECT "};
        sql += ops[static_cast<int>(sel.ops[i - 1])] + core_sql;
      }
    }
    if (!sel.order_by.empty()) {
      const bool compound = sel.cores.size() > 1;
      // Terms that are not aliases may use columns of the FROM clause, even ones not selected.
      // This scope is used for a single block; a compound select rejects such terms below.
      Scope order_scope = std::move(last_scope_);
      order_scope.parent = outer;
      const std::vector<OutputColumn>* saved = order_aliases_;
      // Lets EmitName fall back on the select-list names. The earlier value is put back afterwards
      // because selects nest.
      order_aliases_ = &cols;
      sql += " ORDER BY ";
      for (std::size_t i = 0; i < sel.order_by.size(); ++i) {
        const OrderItem& o = sel.order_by[i];
        std::string term;
        const Expr& e = *o.expr;
        const OutputColumn* alias = nullptr;
        if (e.kind == ExprKind::Name && e.parts.size() == 1) {
          // A select-list name is preferred to a table column of the same name, and the first
          // match wins if the list repeats it.
          for (const auto& c : cols)
            if (c.name == e.parts[0].text ||
                (!e.parts[0].quoted && IEquals(c.name, e.parts[0].text)))
              if (!alias) alias = &c;
        }
        if (e.kind == ExprKind::Number) {
          // A bare number is a column position and must be written as it is.
          term = e.text;
        } else if (alias) {
          term = QuoteIdent(alias->name);
        } else if (compound) {
          throw OracleError::Make(1785,
                                  "ORDER BY item must be the number of a SELECT-list expression");
        } else {
          term = EmitExpr(e, &order_scope).sql;
        }
        // Oracle puts NULLs last when ascending and first when descending; SQLite does the
        // opposite. The placement is therefore spelled out even where the statement doesn't give
        // one.
        bool nulls_first = o.nulls == 1 || (o.nulls == 0 && o.desc);
        sql += (i ? ", " : "") + term + (o.desc ? " DESC" : " ASC") +
               (nulls_first ? " NULLS FIRST" : " NULLS LAST");
      }
      order_aliases_ = saved;
    }
    // LIMIT has to come last. The checks above guarantee that it never meets an ORDER BY or a set
    // operator.
    if (!limit.empty()) sql += " LIMIT " + limit;
    return sql;
  }

  // ---- DML ----
  std::string EmitDml(const Statement& st) {
    if (st.kind == StmtKind::Call) {
      std::string upper = UpperName(st.target);
      const RoutineInfo* info = routines_(upper);
      if (!info)
        throw OracleError::Make(
            6550, "line 1, column 7: PLS-00201: identifier '" + upper + "' must be declared");
      // A procedure is run by selecting its function. There is no scope, so its arguments can't
      // name columns.
      return "SELECT " + EmitRoutineCall(*info, upper, st.args, nullptr).sql;
    }
    const CatalogTable& t = RequireTable(st.target);
    if (t.is_view)
      throw OracleError::Make(1732, "data manipulation operation not legal on this view");
    out_.target_table = t.name;
    Scope scope;
    Source src;
    src.table = t.name;
    src.alias = st.alias.empty() ? DefaultAlias(st.target) : st.alias;
    for (const auto& c : t.columns) src.columns.push_back({c.name, c.type});
    // Gives UPDATE and DELETE one source, under the same alias that is written after the target.
    // Qualified names in WHERE and correlated subqueries resolve through it.
    scope.sources.push_back(src);
    std::string target = QuoteIdent(t.name);

    if (st.kind == StmtKind::Insert) {
      std::string sql = "INSERT INTO " + target;
      if (!st.columns.empty()) {
        sql += " (";
        for (std::size_t i = 0; i < st.columns.size(); ++i) {
          if (!FindColumn(src, st.columns[i]))
            throw OracleError::Make(904, "\"" + st.columns[i] + "\": invalid identifier");
          sql += (i ? ", " : "") + QuoteIdent(st.columns[i]);
        }
        sql += ")";
      }
      // Without a column list, Oracle expects a value for each column of the table.
      std::size_t expected = st.columns.empty() ? t.columns.size() : st.columns.size();
      if (st.select) {
        std::vector<OutputColumn> cols;
        sql += " " + EmitSelect(*st.select, nullptr, cols);
        // The count is checked here so that the caller gets Oracle's own error codes rather than
        // the engine's message.
        if (cols.size() < expected) throw OracleError::Make(947, "not enough values");
        if (cols.size() > expected) throw OracleError::Make(913, "too many values");
      } else {
        const auto& row = st.values[0];
        if (row.size() < expected) throw OracleError::Make(947, "not enough values");
        if (row.size() > expected) throw OracleError::Make(913, "too many values");
        sql += " VALUES (";
        for (std::size_t i = 0; i < row.size(); ++i)
          sql += (i ? ", " : "") + EmitExpr(*row[i], nullptr).sql;
        sql += ")";
      }
      return sql;
    }
    if (st.kind == StmtKind::Update) {
      std::string sql = "UPDATE " + target + " AS " + QuoteIdent(src.alias) + " SET ";
      for (std::size_t i = 0; i < st.sets.size(); ++i) {
        const auto& a = st.sets[i];
        // SQLite takes bare column names on the left of SET, so any prefix, as in SET E.NOME =
        // ..., is dropped.
        const std::string& col = a.column.back().text;
        if (!FindColumn(src, col)) throw OracleError::Make(904, InvalidIdentifier(a.column));
        sql += (i ? ", " : "") + QuoteIdent(col) + " = " + EmitExpr(*a.value, &scope).sql;
      }
      if (st.where) sql += " WHERE " + EmitExpr(*st.where, &scope).sql;
      return sql;
    }
    std::string sql = "DELETE FROM " + target + " AS " + QuoteIdent(src.alias);
    if (st.where) sql += " WHERE " + EmitExpr(*st.where, &scope).sql;
    return sql;
  }

  // ---- DDL ----
  static std::string SqliteType(std::string type) {
    // SQLite type names take at most two numbers: drop BYTE/CHAR units and "*" precision.
    for (const char* unit : {" BYTE", " CHAR"}) {
      // VARCHAR2(60 BYTE) becomes VARCHAR2(60). The leading blank in the unit keeps the type
      // CHAR(10) itself from being cut.
      auto p = type.find(unit);
      if (p != std::string::npos) type.erase(p, std::string(unit).size());
    }
    // NUMBER(*,2) becomes NUMBER(38,2), 38 being Oracle's largest precision.
    auto star = type.find("(*");
    if (star != std::string::npos) type.replace(star, 2, "(38");
    return type;
  }

  // Returns the schema with its dot, "VORNA." for VORNA.EMPRESA, or nothing for a plain name, so
  // it can be put in front of another name in either case.
  std::string SchemaOf(const std::string& table) {
    auto dot = table.find('.');
    return dot == std::string::npos ? std::string() : table.substr(0, dot + 1);
  }

  // Must be queued before any statement that touches these tables, as a new database may not have
  // them yet.
  void EnsureMetaTables() {
    out_.sql.push_back(std::string("CREATE TABLE IF NOT EXISTS \"") + Catalog::kColumnsTable +
                       "\" (object TEXT, pos INTEGER, name TEXT, type TEXT)");
    out_.sql.push_back(std::string("CREATE TABLE IF NOT EXISTS \"") + Catalog::kConstraintsTable +
                       "\" (tbl TEXT, name TEXT, kind TEXT, columns TEXT)");
  }

  // Builds the CREATE TABLE text and the constraint rows together, then queues them in order:
  // metadata tables, removal of old rows, the table, the new rows.
  void EmitCreateTable(const Statement& st) {
    out_.ddl = true;
    std::string table = TableNameOf(st.target);
    out_.target_table = table;
    if (catalog_.Find(table))
      throw OracleError::Make(955, "name is already used by an existing object");
    // The table under construction is its own scope for CHECK conditions. Its alias stays empty,
    // which makes EmitName write bare column names.
    Scope scope;
    Source self;
    const std::string self_name = DefaultAlias(st.target);
    for (const auto& c : st.column_defs)
      self.columns.push_back({c.name, FieldTypeOfDeclared(c.type_text)});
    scope.sources.push_back(self);

    // Oracle makes primary key columns mandatory, whereas SQLite lets most of them hold NULL, so
    // NOT NULL is added for them below.
    std::set<std::string> pk_columns;
    for (const auto& c : st.constraints)
      if (c.kind == 'P')
        for (const auto& col : c.columns) pk_columns.insert(col);

    std::string sql = "CREATE TABLE " + QuoteIdent(table) + " (";
    std::set<std::string> seen;
    for (std::size_t i = 0; i < st.column_defs.size(); ++i) {
      const auto& c = st.column_defs[i];
      if (!seen.insert(c.name).second) throw OracleError::Make(957, "duplicate column name");
      sql += (i ? ", " : "") + QuoteIdent(c.name) + " " + SqliteType(c.type_text);
      if (c.not_null || pk_columns.count(c.name)) sql += " NOT NULL";
      // SQLite needs parentheses around a default that is an expression, such as the function call
      // SYSDATE turns into.
      if (c.default_value) sql += " DEFAULT (" + EmitExpr(*c.default_value, nullptr).sql + ")";
    }
    std::vector<std::string> meta;
    int sys = 0;
    for (const auto& c : st.constraints) {
      // Unnamed constraints are numbered within the table: the first one of VORNA.EMPRESA becomes
      // SYS_C1_EMPRESA.
      std::string name =
          c.name.empty() ? "SYS_C" + std::to_string(++sys) + "_" + self_name : c.name;
      sql += ", CONSTRAINT " + QuoteIdent(name) + " ";
      auto col_list = [](const std::vector<std::string>& cols) {
        std::string r = "(";
        for (std::size_t i = 0; i < cols.size(); ++i) r += (i ? ", " : "") + QuoteIdent(cols[i]);
        return r + ")";
      };
      for (const auto& col : c.columns)
        if (c.kind != 'C' && !FindColumn(self, col))
          throw OracleError::Make(904, "\"" + col + "\": invalid identifier");
      switch (c.kind) {
        case 'P':
          sql += "PRIMARY KEY " + col_list(c.columns);
          break;
        case 'U':
          sql += "UNIQUE " + col_list(c.columns);
          break;
        case 'R': {
          std::string ref = TableNameOf(c.ref_table);
          // A table may refer to itself, and it isn't in the catalog yet at this point, so its own
          // name is let through.
          if (ref != table && !catalog_.Find(ref))
            throw OracleError::Make(942, "table or view does not exist");
          sql += "FOREIGN KEY " + col_list(c.columns) + " REFERENCES " + QuoteIdent(ref);
          if (!c.ref_columns.empty()) sql += col_list(c.ref_columns);
          if (!c.on_delete.empty()) sql += " ON DELETE " + c.on_delete;
          break;
        }
        default:
          sql += "CHECK (" + EmitExpr(*c.check, &scope).sql + ")";
          break;
      }
      std::string cols;
      // For a foreign key on ID_A and ID_B to VORNA.EMPRESA the stored text is
      // ID_A,ID_B>VORNA.EMPRESA; the other kinds hold just the column list.
      for (std::size_t i = 0; i < c.columns.size(); ++i) cols += (i ? "," : "") + c.columns[i];
      if (c.kind == 'R') cols += ">" + TableNameOf(c.ref_table);  // the parent, for ORA-02292
      meta.push_back("INSERT INTO \"" + std::string(Catalog::kConstraintsTable) + "\" VALUES (" +
                     SqlString(table) + ", " + SqlString(SchemaOf(table) + name) + ", '" +
                     std::string(1, c.kind) + "', " + SqlString(cols) + ")");
    }
    sql += ")";
    EnsureMetaTables();
    // Clears rows left under this name by an earlier table, so they don't mix with the new
    // constraints.
    out_.sql.push_back(std::string("DELETE FROM \"") + Catalog::kConstraintsTable +
                       "\" WHERE tbl = " + SqlString(table));
    out_.sql.push_back(sql);
    for (auto& m : meta) out_.sql.push_back(m);
  }

  void EmitCreateIndex(const Statement& st) {
    out_.ddl = true;
    const CatalogTable& t = RequireTable(st.index_table);
    std::string name = TableNameOf(st.target);
    std::string sql = std::string("CREATE ") + (st.unique ? "UNIQUE " : "") + "INDEX " +
                      QuoteIdent(name) + " ON " + QuoteIdent(t.name) + " (";
    std::string cols;
    for (std::size_t i = 0; i < st.columns.size(); ++i) {
      std::string col = st.columns[i];
      // A descending column arrives with " DESC" at the end of its name. NOME DESC is split into
      // NOME and the flag, so that the name can be checked and quoted alone.
      bool desc = col.size() > 5 && col.compare(col.size() - 5, 5, " DESC") == 0;
      if (desc) col.resize(col.size() - 5);
      bool found = false;
      for (const auto& c : t.columns) found = found || IEquals(c.name, col);
      if (!found) throw OracleError::Make(904, "\"" + col + "\": invalid identifier");
      sql += (i ? ", " : "") + QuoteIdent(col) + (desc ? " DESC" : "");
      cols += (i ? "," : "") + col;
    }
    sql += ")";
    out_.sql.push_back(sql);
    // A unique index is recorded like a UNIQUE constraint, kind 'U', so that both can be looked up
    // in the same way.
    if (st.unique) {
      EnsureMetaTables();
      out_.sql.push_back("INSERT INTO \"" + std::string(Catalog::kConstraintsTable) +
                         "\" VALUES (" + SqlString(t.name) + ", " + SqlString(name) + ", 'U', " +
                         SqlString(cols) + ")");
    }
  }

  void EmitCreateView(const Statement& st) {
    out_.ddl = true;
    std::string name = TableNameOf(st.target);
    const CatalogTable* existing = catalog_.Find(name);
    // OR REPLACE may replace a view but never a table.
    if (existing && (!existing->is_view || !st.or_replace))
      throw OracleError::Make(955, "name is already used by an existing object");
    std::vector<OutputColumn> cols;
    std::string body = EmitSelect(*st.select, nullptr, cols);
    if (!st.columns.empty()) {
      if (st.columns.size() != cols.size())
        throw OracleError::Make(1730, "invalid number of column names specified");
      // Names listed after the view name replace those of the query; the types still come from the
      // query.
      for (std::size_t i = 0; i < cols.size(); ++i) cols[i].name = st.columns[i];
    }
    std::string sql = "CREATE VIEW " + QuoteIdent(name);
    if (!st.columns.empty()) {
      sql += " (";
      for (std::size_t i = 0; i < cols.size(); ++i)
        sql += (i ? ", " : "") + QuoteIdent(cols[i].name);
      sql += ")";
    }
    EnsureMetaTables();
    // SQLite has no CREATE OR REPLACE VIEW, so the old view is dropped first. This happens after
    // the new body has been translated, so a faulty query fails before any statement is queued.
    if (existing) out_.sql.push_back("DROP VIEW " + QuoteIdent(existing->name));
    out_.sql.push_back(std::string("DELETE FROM \"") + Catalog::kColumnsTable +
                       "\" WHERE object = " + SqlString(name));
    out_.sql.push_back(sql + " AS " + body);
    // Keeps the types inferred from the query, one row per column with its position.
    for (std::size_t i = 0; i < cols.size(); ++i)
      out_.sql.push_back("INSERT INTO \"" + std::string(Catalog::kColumnsTable) + "\" VALUES (" +
                         SqlString(name) + ", " + std::to_string(i) + ", " +
                         SqlString(cols[i].name) + ", '" + StorageTypeName(cols[i].type) + "')");
  }

  void EmitDrop(const Statement& st) {
    out_.ddl = true;
    std::string name = TableNameOf(st.target);
    // Indexes are not looked up in the catalog, so a missing one is reported when the engine runs
    // the statement.
    if (st.drop_what == "INDEX") {
      out_.sql.push_back("DROP INDEX " + QuoteIdent(name));
      return;
    }
    const CatalogTable* t = catalog_.Find(name);
    // The kind must match too: DROP TABLE on a view fails as if the object did not exist.
    if (!t || t->is_view != (st.drop_what == "VIEW"))
      throw OracleError::Make(942, "table or view does not exist");
    out_.target_table = t->name;
    out_.sql.push_back("DROP " + st.drop_what + " " + QuoteIdent(t->name));
    EnsureMetaTables();
    out_.sql.push_back(std::string("DELETE FROM \"") + Catalog::kColumnsTable +
                       "\" WHERE object = " + SqlString(t->name));
    out_.sql.push_back(std::string("DELETE FROM \"") + Catalog::kConstraintsTable +
                       "\" WHERE tbl = " + SqlString(t->name));
  }

  Catalog& catalog_;
  // Held by reference, like the catalog and the output, so all three must outlive the Emitter.
  const RoutineLookup& routines_;
  Translation& out_;
  std::vector<std::string> params_;
  // Slot of the bind emitted last; EmitCore resets it before each select item and reads it right
  // after.
  int last_bind_ = -1;
  int subquery_count_ = 0;
  bool allow_outer_join_ = false;
  const std::vector<OutputColumn>* order_aliases_ = nullptr;
  // Scope of the query block finished last, handed from EmitCore to the ORDER BY part of
  // EmitSelect.
  Scope last_scope_;
  // LIMIT expression taken from the current block's ROWNUM condition; empty when there is none.
  std::string rownum_limit_;
};

}  // namespace

// Translates without running anything: DDL comes back as a list of statements for the caller to
// execute. If an OracleError is thrown, the partly filled Translation is discarded with it.
std::shared_ptr<Translation> Translate(const ast::Statement& stmt, Catalog& catalog,
                                       const RoutineLookup& routines) {
  auto t = std::make_shared<Translation>();
  Emitter e(catalog, routines, *t);
  e.Run(stmt);
  return t;
}

}  // namespace vorna::sql
