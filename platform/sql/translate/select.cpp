// SELECT: set operations over query blocks, and a block's select list.
#include "platform/sql/translate/emitter.h"

#include <cctype>
#include <set>

namespace vorna::sql {

using namespace ast;

namespace {

// Oracle's default heading for an expression: the text upper-cased without blanks (quoted
// literals kept as written).
std::string DefaultHeading(std::string_view text) {
  std::string r;
  char quote = 0;
  for (char c : text) {
    // Text inside quotes is copied as is. A doubled quote closes the literal and reopens it at
    // once, so 'it''s' survives unchanged, while sal * 2 becomes SAL*2.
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

}  // namespace

// Writes the WITH list, the blocks, ORDER BY and LIMIT in that order, and returns the result
// columns in cols. The guards below put the emitter's state back on exceptions too, so nested
// selects leave their caller's state intact.
std::string Emitter::EmitSelect(const Select& sel, const Scope* outer,
                                std::vector<OutputColumn>& cols) {
  // The NULL items of this set operation's blocks; nested selects start without any.
  struct Restore {
    const std::vector<StorageType>*& slot;
    const std::vector<StorageType>* saved;
    ~Restore() { slot = saved; }
  } restore{null_types_, null_types_};
  null_types_ = nullptr;
  // Drops the WITH queries added by this select on exit, so their names are visible here and in
  // nested selects but not in the enclosing statement.
  struct RestoreWith {
    std::vector<NamedQuery>& with;
    std::size_t size;
    ~RestoreWith() { with.resize(size); }
  } restore_with{with_, with_.size()};
  // Must run before the blocks are emitted, because their FROM items look names up in with_.
  const std::string with = sel.with.empty() ? std::string() : EmitWith(sel, outer);
  std::string limit;
  std::vector<std::vector<OutputColumn>> core_cols;
  std::string sql = EmitCores(sel, outer, cols, limit, core_cols);
  // The server types a NULL item (or a column that only carries one, from a derived table)
  // as text before the set operation meets the other blocks: the blocks are written again
  // with each item of unknown type cast to its column's type.
  bool untyped = false;
  // Compares the blocks' own types with the merged ones. In SELECT NULL ... UNION SELECT SAL ...,
  // the first block's item is unknown while the column has SAL's type, so a second pass is needed.
  // A column unknown in all blocks does not trigger one.
  if (Pg() && sel.cores.size() > 1)
    for (const auto& block : core_cols)
      for (std::size_t k = 0; k < block.size() && k < cols.size(); ++k)
        untyped = untyped ||
                  (block[k].type == StorageType::Unknown && cols[k].type != StorageType::Unknown);
  if (untyped) {
    std::vector<StorageType> types;
    for (const auto& c : cols) types.push_back(c.type);
    null_types_ = &types;
    // The second pass fills these again, and core_cols is appended to, so results of the first
    // pass must go.
    cols.clear();
    limit.clear();
    core_cols.clear();
    sql = EmitCores(sel, outer, cols, limit, core_cols);
    // The pointer refers to the local list, which ends with this block.
    null_types_ = nullptr;
  }
  if (!sel.order_by.empty()) sql += EmitOrderBy(sel, outer, cols);
  if (!limit.empty()) sql += " LIMIT " + limit;
  return with + sql;
}

// Always writes a column list, from the declared names or else the select list's headings, so that
// outer references and the SQL agree on the names.
std::string Emitter::EmitWith(const Select& sel, const Scope* outer) {
  std::string sql = "WITH ";
  for (std::size_t i = 0; i < sel.with.size(); ++i) {
    const CommonTable& t = sel.with[i];
    NamedQuery q;
    q.name = SqliteName(t.name);
    const std::string body = EmitSelect(*t.select, outer, q.columns);
    if (!t.columns.empty()) {
      if (t.columns.size() != q.columns.size())
        throw OracleError::Make(32038,
                                "number of WITH clause column names does not match "
                                "number of elements in select list");
      // Declared names replace the headings; types and lengths still come from the query.
      for (std::size_t k = 0; k < t.columns.size(); ++k) q.columns[k].name = t.columns[k];
    }
    std::set<std::string> names;
    std::string list;
    for (const auto& c : q.columns) {
      // Compared in masked form, so "Emp" and EMP count as two columns while a true repeat is
      // refused.
      if (!names.insert(SqliteName(c.name)).second)
        throw OracleError::Make(957, "duplicate column name");
      list += (list.empty() ? "" : ", ") + Id(SqliteName(c.name));
    }
    sql += (i ? ", " : "") + Id(q.name) + " (" + list + ") AS (" + body + ")";
    // Added after its body is emitted: a query sees those defined before it but not itself.
    // FindNamedQuery searches from the back, so the latest of equal names wins.
    with_.push_back(std::move(q));
  }
  return sql + " ";
}

std::string Emitter::EmitCores(const Select& sel, const Scope* outer,
                               std::vector<OutputColumn>& cols, std::string& limit,
                               std::vector<std::vector<OutputColumn>>& core_types) {
  std::string sql;
  for (std::size_t i = 0; i < sel.cores.size(); ++i) {
    std::vector<OutputColumn> core_cols;
    // TakeRownum combines a new limit with the one already in rownum_limit_. Setting the enclosing
    // block's limit aside keeps a nested select from merging into it.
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
    // Kept as they were before merging, so EmitSelect can see which block left an item untyped.
    core_types.push_back(core_cols);
    if (i == 0) {
      cols = core_cols;
      sql = core_sql;
    } else {
      if (core_cols.size() != cols.size())
        throw OracleError::Make(1789, "query block has incorrect number of result columns");
      for (std::size_t k = 0; k < cols.size(); ++k) {
        // The first block gives the names, and the first known type in block order gives the type.
        // Lengths must agree: 10 and 20 become 0, and a later block cannot bring a length back.
        if (cols[k].type == StorageType::Unknown) cols[k].type = core_cols[k].type;
        if (cols[k].char_len != core_cols[k].char_len) cols[k].char_len = 0;
      }
      // Indexed by the enum's value, so the order must follow its declaration. Operator i - 1
      // stands between blocks i - 1 and i.
      static const char* ops[] = {"", " UNION ", " UNION ALL ", " EXCEPT ", " INTERSECT "};
      sql += ops[static_cast<int>(sel.ops[i - 1])] + core_sql;
    }
  }
  return sql;
}

// FROM items are emitted first because they fill the scope in which the select list, WHERE, GROUP
// BY and HAVING resolve their names.
std::string Emitter::EmitCore(const SelectCore& core, const Scope* outer,
                              std::vector<OutputColumn>& cols) {
  struct RownumWindow {
    bool& slot;
    bool saved;
    ~RownumWindow() { slot = saved; }
  } rownum_window{rownum_window_, rownum_window_};
  // A subquery inside a select list starts with the window closed, and the guard reopens it for
  // the enclosing list on return.
  rownum_window_ = false;
  Scope scope;
  scope.parent = outer;
  std::vector<std::string> from_sql;
  std::set<std::string> aliases;
  // Derived tables receive the outer scope, not this one, so they cannot refer to their
  // neighbours. The index lets the outer-join planner trace a column back to its FROM item.
  for (std::size_t i = 0; i < core.from.size(); ++i)
    from_sql.push_back(EmitFromItem(*core.from[i], scope, outer, static_cast<int>(i), aliases));

  // Select list.
  std::string items;
  auto add_item = [&](const std::string& sql, const std::string& name, StorageType type, int param,
                      int char_len) {
    if (!items.empty()) items += ", ";
    const char* cast = "";
    // Before the push below, cols.size() is the position of the item being added, which picks its
    // type. An empty type name means no cast.
    if (type == StorageType::Unknown && null_types_ && cols.size() < null_types_->size())
      cast = ServerTypeName((*null_types_)[cols.size()]);
    items += (*cast ? "CAST(" + sql + " AS " + cast + ")" : sql) + " AS " + Id(SqliteName(name));
    cols.push_back({name, type, param, char_len});
  };
  std::vector<std::string> star_sql;
  for (const auto& item : core.items) {
    rownum_window_ = true;
    if (item.expr->kind == ExprKind::Star) {
      const auto& q = item.expr->parts;
      bool any = false;
      for (const auto& s : scope.sources) {
        // A bare star takes the columns of all sources; with a qualifier, one part is matched
        // against aliases and several against the full table name.
        if (!q.empty()) {
          bool match = q.size() == 1 ? IEquals(s.alias, SqliteName(q[0].text))
                                     : IEquals(s.table, TableNameOf(q));
          if (!match) continue;
        }
        any = true;
        for (const auto& c : s.columns) {
          star_sql.push_back(Id(s.alias) + "." + Id(c.SqlName()));
          // Source columns hold masked names; the mask is removed for the heading, and add_item
          // puts it back in the emitted alias.
          add_item(star_sql.back(), OracleNameOf(c.name), c.type, -1, c.char_len);
        }
      }
      if (!any) throw OracleError::Make(904, InvalidIdentifier(q));
      continue;
    }
    // Cleared so that a bind from an earlier item is not credited to this one. The index is kept
    // when the whole item is a bind; :P + 1 reports -1.
    last_bind_ = -1;
    Typed t = EmitExpr(*item.expr, &scope);
    int param = item.expr->kind == ExprKind::Bind ? last_bind_ : -1;
    std::string name;
    if (item.has_alias) {
      name = item.alias;
    } else if (item.expr->kind == ExprKind::Name) {
      name = item.expr->parts.back().text;
    } else {
      name = DefaultHeading(item.source_text);
    }
    add_item(t.sql, name, t.type, param, t.char_len);
  }

  // From here on ROWNUM is refused by EmitName, apart from the top-level WHERE comparisons that
  // TakeRownum turns into a limit.
  rownum_window_ = false;
  std::string sql = std::string("SELECT ") + (core.distinct ? "DISTINCT " : "") + items;

  sql += EmitFromWhere(core, scope, from_sql);
  if (!core.group_by.empty()) {
    sql += " GROUP BY ";
    for (std::size_t i = 0; i < core.group_by.size(); ++i)
      sql += (i ? ", " : "") + EmitExpr(*core.group_by[i], &scope).sql;
  }
  if (core.having) sql += " HAVING " + EmitExpr(*core.having, &scope).sql;
  // Needs the scope intact, so it comes before the move below. The star's columns are passed along
  // because they have no expressions of their own in the tree.
  CheckGroupedBlock(core, &scope, star_sql);
  last_scope_ = std::move(scope);
  return sql;
}

}  // namespace vorna::sql
