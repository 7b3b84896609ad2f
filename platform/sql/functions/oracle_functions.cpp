// Registration of every Oracle built-in on a connection, and OracleNumberText.
#include "platform/sql/functions/oracle_functions.h"

#include <sqlite3.h>

#include <cmath>

#include "platform/sql/functions/function_args.h"
#include "platform/sql/functions/oracle_number.h"

namespace vorna::sql {

int RegisterOracleFunctions(sqlite3* db, std::function<core::DateTime()> now) {
  auto* context = new fn::Context{std::move(now)};
  // The context lives as long as the connection: a function with a destructor owns it.
  int rc = sqlite3_create_function_v2(
      db, "ORA_FUNCTIONS_CONTEXT", 0, SQLITE_UTF8, context,
      [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }, nullptr,
      nullptr, [](void* p) { delete static_cast<fn::Context*>(p); });
  if (rc != SQLITE_OK) return rc;
  for (auto reg :
       {fn::RegisterGeneralFunctions, fn::RegisterStringFunctions, fn::RegisterNumericFunctions,
        fn::RegisterDateFunctions, fn::RegisterConversionFunctions}) {
    rc = reg(db, context);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

std::string OracleNumberText(double value) {
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value > 0 ? "~" : "-~";
  return OracleNumber::FromDouble(value).ToText();
}

}  // namespace vorna::sql
