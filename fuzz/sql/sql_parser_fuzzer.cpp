// Fuzzes the front end: any text goes through the lexer, the parser, the translation against a
// small schema and SQLite's compiler; queries are stepped a few rows. Any failure must be an
// OracleError; nothing may crash, leak or read out of bounds.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sql/connection.h"
#include "platform/sql/parse/lexer.h"
#include "platform/sql/parse/parser.h"
#include "platform/sql/parse/script_splitter.h"
#include "platform/sql/sqlite_handle.h"

namespace {

std::shared_ptr<vorna::sql::Connection> MakeConnection() {
  auto c = vorna::sql::Connection::Open(":memory:");
  c->ExecuteScript(R"(
CREATE TABLE VORNA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA NUMBER(10) PRIMARY KEY, NOTA_SAIDA NUMBER(10), DATA_EMISSAO DATE, SITUACAO CHAR(1), CODIGO_CLIENTE NUMBER(10), VALOR_TOTAL NUMBER(15,2));
CREATE TABLE VORNA_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(10) PRIMARY KEY, RAZAO_SOCIAL VARCHAR2(60), UF CHAR(2));
INSERT INTO VORNA_MAT.NOTA_SAIDA VALUES (1, 10, TO_DATE('01/02/2024', 'DD/MM/YYYY'), 'I', 5, 10.5);
INSERT INTO VORNA_MAT.NOTA_SAIDA VALUES (2, 11, NULL, 'C', NULL, NULL);
INSERT INTO VORNA_FIN.CLIENTE VALUES (5, 'Cliente', 'SC');
CREATE TABLE VORNA.Q (ID NUMBER(5), "abc" VARCHAR2(5), ABC NUMBER(5), "Fix" CHAR(3));
INSERT INTO VORNA.Q VALUES (1, '10', 7, 'a');
)");
  c->RegisterRoutine({"VORNA.PKG_VORNA.GET_EMPRESA", vorna::sql::StorageType::Integer, 0, 0,
                      [](vorna::sql::Connection&, std::span<const vorna::core::Variant>) {
                        return vorna::core::Variant(std::int64_t{1});
                      }});
  // Long-running queries (cross joins of recursive views...) are cut short.
  sqlite3_progress_handler(
      vorna::sql::SqliteHandle(*c), 10000, [](void*) { return 1; }, nullptr);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto conn = MakeConnection();
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    vorna::sql::Tokenize(text);
  } catch (const vorna::sql::OracleError&) {
  }
  vorna::sql::SplitScript(text);
  try {
    vorna::sql::Parse(text);
  } catch (const vorna::sql::OracleError&) {
  }
  try {
    auto st = conn->Prepare(text);
    // Only queries run: the fixture stays the same from one input to the next.
    if (st->IsQuery()) {
      for (const auto& name : st->ParamNames()) st->Bind(name, vorna::core::Variant(1.0));
      for (int i = 0; i < 5 && st->Step(); ++i)
        for (std::size_t c = 0; c < st->Columns().size(); ++c) st->Value(static_cast<int>(c));
    }
  } catch (const vorna::sql::OracleError&) {
  }
  return 0;
}
