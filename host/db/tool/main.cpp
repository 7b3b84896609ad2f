// vorna-db: the demo database tool (see commands.h).
#include <iostream>

#include "host/db/tool/commands.h"
#include "vorna_version.h"

// Passes the arguments after the program name to RunVornaDb and returns its status; a leading
// --version is answered here.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--version") {
    std::cout << "vorna-db " VORNA_VERSION "\n";
    return 0;
  }
  return vorna::hostdb::RunVornaDb(args, std::cout, std::cerr);
}
