// Checksums of the demo database's tables read through the Oracle front end, so a file and
// a server database holding the same rows give the same lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vorna::sql {
class Connection;
}

namespace vorna::hostdb {

struct TableChecksum {
  std::string table;  // Oracle name, "VORNA_MAT.NOTA_SAIDA"
  std::int64_t rows = 0;
  std::string hash;  // 16 hex digits
};

// One checksum per table of the schema scripts (DUAL and the session-private temporary
// tables left out): every row as the tab-joined field texts of vorna-db query, each row
// hashed with SHA-256, the row hashes sorted and hashed together, so the order the engine
// returns rows in does not matter. Throws sql::OracleError when a table cannot be read.
std::vector<TableChecksum> TableChecksums(sql::Connection& conn);

}  // namespace vorna::hostdb
