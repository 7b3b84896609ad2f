// Connection and statements of the Oracle front end on PostgreSQL (see pg_connection.h).
#include "platform/sql/pg/pg_connection.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "platform/core/text.h"
#include "platform/sql/functions/oracle_functions.h"
#include "platform/sql/parse/lexer.h"
#include "platform/sql/parse/parser.h"
#include "platform/sql/parse/script_splitter.h"
#include "platform/sql/pg/pg_catalog.h"
#include "platform/sql/pg/pg_session.h"
#include "platform/sql/run/values.h"
#include "platform/sql/translate/translation.h"

namespace vorna::sql {
namespace {

constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
              kFloat4 = 700, kFloat8 = 701, kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184,
              kNumeric = 1700;

// Serializes every use of one libpq connection.
using Lock = std::lock_guard<std::recursive_mutex>;

struct ServerValue {
  PgParam text;
  Oid oid = kText;
};

std::string HexBytes(const core::Bytes& b) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string r = "\\x";
  r.reserve(2 + b.size() * 2);
  for (std::uint8_t c : b) {
    r += kHex[c >> 4];
    r += kHex[c & 15];
  }
  return r;
}

std::string DoubleText(double d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  if (std::strtod(buf, nullptr) != d) std::snprintf(buf, sizeof buf, "%.17g", d);
  return buf;
}

// A date given as text: ISO as it is, else read with the default mask (DD/MM/RRRR) as the
// SQLite path reads it; text that is no date goes as it is (the server refuses it).
std::string DateTextForServer(const std::string& text) {
  if (text.empty() || (text.size() >= 10 && text[4] == '-')) return text;
  try {
    return OracleParseDate(text, "").ToIso();
  } catch (const std::exception&) {
    return text;
  }
}

PgParam NonEmpty(std::string s) {
  if (s.empty()) return std::nullopt;  // '' is NULL
  return s;
}

Oid OidOf(StorageType t) {
  switch (t) {
    case StorageType::Integer:
    case StorageType::Float:
      return kNumeric;
    case StorageType::DateTime:
      return kTimestamp;
    case StorageType::Blob:
      return kBytea;
    default:
      return kText;
  }
}

// A bound value as text for the server, with the type of the value (or of `type`).
ServerValue ToServer(const core::Variant& v, StorageType type) {
  using core::VarType;
  const VarType vt = v.Type();
  if (type == StorageType::Unknown) type = TypeOfValue(v);
  ServerValue out;
  out.oid = OidOf(type);
  if (vt == VarType::Null || vt == VarType::Unassigned) return out;
  switch (type) {
    case StorageType::Integer:
    case StorageType::Float:
      if (vt == VarType::String)
        out.text = NonEmpty(v.AsString());
      else if (vt == VarType::Double)
        out.text = DoubleText(v.AsFloat());
      else if (vt == VarType::Date)
        out.text = DoubleText(v.AsDateTime().Value());
      else if (vt == VarType::Boolean)
        out.text = v.AsBoolean() ? "1" : "0";
      else
        out.text = std::to_string(v.AsInt64());
      break;
    case StorageType::DateTime:
      if (vt == VarType::String)
        out.text = NonEmpty(DateTextForServer(v.AsString()));
      else if (vt == VarType::Double || vt == VarType::Int32 || vt == VarType::Int64)
        out.text = core::DateTime(v.AsFloat()).ToIso();
      else
        out.text = v.AsDateTime().ToIso();
      break;
    case StorageType::Blob:
      if (vt == VarType::String)
        out.text = HexBytes(core::Bytes(v.AsString().begin(), v.AsString().end()));
      else
        out.text = HexBytes(v.AsBytes());
      break;
    case StorageType::String:
    case StorageType::Unknown:
      if (vt == VarType::Date) {
        out.text = v.AsDateTime().ToIso();
      } else if (vt == VarType::Double || vt == VarType::Int32 || vt == VarType::Int64) {
        out.text = NumberText(v);
      } else if (vt == VarType::Boolean) {
        out.text = v.AsBoolean() ? "1" : "0";
      } else if (vt == VarType::Bytes) {
        core::Bytes b = v.AsBytes();
        out.text = NonEmpty(std::string(b.begin(), b.end()));
      } else {
        out.text = NonEmpty(v.AsString());
      }
      break;
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

core::Bytes BytesFromHex(const char* t, std::size_t n) {
  core::Bytes b;
  if (n >= 2 && t[0] == '\\' && t[1] == 'x') {
    b.reserve((n - 2) / 2);
    for (std::size_t i = 2; i + 1 < n; i += 2)
      b.push_back(static_cast<std::uint8_t>(HexDigit(t[i]) * 16 + HexDigit(t[i + 1])));
    return b;
  }
  return core::Bytes(t, t + n);
}

StorageType TypeOfOid(Oid oid, const char* t, std::size_t n) {
  switch (oid) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kBool:
      return StorageType::Integer;
    case kNumeric:
      return std::memchr(t, '.', n) ? StorageType::Float : StorageType::Integer;
    case kFloat4:
    case kFloat8:
      return StorageType::Float;
    case kDate:
    case kTimestamp:
    case kTimestampTz:
      return StorageType::DateTime;
    case kBytea:
      return StorageType::Blob;
    default:
      return StorageType::String;
  }
}

// A fetched cell converted to the column's field type (the server's type when unknown).
core::Variant FromServer(const char* t, std::size_t n, StorageType type, Oid oid) {
  if (type == StorageType::Unknown) type = TypeOfOid(oid, t, n);
  switch (type) {
    case StorageType::Integer:
      if (oid == kBool) return core::Variant(static_cast<std::int64_t>(t[0] == 't'));
      return NumberFromText(t, n, true);
    case StorageType::Float:
      return NumberFromText(t, n, false);
    case StorageType::DateTime:
      return core::Variant(DateFromText(t, n));
    case StorageType::Blob:
      return core::Variant(BytesFromHex(t, n));
    case StorageType::String:
    case StorageType::Unknown:
      break;
  }
  // A number shown as text reads as Oracle writes it ("3.5", not "3.50").
  if (oid == kNumeric || oid == kFloat8 || oid == kFloat4) {
    const core::Variant number = NumberFromText(t, n, true);
    return core::Variant(number.Type() == core::VarType::Double ? OracleNumberText(number.AsFloat())
                                                                : std::to_string(number.AsInt64()));
  }
  return core::Variant(std::string(t, n));
}

StorageType TypeOfServerName(const std::string& t) {
  if (t == "numeric" || t == "double precision" || t == "real") return StorageType::Float;
  if (t == "integer" || t == "bigint" || t == "smallint") return StorageType::Integer;
  if (t.rfind("timestamp", 0) == 0 || t == "date") return StorageType::DateTime;
  if (t == "bytea") return StorageType::Blob;
  if (t == "text" || t == "character varying" || t == "character") return StorageType::String;
  return StorageType::Unknown;
}

}  // namespace

std::string RedactedUrl(const std::string& url) {
  // postgresql://user:password@host/db and ?password=... lose the password.
  std::string r = url;
  const std::size_t scheme = r.find("://");
  if (scheme != std::string::npos) {
    const std::size_t at = r.find('@', scheme + 3);
    const std::size_t slash = r.find('/', scheme + 3);
    if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
      const std::size_t colon = r.find(':', scheme + 3);
      if (colon != std::string::npos && colon < at) r.replace(colon, at - colon, ":********");
    }
  }
  for (std::size_t p = r.find("password="); p != std::string::npos;
       p = r.find("password=", p + 1)) {
    const std::size_t end = r.find('&', p);
    r.replace(p + 9, (end == std::string::npos ? r.size() : end) - p - 9, "********");
  }
  return r;
}

std::string OracleBuiltinsVersion() {
  // The first literal after the definition of builtins_version().
  const std::string& sql = OracleBuiltinsSql();
  std::size_t p = sql.find("vorna_ora.builtins_version()");
  if (p == std::string::npos) return {};
  p = sql.find('\'', sql.find("SELECT", p));
  if (p == std::string::npos) return {};
  return sql.substr(p + 1, sql.find('\'', p + 1) - p - 1);
}

class PgStatement;

class PgConnection : public Connection, public std::enable_shared_from_this<PgConnection> {
 public:
  PgConnection(PGconn* conn, std::string url)
      : conn_(conn),
        path_(RedactedUrl(url)),
        catalog_(std::make_unique<PgCatalogSource>(conn)),
        source_(static_cast<PgCatalogSource*>(catalog_.source())) {}
  ~PgConnection() override { PQfinish(conn_); }

  void Setup(bool read_only) {
    Exec(
        "SET datestyle = ISO; SET intervalstyle = postgres; SET client_min_messages = warning; "
        "SET extra_float_digits = 3");
    if (!read_only) InstallBuiltins();
    if (read_only) Exec("SET default_transaction_read_only = on");
    LoadTemporaryTables();
  }

  Backend backend() const override { return Backend::Postgres; }
  std::unique_ptr<Statement> Prepare(const std::string& oracle_sql) override;
  void RegisterRoutine(Routine routine) override {
    throw OracleError::Make(6550, "routine " + core::AsciiUpperCase(routine.name) +
                                      " cannot be registered: on PostgreSQL routines live on "
                                      "the server");
  }
  void SetRoleHandler(std::function<void(const std::string&, const std::string&)> h) override {
    role_handler_ = std::move(h);
  }
  void SetSysdateOffsetSeconds(double seconds) override {
    Lock lock(mutex_);
    Quiesce();
    PgExec(conn_, "SELECT set_config('vorna.sysdate_offset', $1, false)", {DoubleText(seconds)});
    sysdate_offset_ = seconds;
  }
  core::DateTime Sysdate() const override { return SysdateWithOffset(sysdate_offset_); }
  std::map<std::string, core::Variant>& SessionState() override { return session_; }
  const std::string& Owner() const override { return owner_; }
  void SetOwner(std::string owner) override { owner_ = std::move(owner); }
  void Begin() override {
    Lock lock(mutex_);
    Quiesce();
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE) Exec("BEGIN");
    explicit_ = true;
  }
  void Commit() override {
    Lock lock(mutex_);
    EndTransaction(true);
    explicit_ = false;
  }
  void Rollback() override {
    Lock lock(mutex_);
    explicit_ = false;
    EndTransaction(false);
  }
  bool InTransaction() const override {
    return explicit_ || PQtransactionStatus(conn_) != PQTRANS_IDLE;
  }
  bool ExplicitTransaction() const override { return explicit_; }
  sqlite3* Raw() override { return nullptr; }
  const std::string& Path() const override { return path_; }

  // ---- used by statements ----
  std::recursive_mutex& mutex() { return mutex_; }
  PGconn* pg() { return conn_; }
  void Exec(const std::string& sql) {
    CheckAlive();
    PgResult r(PQexec(conn_, sql.c_str()));
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) throw MapPgError(conn_, r.get(), nullptr);
  }
  void CheckAlive() {
    if (PQstatus(conn_) != CONNECTION_OK)
      throw OracleError::Make(3113, "end-of-file on communication channel");
  }
  // Before a statement runs: inside Begin() a new server transaction starts when a COMMIT
  // or ROLLBACK statement ended the last one. Returns true when a transaction is open.
  bool JoinTransaction() {
    if (explicit_ && PQtransactionStatus(conn_) == PQTRANS_IDLE) Exec("BEGIN");
    return PQtransactionStatus(conn_) != PQTRANS_IDLE;
  }
  void EndTransaction(bool commit) {
    Quiesce();
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    Exec(commit ? "COMMIT" : "ROLLBACK");
  }
  bool explicit_transaction() const { return explicit_; }
  // The name of the server's prepared statement for sql with these parameter types,
  // preparing it on first use.
  const std::string& Prepared(const std::string& sql, const std::vector<Oid>& oids,
                              const Translation* t);
  void AfterDdl() {
    source_->Bump();
    catalog_.Invalidate();
    routines_.clear();
    Exec("DEALLOCATE ALL");
    prepared_.clear();
  }
  // A query still reading rows from the server keeps the connection busy: its remaining
  // rows are read into memory before anything else is sent.
  void Quiesce();
  void SetStreaming(PgStatement* s) { streaming_ = s; }
  void ClearStreaming(PgStatement* s) {
    if (streaming_ == s) streaming_ = nullptr;
  }
  void RunRole(const std::string& role, const std::string& password);

 private:
  TranslationPtr TranslateCached(const std::string& text);
  const RoutineInfo* FindRoutine(const std::string& name);
  void InstallBuiltins();
  void LoadTemporaryTables();

  PGconn* conn_;
  std::string path_;
  Catalog catalog_;
  PgCatalogSource* source_;
  std::recursive_mutex mutex_;
  double sysdate_offset_ = 0;
  std::map<std::string, core::Variant> session_;
  std::string owner_;
  std::function<void(const std::string&, const std::string&)> role_handler_;
  bool explicit_ = false;
  PgStatement* streaming_ = nullptr;
  std::map<std::string, std::unique_ptr<RoutineInfo>> routines_;
  struct CachedTranslation {
    TranslationPtr translation;
    int schema_version;
  };
  static constexpr std::size_t kCacheCapacity = 512;
  std::unordered_map<std::string, CachedTranslation> cache_;
  std::unordered_map<std::string, std::string> prepared_;  // sql + types -> statement name
};

// ---------------------------------------------------------------- statements

class PgStatement : public Statement {
 public:
  PgStatement(std::shared_ptr<PgConnection> conn, TranslationPtr t, std::string oracle_text,
              std::string password = {})
      : conn_(std::move(conn)),
        t_(std::move(t)),
        oracle_text_(std::move(oracle_text)),
        password_(std::move(password)) {
    binds_.resize(t_->params.size());
    columns_ = t_->columns;
    for (std::size_t i = 0; i < t_->sql.size(); ++i) server_text_ += (i ? ";\n" : "") + t_->sql[i];
  }
  ~PgStatement() override {
    std::fill(password_.begin(), password_.end(), '\0');
    try {
      Lock lock(conn_->mutex());
      Abandon();
    } catch (...) {
    }
  }

  const std::vector<std::string>& ParamNames() const override { return t_->params; }
  void Bind(const std::string& name, const core::Variant& value, StorageType type) override {
    binds_[ParamPosition(t_->params, name)] = Bound{value, type, true};
  }
  void ClearBindings() override {
    for (auto& b : binds_) b = Bound{};
  }
  bool IsQuery() const override { return t_->kind == ast::StmtKind::Select; }
  const std::vector<Column>& Columns() const override { return columns_; }

  bool Step() override {
    if (!IsQuery())
      throw OracleError::Make(24374, "define not done before fetch or execute and fetch");
    Lock lock(conn_->mutex());
    if (done_) return false;
    if (!started_) {
      Start();
      started_ = true;
    }
    row_.reset();
    if (!buffered_.empty()) {
      row_ = std::move(buffered_.front());
      buffered_.pop_front();
      return true;
    }
    if (!streaming_) {
      Finish();
      return false;
    }
    PgResult r = NextResult();
    if (r) {
      row_ = std::move(r);
      return true;
    }
    Finish();
    return false;
  }

  core::Variant Value(int i) const override {
    // The row is a result of its own, apart from the connection: no lock needed.
    if (!row_ || i < 0 || i >= static_cast<int>(columns_.size()))
      throw OracleError::Make(1002, "fetch out of sequence");
    const PGresult* r = row_.get();
    if (PQgetisnull(r, 0, i)) return core::Variant::Null();
    return FromServer(PQgetvalue(r, 0, i), static_cast<std::size_t>(PQgetlength(r, 0, i)),
                      columns_[static_cast<std::size_t>(i)].type, PQftype(r, i));
  }

  std::int64_t Execute() override {
    using ast::StmtKind;
    Lock lock(conn_->mutex());
    switch (t_->kind) {
      case StmtKind::Select: {
        Reset();
        std::int64_t rows = 0;
        while (Step()) ++rows;
        return rows;
      }
      case StmtKind::SetRole: {
        std::string pw = password_;
        std::fill(password_.begin(), password_.end(), '\0');
        password_.clear();
        try {
          conn_->RunRole(t_->role, pw);
        } catch (...) {
          std::fill(pw.begin(), pw.end(), '\0');
          throw;
        }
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
        if (t_->sql.size() == 1) return RunSingle();
        [[fallthrough]];
      default:
        return RunSequence();
    }
  }

  void Reset() override {
    Lock lock(conn_->mutex());
    Abandon();
    started_ = false;
    done_ = false;
  }
  const std::string& OracleText() const override { return oracle_text_; }
  const std::string& SqliteText() const override { return server_text_; }

  // The rest of the rows read now, so that the connection can run something else.
  void Buffer() {
    while (streaming_) {
      PgResult r = NextResult();
      if (!r) break;
      buffered_.push_back(std::move(r));
    }
  }

 private:
  struct Bound {
    core::Variant value;
    StorageType type = StorageType::Unknown;
    bool set = false;
  };

  void CheckBound() const {
    for (const auto& b : binds_)
      if (!b.set) throw OracleError::Make(1008, "not all variables bound");
  }

  void ServerBinds(std::vector<PgParam>& values, std::vector<Oid>& oids) const {
    values.clear();
    oids.clear();
    for (const auto& b : binds_) {
      ServerValue v = ToServer(b.value, b.type);
      values.push_back(std::move(v.text));
      oids.push_back(v.oid);
    }
  }

  static std::vector<const char*> Pointers(const std::vector<PgParam>& values) {
    std::vector<const char*> p;
    p.reserve(values.size());
    for (const auto& v : values) p.push_back(v ? v->c_str() : nullptr);
    return p;
  }

  // Inside a transaction a failing statement undoes only its own work.
  void OpenSavepoint() {
    if (conn_->JoinTransaction()) {
      conn_->Exec("SAVEPOINT vorna_stmt");
      savepoint_ = true;
    }
  }
  void CloseSavepoint(bool ok) {
    if (!savepoint_) return;
    savepoint_ = false;
    if (PQstatus(conn_->pg()) != CONNECTION_OK) return;
    conn_->Exec(ok ? "RELEASE SAVEPOINT vorna_stmt"
                   : "ROLLBACK TO SAVEPOINT vorna_stmt; RELEASE SAVEPOINT vorna_stmt");
  }
  // Opens the statement's savepoint and prepares its text for these parameter types; a
  // failing prepare undoes the savepoint.
  const std::string* PrepareInSavepoint(const std::vector<Oid>& oids) {
    OpenSavepoint();
    try {
      return &conn_->Prepared(t_->sql[0], oids, t_.get());
    } catch (...) {
      CloseSavepoint(false);
      throw;
    }
  }
  [[noreturn]] void Fail(const PGresult* r) {
    OracleError e = MapPgError(conn_->pg(), r, t_.get());
    try {
      CloseSavepoint(false);
    } catch (...) {
    }
    throw e;
  }

  // Checks the binds, readies the connection and prepares the single statement in its
  // savepoint; `values` receives the binds as the server takes them.
  const std::string* ReadyToRun(std::vector<PgParam>& values) {
    CheckBound();
    conn_->Quiesce();
    conn_->CheckAlive();
    std::vector<Oid> oids;
    ServerBinds(values, oids);
    return PrepareInSavepoint(oids);
  }

  void Start() {
    std::vector<PgParam> values;
    const std::string* name = ReadyToRun(values);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const int p = t_->column_param[i];
      if (p < 0) continue;
      const Bound& b = binds_[static_cast<std::size_t>(p)];
      columns_[i].type = b.type != StorageType::Unknown ? b.type : TypeOfValue(b.value);
    }
    const auto ptrs = Pointers(values);
    if (!PQsendQueryPrepared(conn_->pg(), name->c_str(), static_cast<int>(values.size()),
                             ptrs.data(), nullptr, nullptr, 0))
      Fail(nullptr);
    PQsetSingleRowMode(conn_->pg());
    streaming_ = true;
    conn_->SetStreaming(this);
  }

  // The next row of the running query, or null at its end (the query then finished).
  PgResult NextResult() {
    PgResult r(PQgetResult(conn_->pg()));
    if (r && PQresultStatus(r.get()) == PGRES_SINGLE_TUPLE) return r;
    PgResult error;
    // The end: the final result, then null.
    while (r) {
      if (PQresultStatus(r.get()) == PGRES_FATAL_ERROR && !error) error = std::move(r);
      r.reset(PQgetResult(conn_->pg()));
    }
    streaming_ = false;
    conn_->ClearStreaming(this);
    if (error || PQstatus(conn_->pg()) != CONNECTION_OK) {
      done_ = true;
      Fail(error.get());
    }
    return nullptr;
  }

  void Finish() {
    done_ = true;
    CloseSavepoint(true);
  }

  // A query left before its end: the server stops sending its rows.
  void Abandon() {
    buffered_.clear();
    row_.reset();
    if (streaming_) {
      if (PGcancel* c = PQgetCancel(conn_->pg())) {
        char err[256];
        PQcancel(c, err, sizeof err);
        PQfreeCancel(c);
      }
      while (PGresult* r = PQgetResult(conn_->pg())) PQclear(r);
      streaming_ = false;
      conn_->ClearStreaming(this);
    }
    if (savepoint_) {
      try {
        CloseSavepoint(PQtransactionStatus(conn_->pg()) != PQTRANS_INERROR);
      } catch (...) {
      }
    }
  }

  std::int64_t RunSingle() {
    std::vector<PgParam> values;
    const std::string* name = ReadyToRun(values);
    const auto ptrs = Pointers(values);
    PgResult r(PQexecPrepared(conn_->pg(), name->c_str(), static_cast<int>(values.size()),
                              ptrs.data(), nullptr, nullptr, 0));
    const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) Fail(r.get());
    CloseSavepoint(true);
    return std::atoll(PQcmdTuples(r.get()));
  }

  // Blocks and DDL: every statement in order, undone as a whole on failure. COMMIT and
  // ROLLBACK inside a block end the whole transaction, the block's work before them included.
  std::int64_t RunSequence() {
    CheckBound();
    conn_->Quiesce();
    conn_->CheckAlive();
    const bool is_block = t_->kind == ast::StmtKind::Block;
    bool own = !conn_->JoinTransaction();
    conn_->Exec(own ? "BEGIN" : "SAVEPOINT vorna_stmt");
    std::vector<PgParam> values;
    std::vector<Oid> oids;
    ServerBinds(values, oids);
    const auto ptrs = Pointers(values);
    std::int64_t total = 0;
    try {
      for (const auto& sql : t_->sql) {
        if (sql == "COMMIT" || sql == "ROLLBACK") {
          if (!own) conn_->Exec("RELEASE SAVEPOINT vorna_stmt");
          conn_->Exec(sql);
          conn_->Exec("BEGIN");
          own = !conn_->explicit_transaction();
          if (!own) conn_->Exec("SAVEPOINT vorna_stmt");
          continue;
        }
        // Only the parameters the statement uses are sent ($1..$n in order of use).
        int used = 0;
        for (std::size_t i = 0; i < values.size(); ++i)
          if (sql.find("$" + std::to_string(i + 1)) != std::string::npos)
            used = static_cast<int>(i + 1);
        PgResult r(PQexecParams(conn_->pg(), sql.c_str(), used, oids.data(), ptrs.data(), nullptr,
                                nullptr, 0));
        const ExecStatusType st = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK)
          throw MapPgError(conn_->pg(), r.get(), t_.get());
        if (is_block && sql.compare(0, 7, "SELECT ") != 0)
          total += std::atoll(PQcmdTuples(r.get()));
      }
    } catch (...) {
      try {
        if (PQstatus(conn_->pg()) == CONNECTION_OK)
          conn_->Exec(own ? "ROLLBACK"
                          : "ROLLBACK TO SAVEPOINT vorna_stmt; RELEASE SAVEPOINT vorna_stmt");
      } catch (...) {
      }
      if (t_->ddl) {
        try {
          conn_->AfterDdl();
        } catch (...) {
        }
      }
      throw;
    }
    conn_->Exec(own ? "COMMIT" : "RELEASE SAVEPOINT vorna_stmt");
    if (t_->ddl) conn_->AfterDdl();
    return is_block ? (total > 0 ? total : 1) : 0;
  }

  std::shared_ptr<PgConnection> conn_;
  TranslationPtr t_;
  std::string oracle_text_;
  std::string password_;
  std::string server_text_;
  std::vector<Bound> binds_;
  std::vector<Column> columns_;
  PgResult row_;
  std::deque<PgResult> buffered_;
  bool started_ = false;
  bool done_ = false;
  bool streaming_ = false;
  bool savepoint_ = false;
};

// ---------------------------------------------------------------- connection

void PgConnection::Quiesce() {
  if (PgStatement* s = streaming_) {
    streaming_ = nullptr;
    s->Buffer();
  }
}

const std::string& PgConnection::Prepared(const std::string& sql, const std::vector<Oid>& oids,
                                          const Translation* t) {
  std::string key = sql;
  key += '\0';
  for (Oid o : oids) key += std::to_string(o) + ",";
  auto it = prepared_.find(key);
  if (it != prepared_.end()) return it->second;
  const std::string name = "vs" + std::to_string(prepared_.size() + 1);
  PgResult r(
      PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(oids.size()), oids.data()));
  if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw MapPgError(conn_, r.get(), t);
  return prepared_.emplace(std::move(key), name).first->second;
}

void PgConnection::RunRole(const std::string& role, const std::string& password) {
  Quiesce();
  if (FindRoutine("VORNA.SET_ROLE_CHECKED")) {
    PgExec(conn_, "SELECT \"VORNA\".\"SET_ROLE_CHECKED\"($1, $2)", {role, password});
    return;
  }
  if (!role_handler_)
    throw OracleError::Make(1924, "role '" + role + "' not granted or does not exist");
  role_handler_(role, password);
}

const RoutineInfo* PgConnection::FindRoutine(const std::string& name) {
  if (auto it = routines_.find(name); it != routines_.end()) return it->second.get();
  const std::size_t dot = name.find('.');
  const std::string schema = dot == std::string::npos ? "public" : name.substr(0, dot);
  const std::string proc = dot == std::string::npos ? name : name.substr(dot + 1);
  Quiesce();
  PgResult r = PgExec(conn_,
                      "SELECT min(p.pronargs - p.pronargdefaults), max(p.pronargs), "
                      "min(format_type(p.prorettype, NULL)), bool_or(p.prokind = 'p') "
                      "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                      "WHERE n.nspname = $1 AND p.proname = $2 HAVING count(*) > 0",
                      {schema, proc});
  if (PQntuples(r.get()) == 0) return nullptr;
  auto info = std::make_unique<RoutineInfo>();
  info->sqlite_name = QuoteIdent(schema) + "." + QuoteIdent(proc);
  info->min_args = std::atoi(PQgetvalue(r.get(), 0, 0));
  info->max_args = std::atoi(PQgetvalue(r.get(), 0, 1));
  info->result = TypeOfServerName(PgText(r.get(), 0, 2));
  info->procedure = PgText(r.get(), 0, 3) == "t";
  return routines_.emplace(name, std::move(info)).first->second.get();
}

TranslationPtr PgConnection::TranslateCached(const std::string& text) {
  const int version = catalog_.SchemaVersion();
  auto it = cache_.find(text);
  if (it != cache_.end() && it->second.schema_version == version) return it->second.translation;
  ast::StatementPtr parsed = Parse(text);
  RoutineLookup lookup = [this](const std::string& name) { return FindRoutine(name); };
  TranslationPtr t = Translate(*parsed, catalog_, lookup, Target::Postgres);
  if (!t->ddl) {
    if (cache_.size() >= kCacheCapacity) cache_.clear();
    cache_[text] = CachedTranslation{t, version};
  }
  return t;
}

std::unique_ptr<Statement> PgConnection::Prepare(const std::string& oracle_sql) {
  Lock lock(mutex_);
  if (IsSetRoleText(oracle_sql)) {
    // Never cached and never shown: the text carries a password.
    ast::StatementPtr parsed;
    try {
      parsed = Parse(oracle_sql);
    } catch (const OracleError& e) {
      throw OracleError(e.code(), e.what());
    }
    auto t = std::make_shared<Translation>();
    t->kind = ast::StmtKind::SetRole;
    auto& role = parsed->As<ast::SetRoleStmt>();
    t->role = role.role;
    std::string shown = "SET ROLE " + role.role + " IDENTIFIED BY ********";
    std::string pw = std::move(role.password);
    return std::make_unique<PgStatement>(shared_from_this(), t, shown, std::move(pw));
  }
  Quiesce();
  TranslationPtr t = TranslateCached(oracle_sql);
  return std::make_unique<PgStatement>(shared_from_this(), t, oracle_sql);
}

void PgConnection::InstallBuiltins() {
  const std::string expected = OracleBuiltinsVersion();
  auto current = [&]() -> std::string {
    PgResult there =
        PgExec(conn_,
               "SELECT to_regprocedure('vorna_ora.builtins_version()') IS NOT NULL "
               "AND to_regclass('vorna_sql.temporary') IS NOT NULL AND "
               "to_regprocedure('vorna_sql.store_text(text,integer,text)') IS NOT NULL");
    if (PgText(there.get(), 0, 0) != "t") return std::string();
    PgResult r = PgExec(conn_, "SELECT vorna_ora.builtins_version()");
    return PgText(r.get(), 0, 0);
  };
  if (current() == expected && !expected.empty()) return;
  Exec("BEGIN");
  try {
    Exec("SELECT pg_advisory_xact_lock(7305120921)");
    if (current() != expected || expected.empty()) {
      Exec(OracleBuiltinsSql());
      Exec(
          "CREATE SCHEMA IF NOT EXISTS vorna_sql;"
          "CREATE TABLE IF NOT EXISTS vorna_sql.columns "
          "(object text, pos integer, name text, type text);"
          "CREATE TABLE IF NOT EXISTS vorna_sql.constraints "
          "(tbl text, name text, kind text, columns text);"
          "CREATE TABLE IF NOT EXISTS vorna_sql.temporary "
          "(name text, kind text, on_commit text, ddl text);"
          "CREATE OR REPLACE FUNCTION vorna_sql.store_text(v text, n integer, col text) "
          "RETURNS text LANGUAGE plpgsql IMMUTABLE AS $f$ BEGIN "
          "IF char_length(v) > n THEN RAISE EXCEPTION USING ERRCODE = 'VO001', MESSAGE = "
          "'ORA-12899: value too large for column ' || col || ' (actual: ' || char_length(v) "
          "|| ', maximum: ' || n || ')'; END IF; RETURN v; END $f$;"
          "CREATE TABLE IF NOT EXISTS public.\"DUAL\" (\"DUMMY\" varchar(1));"
          "INSERT INTO public.\"DUAL\" SELECT 'X' WHERE NOT EXISTS "
          "(SELECT 1 FROM public.\"DUAL\")");
    }
    Exec("COMMIT");
  } catch (...) {
    if (PQstatus(conn_) == CONNECTION_OK) PQclear(PQexec(conn_, "ROLLBACK"));
    throw;
  }
}

// Each session makes its own copies of the global temporary tables declared on the server.
void PgConnection::LoadTemporaryTables() {
  PgResult exists = PgExec(conn_, "SELECT to_regclass('vorna_sql.temporary') IS NOT NULL");
  if (PgText(exists.get(), 0, 0) != "t") return;  // a database the front end never set up
  PgResult r = PgExec(conn_, "SELECT ddl FROM vorna_sql.temporary ORDER BY kind = 'INDEX'");
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    // The text is the server's data: only a single CREATE of a temporary table or of an
    // index runs (one statement per call: nothing can be appended to it).
    const std::string ddl = PgText(r.get(), i, 0);
    if (ddl.rfind("CREATE TEMP TABLE IF NOT EXISTS pg_temp.", 0) != 0 &&
        ddl.rfind("CREATE INDEX ", 0) != 0 && ddl.rfind("CREATE UNIQUE INDEX ", 0) != 0)
      throw OracleError::Make(604,
                              "error occurred at recursive SQL level 1: unexpected "
                              "declaration of a temporary table in vorna_sql.temporary");
    PgExec(conn_, ddl);
  }
}

std::shared_ptr<Connection> OpenPostgres(const std::string& url, bool read_only) {
  PGconn* conn = PQconnectdb(url.c_str());
  if (!conn || PQstatus(conn) != CONNECTION_OK) {
    std::string msg = conn ? PQerrorMessage(conn) : "out of memory";
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    PQfinish(conn);
    throw OracleError::Make(12154,
                            "TNS:could not resolve the connect identifier specified (" + msg + ")");
  }
  auto c = std::make_shared<PgConnection>(conn, url);
  c->Setup(read_only);
  return c;
}

}  // namespace vorna::sql
