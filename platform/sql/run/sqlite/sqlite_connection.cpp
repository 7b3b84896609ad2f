// The Oracle front end's connection on an SQLite file (see sqlite_connection.h).
#include "platform/sql/run/sqlite/sqlite_connection.h"

#include <cctype>
#include <cstdio>

#include "platform/core/text.h"
#include "platform/sql/functions/oracle_functions.h"
#include "platform/sql/run/sqlite/sqlite_catalog.h"
#include "platform/sql/run/sqlite/sqlite_errors.h"
#include "platform/sql/run/sqlite/sqlite_statement.h"
#include "platform/sql/run/sqlite/sqlite_values.h"
#include "platform/sql/run/values.h"
#include "platform/sql/sqlite_handle.h"

namespace vorna::sql {
namespace {

// Runs a registered routine when SQL calls it. The catches keep exceptions of the routine body out
// of SQLite's C code, which cannot pass them on.
void RoutineCallback(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  auto* slot = static_cast<RoutineSlot*>(sqlite3_user_data(ctx));
  std::vector<core::Variant> args;
  args.reserve(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(ArgumentValue(argv[i]));
  try {
    // The function is registered for any number of arguments, so the count has to be checked here.
    if (argc < slot->routine.min_args || argc > slot->routine.max_args)
      throw OracleError::Make(6553, "PLS-306: wrong number or types of arguments in call to '" +
                                        slot->routine.name + "'");
    SetResult(ctx, slot->routine.body(*slot->connection, args), slot->info.result);
  } catch (const OracleError& e) {
    // SQLite carries only a message text, so the full error with its Oracle code waits in the
    // connection, where ThrowSqlite picks it up once the statement has failed.
    slot->connection->pending_error = e;
    sqlite3_result_error(ctx, e.what(), -1);
  } catch (const std::exception& e) {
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
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  std::string r = "RT_";
  // "A.B_C" and "A_B.C" both turn into RT_A_B_C here, and only the hash suffix separates them.
  // Changing either part would break views already stored with the old name.
  for (char c : name) r += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  char buf[16];
  std::snprintf(buf, sizeof buf, "_%08X", h);
  return r + buf;
}

}  // namespace

std::shared_ptr<Connection> OpenSqlite(const std::string& path, bool read_only) {
  sqlite3* db = nullptr;
  const int flags = read_only ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually returns a handle even when the open fails. It holds the message, which is
    // copied first, and must still be closed.
    std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw CannotConnect(msg);
  }
  auto conn = std::make_shared<SqliteConnection>(db, path);
  // The temp schema starts empty on each connection, so the global temporary tables recorded in
  // the file are created again.
  conn->LoadTemporaryTables(true);
  return conn;
}

void SqliteConnection::SetProgressHandler(std::function<bool()> handler) {
  progress_ = std::move(handler);
  if (!progress_) {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    return;
  }
  // SQLite calls this about every 4000 steps of its virtual machine, and a nonzero return
  // interrupts the running statement. The handler is stored first because the callback reads it
  // through `this`.
  sqlite3_progress_handler(
      db_, 4000,
      [](void* self) -> int { return static_cast<SqliteConnection*>(self)->progress_() ? 1 : 0; },
      this);
}

sqlite3* SqliteHandle(Connection& connection) {
  auto* c = dynamic_cast<SqliteConnection*>(&connection);
  return c ? c->db() : nullptr;
}

IdleStatements& IdleStatements::operator=(IdleStatements&& o) noexcept {
  if (this != &o) {
    // The statements held so far are finalized before the list is replaced, and the source list is
    // emptied so that no statement is finalized twice.
    for (sqlite3_stmt* s : list_) sqlite3_finalize(s);
    list_ = std::move(o.list_);
    o.list_.clear();
  }
  return *this;
}

IdleStatements::~IdleStatements() {
  for (sqlite3_stmt* s : list_) sqlite3_finalize(s);
}

// The caller becomes the owner of the statement; null means that none is idle and one has to be
// compiled.
sqlite3_stmt* IdleStatements::Take() {
  if (list_.empty()) return nullptr;
  sqlite3_stmt* s = list_.back();
  list_.pop_back();
  return s;
}

// Takes ownership in both cases: above the limit the statement is finalized at once.
void IdleStatements::Keep(sqlite3_stmt* s, std::size_t limit) {
  if (list_.size() < limit)
    list_.push_back(s);
  else
    sqlite3_finalize(s);
}

SqliteConnection::SqliteConnection(sqlite3* db, std::string path)
    : ConnectionBase(/*serialized=*/false),
      db_(db),
      path_(std::move(path)),
      catalog_(std::make_unique<SqliteCatalogSource>(db)) {
  // Waits up to five seconds for another session's lock before reporting the database as busy.
  sqlite3_busy_timeout(db_, 5000);
  // Both settings belong to the connection and not to the file, so they are made on each open.
  // Oracle's LIKE distinguishes case, while SQLite's does not by default.
  sqlite3_exec(db_, "PRAGMA foreign_keys = ON; PRAGMA case_sensitive_like = ON;", nullptr, nullptr,
               nullptr);
  // The callback keeps `this` and asks for the date at each call.
  RegisterOracleFunctions(db_, [this] { return Sysdate(); });
  EnsureDual();
}

SqliteConnection::~SqliteConnection() {
  cache_ = {};  // finalizes the idle statements first
  // The catalog's compiled statement is finalized only after this body, when the members are
  // destroyed. sqlite3_close_v2 allows that by putting off the real close until the last statement
  // is gone.
  sqlite3_close_v2(db_);
}

void SqliteConnection::EnsureDual() {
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
  // The lookup above may have remembered DUAL as missing.
  catalog_.Invalidate();
}

void SqliteConnection::Exec(const std::string& sql) {
  // An error left from an earlier statement would otherwise be reported in place of this one's.
  pending_error.reset();
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ThrowSqlite(nullptr);
}

void SqliteConnection::ThrowSqlite(const Translation* t) {
  if (pending_error) {
    // Copied and cleared before the throw, so that one routine error is reported once. It comes
    // before SQLite's own message, which has lost the Oracle code.
    const OracleError e = *pending_error;
    pending_error.reset();
    throw OracleError(e.code(), e.what());
  }
  throw MapSqliteError(sqlite3_errmsg(db_), t, catalog_);
}

std::unique_ptr<Statement> SqliteConnection::PrepareTranslated(const std::string& oracle_sql) {
  // Read before translating: if another session changes the schema meanwhile, the entry is stored
  // under the older version and the next lookup treats it as stale.
  const int version = catalog_.SchemaVersion();
  sqlite3_stmt* compiled = nullptr;
  TranslationPtr t;
  if (auto* e = cache_.Find(oracle_sql, version, routine_generation_)) {
    t = e->translation;
    // May be null when the statements compiled for this text are all in use; the translation is
    // still reused.
    compiled = e->idle.Take();
    if (compiled) ++reused_;
  } else {
    RoutineLookup lookup = [this](const std::string& name) -> const RoutineInfo* {
      auto r = routines_.find(name);
      return r == routines_.end() ? nullptr : &r->second->info;
    };
    t = TranslateText(oracle_sql, catalog_, lookup, Target::Sqlite);
    if (!t->ddl) cache_.Add(oracle_sql, t, version, routine_generation_);
  }
  // The statement shares ownership of the connection, which therefore stays open while any
  // statement exists.
  return std::make_unique<SqliteStatement>(shared_from_this(), std::move(t), oracle_sql,
                                           std::string(), compiled);
}

std::unique_ptr<Statement> SqliteConnection::MakeStatement(TranslationPtr t, std::string shown,
                                                           std::string password) {
  return std::make_unique<SqliteStatement>(shared_from_this(), std::move(t), std::move(shown),
                                           std::move(password), nullptr);
}

void SqliteConnection::GiveBack(const std::string& text, const Translation* t,
                                sqlite3_stmt* compiled) {
  constexpr std::size_t kIdlePerText = 2;
  // The reset ends the statement's read and its locks; clearing the bindings keeps old values from
  // reaching the next use.
  sqlite3_reset(compiled);
  sqlite3_clear_bindings(compiled);
  // The translation is compared by identity: the same text may have been translated again since,
  // and a statement compiled from the old translation must not serve the new one.
  auto* e = cache_.Peek(text);
  // A stale entry keeps it until the next lookup drops the entry.
  if (e && e->translation.get() == t)
    e->idle.Keep(compiled, kIdlePerText);
  else
    sqlite3_finalize(compiled);
}

void SqliteConnection::RegisterRoutine(Routine routine) {
  routine.name = core::AsciiUpperCase(routine.name);
  // Copied because the routine is moved into the slot below, while its name is still needed as key
  // and in the error text.
  std::string name = routine.name;
  auto slot = std::make_unique<RoutineSlot>();
  slot->connection = this;
  slot->info.engine_name = SqliteRoutineName(name);
  slot->info.result = routine.result;
  slot->info.min_args = routine.min_args;
  slot->info.max_args = routine.max_args;
  slot->routine = std::move(routine);
  // Not deterministic: routines read the session and the tables.
  int rc = sqlite3_create_function_v2(db_, slot->info.engine_name.c_str(), -1, SQLITE_UTF8,
                                      slot.get(), RoutineCallback, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) throw OracleError::Make(6550, "cannot register routine " + name);
  // The slot is stored only after SQLite has accepted it. When a routine is registered again,
  // SQLite already points to the new slot by the time the old one is freed here.
  routines_[name] = std::move(slot);
  // Cached translations carry the generation they were made under, so a new routine makes them
  // stale.
  ++routine_generation_;
}

// Naming the temp schema keeps a table of the same name in the main schema untouched.
void SqliteConnection::ClearDeleteRowsTables() {
  for (const auto& t : delete_rows_tables_) Exec("DELETE FROM temp." + QuoteIdent(t));
}

// Rebuilds the list of tables that lose their rows at commit. With `replay` it also runs the
// recorded DDL in the order it was stored.
void SqliteConnection::LoadTemporaryTables(bool replay) {
  delete_rows_tables_.clear();
  sqlite3_stmt* s = nullptr;
  std::string sql = std::string("SELECT name, kind, on_commit, ddl FROM main.\"") +
                    Catalog::kTemporaryTable + "\" ORDER BY rowid";
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    sqlite3_finalize(s);
    return;  // no global temporary table declared in this file
  }
  std::vector<std::string> ddl;
  while (sqlite3_step(s) == SQLITE_ROW) {
    auto text = [s](int i) {
      const unsigned char* t = sqlite3_column_text(s, i);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    if (text(1) == "TABLE" && text(2) == "DELETE") delete_rows_tables_.push_back(text(0));
    ddl.push_back(text(3));
  }
  // Finalize returns the error of the last step, so a read that broke off is reported here before
  // any partial list is replayed. It also closes the read before the DDL runs.
  int rc = sqlite3_finalize(s);
  if (rc != SQLITE_OK) ThrowSqlite(nullptr);
  if (!replay) return;
  for (const auto& d : ddl) Exec(d);
  catalog_.Invalidate();
}

}  // namespace vorna::sql
