// sqllogictest-style runner (see logic_test_runner.h).
#include "tests/sql/logic_test_runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vorna::sql::testing {
namespace {

// Reads a test file into lines and walks them once, building records from a head line, the SQL
// below it and, after "----", the expected rows. Bind lines are collected until the next record
// uses or skips them. The head decides whether the statement must succeed, fail with a given text
// or return given rows; column types are compared as letters and rows as tab-separated text. An
// exception from running a record becomes a failure message, so later records still run, and an
// empty result means that the file passed.
char TypeLetter(StorageType t) {
  switch (t) {
    case StorageType::String:
      return 'T';
    case StorageType::Integer:
      return 'I';
    case StorageType::Float:
      return 'R';
    case StorageType::DateTime:
      return 'D';
    case StorageType::Blob:
      return 'B';
    // Listed without a default label, so compilers that check enum switches can point out a new
    // storage type. Unknown columns show as "?".
    case StorageType::Unknown:
      break;
  }
  return '?';
}

struct Bind {
  std::string name;
  core::Variant value;
  StorageType type = StorageType::Unknown;
};

// The form is "bind NAME TYPE VALUE", with the rest of the line as the value, so text may contain
// spaces. "bind M integer 5" leaves " 5" after the two words, which becomes 5 once the separating
// blank is gone.
Bind ParseBind(const std::string& line) {
  std::istringstream in(line.substr(5));
  Bind b;
  std::string type;
  in >> b.name >> type;
  std::string value;
  std::getline(in, value);
  // Drops just the one separator; further leading blanks belong to the value.
  if (!value.empty() && value[0] == ' ') value.erase(0, 1);
  if (type == "float") {
    b.type = StorageType::Float;
    b.value = core::Variant(std::strtod(value.c_str(), nullptr));
  } else if (type == "integer") {
    b.type = StorageType::Integer;
    b.value = core::Variant(static_cast<std::int64_t>(std::strtoll(value.c_str(), nullptr, 10)));
  } else if (type == "datetime") {
    b.type = StorageType::DateTime;
    b.value = core::Variant(core::DateTime::ParseIso(value));
  } else if (type == "null") {
    // A null keeps the type Unknown, since the line gives none for it.
    b.value = core::Variant::Null();
  } else {
    b.type = StorageType::String;
    b.value = core::Variant(value);
  }
  return b;
}

}  // namespace

std::string FormatCell(const core::Variant& v) {
  switch (v.Type()) {
    case core::VarType::Null:
    case core::VarType::Unassigned:
      return "NULL";
    case core::VarType::Int32:
    case core::VarType::Int64:
      return std::to_string(v.AsInt64());
    case core::VarType::Double: {
      char buf[64];
      // Ten significant digits without trailing zeros hide binary rounding: 0.1 + 0.2 prints as
      // 0.3, and 2.0 as 2.
      std::snprintf(buf, sizeof buf, "%.10g", v.AsFloat());
      return buf;
    }
    case core::VarType::Date:
      return v.AsDateTime().ToIso();
    case core::VarType::Bytes:
      // Only the size is shown, so a test file can't check a blob's content.
      return "<blob " + std::to_string(v.AsBytes().size()) + ">";
    default:
      return v.AsString();
  }
}

void RegisterTestRoutines(Connection& conn) {
  conn.RegisterRoutine({"TEST.DOBRO", StorageType::Float, 1, 1,
                        [](Connection&, std::span<const core::Variant> a) -> core::Variant {
                          if (a[0].IsNull()) return core::Variant::Null();
                          return core::Variant(a[0].AsFloat() * 2);
                        }});
  conn.RegisterRoutine({"TEST.PKG_TESTE.GET_EMPRESA", StorageType::Integer, 0, 0,
                        [](Connection& c, std::span<const core::Variant>) -> core::Variant {
                          // The value lives in the connection's session state, where SET_EMPRESA
                          // puts it; before that call the answer is null.
                          auto& s = c.SessionState();
                          auto it = s.find("EMPRESA");
                          return it == s.end() ? core::Variant::Null() : it->second;
                        }});
  conn.RegisterRoutine({"TEST.PKG_TESTE.SET_EMPRESA", StorageType::Unknown, 1, 1,
                        [](Connection& c, std::span<const core::Variant> a) -> core::Variant {
                          c.SessionState()["EMPRESA"] = core::Variant(a[0].AsInt64());
                          return core::Variant::Null();
                        }});
  conn.RegisterRoutine({"TEST.PKG_TESTE.FALHA", StorageType::Unknown, 0, 1,
                        [](Connection&, std::span<const core::Variant> a) -> core::Variant {
                          // Always throws, with the argument as the message or "Falha" without
                          // one, so that test files can check how a routine's error comes through.
                          throw OracleError::Make(20001, a.empty() ? "Falha" : a[0].AsString());
                        }});
  conn.RegisterRoutine({"TEST.PKG_TESTE.CONTA", StorageType::Integer, 1, 1,
                        [](Connection& c, std::span<const core::Variant> a) -> core::Variant {
                          // A routine that runs a statement on the same connection.
                          auto st = c.Prepare("SELECT COUNT(*) FROM " + a[0].AsString());
                          // COUNT(*) without grouping returns exactly one row, so the result of
                          // Step needs no check.
                          st->Step();
                          return st->Value(0);
                        }});
}

std::vector<std::string> RunLogicTest(Connection& conn, const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    // Files with Windows line ends must give the same heads, blank lines and expected rows as
    // others.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  std::vector<std::string> failures;
  std::vector<Bind> binds;
  const bool postgres = conn.backend() == Backend::Postgres;
  static const std::string kAccept = "# accept-difference postgres:";
  bool alternative = false;  // the next record is PostgreSQL's answer
  bool replaced = false;     // the next record was answered for PostgreSQL already
  std::size_t i = 0;
  while (i < lines.size()) {
    const std::string& head = lines[i];
    if (head.rfind(kAccept, 0) == 0) {
      // The reason after the colon is required; blanks alone don't count. The record below is
      // still treated as PostgreSQL's answer, so the pairing holds.
      if (head.find_first_not_of(' ', kAccept.size()) == std::string::npos)
        failures.push_back(path + ":" + std::to_string(i + 1) +
                           ": accepted difference without a reason");
      alternative = true;
      ++i;
      continue;
    }
    if (head.empty() || head[0] == '#') {
      ++i;
      continue;
    }
    std::size_t line_no = i + 1;
    if (head.rfind("bind ", 0) == 0) {
      binds.push_back(ParseBind(head));
      ++i;
      continue;
    }
    ++i;
    std::string sql;
    // A blank line ends the record, so the SQL in a test file can't contain one.
    while (i < lines.size() && !lines[i].empty() && lines[i] != "----") {
      sql += (sql.empty() ? "" : "\n") + lines[i];
      ++i;
    }
    std::vector<std::string> expected;
    if (i < lines.size() && lines[i] == "----") {
      ++i;
      while (i < lines.size() && !lines[i].empty()) expected.push_back(lines[i++]);
    }
    auto where = path.substr(path.rfind('/') + 1) + ":" + std::to_string(line_no) + ": ";
    // Binds belong to the record they precede, whichever engine runs it.
    const bool skip = alternative ? !postgres : (replaced && postgres);
    // Updated only after skip has used the old values. With an accepted difference before record A
    // and the usual record B after it, PostgreSQL runs A and then skips B because replaced is set;
    // SQLite skips A and runs B.
    replaced = alternative;
    alternative = false;
    if (skip) {
      // The binds of a skipped record must go too, or they would reach the next statement.
      binds.clear();
      continue;
    }
    // For a query the first element holds the type letters and the rows follow, so even an empty
    // result has one element. Other statements return an empty vector.
    auto run = [&]() -> std::vector<std::string> {
      auto st = conn.Prepare(sql);
      for (const auto& b : binds) st->Bind(b.name, b.value, b.type);
      std::vector<std::string> rows;
      if (!st->IsQuery()) {
        st->Execute();
        return rows;
      }
      while (st->Step()) {
        std::string row;
        for (std::size_t c = 0; c < st->Columns().size(); ++c)
          row += (c ? "\t" : "") + FormatCell(st->Value(static_cast<int>(c)));
        rows.push_back(row);
      }
      // Collected after the rows, because the type of some columns is known only once a row has
      // been fetched.
      std::string types;
      for (const auto& c : st->Columns()) types += TypeLetter(c.type);
      rows.insert(rows.begin(), types);
      return rows;
    };
    if (head == "statement ok") {
      try {
        run();
      } catch (const std::exception& e) {
        failures.push_back(where + "unexpected error: " + e.what() + "\n" + sql);
      }
    } else if (head.rfind("statement error", 0) == 0) {
      // "statement error " is 16 characters long, and what follows is the text to look for.
      // Without it the part is empty, which is found in any message, so every error passes.
      std::string part = head.size() > 16 ? head.substr(16) : "";
      try {
        run();
        failures.push_back(where + "expected an error containing '" + part + "'\n" + sql);
      } catch (const std::exception& e) {
        if (std::string(e.what()).find(part) == std::string::npos)
          failures.push_back(where + "error '" + e.what() + "' lacks '" + part + "'\n" + sql);
      }
    } else if (head.rfind("query ", 0) == 0) {
      std::string types = head.substr(6);
      try {
        auto rows = run();
        // No elements at all means that the statement was not a query, and the empty type string
        // then differs from the expected one.
        std::string got_types = rows.empty() ? "" : rows[0];
        if (!rows.empty()) rows.erase(rows.begin());
        if (got_types != types)
          failures.push_back(where + "types " + got_types + ", expected " + types + "\n" + sql);
        // Compared in the order returned, so a file needs ORDER BY wherever the engine may choose
        // the order. Types and rows are checked separately, and one record can report both.
        if (rows != expected) {
          std::string msg = where + "rows differ\n" + sql + "\n-- got:\n";
          for (const auto& r : rows) msg += r + "\n";
          msg += "-- expected:\n";
          for (const auto& r : expected) msg += r + "\n";
          failures.push_back(msg);
        }
      } catch (const std::exception& e) {
        failures.push_back(where + "unexpected error: " + e.what() + "\n" + sql);
      }
    } else {
      // The lines of the record have already been consumed, so the walk goes on with the next one.
      failures.push_back(where + "unknown record '" + head + "'");
    }
    binds.clear();
  }
  return failures;
}

}  // namespace vorna::sql::testing
