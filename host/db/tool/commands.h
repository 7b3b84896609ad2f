// The vorna-db command line: create, query, exec and set-clock-offset on a demo
// database file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vorna::hostdb {

// args without the program name. Returns the exit status: 0 success, 1 a database or
// file error (its message, an ORA- text for statements, on err), 2 a usage error.
int RunVornaDb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vorna::hostdb
