// The demo database on a PostgreSQL server: the seed generated into a scratch SQLite file,
// then in one transaction the old demo schemas dropped, the schema through the Oracle front
// end, the seed copied table by table with COPY, the server routines, the role's hash and the
// indexes; ANALYZE after the commit.
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <stdexcept>

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "host/db/pg_server.h"
#include "host/db/raw_statement.h"
#include "host/db/role_password.h"
#include "host/db/schema.h"
#include "platform/sql/connection.h"
#include "platform/sql/postgres_handle.h"
#include "platform/sql/sqlite_handle.h"

namespace vorna::hostdb {

namespace fs = std::filesystem;

namespace {

// A scratch SQLite file, removed when it goes out of scope.
class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern = (fs::temp_directory_path() / "vorna-seed-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::runtime_error("cannot create a scratch file in the temporary folder");
    ::close(fd);
    path_ = pattern;
    fs::remove(path_);  // the front end creates the database itself
  }
  ~ScratchFile() {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Schemas of the server that hold the demo database: those of the Oracle scripts (the
// front end's catalog, vorna_sql, is made again by the next connection).
std::vector<std::string> DemoSchemas() {
  std::set<std::string> names;
  for (const auto& t : DemoTables()) {
    const auto dot = t.name.find('.');
    if (dot != std::string::npos) names.insert(t.name.substr(0, dot));
  }
  return {names.begin(), names.end()};
}

std::string SchemaArray(const std::vector<std::string>& names) {
  std::string out = "{";
  for (const auto& n : names) out += (out.size() > 1 ? "," : "") + QuoteIdent(n);
  return out + "}";
}

// Relations of the demo schemas, and of schema public but DUAL (which every connection of
// the front end makes).
std::int64_t ExistingRelations(PgServer& server) {
  const auto rows = server.Query(
      "SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
      "WHERE c.relkind IN ('r', 'v', 'p', 'm', 'f') "
      "AND (n.nspname = ANY($1::text[]) OR (n.nspname = 'public' AND c.relname <> 'DUAL'))",
      {SchemaArray(DemoSchemas())});
  return std::stoll(*rows.at(0).at(0));
}

// Drops the demo schemas and empties the front end's catalog of them (every object of the
// catalog is the demo's: a database with tables of its own is never replaced).
void DropDemoSchemas(PgServer& server) {
  std::string sql;
  for (const auto& s : DemoSchemas()) sql += "DROP SCHEMA IF EXISTS " + QuoteIdent(s) + " CASCADE;";
  sql +=
      "DO $$BEGIN IF to_regclass('vorna_sql.temporary') IS NOT NULL THEN "
      "DELETE FROM vorna_sql.columns; DELETE FROM vorna_sql.constraints; "
      "DELETE FROM vorna_sql.temporary; END IF; END$$;";
  server.Exec(sql);
}

void AppendValue(std::string& out, sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      out += "\\N";
      break;
    case SQLITE_INTEGER:
      out += std::to_string(sqlite3_column_int64(st, col));
      break;
    case SQLITE_FLOAT: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, sqlite3_column_double(st, col));
      out.append(buf, r.ptr);
      break;
    }
    case SQLITE_BLOB: {
      static const char kHex[] = "0123456789abcdef";
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, col));
      const int n = sqlite3_column_bytes(st, col);
      out += "\\\\x";
      for (int i = 0; i < n; ++i) {
        out += kHex[p[i] >> 4];
        out += kHex[p[i] & 15];
      }
      break;
    }
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
      const int n = sqlite3_column_bytes(st, col);
      if (n == 0) {
        out += "\\N";  // '' is NULL
      } else {
        AppendCopyText(out, std::string(p, static_cast<size_t>(n)));
      }
    }
  }
}

// Copies every seeded table of the scratch file into its server table; returns the rows.
std::int64_t CopyTables(sqlite3* db, PgServer& server) {
  std::int64_t total = 0;
  for (const auto& t : DemoTables()) {
    if (t.temporary) continue;
    const auto dot = t.name.find('.');
    if (dot == std::string::npos) continue;  // DUAL: the script gives the server its own row
    RawStatement count(db, "SELECT count(*) FROM " + PhysicalTable(t.name));
    count.Step();
    if (count.Int(0) == 0) continue;

    sqlite3_stmt* st = nullptr;
    const std::string select = "SELECT * FROM " + PhysicalTable(t.name);
    if (sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr) != SQLITE_OK)
      throw std::runtime_error(t.name + ": " + sqlite3_errmsg(db));
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    const int cols = sqlite3_column_count(st);
    std::string copy = "COPY " + QuoteIdent(t.name.substr(0, dot)) + "." +
                       QuoteIdent(t.name.substr(dot + 1)) + " (";
    for (int c = 0; c < cols; ++c) copy += (c ? ", " : "") + QuoteIdent(sqlite3_column_name(st, c));
    copy += ") FROM STDIN";
    std::int64_t rows = 0;
    try {
      server.CopyIn(copy, [&](std::string& chunk) {
        while (chunk.size() < (1 << 20)) {
          const int rc = sqlite3_step(st);
          if (rc == SQLITE_DONE) return false;
          if (rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
          for (int c = 0; c < cols; ++c) {
            if (c) chunk += '\t';
            AppendValue(chunk, st, c);
          }
          chunk += '\n';
          ++rows;
        }
        return true;
      });
    } catch (const std::exception& e) {
      throw std::runtime_error("copying " + t.name + ": " + e.what());
    }
    total += rows;
  }
  return total;
}

}  // namespace

const std::vector<DemoTable>& DemoTables() {
  static const std::vector<DemoTable> tables = [] {
    std::vector<DemoTable> out;
    static const std::regex create(R"(CREATE\s+(GLOBAL\s+TEMPORARY\s+)?TABLE\s+([A-Za-z0-9_$#.]+))",
                                   std::regex::icase);
    for (const auto& s : SchemaScripts()) {
      if (s.name == "packages.sql") continue;
      for (std::sregex_iterator it(s.text.begin(), s.text.end(), create), end; it != end; ++it) {
        std::string name = (*it)[2].str();
        for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        out.push_back({name, (*it)[1].matched});
      }
    }
    return out;
  }();
  return tables;
}

CreateReport CreateServerDatabase(const std::string& url, const CreateOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  if (options.seed.invoices < 1 || options.seed.invoices > kMaxInvoices)
    throw std::runtime_error("the number of invoices must be between 1 and " +
                             std::to_string(kMaxInvoices));
  if (options.password_file.empty())
    throw std::runtime_error(
        "a database on a server needs --password-file F for the role password");
  CreateReport report;
  const std::string password = RolePasswordFor(options.password_file, report);

  {
    PgServer probe(url);  // refused before the seed is made
    if (!options.replace && ExistingRelations(probe) > 0)
      throw std::runtime_error(RedactedUrl(url) +
                               " already holds tables (use --replace to build it again)");
  }

  // The seed is generated first, away from the server.
  ScratchFile scratch;
  auto lite = sql::Connection::Open(scratch.path());
  RawExec(sql::SqliteHandle(*lite), "PRAGMA journal_mode = OFF");
  RawExec(sql::SqliteHandle(*lite), "PRAGMA synchronous = OFF");
  RawExec(sql::SqliteHandle(*lite), "PRAGMA cache_size = -200000");
  RegisterPackages(*lite);
  CreateSchema(*lite);
  lite->Begin();
  report.stats = SeedGenerator(sql::SqliteHandle(*lite), options.seed).Run();
  lite->Commit();

  // Then the whole build is one server transaction on one session: the front end's
  // statements and the COPY of the seed alike. A failure, a lost connection or a killed run
  // leaves the database as it was, the old demo database included.
  auto conn = sql::Connection::Open(url);
  PgServer server(sql::PostgresHandle(*conn));
  const bool replacing = ExistingRelations(server) > 0;
  if (replacing && !options.replace)
    throw std::runtime_error(RedactedUrl(url) +
                             " already holds tables (use --replace to build it again)");
  // The session's copies of the old temporary tables would clash with the new declarations.
  server.Exec("DISCARD TEMP");
  conn->Begin();
  try {
    if (replacing) {
      DropDemoSchemas(server);
      if (ExistingRelations(server) > 0)
        throw std::runtime_error(RedactedUrl(url) +
                                 " holds tables of its own in schema public; not replaced");
    }
    CreateSchema(*conn);
    const RolePasswordHash h = RolePassword::Hash(password);
    CopyTables(sql::SqliteHandle(*lite), server);
    server.Exec(PgPackagesScript());
    server.Query(
        "INSERT INTO \"VORNA\".\"SENHA_ROLE\" (\"ROLE\", \"SALT\", \"ITERACOES\", \"HASH\") "
        "VALUES (upper($1), $2, $3, $4) ON CONFLICT (\"ROLE\") DO UPDATE SET "
        "\"SALT\" = EXCLUDED.\"SALT\", \"ITERACOES\" = EXCLUDED.\"ITERACOES\", "
        "\"HASH\" = EXCLUDED.\"HASH\"",
        {std::string(kRoleName), h.salt_hex, std::to_string(h.iterations), h.hash_hex});
    CreateIndexes(*conn);
    conn->Commit();
  } catch (...) {
    try {
      conn->Rollback();
    } catch (...) {
    }
    throw;
  }
  server.Exec("ANALYZE");
  if (report.password_generated) RolePassword::WriteFile(report.password_file, password);
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return report;
}

}  // namespace vorna::hostdb
