// Translation of one Oracle statement for an engine: the emitted statements, the parameters in
// text order, and the result columns with their field types. Translations are immutable once
// built and shared by the statement cache and the statements prepared from it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sql/connection.h"
#include "platform/sql/parse/ast.h"

namespace vorna::sql {

class Catalog;

// A registered routine as the translator sees it.
// The engine a translation is written for.
enum class Target { Sqlite, Postgres };

struct RoutineInfo {
  std::string engine_name;  // function name as the engine calls it (PostgreSQL: quoted, qualified)
  StorageType result = StorageType::Unknown;
  int min_args = 0;
  int max_args = 0;
  bool procedure = false;  // PostgreSQL: called with CALL
};
using RoutineLookup = std::function<const RoutineInfo*(const std::string& upper_name)>;

struct Translation {
  ast::StmtKind kind = ast::StmtKind::Select;
  // Engine statements run in order; parameters appear as ?N (SQLite) or $N (PostgreSQL)
  // with N = index in params + 1.
  std::vector<std::string> sql;
  std::vector<std::string> params;  // upper case, first-occurrence order, each once
  std::vector<Column> columns;
  // Per column: the parameter whose bound type gives the column type (a bare bind), or -1.
  std::vector<int> column_param;
  std::string target_table;  // DML and DDL: the table concerned, internal name (error texts)
  bool ddl = false;
  std::string role;  // SET ROLE: the role name (the password never lives here)
};
using TranslationPtr = std::shared_ptr<const Translation>;

// Translates a parsed statement. Throws OracleError: ORA-00942 for a missing table or view,
// ORA-00904 for an unknown column or function, ORA-00918 for an ambiguous column, the
// outer-join errors ORA-01416/01468/01719/25156, ORA-06553 for a routine called with the
// wrong number of arguments.
std::shared_ptr<Translation> Translate(const ast::Statement& stmt, Catalog& catalog,
                                       const RoutineLookup& routines,
                                       Target target = Target::Sqlite);

// SQLite quoting of an identifier: "name" with inner quotes doubled.
std::string QuoteIdent(std::string_view name);
// SQLite table name of an Oracle dotted name: parts joined by '.', each as SqliteName.
std::string TableNameOf(const std::vector<ast::NamePart>& parts);

// SQLite name of an Oracle identifier. SQLite folds case in names and Oracle does not: a
// name with lower-case letters (only a quoted one has them) gets the suffix '"' and the hex
// mask of its lower-case positions, so "abc", "Abc" and ABC stay three names. A name without
// lower-case letters is itself, as in every database made before. Oracle names never hold '"'.
std::string SqliteName(std::string_view oracle_name);
// The Oracle name of a SQLite name made by SqliteName (any other name is returned unchanged).
std::string OracleNameOf(std::string_view sqlite_name);

// How the emitted SQL differs by engine. PostgreSQL keeps case in quoted names, so names
// are written as Oracle stores them; the Oracle built-ins live in schema vorna_ora.
// A name made by SqliteName, quoted for the target.
std::string TargetIdent(Target target, std::string_view sqlite_name);
// A table "SCHEMA.TABLE" (SqliteName parts) as the target names it: "SCHEMA"."TABLE" on
// PostgreSQL (schema public when unqualified; pg_temp for a temporary table).
std::string TargetTable(Target target, std::string_view sqlite_table, bool temporary = false);
// The function ORA_NAME as the target calls it: ORA_NAME or vorna_ora.ora_name.
std::string TargetFunction(Target target, std::string_view sqlite_function);
// Schema and table of an internal table name on PostgreSQL (unmasked).
std::pair<std::string, std::string> ServerTableName(std::string_view sqlite_table);

}  // namespace vorna::sql
