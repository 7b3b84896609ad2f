// The demo database of a test program, on the engine VORNA_TEST_BACKEND names: a SQLite
// file (default) or, with VORNA_TEST_BACKEND=postgres, a fresh database on the PostgreSQL
// server of VORNA_PG_URL.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/db/database_builder.h"

namespace vorna::test_support {

// Whether this run uses the PostgreSQL server (VORNA_TEST_BACKEND=postgres).
bool ServerBackend();

// Builds the demo database and returns what sql::Connection::Open takes. On SQLite it is
// `file`, built with options. On the server it is the URL of a database t_<pid>_<n> holding
// the same demo (cloned from a template built once per program build and options), dropped
// when the program ends; options.password_file receives the role password either way.
// Throws std::runtime_error when the server is asked for but cannot be reached.
std::string BuildDemoDatabase(const std::string& file, const hostdb::CreateOptions& options);

// A private copy of a database BuildDemoDatabase returned, for tests that commit: the file
// copied to `file` on SQLite, a new database cloned from the same template on the server.
std::string CopyDemoDatabase(const std::string& demo, const std::string& file);

}  // namespace vorna::test_support

// Leaves a test that is about the SQLite file itself when the run is on the server.
#define VORNA_SKIP_ON_SERVER(reason)            \
  if (::vorna::test_support::ServerBackend()) { \
    GTEST_SKIP() << "server: " << reason;       \
  }
