// The query screen's invoice-list statement, read from the file the module compiles in
// (module/invoices/consulta_nota_saida.sql) by the dialect test, the host-database test and the
// benchmarks. Its optional filters are blocks on lines of their own, "/*NAME(I)*/ ...
// /*NAME(F)*/", which the screen switches on and off.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>

#include "tests/sql/shipped_statements.h"

namespace vorna::testdata {

inline std::string InvoiceListStatement() { return ShippedText("consulta nota saida"); }

// The statement with the named blocks' lines taken out (the filters switched off).
inline std::string WithoutBlocks(std::string sql, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const std::string mark = std::string("/*") + name + "(I)*/";
    const auto p = sql.find(mark);
    if (p == std::string::npos) throw std::out_of_range(mark);
    const auto end = sql.find('\n', p);
    sql.erase(p, end == std::string::npos ? std::string::npos : end - p + 1);
  }
  return sql;
}

}  // namespace vorna::testdata
