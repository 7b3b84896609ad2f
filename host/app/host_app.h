// vorna-host: the demo host. It creates the QApplication, opens the demo database and its
// session, writes the parameter rows, loads the module, calls DBSync and runs one command,
// then always calls LibExit and unloads the module.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vorna::host {

// Runs the host with the command line (without the program name). Exit codes: 0 success, 1 a
// failure (the module's error or the host's, on `err`), 2 a usage error.
int RunHost(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage text.
std::string HostUsage();

}  // namespace vorna::host
