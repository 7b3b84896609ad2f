// Registration of every Oracle built-in on a connection, and OracleNumberText.
#include "platform/sql/functions/oracle_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <map>
#include <mutex>

#include "platform/sql/functions/function_args.h"
#include "platform/sql/functions/oracle_number.h"

namespace vorna::sql {

namespace {

// The context of each connection with registered functions, for SetOracleNls.
std::mutex g_registry_mutex;
// Callers must hold g_registry_mutex. The pointers are not owned by the map; each context removes
// its own entry when it is destroyed.
std::map<sqlite3*, fn::Context*>& Registry() {
  static std::map<sqlite3*, fn::Context*> registry;
  return registry;
}

struct OwnedContext : fn::Context {
  sqlite3* db = nullptr;
  ~OwnedContext() {
    std::lock_guard<std::mutex> lock(g_registry_mutex);
    auto it = Registry().find(db);
    // The entry is erased only if it still points to this object. When a connection is registered
    // twice, the new context takes over the entry before SQLite destroys the old one, and that
    // entry must survive.
    if (it != Registry().end() && it->second == this) Registry().erase(it);
  }
};

}  // namespace

int RegisterOracleFunctions(sqlite3* db, std::function<core::DateTime()> now) {
  auto* context = new OwnedContext;
  context->now = std::move(now);
  context->db = db;
  {
    // The lock must end before the SQLite call below. Replacing an earlier registration destroys
    // its context there, and that destructor takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(g_registry_mutex);
    Registry()[db] = context;
  }
  // The context lives as long as the connection: a function with a destructor owns it.
  int rc = sqlite3_create_function_v2(
      db, "ORA_FUNCTIONS_CONTEXT", 0, SQLITE_UTF8, context,
      [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }, nullptr,
      nullptr, [](void* p) { delete static_cast<OwnedContext*>(p); });
  // Nothing is deleted on failure, because sqlite3_create_function_v2 runs the destructor itself
  // when it fails.
  if (rc != SQLITE_OK) return rc;
  for (auto reg :
       {fn::RegisterGeneralFunctions, fn::RegisterStringFunctions, fn::RegisterNumericFunctions,
        fn::RegisterDateFunctions, fn::RegisterConversionFunctions}) {
    rc = reg(db, context);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

bool SetOracleNls(sqlite3* db, const OracleNls& nls) {
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  auto it = Registry().find(db);
  if (it == Registry().end()) return false;
  // The registered functions share this context, so they see the change without being registered
  // again.
  it->second->nls = nls;
  if (it->second->nls.date_format.empty()) it->second->nls.date_format = OracleNls().date_format;
  return true;
}

OracleNls GetOracleNls(sqlite3* db) {
  std::lock_guard<std::mutex> lock(g_registry_mutex);
  auto it = Registry().find(db);
  return it == Registry().end() ? OracleNls() : it->second->nls;
}

std::string OracleNumberText(double value) {
  // NaN and infinities are handled first because FromDouble throws for them.
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value > 0 ? "~" : "-~";
  return OracleNumber::FromDouble(value).ToText();
}

}  // namespace vorna::sql
