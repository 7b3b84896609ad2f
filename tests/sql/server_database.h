// A fresh database on the PostgreSQL test cluster (VORNA_PG_URL) for one test, dropped at
// its end, so that parallel test runs never meet.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace vorna::sql::testing {

// The cluster's URL, or "" when none is configured.
std::string ServerUrl();
// VORNA_REQUIRE_PG=1: a missing server fails the test instead of skipping it.
bool ServerRequired();

class ServerDatabase {
 public:
  ServerDatabase();  // creates t_<random> through the cluster's superuser
  ~ServerDatabase();
  ServerDatabase(const ServerDatabase&) = delete;
  ServerDatabase& operator=(const ServerDatabase&) = delete;

  const std::string& url() const { return url_; }
  const std::string& name() const { return name_; }
  // Runs plain server SQL on the database (test fixtures: routines, raw checks).
  void Exec(const std::string& sql) const;
  // The first column of the first row of a plain server query ("" for none or NULL).
  std::string Scalar(const std::string& sql) const;
  // Creates the routines the dialect files call (TEST.DOBRO, TEST.PKG_TESTE.*).
  void CreateTestRoutines() const;

 private:
  std::string name_;
  std::string url_;
};

}  // namespace vorna::sql::testing

// Skips the test when no server is configured (fails instead when one is required).
#define VORNA_NEED_SERVER()                                                          \
  do {                                                                               \
    if (::vorna::sql::testing::ServerUrl().empty()) {                                \
      if (::vorna::sql::testing::ServerRequired())                                   \
        FAIL() << "VORNA_REQUIRE_PG=1 but VORNA_PG_URL is not set";                  \
      GTEST_SKIP() << "VORNA_PG_URL is not set: no PostgreSQL server for this test"; \
    }                                                                                \
  } while (0)
