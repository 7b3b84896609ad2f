// Syntax tree of the Oracle statements the front end understands. The parser builds it, the
// outer-join rewrite reshapes FROM/WHERE, and the emitter walks it to produce SQLite SQL.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vorna::sql::ast {

struct Select;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using SelectPtr = std::unique_ptr<Select>;

// One part of a dotted name; quoted parts keep their case.
struct NamePart {
  std::string text;
  bool quoted = false;
};

enum class ExprKind {
  Null,
  Number,    // text
  String,    // text ('' never reaches here: the parser turns it into Null)
  Bind,      // text = parameter name (upper case)
  Name,      // parts = a, a.b, a.b.c; outer_join when followed by (+)
  Star,      // parts = qualifier (empty for a bare *)
  Unary,     // op "-" "+" "NOT"; args[0]
  Binary,    // op: OR AND = <> < <= > >= + - * / ||; args[0], args[1]
  Call,      // parts = function name; args; distinct; star for COUNT(*)
  Case,      // args: [operand?] then WHEN/THEN pairs, then ELSE?; has_operand, has_else
  In,        // args[0] IN (args[1..]) or IN (subquery); negated
  Exists,    // subquery; negated
  Between,   // args[0] BETWEEN args[1] AND args[2]; negated
  Like,      // args[0] LIKE args[1] [ESCAPE args[2]]; negated
  IsNull,    // args[0] IS [NOT] NULL; negated
  Subquery,  // scalar subquery
};

struct Expr {
  ExprKind kind = ExprKind::Null;
  std::string text;  // literal text, bind name or operator
  std::vector<NamePart> parts;
  std::vector<ExprPtr> args;
  SelectPtr subquery;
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

struct OrderItem {
  ExprPtr expr;
  bool desc = false;
  int nulls = 0;  // 0 default, 1 NULLS FIRST, 2 NULLS LAST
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

struct Select {
  std::vector<SelectCore> cores;
  std::vector<SetOp> ops;  // ops[i] joins cores[i] and cores[i+1]
  std::vector<OrderItem> order_by;
  bool for_update = false;
};

// A table constraint, or a column constraint lifted to the table (columns = that column).
struct Constraint {
  std::string name;  // upper case, may be empty
  char kind = 'C';   // 'P' primary key, 'U' unique, 'R' foreign key, 'C' check
  std::vector<std::string> columns;
  std::vector<NamePart> ref_table;
  std::vector<std::string> ref_columns;
  ExprPtr check;
  std::string on_delete;  // "CASCADE", "SET NULL" or empty
};

struct ColumnDef {
  std::string name;
  std::string type_text;  // Oracle type, blanks removed: "NUMBER(10,2)", "VARCHAR2(40)"
  bool not_null = false;
  ExprPtr default_value;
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

struct Assignment {
  std::vector<NamePart> column;
  ExprPtr value;
};

struct Statement {
  StmtKind kind = StmtKind::Select;
  SelectPtr select;                          // Select, Insert ... SELECT, CreateView
  std::vector<NamePart> target;              // table / view / index / routine name
  std::string alias;                         // UPDATE/DELETE alias
  std::vector<std::string> columns;          // INSERT column list / index columns / view columns
  std::vector<std::vector<ExprPtr>> values;  // INSERT VALUES rows
  std::vector<Assignment> sets;
  ExprPtr where;
  std::vector<ExprPtr> args;  // Call
  bool has_parens = false;
  // DDL
  std::vector<ColumnDef> column_defs;
  std::vector<Constraint> constraints;
  bool unique = false;
  bool or_replace = false;
  std::string drop_what;  // TABLE / VIEW / INDEX
  std::vector<NamePart> index_table;
  // Block
  std::vector<std::unique_ptr<Statement>> body;
  // SET ROLE
  std::string role, password;
};
using StatementPtr = std::unique_ptr<Statement>;

}  // namespace vorna::sql::ast
