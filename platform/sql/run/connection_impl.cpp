// Connection and statements of the Oracle front end on SQLite (see connection.h).
#include "platform/sql/run/connection_impl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/datetime.h"
#include "platform/core/text.h"
#include "platform/sql/functions/oracle_functions.h"
#include "platform/sql/parse/lexer.h"
#include "platform/sql/parse/parser.h"
#include "platform/sql/parse/script_splitter.h"
#include "platform/sql/pg/pg_connection.h"
#include "platform/sql/run/error_mapping.h"
#include "platform/sql/run/values.h"

namespace vorna::sql {

// ---------------------------------------------------------------- contract helpers

const char* StorageTypeName(StorageType t) {
  // With no default case, Unknown breaks out to the shared return at the end. StorageTypeFromName
  // compares against these strings, so changing one changes what it accepts too.
  switch (t) {
    case StorageType::String:
      return "string";
    case StorageType::Integer:
      return "integer";
    case StorageType::Float:
      return "float";
    case StorageType::DateTime:
      return "datetime";
    case StorageType::Blob:
      return "blob";
    case StorageType::Unknown:
      break;
  }
  return "unknown";
}

// Inverse of StorageTypeName, found by trying each listed type. The match is exact and
// case-sensitive, and "unknown" is accepted as a name. An enumerator missing from this list could
// be written out but not read back.
StorageType StorageTypeFromName(const std::string& name) {
  for (StorageType t : {StorageType::String, StorageType::Integer, StorageType::Float,
                        StorageType::DateTime, StorageType::Blob, StorageType::Unknown})
    if (name == StorageTypeName(t)) return t;
  throw core::Exception("Unknown field type: " + name);
}

// The code is padded to five digits, so 1008 gives "ORA-01008: ". That prefix takes 11 characters
// plus the terminator and fits the buffer.
OracleError OracleError::Make(int code, const std::string& text) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
  return OracleError(code, prefix + text);
}

namespace {

// SQLITE_TRANSIENT makes SQLite copy the bytes at once, which matters because callers pass
// temporaries that are gone before the statement is stepped.
void BindText(sqlite3_stmt* s, int i, const std::string& text) {
  if (text.empty())
    sqlite3_bind_null(s, i);  // '' is NULL
  else
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The field type, not the variant's own type, decides the SQLite storage class. Null and
// unassigned values are bound as NULL before the type is looked at, and an Unknown type is derived
// from the value.
void BindValue(sqlite3_stmt* s, int i, const core::Variant& v, StorageType type) {
  using core::VarType;
  VarType vt = v.Type();
  if (vt == VarType::Null || vt == VarType::Unassigned) {
    sqlite3_bind_null(s, i);
    return;
  }
  if (type == StorageType::Unknown) type = TypeOfValue(v);
  switch (type) {
    case StorageType::Integer:
    case StorageType::Float:
      // Text given for a numeric field is bound as text without being parsed here. ColumnValue
      // parses such text when it reads it back from a numeric column.
      if (vt == VarType::String) {
        BindText(s, i, v.AsString());
      } else if (vt == VarType::Double) {
        double d = v.AsFloat();
        // A whole double goes in as an integer and a fraction stays REAL: 3.0 binds 3, 3.5 binds
        // 3.5. The 9e18 limit lies just under the int64 maximum of about 9.22e18, so the cast
        // cannot overflow.
        if (type == StorageType::Integer && std::nearbyint(d) == d && std::fabs(d) < 9e18)
          sqlite3_bind_int64(s, i, static_cast<sqlite3_int64>(d));
        else
          sqlite3_bind_double(s, i, d);
      } else if (vt == VarType::Date) {
        // A date in a numeric field is bound as its raw double. ColumnValue does the reverse when
        // a DateTime column holds a number.
        sqlite3_bind_double(s, i, v.AsDateTime().Value());
      } else if (type == StorageType::Float) {
        sqlite3_bind_double(s, i, static_cast<double>(v.AsInt64()));
      } else {
        sqlite3_bind_int64(s, i, v.AsInt64());
      }
      return;
    case StorageType::DateTime:
      // Dates are written as ISO text, while a string is taken as it stands, so the caller is
      // responsible for its format.
      if (vt == VarType::String)
        BindText(s, i, v.AsString());
      else
        BindText(s, i, v.AsDateTime().ToIso());
      return;
    case StorageType::Blob: {
      core::Bytes b = vt == VarType::String ? core::Bytes(v.AsString().begin(), v.AsString().end())
                                            : v.AsBytes();
      sqlite3_bind_blob(s, i, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
      return;
    }
    case StorageType::String:
    case StorageType::Unknown:
      // Everything becomes text here: a Boolean true is "1", numbers go through NumberText and
      // bytes are taken as characters. Since BindText does the binding, an empty result ends up as
      // NULL.
      if (vt == VarType::Date)
        BindText(s, i, v.AsDateTime().ToIso());
      else if (vt == VarType::Double || vt == VarType::Int32 || vt == VarType::Int64)
        BindText(s, i, NumberText(v));
      else if (vt == VarType::Boolean)
        BindText(s, i, v.AsBoolean() ? "1" : "0");
      else if (vt == VarType::Bytes) {
        core::Bytes b = v.AsBytes();
        BindText(s, i, std::string(b.begin(), b.end()));
      } else
        BindText(s, i, v.AsString());
      return;
  }
}

// Value of column i of the current row converted to its field type. The caller holds the
// connection's mutex, so the value is protected and the sqlite3_value calls take no lock.
core::Variant ColumnValue(sqlite3_stmt* s, int i, StorageType type) {
  sqlite3_value* v = sqlite3_column_value(s, i);
  // The storage class is read before any accessor runs, because sqlite3_value_text may convert the
  // value in place and the type reported after that is not reliable.
  const int st = sqlite3_value_type(v);
  if (st == SQLITE_NULL) return core::Variant::Null();
  // The text pointer is fetched before the byte count, since the conversion to text can change the
  // length. Using the count keeps embedded zero bytes.
  auto text = [v] {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string(t, static_cast<std::size_t>(sqlite3_value_bytes(v)));
  };
  switch (type) {
    case StorageType::Integer:
      if (st == SQLITE_INTEGER)
        return core::Variant(static_cast<std::int64_t>(sqlite3_value_int64(v)));
      if (st == SQLITE_FLOAT) {
        double d = sqlite3_value_double(v);
        // Same whole-number and range test as in BindValue, so 7.0 comes back as the integer 7
        // while 7.5 falls to the next line.
        if (std::nearbyint(d) == d && std::fabs(d) < 9e18)
          return core::Variant(static_cast<std::int64_t>(d));
        return core::Variant(d);  // a fraction in an integer column is not lost
      }
      if (st == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return NumberFromText(t, static_cast<std::size_t>(sqlite3_value_bytes(v)), true);
      }
      break;
    case StorageType::Float:
      if (st == SQLITE_INTEGER || st == SQLITE_FLOAT) return core::Variant(sqlite3_value_double(v));
      if (st == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return NumberFromText(t, static_cast<std::size_t>(sqlite3_value_bytes(v)), false);
      }
      break;
    case StorageType::DateTime:
      if (st == SQLITE_TEXT) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return core::Variant(DateFromText(t, static_cast<std::size_t>(sqlite3_value_bytes(v))));
      }
      if (st == SQLITE_INTEGER || st == SQLITE_FLOAT)
        return core::Variant(core::DateTime(sqlite3_value_double(v)));
      break;
    case StorageType::String:
      // A REAL in a string column is formatted by OracleNumberText, because SQLite's own
      // conversion would write 1.0 where Oracle shows 1. Integers use SQLite's decimal text.
      if (st == SQLITE_FLOAT) return core::Variant(OracleNumberText(sqlite3_value_double(v)));
      return core::Variant(text());
    case StorageType::Blob:
    case StorageType::Unknown:
      break;
  }
  // Reached for Blob and Unknown fields and when the stored class does not suit the field type,
  // such as a BLOB in an Integer column. The value is then returned according to how it is stored.
  // NULL was handled at the top, so the default case is a BLOB.
  switch (st) {
    case SQLITE_INTEGER:
      return core::Variant(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      return core::Variant(sqlite3_value_double(v));
    case SQLITE_TEXT:
      return core::Variant(text());
    default: {
      const auto* p = static_cast<const std::uint8_t*>(sqlite3_value_blob(v));
      return core::Variant(core::Bytes(p, p + sqlite3_value_bytes(v)));
    }
  }
}

// Holds a connection's mutex (a no-op for a connection opened without one).
class MutexLock {
 public:
  explicit MutexLock(sqlite3_mutex* m) : m_(m) { sqlite3_mutex_enter(m_); }
  ~MutexLock() { sqlite3_mutex_leave(m_); }
  // A copy would leave the mutex a second time on destruction.
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  sqlite3_mutex* m_;
};

// ---------------------------------------------------------------- statements

class StatementImpl : public Statement {
 public:
  // Takes ownership of compiled: it either becomes stmt_ or is finalized in the constructor. The
  // shared pointer keeps the connection open for as long as the statement exists.
  StatementImpl(std::shared_ptr<ConnectionImpl> conn, TranslationPtr t, std::string oracle_text,
                std::string password, sqlite3_stmt* compiled = nullptr)
      : conn_(std::move(conn)),
        t_(std::move(t)),
        oracle_text_(std::move(oracle_text)),
        password_(std::move(password)),
        mutex_(sqlite3_db_mutex(conn_->Raw())) {
    binds_.resize(t_->params.size());
    // Copied rather than referenced, because Start() rewrites column types from the bound values
    // and the translation is shared through the connection's cache.
    columns_ = t_->columns;
    if (t_->sql.size() != 1)
      for (std::size_t i = 0; i < t_->sql.size(); ++i)
        sqlite_text_ += (i ? ";\n" : "") + t_->sql[i];
    // Single statements are compiled now, so errors surface at prepare time as in Oracle.
    // A compiled form given back by an earlier statement of the same text is reused.
    if (t_->sql.size() == 1 && !t_->ddl && t_->kind != ast::StmtKind::Block)
      stmt_ = compiled ? compiled : Compile(t_->sql[0]);
    else
      sqlite3_finalize(compiled);
  }
  ~StatementImpl() override {
    // The compiled form goes back to the connection instead of being finalized here. The
    // translation pointer tells GiveBack which cache entry it belongs to, and t_ is still alive at
    // this point.
    if (stmt_) conn_->GiveBack(oracle_text_, t_.get(), stmt_);
    std::fill(password_.begin(), password_.end(), '\0');
  }

  const std::vector<std::string>& ParamNames() const override { return t_->params; }

  // Only stores the value. It reaches SQLite through ApplyBinds when a run starts, so binding in
  // the middle of a fetch has no effect until Reset() and the next Step().
  void Bind(const std::string& name, const core::Variant& value, StorageType type) override {
    binds_[ParamPosition(t_->params, name)] = Bound{value, type, true};
  }
  // Every variable counts as unbound again, so a run before rebinding fails with ORA-01008.
  void ClearBindings() override {
    for (auto& b : binds_) b = Bound{};
  }
  bool IsQuery() const override { return t_->kind == ast::StmtKind::Select; }
  const std::vector<Column>& Columns() const override { return columns_; }

  // The first call binds the variables and starts the query, later calls fetch the next row. Once
  // the end or an error is reached, done_ makes further calls return false until Reset().
  bool Step() override {
    if (!IsQuery())
      throw OracleError::Make(24374, "define not done before fetch or execute and fetch");
    if (done_) return false;
    if (!started_) {
      Start();
      started_ = true;
    }
    // Clears a leftover routine error, so that a failure of this step is not reported with the
    // text of an older one.
    conn_->pending_error.reset();
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    done_ = true;
    if (rc == SQLITE_DONE) return false;
    // Resetting ends the failed run before the throw. SQLite repeats the step's error on the
    // reset, so ThrowSqlite can still read its message.
    sqlite3_reset(stmt_);
    conn_->ThrowSqlite(t_.get());
  }

  core::Variant Value(int i) const override {
    // A value can be read only while the statement stands on a row, that is after Step() returned
    // true. A column index outside 0 to size - 1 gives the same error.
    if (!stmt_ || !started_ || done_ || i < 0 || i >= static_cast<int>(columns_.size()))
      throw OracleError::Make(1002, "fetch out of sequence");
    MutexLock lock(mutex_);
    return ColumnValue(stmt_, i, columns_[static_cast<std::size_t>(i)].type);
  }

  // Returns the rows fetched for a query, SQLite's change count for a single compiled statement
  // and 0 for transaction control and SET ROLE. Other statements get their result from
  // RunSequence.
  std::int64_t Execute() override {
    using ast::StmtKind;
    switch (t_->kind) {
      case StmtKind::Select: {
        // A query is restarted and run to its end just to count the rows. No current row is left,
        // so Value() needs a Reset() and a Step() first.
        Reset();
        std::int64_t rows = 0;
        while (Step()) ++rows;
        return rows;
      }
      case StmtKind::SetRole: {
        std::string pw = password_;
        // The member is cleared before the handler runs, so executing the same statement again
        // passes an empty password.
        std::fill(password_.begin(), password_.end(), '\0');
        password_.clear();
        conn_->RunRole(t_->role, pw);
        std::fill(pw.begin(), pw.end(), '\0');
        return 0;
      }
      case StmtKind::Commit:
        conn_->EndTransaction(true);
        return 0;
      case StmtKind::Rollback:
        conn_->EndTransaction(false);
        return 0;
      case StmtKind::Null:
        return 0;
      case StmtKind::Insert:
      case StmtKind::Update:
      case StmtKind::Delete:
      case StmtKind::Call:
        // One compiled statement needs no savepoint, as SQLite by default backs out the changes of
        // a statement that fails. Without a compiled form the translation is not exactly one
        // SQLite statement and goes to RunSequence.
        if (stmt_) {
          // Checked before JoinTransaction, so a missing variable neither starts a transaction nor
          // empties temporary tables.
          CheckBound();
          conn_->JoinTransaction();
          sqlite3_reset(stmt_);
          ApplyBinds(stmt_);
          return RunToEnd(stmt_);
        }
        [[fallthrough]];
      default:
        return RunSequence();
    }
  }

  // Bindings are kept. With started_ false the next Step() calls Start() again, which applies the
  // values held at that time.
  void Reset() override {
    if (stmt_) sqlite3_reset(stmt_);
    started_ = false;
    done_ = false;
  }
  const std::string& OracleText() const override { return oracle_text_; }
  const std::string& SqliteText() const override {
    return t_->sql.size() == 1 ? t_->sql[0] : sqlite_text_;
  }

 private:
  struct Bound {
    core::Variant value;
    StorageType type = StorageType::Unknown;
    // Tells a variable deliberately bound to null from one that was not bound at all.
    bool set = false;
  };

  // The caller owns the returned statement. A failed prepare leaves s null, and finalizing null
  // does nothing.
  sqlite3_stmt* Compile(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    conn_->pending_error.reset();
    if (sqlite3_prepare_v2(conn_->Raw(), sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) !=
        SQLITE_OK) {
      sqlite3_finalize(s);
      conn_->ThrowSqlite(t_.get());
    }
    return s;
  }

  void CheckBound() const {
    for (const auto& b : binds_)
      if (!b.set) throw OracleError::Make(1008, "not all variables bound");
  }

  // Parameters are written ?N, where N is the 1-based position in binds_: "?3" takes binds_[2].
  // The count SQLite returns is the highest N in use, so a statement of a block that uses just ?3
  // reports 3, and the null names of 1 and 2 are skipped.
  void ApplyBinds(sqlite3_stmt* s) {
    sqlite3_clear_bindings(s);
    int n = sqlite3_bind_parameter_count(s);
    for (int i = 1; i <= n; ++i) {
      const char* name = sqlite3_bind_parameter_name(s, i);
      if (!name || name[0] != '?') continue;
      std::size_t idx = static_cast<std::size_t>(std::atoi(name + 1) - 1);
      if (idx < binds_.size()) BindValue(s, i, binds_[idx].value, binds_[idx].type);
    }
  }

  void Start() {
    CheckBound();
    conn_->JoinTransaction();
    sqlite3_reset(stmt_);
    ApplyBinds(stmt_);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      // A non-negative entry ties the result column to a bind variable, whose type is known only
      // once a value is bound. The declared bind type wins, otherwise the value decides. This is
      // redone on each start, as the next run may bind another type.
      int p = t_->column_param[i];
      if (p < 0) continue;
      const Bound& b = binds_[static_cast<std::size_t>(p)];
      StorageType ft = b.type != StorageType::Unknown ? b.type : TypeOfValue(b.value);
      columns_[i].type = ft;
    }
  }

  std::int64_t RunToEnd(sqlite3_stmt* s) {
    conn_->pending_error.reset();
    int rc;
    // Result rows are dropped, but stepping must go on until SQLITE_DONE, since the statement's
    // work is complete only then.
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
      sqlite3_reset(s);
      conn_->ThrowSqlite(t_.get());
    }
    std::int64_t changes = sqlite3_changes(conn_->Raw());
    sqlite3_reset(s);
    return changes;
  }

  // Blocks and DDL: every statement in order inside a savepoint, undone as a whole on failure
  // (Oracle's statement-level rollback). COMMIT and ROLLBACK inside a block end the whole
  // transaction, the block's work before them included.
  std::int64_t RunSequence() {
    // The order matters: unbound variables are reported before anything is touched, and
    // JoinTransaction has to run before the savepoint, because a SAVEPOINT outside a transaction
    // opens one itself.
    CheckBound();
    const bool is_block = t_->kind == ast::StmtKind::Block;
    conn_->JoinTransaction();
    conn_->Exec("SAVEPOINT vorna_stmt");
    std::int64_t total = 0;
    try {
      for (const auto& sql : t_->sql) {
        if (sql == "COMMIT" || sql == "ROLLBACK") {
          conn_->EndTransaction(sql == "COMMIT");  // the savepoint goes with the transaction
          // After the transaction ended there is no savepoint left. A new one is set so that the
          // release or rollback below finds it. A later failure then undoes only the work done
          // since this point.
          conn_->JoinTransaction();
          conn_->Exec("SAVEPOINT vorna_stmt");
          continue;
        }
        // Compiled just before it runs, because a statement may refer to a table or column that an
        // earlier one in the list creates.
        sqlite3_stmt* s = Compile(sql);
        ApplyBinds(s);
        try {
          std::int64_t changes = RunToEnd(s);
          // sqlite3_changes keeps the count of the last data change when a SELECT runs. Without
          // this test an UPDATE of 3 rows followed by a SELECT would count as 6.
          bool counts = sql.compare(0, 7, "SELECT ") != 0;
          if (is_block && counts) total += changes;
        } catch (...) {
          // Finalized before the outer handler runs, so the failed statement is no longer open
          // when the savepoint is rolled back.
          sqlite3_finalize(s);
          throw;
        }
        sqlite3_finalize(s);
      }
    } catch (...) {
      // ROLLBACK TO undoes the work but leaves the savepoint in place, hence the RELEASE.
      // sqlite3_exec is called directly because Exec could throw and replace the error being
      // reported.
      sqlite3_exec(conn_->Raw(), "ROLLBACK TO vorna_stmt; RELEASE vorna_stmt", nullptr, nullptr,
                   nullptr);
      // The catalog may have read objects that the rollback has just removed.
      if (t_->ddl) conn_->catalog().Invalidate();
      throw;
    }
    // Outside a transaction this savepoint was the outermost one, and releasing it commits the
    // work. Inside one it merely merges into the transaction.
    conn_->Exec("RELEASE vorna_stmt");
    if (t_->ddl) {
      conn_->catalog().Invalidate();
      // The DDL may have declared or dropped a global temporary table, so the list of tables to
      // empty is read again. Nothing is replayed, which would run the stored DDL of existing
      // tables a second time.
      conn_->LoadTemporaryTables(false);
    }
    // A block reports the sum of its changes but at least 1: updates of 2 and 3 rows give 5, and a
    // block that changes nothing gives 1. DDL gives 0.
    return is_block ? (total > 0 ? total : 1) : 0;
  }

  // Must stay declared before mutex_, whose initializer reads conn_. Members are initialized in
  // declaration order.
  std::shared_ptr<ConnectionImpl> conn_;
  TranslationPtr t_;
  std::string oracle_text_;
  std::string password_;
  std::string sqlite_text_;
  sqlite3_mutex* mutex_;
  sqlite3_stmt* stmt_ = nullptr;
  std::vector<Bound> binds_;
  std::vector<Column> columns_;
  bool started_ = false;
  bool done_ = false;
};

// ---------------------------------------------------------------- routines

void RoutineCallback(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  // Arguments are converted by storage class alone, so a date arrives in the routine as the text
  // it is stored as. The result takes the reverse way, guided by the routine's declared type.
  auto* slot = static_cast<RoutineSlot*>(sqlite3_user_data(ctx));
  std::vector<core::Variant> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    sqlite3_value* v = argv[i];
    switch (sqlite3_value_type(v)) {
      case SQLITE_INTEGER:
        args.emplace_back(static_cast<std::int64_t>(sqlite3_value_int64(v)));
        break;
      case SQLITE_FLOAT:
        args.emplace_back(sqlite3_value_double(v));
        break;
      case SQLITE_TEXT:
        args.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                      static_cast<std::size_t>(sqlite3_value_bytes(v))));
        break;
      case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_value_blob(v));
        args.emplace_back(core::Bytes(p, p + sqlite3_value_bytes(v)));
        break;
      }
      default:
        args.push_back(core::Variant::Null());
    }
  }
  try {
    // The function is registered with SQLite for any number of arguments, so the limits are
    // enforced here, before the body sees the list.
    if (argc < slot->routine.min_args || argc > slot->routine.max_args)
      throw OracleError::Make(6553, "PLS-306: wrong number or types of arguments in call to '" +
                                        slot->routine.name + "'");
    core::Variant r = slot->routine.body(*slot->connection, args);
    using core::VarType;
    VarType vt = r.Type();
    if (vt == VarType::Null || vt == VarType::Unassigned) {
      sqlite3_result_null(ctx);
      return;
    }
    StorageType type =
        slot->info.result != StorageType::Unknown ? slot->info.result : TypeOfValue(r);
    switch (type) {
      case StorageType::Integer:
        // A fraction returned by a routine declared Integer is kept: 2.5 goes out as REAL, 2.0 as
        // the integer 2.
        if (vt == VarType::Double && std::nearbyint(r.AsFloat()) != r.AsFloat())
          sqlite3_result_double(ctx, r.AsFloat());
        else
          sqlite3_result_int64(
              ctx, vt == VarType::Double ? static_cast<std::int64_t>(r.AsFloat()) : r.AsInt64());
        break;
      case StorageType::Float:
        sqlite3_result_double(ctx, r.AsFloat());
        break;
      case StorageType::DateTime: {
        // ISO text, the same form BindValue writes, so results compare correctly with stored
        // dates.
        std::string s = vt == VarType::String ? r.AsString() : r.AsDateTime().ToIso();
        sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        break;
      }
      case StorageType::Blob: {
        core::Bytes b = r.AsBytes();
        sqlite3_result_blob(ctx, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
      }
      default: {
        std::string s = vt == VarType::Double || vt == VarType::Int32 || vt == VarType::Int64
                            ? NumberText(r)
                        : vt == VarType::Date ? r.AsDateTime().ToIso()
                                              : r.AsString();
        // An empty string becomes NULL, matching BindText.
        if (s.empty())
          sqlite3_result_null(ctx);
        else
          sqlite3_result_text(ctx, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
  } catch (const OracleError& e) {
    // C++ exceptions must not pass through SQLite's C code. The error is parked on the connection
    // and SQLite is told that the call failed. ThrowSqlite then throws the parked error with its
    // original code.
    slot->connection->pending_error = e;
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (const std::exception& e) {
    // Other exceptions get a PL/SQL-style wrapper: a routine F failing with "bad" gives ORA-06512:
    // at "F": bad.
    OracleError err =
        OracleError::Make(6512, std::string("at \"") + slot->routine.name + "\": " + e.what());
    slot->connection->pending_error = err;
    sqlite3_result_error(ctx, err.what(), -1);
  }
}

// The SQLite name of a routine depends on its Oracle name only, so views stored in the file
// keep working whatever order the routines are registered in: RT_<name>_<hash>.
std::string SqliteRoutineName(const std::string& name) {
  std::uint32_t h = 2166136261u;  // FNV-1a keeps "A.B_C" and "A_B.C" apart
  // Unsigned 32-bit arithmetic wraps around on overflow, which the hash relies on.
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  std::string r = "RT_";
  // Characters that are not letters or digits become underscores, so A.B_C and A_B.C both give
  // RT_A_B_C here and differ only in the hash suffix.
  for (char c : name) r += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  char buf[16];
  std::snprintf(buf, sizeof buf, "_%08X", h);
  return r + buf;
}

}  // namespace

// ---------------------------------------------------------------- connection

std::int64_t Connection::Execute(const std::string& oracle_sql,
                                 const std::map<std::string, core::Variant>& params) {
  // The statement lives just for this call. Destroying it on return lets a SQLite connection keep
  // the compiled form for the next call with the same text.
  auto st = Prepare(oracle_sql);
  for (const auto& [name, value] : params) st->Bind(name, value);
  return st->Execute();
}

// A script's statements join one transaction, which its end commits (SQL*Plus's default).
// On a failure the script stops; the work it left uncommitted is rolled back unless the
// caller had a transaction open, which then stays open with the failing statement undone.
// A failing rollback leaves the transaction ended and the statement's error reported.
void Connection::ExecuteScript(const std::string& script) {
  // Split before Begin(), so a script that cannot be split leaves no transaction open.
  std::vector<std::string> texts = SplitScript(script);
  if (ExplicitTransaction()) {
    for (const auto& text : texts) Prepare(text)->Execute();
    return;
  }
  Begin();
  try {
    // Each text is prepared right before it runs, since it may use objects that an earlier one
    // created.
    for (const auto& text : texts) Prepare(text)->Execute();
  } catch (...) {
    try {
      Rollback();
    } catch (...) {
    }
    throw;
  }
  Commit();
}

std::shared_ptr<Connection> Connection::Open(const std::string& path, bool read_only) {
  // rfind with position 0 tests for a prefix without searching the rest of the path. Anything else
  // is opened as an SQLite file.
  if (path.rfind("postgresql://", 0) == 0 || path.rfind("postgres://", 0) == 0)
    return OpenPostgres(path, read_only);
  sqlite3* db = nullptr;
  const int flags = read_only ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite normally returns a handle even when opening fails. It holds the message, which is
    // copied before the close, and it must be closed too.
    std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw OracleError::Make(12154,
                            "TNS:could not resolve the connect identifier specified (" + msg + ")");
  }
  // The connection has to be owned by a shared_ptr, because Prepare calls shared_from_this().
  auto conn = std::make_shared<ConnectionImpl>(db, path);
  // Temporary tables exist per connection in SQLite, so the declared ones are created again on
  // every open.
  conn->LoadTemporaryTables(true);
  return conn;
}

ConnectionImpl::ConnectionImpl(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)), catalog_(db) {
  // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
  sqlite3_busy_timeout(db_, 5000);
  // Both settings belong to the connection, not the file, so they are applied on each open. The
  // second makes LIKE case-sensitive, as in Oracle.
  sqlite3_exec(db_, "PRAGMA foreign_keys = ON; PRAGMA case_sensitive_like = ON;", nullptr, nullptr,
               nullptr);
  // The callback reads the clock at call time, so a later SetSysdateOffsetSeconds takes effect
  // without registering the functions again.
  RegisterOracleFunctions(db_, [this] { return Sysdate(); });
  EnsureDual();
}

ConnectionImpl::~ConnectionImpl() {
  // Live statements hold a shared_ptr to the connection, so none can exist here and only the idle
  // ones remain to be finalized. Otherwise sqlite3_close_v2 would postpone the actual close.
  for (auto& [text, entry] : cache_)
    for (sqlite3_stmt* s : entry.idle) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

void ConnectionImpl::EnsureDual() {
  const CatalogTable* dual = catalog_.Find("DUAL");
  if (dual) return;
  // A read-only connection gets its DUAL in the connection's temp schema.
  if (sqlite3_db_readonly(db_, "main") == 1)
    sqlite3_exec(db_,
                 "CREATE TEMP TABLE IF NOT EXISTS \"DUAL\" (\"DUMMY\" VARCHAR2(1));"
                 "INSERT INTO temp.\"DUAL\" VALUES ('X');",
                 nullptr, nullptr, nullptr);
  else
    sqlite3_exec(db_,
                 "CREATE TABLE IF NOT EXISTS \"DUAL\" (\"DUMMY\" VARCHAR2(1));"
                 "INSERT INTO \"DUAL\" SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM \"DUAL\");",
                 nullptr, nullptr, nullptr);
  // The lookup above ran before the table existed, so what the catalog learned then is discarded.
  catalog_.Invalidate();
}

core::DateTime ConnectionImpl::Sysdate() const { return SysdateWithOffset(sysdate_offset_); }

void ConnectionImpl::Exec(const std::string& sql, const Translation* t) {
  pending_error.reset();
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ThrowSqlite(t);
}

// A parked routine error comes first, as SQLite's message has lost its code. It is cleared before
// the throw so that it is reported once. Otherwise SQLite's own message is mapped, with t as
// context, which may be null.
void ConnectionImpl::ThrowSqlite(const Translation* t) {
  if (pending_error) {
    OracleError e = *pending_error;
    pending_error.reset();
    throw e;
  }
  throw MapSqliteError(sqlite3_errmsg(db_), t, catalog_);
}

void ConnectionImpl::RunRole(const std::string& role, const std::string& password) {
  if (!role_handler_)
    throw OracleError::Make(1924, "role '" + role + "' not granted or does not exist");
  role_handler_(role, password);
}

TranslationPtr ConnectionImpl::TranslateCached(const std::string& text, sqlite3_stmt** compiled) {
  *compiled = nullptr;
  // An entry is valid only while both the schema version and the routine generation equal those it
  // was stored with, because a translation depends on tables and on registered routines.
  int version = catalog_.SchemaVersion();
  auto it = cache_.find(text);
  if (it != cache_.end()) {
    if (it->second.schema_version == version &&
        it->second.routine_generation == routine_generation_) {
      // splice moves the list node without invalidating iterators, so the entry's lru stays
      // correct.
      lru_.splice(lru_.begin(), lru_, it->second.lru);
      ++cache_hits_;
      if (!it->second.idle.empty()) {
        *compiled = it->second.idle.back();
        // Ownership passes to the caller. Taking the statement out of the list keeps two live
        // statements of the same text from sharing one cursor.
        it->second.idle.pop_back();
        ++reused_;
      }
      return it->second.translation;
    }
    // A stale entry is removed with its idle statements, and the text is then handled as a miss.
    Drop(it);
  }
  ++cache_misses_;
  // Parse and Translate may throw. Nothing has been stored yet, so a failing text leaves no entry
  // behind.
  ast::StatementPtr parsed = Parse(text);
  RoutineLookup lookup = [this](const std::string& name) -> const RoutineInfo* {
    auto r = routines_.find(name);
    return r == routines_.end() ? nullptr : &r->second->info;
  };
  TranslationPtr t = Translate(*parsed, catalog_, lookup);
  if (!t->ddl) {
    // Pushed first because the entry stores lru_.begin(). If this makes 513 entries, the one at
    // the back is dropped, which cannot be the new one at the front.
    lru_.push_front(text);
    cache_.emplace(text, CacheEntry{t, version, routine_generation_, lru_.begin(), {}});
    if (cache_.size() > kCacheCapacity) Drop(cache_.find(lru_.back()));
  }
  return t;
}

void ConnectionImpl::Drop(std::unordered_map<std::string, CacheEntry>::iterator it) {
  for (sqlite3_stmt* s : it->second.idle) sqlite3_finalize(s);
  // The list node goes before the map entry, since its iterator is stored in that entry.
  lru_.erase(it->second.lru);
  cache_.erase(it);
}

// Comparing translation pointers, not just texts, keeps a statement compiled for an older
// translation out of an entry built later for the same text. At most two are kept per text, so a
// third one given back is finalized.
void ConnectionImpl::GiveBack(const std::string& text, const Translation* t,
                              sqlite3_stmt* compiled) {
  constexpr std::size_t kIdlePerText = 2;
  sqlite3_reset(compiled);
  sqlite3_clear_bindings(compiled);
  auto it = cache_.find(text);
  // A stale entry keeps it until the next lookup drops the entry.
  if (it != cache_.end() && it->second.translation.get() == t &&
      it->second.idle.size() < kIdlePerText) {
    it->second.idle.push_back(compiled);
    return;
  }
  sqlite3_finalize(compiled);
}

std::unique_ptr<Statement> ConnectionImpl::Prepare(const std::string& oracle_sql) {
  if (IsSetRoleText(oracle_sql)) {
    // Never cached and never shown: the text carries a password.
    ast::StatementPtr parsed;
    try {
      parsed = Parse(oracle_sql);
    } catch (const OracleError& e) {
      // Rethrown as a new error made from the code and message alone, so nothing else attached to
      // the parser's exception travels on.
      throw OracleError(e.code(), e.what());
    }
    auto t = std::make_shared<Translation>();
    t->kind = ast::StmtKind::SetRole;
    auto& role = parsed->As<ast::SetRoleStmt>();
    t->role = role.role;
    // This masked form is what OracleText() returns. The translation holds no SQL, so the
    // constructor compiles nothing.
    std::string shown = "SET ROLE " + role.role + " IDENTIFIED BY ********";
    std::string pw = std::move(role.password);
    return std::make_unique<StatementImpl>(shared_from_this(), t, shown, std::move(pw));
  }
  sqlite3_stmt* compiled = nullptr;
  TranslationPtr t = TranslateCached(oracle_sql, &compiled);
  // The statement takes over compiled, which is null when no idle one was cached.
  return std::make_unique<StatementImpl>(shared_from_this(), t, oracle_sql, std::string(),
                                         compiled);
}

void ConnectionImpl::RegisterRoutine(Routine routine) {
  routine.name = core::AsciiUpperCase(routine.name);
  std::string name = routine.name;
  // SQLite keeps the raw pointer to the slot, so it lives on the heap, where its address survives
  // the move into routines_.
  auto slot = std::make_unique<RoutineSlot>();
  slot->connection = this;
  slot->info.sqlite_name = SqliteRoutineName(name);
  slot->info.result = routine.result;
  slot->info.min_args = routine.min_args;
  slot->info.max_args = routine.max_args;
  slot->routine = std::move(routine);
  // Not deterministic: routines read the session and the tables.
  int rc = sqlite3_create_function_v2(db_, slot->info.sqlite_name.c_str(), -1, SQLITE_UTF8,
                                      slot.get(), RoutineCallback, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw OracleError::Make(6550, "cannot register routine " + name);
  // Registering a name again has already pointed SQLite at the new slot, so the old one can be
  // destroyed here.
  routines_[name] = std::move(slot);
  // Makes cached translations stale, since a name may now resolve to this routine.
  ++routine_generation_;
}

void ConnectionImpl::Begin() {
  // SQLite does not nest BEGIN, so an open transaction is adopted as it is.
  if (sqlite3_get_autocommit(db_)) {
    ClearDeleteRowsTables();
    Exec("BEGIN");
  }
  // Set last, so a failing BEGIN leaves the connection outside explicit mode.
  explicit_ = true;
}

void ConnectionImpl::Commit() {
  EndTransaction(true);
  // Cleared only after success: if COMMIT fails, explicit mode stays on and the caller can still
  // retry or roll back.
  explicit_ = false;
}

void ConnectionImpl::Rollback() {
  // Cleared first, so explicit mode ends even when the ROLLBACK throws.
  explicit_ = false;
  EndTransaction(false);
}

void ConnectionImpl::EndTransaction(bool commit) {
  // SQLite reports an error for COMMIT or ROLLBACK without an open transaction, while Oracle
  // accepts both, so this case does nothing.
  if (sqlite3_get_autocommit(db_)) return;
  if (commit) {
    // Emptied inside the transaction that is about to end, so the rows vanish with the commit. A
    // rollback needs no such step, as it undoes the inserts itself.
    ClearDeleteRowsTables();
    Exec("COMMIT");
  } else {
    Exec("ROLLBACK");
  }
}

void ConnectionImpl::JoinTransaction() {
  // Inside an open transaction nothing is done, so the rows of temporary tables stay visible to
  // its later statements.
  if (!sqlite3_get_autocommit(db_)) return;
  ClearDeleteRowsTables();  // rows of the last autocommitted statement
  if (explicit_) Exec("BEGIN");
}

void ConnectionImpl::ClearDeleteRowsTables() {
  // The temp prefix makes sure the connection's own copy is emptied, not a table of the same name
  // in the file.
  for (const auto& t : delete_rows_tables_) Exec("DELETE FROM temp." + QuoteIdent(t));
}

void ConnectionImpl::LoadTemporaryTables(bool replay) {
  delete_rows_tables_.clear();
  sqlite3_stmt* s = nullptr;
  // Order of rowid replays the declarations as they were stored, so an object that depends on an
  // earlier one finds it.
  std::string sql = std::string("SELECT name, kind, on_commit, ddl FROM main.\"") +
                    Catalog::kTemporaryTable + "\" ORDER BY rowid";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return;  // no global temporary table declared in this file
  }
  // The DDL is collected first and run after the query is finalized, so no read is open while the
  // schema changes.
  std::vector<std::string> ddl;
  while (sqlite3_step(s) == SQLITE_ROW) {
    auto text = [s](int i) {
      const unsigned char* t = sqlite3_column_text(s, i);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    if (text(1) == "TABLE" && text(2) == "DELETE") delete_rows_tables_.push_back(text(0));
    ddl.push_back(text(3));
  }
  // The loop also ends when a step fails. sqlite3_finalize returns that error, which would
  // otherwise pass for the end of the list.
  int rc = sqlite3_finalize(s);
  if (rc != SQLITE_OK) ThrowSqlite(nullptr);
  if (!replay) return;
  for (const auto& d : ddl) Exec(d);
  catalog_.Invalidate();
}

}  // namespace vorna::sql
