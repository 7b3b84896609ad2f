// Glue between SQLite's function API and the Oracle built-ins: reading arguments with
// Oracle's implicit conversions, writing results, and turning exceptions into
// sqlite3_result_error with the "ORA-nnnnn: text" message.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/datetime.h"
#include "platform/sql/functions/oracle_functions.h"
#include "platform/sql/functions/oracle_number.h"

namespace vorna::sql::fn {

// Throws core::EConvertError("ORA-nnnnn: text").
[[noreturn]] void Raise(const char* message);

// NULL, or a zero-length text (Oracle's '' is NULL).
bool IsNull(sqlite3_value* v);
bool IsNumberValue(sqlite3_value* v);  // INTEGER or REAL storage
// Text of exactly the storage form "YYYY-MM-DD HH:MM:SS" (a date value).
bool LooksLikeDate(std::string_view text);

// The NLS of the connection whose function is running (the defaults outside a call).
const OracleNls& CurrentNls();
// Makes `nls` current for the scope's life (Guarded opens one per call).
class NlsScope {
 public:
  explicit NlsScope(const OracleNls* nls);
  ~NlsScope();
  NlsScope(const NlsScope&) = delete;
  NlsScope& operator=(const NlsScope&) = delete;

 private:
  const OracleNls* previous_;
};
// Oracle's text of a number with the current decimal character.
std::string NumberText(const OracleNumber& n);
// Implicit text to number conversion with the current decimal character; nullopt when the
// text is not a number.
std::optional<OracleNumber> ParseNumberText(std::string_view text);
// The current default date mask (NLS_DATE_FORMAT).
const std::string& DateMask();

// nullopt for NULL. Numeric TEXT is parsed; other text raises "ORA-01722: invalid number".
std::optional<OracleNumber> ArgNumber(sqlite3_value* v);
// Arithmetic operand: REAL stays the exact double, others as ArgNumber.
std::optional<double> ArgDouble(sqlite3_value* v);
// Whole part of a numeric argument, clamped to the int64 range (positions, lengths).
std::optional<std::int64_t> ArgInteger(sqlite3_value* v);
// Oracle's implicit conversion to text: numbers as TO_CHAR, date values by the default
// mask. nullopt for NULL.
std::optional<std::string> ArgText(sqlite3_value* v);
// The raw text of a TEXT/BLOB argument or the rendering of a number (no date conversion).
std::string RawText(sqlite3_value* v);
// A date: the storage form, or text in the default mask. Numbers raise ORA-00932.
std::optional<core::DateTime> ArgDate(sqlite3_value* v);

// INTEGER when whole and inside int64, else REAL.
void ResultNumber(sqlite3_context* ctx, const OracleNumber& n);
void ResultDouble(sqlite3_context* ctx, double d);
// NULL for an empty string.
void ResultText(sqlite3_context* ctx, const std::string& s);
// The storage form, rounded to whole seconds.
void ResultDate(sqlite3_context* ctx, core::DateTime d);
core::DateTime WholeSeconds(core::DateTime d);

// Per-connection data passed to every function as its user data.
struct Context {
  std::function<core::DateTime()> now;  // SYSDATE; empty = local clock
  OracleNls nls;
  core::DateTime Now() const;  // whole seconds
};
const Context& ContextOf(sqlite3_context* ctx);

using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

// Calls F and reports any exception as the function's error.
template <Body F>
void Guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
  try {
    const NlsScope scope(&ContextOf(ctx).nls);
    F(ctx, argc, argv);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(ctx);
  } catch (const std::exception& e) {
    sqlite3_result_error(ctx, e.what(), -1);
  }
}

struct FunctionDef {
  const char* name;
  int min_args;
  int max_args;  // -1: variadic
  Body body;
  bool deterministic = true;
};

// Registers one definition for each argument count. Returns an SQLite error code.
int Register(sqlite3* db, const FunctionDef& def, Context* context);

// Families, defined in their own files.
int RegisterGeneralFunctions(sqlite3* db, Context* context);
int RegisterStringFunctions(sqlite3* db, Context* context);
int RegisterNumericFunctions(sqlite3* db, Context* context);
int RegisterDateFunctions(sqlite3* db, Context* context);
int RegisterConversionFunctions(sqlite3* db, Context* context);

}  // namespace vorna::sql::fn
