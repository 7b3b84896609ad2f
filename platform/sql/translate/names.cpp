// Name resolution: tables in the catalog, columns in the scopes of a statement, parameters,
// and the quoting of names in the emitted SQL.
#include "platform/core/text.h"
#include "platform/sql/translate/emitter.h"

#include <cctype>

namespace vorna::sql {

using namespace ast;

// Doubles embedded double quotes, so a"b comes out as "a""b". Names from SqliteName depend on
// this, because their case mask is set off by a quote character.
std::string QuoteIdent(std::string_view name) {
  std::string r = "\"";
  for (char c : name) {
    if (c == '"') r += '"';
    r += c;
  }
  return r + "\"";
}

// SQLite compares identifiers without regard to case, so a name with lower-case letters gets a
// suffix recording which letters they are; names without any pass through unchanged. This keeps
// "Emp" and EMP apart. OracleNameOf takes the suffix off again.
std::string SqliteName(std::string_view name) {
  bool lower = false;
  for (char c : name) lower = lower || (c >= 'a' && c <= 'z');
  if (!lower) return std::string(name);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string r(name);
  r += '"';
  // One hex digit covers four characters, the first of them in the lowest bit. For Emp, m sets bit
  // 1 and p bit 2, giving 6 and the name Emp"6; emp would give emp"7.
  for (std::size_t i = 0; i < name.size(); i += 4) {
    int nibble = 0;
    for (std::size_t k = 0; k < 4 && i + k < name.size(); ++k)
      if (name[i + k] >= 'a' && name[i + k] <= 'z') nibble |= 1 << k;
    r += kHex[nibble];
  }
  return r;
}

std::string OracleNameOf(std::string_view sqlite_name) {
  // Only a well-formed mask is taken off: an expression used as a name may hold quotes.
  const std::size_t q = sqlite_name.rfind('"');
  // The mask must have one digit per started group of four characters before the quote, hence the
  // rounding up. For Emp"6, q is 3 and one digit is expected, which matches; otherwise the name
  // comes back untouched.
  if (q == std::string_view::npos || sqlite_name.size() - q - 1 != (q + 3) / 4)
    return std::string(sqlite_name);
  for (char c : sqlite_name.substr(q + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return std::string(sqlite_name);
  return std::string(sqlite_name.substr(0, q));
}

// The server keeps the case of quoted identifiers, so the mask is dropped there; SQLite needs it
// to tell such names apart.
std::string TargetIdent(Target target, std::string_view sqlite_name) {
  if (target == Target::Sqlite) return QuoteIdent(sqlite_name);
  return QuoteIdent(OracleNameOf(sqlite_name));
}

// Splits at the first dot and unmasks the halves separately, because TableNameOf masks part by
// part. HR.Emp"6 gives HR and Emp; a name without a dot goes to the public schema.
std::pair<std::string, std::string> ServerTableName(std::string_view sqlite_table) {
  const std::size_t dot = sqlite_table.find('.');
  if (dot == std::string_view::npos) return {"public", OracleNameOf(sqlite_table)};
  return {OracleNameOf(sqlite_table.substr(0, dot)), OracleNameOf(sqlite_table.substr(dot + 1))};
}

std::string TargetTable(Target target, std::string_view sqlite_table, bool temporary) {
  if (target == Target::Sqlite) return QuoteIdent(sqlite_table);
  // A session's temporary tables keep the whole dotted name in pg_temp.
  auto [schema, table] = ServerTableName(sqlite_table);
  // HR.EMP becomes pg_temp."HR.EMP", one quoted identifier with the dot inside, so temporary
  // tables of the same name from two schemas do not collide.
  if (temporary) return "pg_temp." + QuoteIdent(schema == "public" ? table : schema + "." + table);
  return QuoteIdent(schema) + "." + QuoteIdent(table);
}

std::string TargetFunction(Target target, std::string_view sqlite_function) {
  if (target == Target::Sqlite) return std::string(sqlite_function);
  // The function name is emitted unquoted, in lower case and under its schema: ORA_SYSDATE becomes
  // vorna_ora.ora_sysdate.
  std::string r = "vorna_ora.";
  for (char c : sqlite_function)
    r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Masks the parts before joining them, so a mask sits next to the part it describes, as
// ServerTableName expects when it splits the name.
std::string TableNameOf(const std::vector<ast::NamePart>& parts) {
  std::string r;
  for (const auto& p : parts) {
    if (!r.empty()) r += '.';
    r += SqliteName(p.text);
  }
  return r;
}

// Ignores letter case, yet masked names still differ when their case patterns do: Emp"6 and emp"7
// fail on the last digit.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Doubles single quotes so the text stays one SQL literal: O'Neil becomes 'O''Neil'.
std::string SqlString(std::string_view s) {
  std::string r = "'";
  for (char c : s) {
    if (c == '\'') r += '\'';
    r += c;
  }
  return r + "'";
}

std::string InvalidIdentifier(const std::vector<NamePart>& parts) {
  std::string r;
  for (const auto& p : parts) {
    if (!r.empty()) r += '.';
    r += "\"" + p.text + "\"";
  }
  return r + ": invalid identifier";
}

// Takes the Oracle spelling and masks it before comparing, since source columns carry masked
// names. The result points into s.columns, so that vector must not change while the pointer is in
// use.
const SourceColumn* FindColumn(const Source& s, const std::string& name) {
  const std::string sqlite_name = SqliteName(name);
  for (const auto& c : s.columns)
    if (IEquals(c.name, sqlite_name)) return &c;
  return nullptr;
}

// HR.EMP is known as EMP inside the statement. The name must have at least one part.
std::string DefaultAlias(const std::vector<NamePart>& name) { return SqliteName(name.back().text); }

// Joins the parts without masks, as a key for pseudo-columns and routines. Whether a part was
// quoted is lost here, so EmitName checks that itself.
std::string UpperName(const std::vector<NamePart>& parts) {
  std::string r;
  for (const auto& p : parts) {
    if (!r.empty()) r += '.';
    r += core::AsciiUpperCase(p.text);
  }
  return r;
}

namespace {

const Source* FindSource(const Scope& scope, const std::string& qualifier) {
  for (const auto& s : scope.sources)
    if (IEquals(s.alias, SqliteName(qualifier))) return &s;
  return nullptr;
}

// Derived tables and WITH queries leave the table field empty and are skipped, so they can be
// reached by alias but not by a schema-qualified name.
const Source* FindSourceByTable(const Scope& scope, const std::string& table) {
  for (const auto& s : scope.sources)
    if (!s.table.empty() && IEquals(s.table, table)) return &s;
  return nullptr;
}

}  // namespace

// Repeated names share the zero-based slot of their first appearance, so emitting the same
// parameter again does not add another.
int Emitter::ParamIndex(const std::string& name) {
  for (std::size_t i = 0; i < params_.size(); ++i)
    if (params_[i] == name) return static_cast<int>(i);
  params_.push_back(name);
  return static_cast<int>(params_.size() - 1);
}

std::string Emitter::Tab(const std::string& sqlite_table) {
  if (!Pg()) return QuoteIdent(sqlite_table);
  // The catalog tells whether the table is temporary and how its name is spelled. An unknown table
  // is written under the given name as a permanent one; RequireTable is the variant that throws.
  const CatalogTable* t = catalog_.Find(sqlite_table);
  return TargetTable(target_, t ? t->name : sqlite_table, t && t->temporary);
}

const CatalogTable& Emitter::RequireTable(const std::vector<NamePart>& name) {
  const CatalogTable* t = catalog_.Find(TableNameOf(name));
  if (!t) throw OracleError::Make(942, "table or view does not exist");
  return *t;
}

// Resolves a column reference; returns false when it names no column.
bool Emitter::ResolveColumn(const std::vector<NamePart>& parts, const Scope* scope, Resolved& r) {
  // Counts the blocks walked outwards: 0 is the block itself, 1 the one enclosing it.
  // EmitFromWhere relies on this to recognise correlated columns.
  int depth = 0;
  for (const Scope* sc = scope; sc; sc = sc->parent, ++depth) {
    if (parts.size() == 1) {
      const Source* hit = nullptr;
      const SourceColumn* col = nullptr;
      // The scan goes on after a hit because a second source with the same column makes the name
      // ambiguous. Enclosing scopes are consulted only when this one has no hit, so inner columns
      // hide outer ones.
      for (const auto& s : sc->sources) {
        if (const SourceColumn* c = FindColumn(s, parts[0].text)) {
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
        // Once the qualifier matches an alias here, a missing column is an error; the search does
        // not move on to an outer block that uses the same alias.
        throw OracleError::Make(904, InvalidIdentifier(parts));
      }
    } else if (parts.size() == 3) {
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
  return false;
}

Typed Emitter::EmitName(const Expr& e, const Scope* scope) {
  // EmitFromWhere raises the flag while it writes planned join conditions; a marker met while it
  // is down is rejected.
  if (e.outer_join && !allow_outer_join_)
    throw OracleError::Make(30563, "outer join operator (+) is not allowed here");
  Resolved r;
  // Columns are tried first, so a column hides a pseudo-column or routine of the same name.
  if (ResolveColumn(e.parts, scope, r)) {
    // A table's own CHECK constraint names its columns unqualified.
    const bool is_char = r.column->char_len > 0;
    if (r.source->alias.empty())
      return {Id(r.column->SqlName()), r.column->type, false, is_char, r.column->char_len};
    return {Id(r.source->alias) + "." + Id(r.column->SqlName()), r.column->type, false, is_char,
            r.column->char_len};
  }
  std::string upper = UpperName(e.parts);
  if (e.parts.size() == 1 && !e.parts[0].quoted) {
    // ROWNUM where it numbers the rows a block keeps (its select list): rows are numbered
    // as they pass WHERE, before ORDER BY.
    if (upper == "ROWNUM" && rownum_window_)
      return {"row_number() OVER ()", StorageType::Integer, false};
    if (upper == "ROWNUM" || upper == "ROWID" || upper == "LEVEL")
      throw OracleError::Make(3001, "unimplemented feature");
    if (upper == "SYSDATE") return {Fn("ORA_SYSDATE") + "()", StorageType::DateTime, false};
  }
  // A routine may be named without parentheses; it is then emitted as a call with an empty
  // argument list.
  if (const RoutineInfo* info = routines_(upper)) {
    static const std::vector<ExprPtr> none;
    return EmitRoutineCall(*info, upper, none, scope);
  }
  // An ORDER BY may name a select-list alias.
  if (e.parts.size() == 1 && order_aliases_) {
    // Aliases come last, after columns and routines. The name is written with the same mask the
    // select list gave it, so it matches the output column.
    for (const auto& c : *order_aliases_)
      if (c.name == e.parts[0].text) return {Id(SqliteName(c.name)), c.type, false};
  }
  throw OracleError::Make(904, InvalidIdentifier(e.parts));
}

}  // namespace vorna::sql
