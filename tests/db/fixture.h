// A small in-memory database attached under the alias "Data_Base" of the default session.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/sql/connection.h"

namespace vorna::db::testing_support {

class DbFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = sql::Connection::Open(":memory:");
    conn_->ExecuteScript(
        "CREATE TABLE VORNA.ITEM (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), "
        "VALOR NUMBER(12,2), DATA DATE, FOTO BLOB);\n"
        "INSERT INTO VORNA.ITEM (ID, NOME, VALOR, DATA) VALUES (1, 'Alcatra', 1234.5, "
        "TO_DATE('01/02/2024', 'DD/MM/YYYY'));\n"
        "INSERT INTO VORNA.ITEM (ID, NOME, VALOR, DATA) VALUES (2, 'Picanha', 2.5, "
        "TO_DATE('15/03/2024 10:30:00', 'DD/MM/YYYY HH24:MI:SS'));\n"
        "INSERT INTO VORNA.ITEM (ID, NOME, VALOR, DATA) VALUES (3, 'Cupim', NULL, NULL);\n");
    db_ = std::make_unique<Database>();
    db_->SetDatabaseName("Data_Base");
    db_->SetHandle(conn_.get());
  }

  void TearDown() override {
    db_.reset();
    conn_.reset();
  }

  // A new query on the alias with the given statement.
  std::unique_ptr<Query> MakeQuery(const std::string& sql) {
    auto q = std::make_unique<Query>();
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(sql);
    return q;
  }

  // The first column of the first row of `sql` run directly on the connection.
  core::Variant Scalar(const std::string& sql) {
    auto st = conn_->Prepare(sql);
    if (!st->Step()) return core::Variant::Null();
    return st->Value(0);
  }

  std::shared_ptr<sql::Connection> conn_;
  std::unique_ptr<Database> db_;
};

}  // namespace vorna::db::testing_support
