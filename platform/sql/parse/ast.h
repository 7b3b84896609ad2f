// Syntax tree of the Oracle statements the front end understands. The parser builds it and
// the translator reads it (never changes it) to write each engine's SQL. A statement is its kind
// and one payload struct for that kind.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vorna::sql::ast {

struct Select;
struct Expr;
struct WindowSpec;
using ExprPtr = std::unique_ptr<Expr>;
using SelectPtr = std::unique_ptr<Select>;

// One part of a dotted name; quoted parts keep their case.
struct NamePart {
  std::string text;
  bool quoted = false;
};

enum class ExprKind {
  Null,
  Number,  // text
  String,  // text ('' never reaches here: the parser turns it into Null)
  Bind,    // text = parameter name (upper case)
  Name,    // parts = a, a.b, a.b.c; outer_join when followed by (+)
  Star,    // parts = qualifier (empty for a bare *)
  Unary,   // op "-" "+" "NOT"; args[0]
  Binary,  // comparison (= <> < <= > >=): text, args[0], args[1]. OR / AND chain: text,
           // args[0..n]. Arithmetic chain of one level (+ - || or * /): ops[i] joins
           // args[i] and args[i+1]; text is the operator when all are the same

  Call,         // parts = function name; args; distinct; star for COUNT(*)
  Case,         // args: [operand?] then WHEN/THEN pairs, then ELSE?; has_operand, has_else
  In,           // args[0] IN (args[1..]) or IN (subquery); negated
  Exists,       // subquery; negated
  Between,      // args[0] BETWEEN args[1] AND args[2]; negated
  Like,         // args[0] LIKE args[1] [ESCAPE args[2]]; negated
  IsNull,       // args[0] IS [NOT] NULL; negated
  Subquery,     // scalar subquery
  DateLiteral,  // DATE '...' / TIMESTAMP '...': text = ISO storage form; parts[0] = the keyword
  Extract,      // EXTRACT(text FROM args[0]); text = YEAR MONTH DAY HOUR MINUTE SECOND
  Cast,         // CAST(args[0] AS text); text = type, blanks removed ("NUMBER(8,2)")
};

struct Expr {
  ExprKind kind = ExprKind::Null;
  std::string text;  // literal text, bind name or operator
  std::vector<NamePart> parts;
  std::vector<ExprPtr> args;
  std::vector<std::string> ops;  // arithmetic chains (Binary)
  SelectPtr subquery;
  std::unique_ptr<WindowSpec> over;    // Call: an analytic function's OVER (...)
  std::unique_ptr<WindowSpec> within;  // Call: WITHIN GROUP (ORDER BY ...) (order_by only)
  bool negated = false;
  bool distinct = false;
  bool star = false;
  bool outer_join = false;
  bool has_operand = false;
  bool has_else = false;
  bool parenthesized = false;
  std::size_t begin = 0, end = 0;  // source offsets
};

enum class JoinType { Comma, Inner, Left, Right, Full, Cross };

// A FROM item: a table, a subquery, or an ANSI join of two items.
struct TableRef {
  enum class Kind { Table, Subquery, Join } kind = Kind::Table;
  std::vector<NamePart> name;  // table: schema?.table
  SelectPtr subquery;
  std::string alias;  // as written (upper-cased unless quoted); empty when none
  JoinType join = JoinType::Comma;
  std::unique_ptr<TableRef> left, right;
  ExprPtr on;
  std::vector<std::string> using_columns;
};
using TableRefPtr = std::unique_ptr<TableRef>;

struct SelectItem {
  ExprPtr expr;  // Star for * and t.*
  std::string alias;
  bool has_alias = false;
  std::string source_text;  // expression text, for Oracle's default column name
};

// Where NULLs sort; Default is Oracle's: last ascending, first descending.
enum class NullsOrder { Default, First, Last };

struct OrderItem {
  ExprPtr expr;
  bool desc = false;
  NullsOrder nulls = NullsOrder::Default;
};

// One end of a window frame: UNBOUNDED PRECEDING/FOLLOWING, CURRENT ROW, or offset n
// PRECEDING/FOLLOWING.
struct FrameBound {
  enum class Kind { UnboundedPreceding, Preceding, CurrentRow, Following, UnboundedFollowing };
  Kind kind = Kind::CurrentRow;
  ExprPtr offset;  // Preceding / Following
};

// OVER ([PARTITION BY ...] [ORDER BY ...] [ROWS|RANGE frame]).
struct WindowSpec {
  std::vector<ExprPtr> partition_by;
  std::vector<OrderItem> order_by;
  std::string units;  // "ROWS", "RANGE", or empty without a frame clause
  FrameBound start, end;
};

struct SelectCore {
  bool distinct = false;
  std::vector<SelectItem> items;
  std::vector<TableRefPtr> from;  // comma-separated items
  ExprPtr where;
  std::vector<ExprPtr> group_by;
  ExprPtr having;
};

enum class SetOp { None, Union, UnionAll, Minus, Intersect };

// WITH name [(columns)] AS (query): a named query the statement reads like a table.
struct CommonTable {
  std::string name;                  // upper case unless quoted
  std::vector<std::string> columns;  // the optional column list
  SelectPtr select;
};

struct Select {
  std::vector<CommonTable> with;  // WITH ... before the first block, in order
  std::vector<SelectCore> cores;
  std::vector<SetOp> ops;  // ops[i] joins cores[i] and cores[i+1]
  std::vector<OrderItem> order_by;
  bool for_update = false;
};

enum class ConstraintKind { PrimaryKey, Unique, ForeignKey, Check };
enum class OnDelete { NoAction, Cascade, SetNull };

// A table constraint, or a column constraint lifted to the table (columns = that column).
struct Constraint {
  std::string name;  // upper case, may be empty
  ConstraintKind kind = ConstraintKind::Check;
  std::vector<std::string> columns;
  std::vector<NamePart> ref_table;  // ForeignKey
  std::vector<std::string> ref_columns;
  OnDelete on_delete = OnDelete::NoAction;
  ExprPtr check;  // Check
};

struct ColumnDef {
  std::string name;
  std::string type_text;  // Oracle type, blanks removed: "NUMBER(10,2)", "VARCHAR2(40)"
  bool not_null = false;
  ExprPtr default_value;
};

struct IndexColumn {
  std::string name;
  bool desc = false;
};

enum class StmtKind {
  Select,
  Insert,
  Update,
  Delete,
  CreateTable,
  CreateIndex,
  CreateView,
  Drop,
  Block,
  Call,
  SetRole,
  Commit,
  Rollback,
  Null,  // NULL; inside a block
};

struct Statement;
using StatementPtr = std::unique_ptr<Statement>;

// column = value, or (columns) = (subquery) when `select` is set.
struct Assignment {
  std::vector<NamePart> column;
  ExprPtr value;
  std::vector<std::vector<NamePart>> columns;
  SelectPtr select;
};

struct SelectStmt {
  SelectPtr select;
};

struct InsertStmt {
  std::vector<NamePart> table;
  std::string alias;
  std::vector<std::string> columns;          // empty: every column in table order
  std::vector<std::vector<ExprPtr>> values;  // VALUES rows, or
  SelectPtr select;                          // INSERT ... SELECT
};

struct UpdateStmt {
  std::vector<NamePart> table;
  std::string alias;
  std::vector<Assignment> sets;
  ExprPtr where;
};

struct DeleteStmt {
  std::vector<NamePart> table;
  std::string alias;
  ExprPtr where;
};

// A procedure call inside a block.
struct CallStmt {
  std::vector<NamePart> routine;
  std::vector<ExprPtr> args;
  bool has_parens = false;
};

enum class Temporary { No, PreserveRows, DeleteRows };

struct CreateTableStmt {
  std::vector<NamePart> table;
  std::vector<ColumnDef> columns;
  std::vector<Constraint> constraints;
  Temporary temporary = Temporary::No;  // GLOBAL TEMPORARY ... ON COMMIT
};

struct CreateIndexStmt {
  std::vector<NamePart> index;
  std::vector<NamePart> table;
  std::vector<IndexColumn> columns;
  bool unique = false;
};

struct CreateViewStmt {
  std::vector<NamePart> view;
  std::vector<std::string> columns;  // the optional column list
  SelectPtr select;
  bool or_replace = false;
};

enum class DropKind { Table, View, Index };

struct DropStmt {
  DropKind what = DropKind::Table;
  std::vector<NamePart> name;
};

// BEGIN ... END: the statements of the body in order.
struct BlockStmt {
  std::vector<StatementPtr> body;
};

struct SetRoleStmt {
  std::string role;
  std::string password;  // as typed
};

// COMMIT, ROLLBACK and NULL carry nothing.
struct NoPayload {};

struct Statement {
  StmtKind kind = StmtKind::Null;
  std::variant<NoPayload, SelectStmt, InsertStmt, UpdateStmt, DeleteStmt, CallStmt, CreateTableStmt,
               CreateIndexStmt, CreateViewStmt, DropStmt, BlockStmt, SetRoleStmt>
      payload;

  // The payload of this kind; throws std::bad_variant_access for another kind's.
  template <class T>
  const T& As() const {
    return std::get<T>(payload);
  }
  template <class T>
  T& As() {
    return std::get<T>(payload);
  }
};

}  // namespace vorna::sql::ast
