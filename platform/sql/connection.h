// The Oracle-dialect front end's public face: a connection to an SQLite file or to a
// PostgreSQL server that accepts Oracle statements, translates them for its engine (cached by
// text), and answers as Oracle would, the same on both engines.
//
// Contract shared by platform/db (the database components), host/db (schema, packages,
// seed) and the vorna-db tool. Errors are thrown as OracleError with "ORA-nnnnn: text".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/variant.h"

namespace vorna::sql {

// How a value is kept and bound: number, text, date and binary, whatever the engine's own
// types. The data-set field types on top of these are core::FieldType.
enum class StorageType { Unknown, String, Integer, Float, DateTime, Blob };
const char* StorageTypeName(StorageType t);  // "string", "integer", "float", "datetime", "blob"
StorageType StorageTypeFromName(const std::string& name);  // inverse; throws on an unknown name

// An error in Oracle form. code is the ORA number (942, 904, 900...), or the user code of
// RAISE_APPLICATION_ERROR (20000..20999); message is the whole "ORA-00942: ..." text.
class OracleError : public core::Exception {
 public:
  OracleError(int code, const std::string& message) : core::Exception(message), code_(code) {}
  int code() const { return code_; }
  // Builds "ORA-%05d: text".
  static OracleError Make(int code, const std::string& text);

 private:
  int code_;
};

class Connection;

// A server-side function or procedure (package member or stand-alone), implemented in C++
// by the database side and called from statements by its full upper-case name, for example
// "VORNA.PKG_VORNA.GET_EMPRESA" or "VORNA_FIS.ALIQUOTA_ICMS".
struct Routine {
  std::string name;                           // upper case, dotted
  StorageType result = StorageType::Unknown;  // Unknown for a procedure
  int min_args = 0;
  int max_args = 0;
  // Throw OracleError to fail the statement with that message.
  std::function<core::Variant(Connection&, std::span<const core::Variant>)> body;
};

// One result column: its name as Oracle reports it (unquoted aliases upper case) and its
// field type from the catalog and the expression, never from the values.
struct Column {
  std::string name;
  StorageType type = StorageType::Unknown;
};

// A prepared statement. Parameters are bound by name (without the colon, case-insensitive);
// a name bound twice in the text is one parameter.
class Statement {
 public:
  virtual ~Statement() = default;
  virtual const std::vector<std::string>& ParamNames() const = 0;  // upper case, text order
  // type Unknown: taken from the value. A date binds as "YYYY-MM-DD HH:MM:SS".
  virtual void Bind(const std::string& name, const core::Variant& value,
                    StorageType type = StorageType::Unknown) = 0;
  virtual void ClearBindings() = 0;
  virtual bool IsQuery() const = 0;
  virtual const std::vector<Column>& Columns() const = 0;  // empty for DML and blocks
  // Query: advances to the next row; false at the end. Runs the statement on first call.
  virtual bool Step() = 0;
  // Value of column i of the current row, converted to its field type (dates as DateTime,
  // integers as Int64, floats as Double, blobs as Bytes, NULL as Variant::Null()).
  virtual core::Variant Value(int i) const = 0;
  // DML or block: runs to completion and returns the number of rows affected.
  virtual std::int64_t Execute() = 0;
  virtual void Reset() = 0;  // back to before the first Step, bindings kept
  virtual const std::string& OracleText() const = 0;
  // The translation as the engine runs it (diagnostics, tests).
  virtual const std::string& EngineText() const = 0;
};

// The engine behind a connection.
enum class Backend { Sqlite, Postgres };

class Connection {
 public:
  // Opens (creating when missing) an SQLite file, or ":memory:". Registers the Oracle
  // built-ins. Throws OracleError on failure. Read-only, the file must exist and is never
  // written: a DUAL it lacks is made for the connection alone.
  // A "postgresql://" or "postgres://" URL (a libpq connection URI) opens a PostgreSQL
  // database instead, installing the Oracle built-ins there when missing or outdated;
  // read_only then makes the session read-only.
  static std::shared_ptr<Connection> Open(const std::string& path, bool read_only = false);
  virtual ~Connection() = default;
  virtual Backend backend() const { return Backend::Sqlite; }

  virtual std::unique_ptr<Statement> Prepare(const std::string& oracle_sql) = 0;
  // Convenience: prepare, bind by name, run; a query's rows are discarded.
  std::int64_t Execute(const std::string& oracle_sql,
                       const std::map<std::string, core::Variant>& params = {});
  // Runs a script: statements separated by a line holding only "/" or by ";" at line end
  // (a BEGIN ... END; block runs as one statement). The statements join one transaction,
  // committed at the script's end unless the script rolled it back; a failing statement
  // stops the script and rolls back its uncommitted work. Inside Begin() the script joins
  // the caller's transaction and neither commits nor, on failure, rolls it back.
  void ExecuteScript(const std::string& script);

  // On PostgreSQL routines are the server's functions: this throws an OracleError.
  virtual void RegisterRoutine(Routine routine) = 0;
  // SET ROLE name IDENTIFIED BY password: handed to this callback, never logged or kept.
  virtual void SetRoleHandler(
      std::function<void(const std::string& role, const std::string& password)> handler) = 0;
  // SYSDATE = local clock + offset seconds (the demo database keeps the offset).
  virtual void SetSysdateOffsetSeconds(double seconds) = 0;
  virtual core::DateTime Sysdate() const = 0;

  // Per-connection session state shared by everyone using this connection (current
  // company, enabled role, NLS settings...).
  virtual std::map<std::string, core::Variant>& SessionState() = 0;
  // The name of the first session that claims the connection; empty while none has. A name,
  // not a pointer: the claiming session may live in a library that is unloaded before the
  // connection goes.
  virtual const std::string& Owner() const = 0;
  virtual void SetOwner(std::string owner) = 0;

  // Outside Begin() ... Commit()/Rollback() every statement commits on its own (a block is
  // one statement). Inside, statements join one transaction; COMMIT or ROLLBACK statements
  // end it and the next statement starts another, until Commit() or Rollback(). A failing
  // statement undoes only its own work. Global temporary tables declared ON COMMIT DELETE
  // ROWS are emptied at every commit.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;

  // Called now and then while a statement of this connection runs (every few thousand engine
  // steps on the file, every 20 ms of waiting for the server); returning true stops the
  // statement, which fails with ORA-01013. The handler must not use this connection. Empty
  // removes it.
  virtual void SetProgressHandler(std::function<bool()> handler) { (void)handler; }

  // The file path, or the URL without its password.
  virtual const std::string& Path() const = 0;

 protected:
  // Between Begin() and Commit()/Rollback().
  virtual bool ExplicitTransaction() const = 0;
};

}  // namespace vorna::sql
