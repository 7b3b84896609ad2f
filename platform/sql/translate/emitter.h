// The translator's working state, private to translate/: one Emitter walks a parsed statement
// and writes its engine statements into a Translation. Its members live in one file per
// construct: names.cpp (tables, columns, parameters, quoting), expressions.cpp, select.cpp
// (set operations, select list), select_from.cpp (FROM, the outer-join plan, ROWNUM),
// select_grouping.cpp, select_order.cpp, dml.cpp, ddl.cpp and translate.cpp (dispatch).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/translate/catalog.h"
#include "platform/sql/translate/translation.h"

namespace vorna::sql {

struct SourceColumn {
  std::string name;
  StorageType type = StorageType::Unknown;
  int char_len = 0;      // CHAR(n): n (blank-padded comparison); 0 for other types
  std::string sql_name;  // how the emitted SQL names it when that differs from name
  const std::string& SqlName() const { return sql_name.empty() ? name : sql_name; }
};

// A table, view or subquery that a statement's names can refer to.
struct Source {
  std::string alias;  // how columns are qualified in the emitted SQL
  std::string table;  // SQLite table name for tables and views, empty for subqueries
  std::vector<SourceColumn> columns;
  int from_index = -1;  // top-level FROM item
};

// The sources of one query block, inside the blocks around it (correlated names).
struct Scope {
  std::vector<Source> sources;
  const Scope* parent = nullptr;
};

// Emitted SQL of an expression with its storage type.
struct Typed {
  std::string sql;
  StorageType type = StorageType::Unknown;
  bool is_null = false;  // the NULL literal
  bool is_char = false;  // CHAR semantics: a text literal, a CHAR(n) column, CAST AS CHAR
  int char_len = 0;      // a CHAR(n) column: n
};

struct OutputColumn {
  std::string name;
  StorageType type = StorageType::Unknown;
  int param = -1;    // the bare bind that gives the column its type, or -1
  int char_len = 0;  // a CHAR(n) column passed through: n
};

// Shared by the translator's files (names.cpp).
bool IEquals(std::string_view a, std::string_view b);  // ASCII, case-insensitive
std::string SqlString(std::string_view s);             // 'text' with quotes doubled
std::string InvalidIdentifier(const std::vector<ast::NamePart>& parts);  // ORA-00904 text
std::string UpperName(const std::vector<ast::NamePart>& parts);          // A.B.C upper-cased
const SourceColumn* FindColumn(const Source& s, const std::string& name);
// "(p0 op p1 op ...)" for an associative operator, grouped so that SQLite accepts any length.
std::string JoinGrouped(const std::vector<std::string>& parts, const std::string& op);
// A table's default alias: its name without the schema.
std::string DefaultAlias(const std::vector<ast::NamePart>& name);

// Implicit conversions (conversions.cpp), applied only where the static types differ.
// Text as a number (ORA-01722 at run time when it is none); other types unchanged.
Typed TextAsNumber(Target engine, const Typed& t);
// PostgreSQL type of a storage type (numeric, text, timestamp, bytea).
const char* ServerTypeName(StorageType t);
// On PostgreSQL, an expression of unknown static type (a bind) cast to `type`; else unchanged.
Typed CastUntyped(Target engine, const Typed& t, StorageType type);
// The value converted to `target` as Oracle converts implicitly: number or date to text,
// text to number or date; throws ORA-00932 for number <-> date. Unknown types stay as they are.
Typed ConvertTo(Target engine, const Typed& t, StorageType target);
// Oracle's name of a type class in ORA-00932 texts: CHAR, NUMBER, DATE, BLOB.
const char* OracleTypeClass(StorageType t);
// Throws ORA-00932 when t (not NULL, of a known type) is of another class than `expected`.
void RequireSameClass(StorageType expected, const Typed& t);
// Comparison operands brought to one type: text meeting a number becomes a number, text
// meeting a date a date. Returns true when both compare as CHAR (blank-padded).
bool UnifyComparison(Target engine, Typed& a, Typed& b);
// A text literal compared with a CHAR(n) column: when its text without trailing blanks is
// exactly n characters, plain comparison with that text gives the blank-padded answer (the
// column holds n characters) on the fast path. Returns the trimmed literal's SQL, or an
// empty string when the shortcut does not apply (literal is nullptr for a non-literal).
std::string FittedCharLiteral(const Typed& column, const std::string* literal);
// PostgreSQL: a CHAR(n) column as text with its blanks (compared without padding), else t.sql.
std::string ServerCharAsText(const Typed& t);
// DECODE's arguments converted as Oracle does: the expression and the search values to the
// first search value's type, the results to the first result's (text when that is NULL);
// `type` becomes the result type.
void ConvertDecodeArguments(Target engine, std::vector<Typed>& args, StorageType& type);
// The SQL of a comparison `a op b` after UnifyComparison; a_text/b_text: the text of a
// literal operand (nullptr when the operand is none).
std::string ComparisonSql(Target engine, const Typed& a, const std::string& op, const Typed& b,
                          bool padded, const std::string* a_text, const std::string* b_text);

class Emitter {
 public:
  Emitter(Catalog& catalog, const RoutineLookup& routines, Translation& out,
          Target target = Target::Sqlite)
      : catalog_(catalog), routines_(routines), out_(out), target_(target) {}

  void Run(const ast::Statement& st);

 private:
  struct Resolved {
    const Source* source = nullptr;
    const SourceColumn* column = nullptr;
    int depth = 0;  // 0: the current block; 1: the block around it...
  };

  bool Pg() const { return target_ == Target::Postgres; }
  std::string Id(std::string_view sqlite_name) const { return TargetIdent(target_, sqlite_name); }
  std::string Fn(std::string_view sqlite_function) const {
    return TargetFunction(target_, sqlite_function);
  }
  // A catalog table as the target names it.
  std::string Tab(const std::string& sqlite_table);

  // translate.cpp
  void EmitBlock(const ast::BlockStmt& block);

  // names.cpp
  int ParamIndex(const std::string& name);
  const CatalogTable& RequireTable(const std::vector<ast::NamePart>& name);
  // Resolves a column reference; returns false when it names no column.
  bool ResolveColumn(const std::vector<ast::NamePart>& parts, const Scope* scope, Resolved& r);
  Typed EmitName(const ast::Expr& e, const Scope* scope);

  // expressions.cpp
  Typed EmitExpr(const ast::Expr& e, const Scope* scope);
  Typed EmitRoutineCall(const RoutineInfo& info, const std::string& name,
                        const std::vector<ast::ExprPtr>& args, const Scope* scope);
  Typed EmitCall(const ast::Expr& e, const Scope* scope);
  std::optional<Typed> EmitAnalytic(const ast::Expr& e, const std::string& name,
                                    const std::vector<Typed>& args, const Scope* scope);
  std::string EmitWindow(const ast::WindowSpec& w, const Scope* scope);
  Typed EmitListagg(const ast::Expr& e, std::vector<Typed> args, const Scope* scope);
  // A call of an Oracle built-in function (typed arguments on the server).
  std::string FunctionCall(std::string_view function, const std::vector<Typed>& args);
  Typed EmitConcat(const std::vector<Typed>& parts, const std::vector<bool>& literal);
  Typed EmitArithmetic(const std::string& op, const Typed& a, const Typed& b);
  Typed EmitChain(const ast::Expr& e, const Scope* scope);
  Typed EmitExtract(const ast::Expr& e, const Scope* scope);
  Typed EmitCast(const ast::Expr& e, const Scope* scope);
  Typed EmitBinary(const ast::Expr& e, const Scope* scope);
  Typed EmitCase(const ast::Expr& e, const Scope* scope);
  Typed EmitIn(const ast::Expr& e, const Scope* scope);
  Typed EmitBetween(const ast::Expr& e, const Scope* scope);
  Typed EmitDecode(const ast::Expr& e, std::vector<Typed> a, StorageType type);

  // select.cpp
  std::string EmitSelect(const ast::Select& sel, const Scope* outer,
                         std::vector<OutputColumn>& cols);
  // The blocks of a set operation; core_types: each block's own columns.
  std::string EmitCores(const ast::Select& sel, const Scope* outer, std::vector<OutputColumn>& cols,
                        std::string& limit, std::vector<std::vector<OutputColumn>>& core_types);
  std::string EmitCore(const ast::SelectCore& core, const Scope* outer,
                       std::vector<OutputColumn>& cols);
  // "WITH a(...) AS (...), ... " for the named queries of `sel`, each added to with_.
  std::string EmitWith(const ast::Select& sel, const Scope* outer);

  // select_from.cpp
  // Adds the sources of a FROM item to `scope` and returns its SQL.
  std::string EmitFromItem(const ast::TableRef& ref, Scope& scope, const Scope* outer,
                           int from_index, std::set<std::string>& aliases);
  std::string EmitFromWhere(const ast::SelectCore& core, const Scope& scope,
                            const std::vector<std::string>& from_sql);
  bool TakeRownum(const ast::Expr& c, const Scope* scope);
  struct NamedQuery;
  // The WITH query in scope that a one-part table name names, or nullptr.
  const NamedQuery* FindNamedQuery(const std::vector<ast::NamePart>& name) const;

  // select_grouping.cpp
  void CheckGroupedBlock(const ast::SelectCore& core, const Scope* scope,
                         const std::vector<std::string>& star_sql);
  void CheckGrouping(const ast::Expr& e, const Scope* scope, const std::set<std::string>& group_sql,
                     bool has_group);

  // select_order.cpp
  std::string EmitOrderBy(const ast::Select& sel, const Scope* outer,
                          const std::vector<OutputColumn>& cols);

  // dml.cpp
  // While alive, notes whether a FROM item of the statement reads `table` (or a view, which
  // may): the DML statement's own table read by its subqueries.
  class SelfReadGuard {
   public:
    SelfReadGuard(Emitter& e, const std::string& table)
        : e_(e), saved_table_(std::move(e.self_read_table_)), saved_seen_(e.self_read_) {
      e.self_read_table_ = table;
      e.self_read_ = false;
    }
    ~SelfReadGuard() {
      e_.self_read_table_ = std::move(saved_table_);
      e_.self_read_ = saved_seen_;
    }
    bool seen() const { return e_.self_read_; }

   private:
    Emitter& e_;
    std::string saved_table_;
    bool saved_seen_;
  };
  std::string EmitDml(const ast::Statement& st);
  Source DmlTarget(const std::vector<ast::NamePart>& name, const std::string& alias);
  std::string StoredValue(const std::string& table, const std::string& column, const Typed& value);
  std::string EmitInsert(const ast::InsertStmt& ins);
  std::string EmitUpdate(const ast::UpdateStmt& up);
  std::string EmitDelete(const ast::DeleteStmt& del);
  std::string EmitCallStatement(const ast::CallStmt& call);

  // ddl.cpp
  void EnsureMetaTables();
  void EmitCreateTable(const ast::CreateTableStmt& st);
  void EmitCreateIndex(const ast::CreateIndexStmt& st);
  void EmitCreateView(const ast::CreateViewStmt& st);
  void EmitDrop(const ast::DropStmt& st);

  Catalog& catalog_;
  const RoutineLookup& routines_;
  Translation& out_;
  Target target_;
  std::vector<std::string> params_;
  int last_bind_ = -1;
  int subquery_count_ = 0;
  bool allow_outer_join_ = false;
  const std::vector<OutputColumn>* order_aliases_ = nullptr;
  Scope last_scope_;
  std::string rownum_limit_;
  struct NamedQuery {
    std::string name;  // SqliteName
    std::vector<OutputColumn> columns;
  };
  std::vector<NamedQuery> with_;  // WITH queries in scope, innermost last
  bool rownum_window_ = false;    // ROWNUM may be written as row_number() OVER ()
  std::string self_read_table_;   // see SelfReadGuard
  bool self_read_ = false;
  // Server: the column types a NULL select item is cast to (set operations), or nullptr.
  const std::vector<StorageType>* null_types_ = nullptr;
};

}  // namespace vorna::sql
