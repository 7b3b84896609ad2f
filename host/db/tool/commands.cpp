// Commands of vorna-db. Every connection it opens has the server packages registered.
#include "host/db/tool/commands.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/db/database_builder.h"
#include "host/db/packages.h"
#include "host/db/pg_server.h"
#include "host/db/result_printer.h"
#include "host/db/role_password.h"
#include "host/db/table_checksum.h"
#include "platform/core/datetime.h"
#include "platform/sql/connection.h"

namespace vorna::hostdb {

namespace {

// Parses the tool's command line and runs one command against a database file or server.
// RunVornaDb hands the arguments to Dispatch, which picks a command function by the first word;
// that function checks its own arguments before it touches the database and writes its result to
// the stream it is given. Argument faults travel as UsageError and other failures as other
// exceptions, and RunVornaDb turns both into exit statuses.
const char* const kUsage =
    "usage:\n"
    "  vorna-db create DB [--invoices N] [--seed S] [--password-file F]\n"
    "                     [--end-date YYYY-MM-DD] [--replace]\n"
    "  vorna-db query DB \"SELECT ...\" [--param NAME=VALUE[:TYPE]]... [--types]\n"
    "  vorna-db exec DB FILE.sql\n"
    "  vorna-db set-clock-offset DB SECONDS\n"
    "  vorna-db checksum DB\n"
    "DB: a database file or a server URL postgresql://... (create on a server needs\n"
    "--password-file).\n"
    "create: N from 1 to 1000000; the end date from 1901-01-01 to 9899-12-31.\n"
    "TYPE: string, integer, float, datetime, blob (hex); VALUE null binds NULL.\n"
    "query opens the database read-only; exec runs statements that change it.\n"
    "exec: the script is one transaction, committed at its end (rolled back on error).\n";

// RunVornaDb catches this type ahead of std::exception, so throwing it adds the usage text and
// gives status 2 instead of 1.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole text must be one number that fits T. The end check refuses "12x", where from_chars
// stops after 12, and a leading space or plus sign fails too, as does "-1" for the unsigned seed.
template <typename T>
T Number(const std::string& text, const char* what) {
  T v{};
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    throw UsageError(std::string("bad ") + what + ": " + text);
  }
  return v;
}

std::shared_ptr<sql::Connection> OpenExisting(const std::string& path, bool read_only = false) {
  // A writable open can create a missing file, as the scratch database of CreateServerDatabase
  // relies on, so a mistyped path is stopped here. A server URL has no file to test.
  if (!IsServerUrl(path) && !std::filesystem::exists(path))
    throw std::runtime_error(path + ": no such database file");
  auto conn = sql::Connection::Open(path, read_only);
  RegisterPackages(*conn);
  return conn;
}

int Create(const std::vector<std::string>& a, std::ostream& out) {
  if (a.size() < 2) throw UsageError("create needs DB");
  CreateOptions o;
  for (size_t i = 2; i < a.size(); ++i) {
    // Moves the loop's own i onto the value, so the next pass starts at the following option. In
    // "--seed 7 --replace", i goes from "--seed" to "7" here, and the loop's ++i then reaches
    // "--replace".
    auto value = [&]() -> const std::string& {
      if (i + 1 >= a.size()) throw UsageError(a[i] + " needs a value");
      return a[++i];
    };
    if (a[i] == "--invoices") {
      o.seed.invoices = Number<std::int64_t>(value(), "number of invoices");
    } else if (a[i] == "--seed") {
      o.seed.seed = Number<std::uint64_t>(value(), "seed");
    } else if (a[i] == "--password-file") {
      o.password_file = value();
    } else if (a[i] == "--end-date") {
      const std::string& d = value();
      const std::string allowed =
          std::string(" (a date YYYY-MM-DD from ") + kFirstEndDate + " to " + kLastEndDate + ")";
      core::DateParts p;
      try {
        const core::DateTime date = core::DateTime::ParseIso(d);
        if (date.Value() < core::DateTime::ParseIso(kFirstEndDate).Value() ||
            date.Value() > core::DateTime::ParseIso(kLastEndDate).Value())
          throw UsageError("the end date is out of range: " + d + allowed);
        p = date.Parts();
      } catch (const UsageError&) {
        // UsageError is also a std::exception, so without this rethrow the handler below would
        // replace the out-of-range message with "bad end date".
        throw;
      } catch (const std::exception&) {
        throw UsageError("bad end date: " + d + allowed);
      }
      o.seed.end_year = p.year;
      o.seed.end_month = p.month;
      o.seed.end_day = p.day;
    } else if (a[i] == "--replace") {
      o.replace = true;
    } else {
      throw UsageError("unknown option " + a[i]);
    }
  }
  // CreateServerDatabase tests the same limits but throws a plain runtime_error; testing here
  // makes a bad count a usage error with status 2.
  if (o.seed.invoices < 1 || o.seed.invoices > kMaxInvoices)
    throw UsageError("--invoices must be between 1 and " + std::to_string(kMaxInvoices) + ": " +
                     std::to_string(o.seed.invoices));
  // A password the role could never be enabled with is refused before anything is built.
  if (!o.password_file.empty() && std::filesystem::exists(o.password_file)) {
    std::string password;
    try {
      password = RolePassword::ReadFile(o.password_file);
    } catch (const std::exception& e) {
      throw UsageError(e.what());
    }
    if (!RolePassword::Acceptable(password))
      throw UsageError("the password in " + o.password_file +
                       " cannot be a role password: it must be a letter followed by letters, "
                       "digits, _, $ or #");
  }
  const bool server = IsServerUrl(a[1]);
  if (server && o.password_file.empty())
    throw UsageError("create on a server needs --password-file F (the role password's file)");
  const CreateReport r = server ? CreateServerDatabase(a[1], o) : CreateDatabase(a[1], o);
  // A server URL can carry a password, so it is printed through RedactedUrl, while a file path is
  // printed as typed.
  out << "created " << (server ? RedactedUrl(a[1]) : a[1]) << ": " << r.stats.invoices
      << " invoices, " << r.stats.items << " items, " << r.stats.titles << " receivables, "
      << r.stats.rows << " rows, ";
  if (!server) out << r.file_bytes << " bytes ";
  out << "in " << r.seconds << " s\n";
  out << "role password " << (r.password_generated ? "generated into " : "read from ")
      << r.password_file << "\n";
  return 0;
}

int Query(const std::vector<std::string>& a, std::ostream& out) {
  if (a.size() < 3) throw UsageError("query needs DB and STATEMENT");
  bool types = false;
  std::vector<CommandParam> params;
  for (size_t i = 3; i < a.size(); ++i) {
    if (a[i] == "--types") {
      types = true;
    } else if (a[i] == "--param") {
      if (i + 1 >= a.size()) throw UsageError("--param needs NAME=VALUE[:TYPE]");
      try {
        params.push_back(ParseParam(a[++i]));
      } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
      }
    } else if (a[i].rfind("--param=", 0) == 0) {
      try {
        // 8 is the length of "--param=", so "--param=ID=5" passes "ID=5" to ParseParam, just as
        // the two-argument form does.
        params.push_back(ParseParam(a[i].substr(8)));
      } catch (const std::invalid_argument& e) {
        throw UsageError(e.what());
      }
    } else {
      throw UsageError("unknown option " + a[i]);
    }
  }
  // The offset counts from 0 and the message from 1: a bad first byte gives 0 and is reported as
  // byte 1.
  if (const std::size_t at = InvalidUtf8At(a[2]); at != std::string_view::npos)
    throw UsageError("the statement is not valid UTF-8 text (byte " + std::to_string(at + 1) + ")");
  // A query never changes the database: the file is opened read-only, a server session is
  // read-only (a function that writes is refused on both).
  auto conn = OpenExisting(a[1], true);
  auto stmt = conn->Prepare(a[2]);
  // Tested before binding and fetching, so a statement that is not a query is refused without
  // being stepped.
  if (!stmt->IsQuery())
    throw UsageError(
        "query runs a SELECT only and never changes the database; use exec for "
        "statements that do");
  for (const auto& p : params) stmt->Bind(p.name, p.value, p.type);
  PrintQuery(*stmt, out, types);  // streamed: memory stays flat for any number of rows
  return 0;
}

int Exec(const std::vector<std::string>& a, std::ostream& out) {
  if (a.size() != 3) throw UsageError("exec needs DB and FILE.sql");
  std::error_code ec;
  // The folder test comes first because exists() is also true for a folder. With ec passed, a
  // failed lookup returns false instead of throwing, so it ends in the "no such script" message
  // below.
  if (std::filesystem::is_directory(a[2], ec))
    throw UsageError(a[2] + " is a folder, not an SQL script");
  if (!std::filesystem::exists(a[2], ec)) throw UsageError(a[2] + ": no such script");
  std::ifstream in(a[2], std::ios::binary);
  if (!in) throw std::runtime_error(a[2] + ": cannot read the script");
  std::stringstream text;
  // The whole script is read and checked before the database is opened, so an unreadable or badly
  // encoded file changes nothing. An empty file sets the fail state on text, not on in, and so
  // passes the check below.
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error(a[2] + ": cannot read the script");
  if (const std::size_t at = InvalidUtf8At(text.view()); at != std::string_view::npos)
    throw UsageError(a[2] + ": the script is not valid UTF-8 text (byte " + std::to_string(at + 1) +
                     "); nothing was run");
  auto conn = OpenExisting(a[1]);
  conn->ExecuteScript(text.str());
  out << "script " << a[2] << " done\n";
  return 0;
}

int SetClockOffset(const std::vector<std::string>& a, std::ostream& out) {
  if (a.size() != 3) throw UsageError("set-clock-offset needs DB and SECONDS");
  const double seconds = Number<double>(a[2], "number of seconds");
  // from_chars accepts "nan" and "inf" for a double. NaN compares false with everything, so the
  // range test alone would let it through.
  if (!std::isfinite(seconds) || std::fabs(seconds) > kMaxClockOffsetSeconds)
    throw UsageError(
        "the clock offset must be a number of seconds between -3155760000 and "
        "3155760000 (a hundred years): " +
        a[2]);
  auto conn = OpenExisting(a[1]);
  auto stmt = conn->Prepare("BEGIN VORNA.SET_RELOGIO_SERVIDOR(:SEGUNDOS); END;");
  stmt->Bind("SEGUNDOS", core::Variant(seconds), sql::StorageType::Float);
  stmt->Execute();
  // Echoes the argument as typed, not the parsed double, so "1e3" is shown as 1e3.
  out << "server clock offset " << a[2] << " s\n";
  return 0;
}

int Checksum(const std::vector<std::string>& a, std::ostream& out) {
  if (a.size() != 2) throw UsageError("checksum needs DB");
  auto conn = OpenExisting(a[1], true);
  for (const auto& t : TableChecksums(*conn))
    out << t.table << '\t' << t.rows << '\t' << t.hash << '\n';
  out.flush();
  if (!out) throw std::runtime_error("cannot write the output");
  return 0;
}

// Commands get the full list, so in each of them a[0] is the command word and a[1] the database.
// Asking for help prints the usage on out with status 0, unlike a usage error, which prints it on
// err.
int Dispatch(const std::vector<std::string>& args, std::ostream& out) {
  if (args.empty()) throw UsageError("no command");
  const std::string& cmd = args[0];
  if (cmd == "create") return Create(args, out);
  if (cmd == "query") return Query(args, out);
  if (cmd == "exec") return Exec(args, out);
  if (cmd == "set-clock-offset") return SetClockOffset(args, out);
  if (cmd == "checksum") return Checksum(args, out);
  if (cmd == "--help" || cmd == "help") {
    out << kUsage;
    return 0;
  }
  throw UsageError("unknown command " + cmd);
}

}  // namespace

int RunVornaDb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    const int rc = Dispatch(args, out);
    // Output that could not be written (a full disk, a closed pipe) fails the command.
    errno = 0;
    // Buffered output may fail only when flushed, so success is decided after this call. With
    // errno cleared just before, a stale code from earlier work is not reported; if it is still 0,
    // the message gives no reason.
    out.flush();
    if (!out) {
      // Saved at once, since building the message could change errno.
      const int error = errno;
      throw std::runtime_error(std::string("cannot write the output") +
                               (error ? std::string(": ") + std::strerror(error) : ""));
    }
    return rc;
  } catch (const UsageError& e) {
    err << "vorna-db: " << e.what() << "\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

}  // namespace vorna::hostdb
