// The module's side of the host's tool commands (a development aid): state, raising an error
// inside the module's message handling, and offscreen pictures of the module's windows.
#pragma once

#include <string>
#include <vector>

namespace vorna::module::bridge {

// A command line the tool does not accept.
class UsageError : public std::exception {
 public:
  explicit UsageError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Runs one command (args[0] is its name) and appends its output to `out`. Throws UsageError
// for a bad command line and core::Exception (or a database error) when the command fails.
void RunToolCommand(const std::vector<std::string>& args, std::string& out);

}  // namespace vorna::module::bridge
