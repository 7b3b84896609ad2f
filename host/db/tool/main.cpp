// vorna-db: the demo database tool (see commands.h).
#include <iostream>

#include "host/db/tool/commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vorna::hostdb::RunVornaDb(args, std::cout, std::cerr);
}
