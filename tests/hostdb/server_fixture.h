// The PostgreSQL server of the tests: VORNA_PG_URL names it (scripts/test starts a local
// cluster). Without it the server tests skip, unless VORNA_REQUIRE_PG=1 makes that a failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vorna::hostdb::test {

inline std::string ServerUrlFromEnvironment() {
  const char* url = std::getenv("VORNA_PG_URL");
  return url ? url : "";
}

inline bool ServerRequired() {
  const char* r = std::getenv("VORNA_REQUIRE_PG");
  return r && std::string(r) == "1";
}

}  // namespace vorna::hostdb::test

// Declares `const std::string admin_url` or leaves the test (skipped, or failed when the
// server is required).
#define VORNA_REQUIRE_SERVER(admin_url)                                              \
  const std::string admin_url = ::vorna::hostdb::test::ServerUrlFromEnvironment();   \
  if (admin_url.empty()) {                                                           \
    if (::vorna::hostdb::test::ServerRequired())                                     \
      FAIL() << "VORNA_REQUIRE_PG=1 but VORNA_PG_URL names no server";               \
    GTEST_SKIP() << "VORNA_PG_URL is not set: no PostgreSQL server to test against"; \
  }
