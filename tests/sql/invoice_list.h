// The query screen's invoice-list statement: the file the module compiles in, read here by the
// dialect test, the host-database test and the benchmarks. Its optional filters are blocks on
// lines of their own, "/*NAME(I)*/ ... /*NAME(F)*/", which the screen switches on and off.
#pragma once

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>

namespace vorna::testdata {

inline std::string InvoiceListStatement() {
  const std::string path =
      std::string(VORNA_SOURCE_DIR) + "/module/invoices/consulta_nota_saida.sql";
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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
